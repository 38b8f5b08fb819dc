/*
 * Turns typed objects into JSON text and back through one visitor protocol: an object's JX2Visit
 * shows its keys and members to a visitor, and the writer, the reader and the key lister are such
 * visitors. Scalars travel in TValue, whose number and Boolean readers raise on a wrong kind
 * instead of converting. Writing runs from JX2ToJSON into JX2WriteAny, which recurses by shape
 * into a buffer that is wiped on release. Reading runs from JX2FromJSON, which parses the whole
 * text before JX2ReadObject fills the target. Clones start as a bare instance of the same class,
 * which JX2CopyTo then fills.
 */
#include "WebServices/Q3XJX2.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <typeinfo>

#include "Packages/Utils/Q3XFormat.h"
#include "WebServices/Q3XJsonMapping.h"

namespace q3x {

namespace {

using TJX2Json = nlohmann::ordered_json;

// Being noreturn, it can end a switch branch of a function that has to return a value.
[[noreturn]] void JX2RaiseInvalidCast() { throw EInvalidCast("Invalid class typecast"); }
[[noreturn]] void JX2RaiseIndex(int32_t AIndex) { throw EListError(ListIndexOutOfBoundsText(AIndex)); }

// The shortest form that reads back the same, kept a number with a fraction
// (".0" added to a whole number without exponent) so that it reads back as one.
template <class S>
void JX2AppendDouble(S& AOut, double AValue) {
  // The longest shortest form of a double has 24 characters, as in -2.2250738585072014e-308, so
  // the conversion cannot run out of room.
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, AValue);
  const std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
  AOut += text;
  // 3.0 comes out of to_chars as "3" and becomes "3.0", while "0.5" and "1e+30" stay as they are.
  // The finite test keeps "inf" and "nan" from getting a fraction.
  if (std::isfinite(AValue) && text.find_first_of(".e") == std::string_view::npos) AOut += ".0";
}

template <class S, class I>
void JX2AppendInt(S& AOut, I AValue) {
  // The widest 64-bit numbers, such as -9223372036854775808, take 20 characters.
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, AValue);
  AOut.append(buf, res.ptr);
}

}  // namespace

// ---------------------------------------------------------------------------
// TValue
// ---------------------------------------------------------------------------

std::string TValue::ToString() const {
  // This is the bare text, not JSON: an empty value gives an empty string instead of null, and
  // strings are neither quoted nor escaped.
  switch (Kind()) {
    case TKind::Empty:
      return {};
    case TKind::Boolean:
      // JSON Booleans read as "true"/"false", as they stand in the body.
      return std::get<bool>(FData) ? "true" : "false";
    case TKind::Integer: {
      std::string s;
      JX2AppendInt(s, std::get<int64_t>(FData));
      return s;
    }
    case TKind::UInteger: {
      std::string s;
      JX2AppendInt(s, std::get<uint64_t>(FData));
      return s;
    }
    case TKind::Float: {
      std::string s;
      JX2AppendDouble(s, std::get<double>(FData));
      return s;
    }
    case TKind::Text:
      return std::get<std::string>(FData);
    case TKind::Secret:
      // The result is an ordinary string; a caller that wants to keep the value in secure storage
      // uses AsSecureString.
      return static_cast<std::string>(std::get<TQ3XSecureString>(FData));
  }
  return {};
}

// The secret is tested first so that it never passes through the plain string of ToString. Numbers
// and Booleans do take that way, so 42 gives "42".
TQ3XSecureString TValue::AsSecureString() const {
  if (const auto* s = std::get_if<TQ3XSecureString>(&FData)) return *s;
  if (const auto* t = std::get_if<std::string>(&FData)) return TQ3XSecureString(std::string_view(*t));
  std::string text = ToString();
  return TQ3XSecureString(std::move(text));
}

// Nothing is parsed or rounded: an empty value counts as 0, but a text "5", a Boolean or the
// fraction 5.0 raises.
int64_t TValue::AsInt64() const {
  switch (Kind()) {
    case TKind::Empty:
      return 0;
    case TKind::Integer:
      return std::get<int64_t>(FData);
    case TKind::UInteger: {
      const uint64_t v = std::get<uint64_t>(FData);
      // 9223372036854775808 is one above the signed maximum and raises here; the cast alone would
      // turn it negative.
      if (v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) JX2RaiseInvalidCast();
      return static_cast<int64_t>(v);
    }
    default:
      JX2RaiseInvalidCast();
  }
}

// Narrows the result of AsInt64, so the same kinds are accepted; 2147483648 raises instead of
// wrapping.
int32_t TValue::AsInteger() const {
  const int64_t v = AsInt64();
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    JX2RaiseInvalidCast();
  return static_cast<int32_t>(v);
}

uint64_t TValue::AsUInt64() const {
  switch (Kind()) {
    case TKind::Empty:
      return 0;
    case TKind::UInteger:
      return std::get<uint64_t>(FData);
    case TKind::Integer: {
      const int64_t v = std::get<int64_t>(FData);
      // Without this test -1 would become 18446744073709551615.
      if (v < 0) JX2RaiseInvalidCast();
      return static_cast<uint64_t>(v);
    }
    default:
      JX2RaiseInvalidCast();
  }
}

// Accepts any number kind. Integers beyond 2^53 may lose their last digits: 9007199254740993
// becomes 9007199254740992.
double TValue::AsExtended() const {
  switch (Kind()) {
    case TKind::Empty:
      return 0;
    case TKind::Integer:
      return static_cast<double>(std::get<int64_t>(FData));
    case TKind::UInteger:
      return static_cast<double>(std::get<uint64_t>(FData));
    case TKind::Float:
      return std::get<double>(FData);
    default:
      JX2RaiseInvalidCast();
  }
}

// Numbers are not taken for Booleans: 0 and 1 raise, and only an empty value falls back to false.
bool TValue::AsBoolean() const {
  if (IsEmpty()) return false;
  if (const bool* b = std::get_if<bool>(&FData)) return *b;
  JX2RaiseInvalidCast();
}

// Values of different kinds are unequal even when the number is the same, as with a signed 5 and
// an unsigned 5. Comparing the kinds first also guarantees that the std::get on B cannot throw out
// of this noexcept function.
bool operator==(const TValue& A, const TValue& B) noexcept {
  if (A.FData.index() != B.FData.index()) return false;
  if (const auto* s = std::get_if<TQ3XSecureString>(&A.FData))
    return SameSecret(*s, std::get<TQ3XSecureString>(B.FData));
  return A.FData == B.FData;
}

// ---------------------------------------------------------------------------
// TIJX2 and the lists
// ---------------------------------------------------------------------------

IInterfacePtr TIJX2::Clone() { return Query<IInterface>(CloneSelf()); }

// JX2Class must describe the object's real class, because JX2CopyTo casts its destination to that
// class without a check.
Ptr<IJX2> TIJX2::CloneSelf() {
  Ptr<TIJX2> copy = JX2Class().NewBare();
  JX2CopyTo(*copy);
  return Ptr<IJX2>(copy);
}

void TIJX2::CloneTo(const Ptr<IJX2>& ADestIntf) {
  auto* dest = ADestIntf ? dynamic_cast<TIJX2*>(ADestIntf.get()) : nullptr;
  // The exact class is required, not merely a related one, since JX2CopyTo casts statically. A nil
  // destination ends here too.
  if (!dest || typeid(*dest) != typeid(*this)) JX2RaiseInvalidCast();
  // A copy onto itself changes nothing (and must not empty a list first).
  if (dest == this) return;
  JX2CopyTo(*dest);
}

// The static is built once, on the first call, and lives as long as the process, so references to
// it may be kept.
const TJX2ClassInfo& TIJX2ValueList::JX2ClassInfo() {
  static const TJX2ClassInfo info{"TIJX2ValueList", &jx2detail::NewBare<TIJX2ValueList>, IJX2ValueList::IID};
  return info;
}
TValue TIJX2ValueList::Items(int32_t AIndex) {
  // The test comes before the cast to size_t, which would turn -1 into a huge index.
  if (AIndex < 0 || AIndex >= Count()) JX2RaiseIndex(AIndex);
  return FItems[static_cast<size_t>(AIndex)];
}
int32_t TIJX2ValueList::Add(const TValue& AValue) {
  FItems.push_back(AValue);
  return Count() - 1;
}
void TIJX2ValueList::Delete(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= Count()) JX2RaiseIndex(AIndex);
  FItems.erase(FItems.begin() + AIndex);
}
// Replaces whatever the destination held. The cast relies on CloneSelf or CloneTo having matched
// the classes.
void TIJX2ValueList::JX2CopyTo(TIJX2& ADest) { static_cast<TIJX2ValueList&>(ADest).FItems = FItems; }

const TJX2ClassInfo& TIJX2ObjList::JX2ClassInfo() {
  static const TJX2ClassInfo info{"TIJX2ObjList", &jx2detail::NewBare<TIJX2ObjList>, IJX2ObjList::IID};
  return info;
}
// Hands out the held object itself, so a change made through the result shows in the list.
Ptr<IJX2> TIJX2ObjList::Items(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= Count()) JX2RaiseIndex(AIndex);
  return FItems[static_cast<size_t>(AIndex)];
}
// The object is shared, not cloned. Nil is accepted and keeps a position of its own.
int32_t TIJX2ObjList::Add(const Ptr<IJX2>& AObject) {
  FItems.push_back(AObject);
  return Count() - 1;
}
void TIJX2ObjList::Delete(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= Count()) JX2RaiseIndex(AIndex);
  FItems.erase(FItems.begin() + AIndex);
}
// Each item is cloned, so the two lists share no element afterwards; nil items stay nil to keep
// the indexes equal.
void TIJX2ObjList::JX2CopyTo(TIJX2& ADest) {
  auto& dest = static_cast<TIJX2ObjList&>(ADest);
  dest.FItems.clear();
  dest.FItems.reserve(FItems.size());
  for (const Ptr<IJX2>& item : FItems) dest.FItems.push_back(item ? item->CloneSelf() : nullptr);
}

const TJX2ClassInfo& TIJX2StrValueDic::JX2ClassInfo() {
  static const TJX2ClassInfo info{"TIJX2StrValueDic", &jx2detail::NewBare<TIJX2StrValueDic>,
                                  IJX2StrValueDic::IID};
  return info;
}
// A linear search by exact, case-sensitive key. The entries stay in insertion order, which is also
// the order in which they are written; -1 means not found.
int32_t TIJX2StrValueDic::Find(std::string_view AKey) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].first == AKey) return static_cast<int32_t>(i);
  return -1;
}
void TIJX2StrValueDic::CheckIndex(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= static_cast<int32_t>(FItems.size())) JX2RaiseIndex(AIndex);
}
// Refuses a key that is already there, where AddOrSetValue replaces its value. Both rely on Find
// to keep the keys unique.
void TIJX2StrValueDic::Add(const std::string& AKey, const TValue& AValue) {
  if (Find(AKey) >= 0) throw EListError("Duplicates not allowed");
  FItems.emplace_back(AKey, AValue);
}
void TIJX2StrValueDic::AddOrSetValue(const std::string& AKey, const TValue& AValue) {
  const int32_t i = Find(AKey);
  // An existing key keeps its position; only its value changes.
  if (i >= 0)
    FItems[static_cast<size_t>(i)].second = AValue;
  else
    FItems.emplace_back(AKey, AValue);
}
bool TIJX2StrValueDic::TryGetValue(const std::string& AKey, TValue& AValue) {
  const int32_t i = Find(AKey);
  if (i < 0) {
    // The output is emptied on a miss so that the caller does not go on with an older value.
    AValue = TValue();
    return false;
  }
  AValue = FItems[static_cast<size_t>(i)].second;
  return true;
}
TValue TIJX2StrValueDic::Items(const std::string& AKey) {
  const int32_t i = Find(AKey);
  if (i < 0) throw EListError("Item not found");
  return FItems[static_cast<size_t>(i)].second;
}
// A missing key is ignored. Removing one moves the later entries down, so indexes used with KeyAt
// and ValueAt shift by one.
void TIJX2StrValueDic::Remove(const std::string& AKey) {
  const int32_t i = Find(AKey);
  if (i >= 0) FItems.erase(FItems.begin() + i);
}
std::string TIJX2StrValueDic::KeyAt(int32_t AIndex) {
  CheckIndex(AIndex);
  return FItems[static_cast<size_t>(AIndex)].first;
}
TValue TIJX2StrValueDic::ValueAt(int32_t AIndex) {
  CheckIndex(AIndex);
  return FItems[static_cast<size_t>(AIndex)].second;
}
void TIJX2StrValueDic::JX2CopyTo(TIJX2& ADest) { static_cast<TIJX2StrValueDic&>(ADest).FItems = FItems; }

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

namespace {

// Bodies are built in storage that is overwritten before it is released, as
// they can carry a credential: every block the text grows out of is wiped.
template <class T>
struct TJX2WipingAllocator {
  using value_type = T;
  TJX2WipingAllocator() noexcept = default;
  // Containers may rebind an allocator to another element type, which needs this conversion; there
  // is no state to carry over.
  template <class U>
  TJX2WipingAllocator(const TJX2WipingAllocator<U>&) noexcept {}
  T* allocate(size_t ACount) { return std::allocator<T>().allocate(ACount); }
  void deallocate(T* AData, size_t ACount) noexcept {
    // Wipes the whole block, including capacity not in use, as older and longer text may have
    // stood there. explicit_bzero is used because a plain memset before a release may be optimised
    // away.
    explicit_bzero(AData, ACount * sizeof(T));
    std::allocator<T>().deallocate(AData, ACount);
  }
  template <class U>
  bool operator==(const TJX2WipingAllocator<U>&) const noexcept {
    // Without state, any instance can release the blocks of another.
    return true;
  }
};
using TJX2Body = std::basic_string<char, std::char_traits<char>, TJX2WipingAllocator<char>>;

// The length of the UTF-8 sequence at AText[APos], or 0 when it is not one
// (stray continuation bytes, overlong forms, surrogates, beyond U+10FFFF).
size_t JX2Utf8Length(std::string_view AText, size_t APos) {
  const auto at = [&](size_t i) { return static_cast<unsigned char>(AText[i]); };
  const unsigned char c = at(APos);
  size_t n;
  // The bounds of the second byte, narrowed below for four lead bytes. After E0 it starts at A0,
  // so E0 9F BF, an overlong U+07FF, is refused; after ED it ends at 9F, which shuts out the
  // surrogates from U+D800. F0 and F4 cut off overlong forms and values above U+10FFFF likewise.
  unsigned char lo = 0x80, hi = 0xBF;
  if (c < 0x80) return 1;
  // C0 and C1 are left out because they could only begin overlong forms of ASCII characters.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is refused before its missing bytes are read.
  if (AText.size() - APos < n) return 0;
  if (at(APos + 1) < lo || at(APos + 1) > hi) return 0;
  for (size_t i = 2; i < n; ++i)
    if (at(APos + i) < 0x80 || at(APos + i) > 0xBF) return 0;
  return n;
}

// Checks the whole text before appending anything, so a refused text leaves no half-written string
// in AOut. Valid characters beyond ASCII go out as their UTF-8 bytes, unescaped.
void JX2AppendString(TJX2Body& AOut, std::string_view AText) {
  static constexpr char Hex[] = "0123456789abcdef";
  for (size_t i = 0; i < AText.size();) {
    const size_t n = JX2Utf8Length(AText, i);
    // The text itself stays out of the message: it may be a credential.
    if (n == 0) throw EJX2Error("A text to be written as JSON is not valid UTF-8");
    i += n;
  }
  AOut += '"';
  for (const char c : AText) {
    switch (c) {
      case '"':
        AOut += "\\\"";
        break;
      case '\\':
        AOut += "\\\\";
        break;
      case '\b':
        AOut += "\\b";
        break;
      case '\f':
        AOut += "\\f";
        break;
      case '\n':
        AOut += "\\n";
        break;
      case '\r':
        AOut += "\\r";
        break;
      case '\t':
        AOut += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          AOut += "\\u00";
          AOut += Hex[(c >> 4) & 0xF];
          AOut += Hex[c & 0xF];
        } else {
          AOut += c;
        }
    }
  }
  AOut += '"';
}

void JX2AppendScalar(TJX2Body& AOut, const TValue& AValue) {
  using K = TValue::TKind;
  switch (AValue.Kind()) {
    case K::Empty:
      AOut += "null";
      break;
    case K::Boolean:
      AOut += *JX2ValueIf<bool>(AValue) ? "true" : "false";
      break;
    case K::Integer:
      JX2AppendInt(AOut, *JX2ValueIf<int64_t>(AValue));
      break;
    case K::UInteger:
      JX2AppendInt(AOut, *JX2ValueIf<uint64_t>(AValue));
      break;
    case K::Float: {
      const double d = *JX2ValueIf<double>(AValue);
      // JSON has no notation for infinity or NaN, so they go out as null and read back as an empty
      // value.
      if (!std::isfinite(d)) {
        AOut += "null";
        break;
      }
      JX2AppendDouble(AOut, d);
      break;
    }
    case K::Text:
      JX2AppendString(AOut, *JX2ValueIf<std::string>(AValue));
      break;
    case K::Secret: {
      // Escaped straight from the held bytes: no plain copy is made.
      const TQ3XSecureString& s = *JX2ValueIf<TQ3XSecureString>(AValue);
      const char* p = static_cast<const char*>(s);
      // A null pointer is written as an empty string. The length comes from the object, so a zero
      // byte inside does not end the text.
      JX2AppendString(AOut, p ? std::string_view(p, static_cast<size_t>(s.GetLength())) : std::string_view());
      break;
    }
  }
}

void JX2WriteAny(TJX2Body& AOut, TIJX2& AObject);

// Writes the members of one object, between braces that JX2WriteAny puts around them. FFirst
// belongs to that object alone, so each nested object needs a writer of its own.
class TJX2Writer final : public TJX2Visitor {
 public:
  explicit TJX2Writer(TJX2Body& AOut) : FOut(AOut) {}
  void Box(std::string_view AKey, TValue& AValue) override {
    // An empty member is left out with its key, whereas an empty item of a list is written as null
    // to hold its place.
    if (AValue.IsEmpty()) return;
    Key(AKey);
    JX2AppendScalar(FOut, AValue);
  }
  void ValueList(std::string_view AKey, Ptr<IJX2ValueList>& AList) override { Nested(AKey, AList); }
  void ObjList(std::string_view AKey, Ptr<IJX2ObjList>& AList, const TJX2ClassInfo&) override {
    Nested(AKey, AList);
  }
  void Dictionary(std::string_view AKey, Ptr<IJX2StrValueDic>& ADic) override { Nested(AKey, ADic); }
  void Object(std::string_view AKey, TJX2ObjectSlot& ASlot, const TJX2ClassInfo&) override {
    if (TIJX2* obj = ASlot.Get()) {
      Key(AKey);
      JX2WriteAny(FOut, *obj);
    }
  }

 private:
  template <class I>
  void Nested(std::string_view AKey, const Ptr<I>& AObject) {
    if (!AObject) return;
    Key(AKey);
    // The cast is to a reference, so an object not built on TIJX2 raises std::bad_cast rather than
    // being skipped.
    JX2WriteAny(FOut, dynamic_cast<TIJX2&>(*AObject));
  }
  // Call it only once a value is sure to follow, as it already writes the comma and the colon.
  void Key(std::string_view AKey) {
    if (!FFirst) FOut += ',';
    FFirst = false;
    JX2AppendString(FOut, AKey);
    FOut += ':';
  }
  TJX2Body& FOut;
  bool FFirst = true;
};

// The shape an object reports selects an unchecked cast, so JX2Shape must agree with the real
// class. Nested empty containers are written as [] or {}; they are not dropped.
void JX2WriteAny(TJX2Body& AOut, TIJX2& AObject) {
  switch (AObject.JX2Shape()) {
    case TJX2Shape::Object: {
      AOut += '{';
      TJX2Writer writer(AOut);
      AObject.JX2Visit(writer);
      AOut += '}';
      break;
    }
    case TJX2Shape::ValueList: {
      auto& list = static_cast<TIJX2ValueList&>(AObject);
      AOut += '[';
      for (int32_t i = 0; i < list.Count(); ++i) {
        if (i) AOut += ',';
        JX2AppendScalar(AOut, list.Items(i));
      }
      AOut += ']';
      break;
    }
    case TJX2Shape::ObjList: {
      auto& list = static_cast<TIJX2ObjList&>(AObject);
      AOut += '[';
      for (int32_t i = 0; i < list.Count(); ++i) {
        if (i) AOut += ',';
        const Ptr<IJX2> item = list.Items(i);
        if (auto* obj = item ? dynamic_cast<TIJX2*>(item.get()) : nullptr)
          JX2WriteAny(AOut, *obj);
        else
          AOut += "null";
      }
      AOut += ']';
      break;
    }
    case TJX2Shape::Dictionary: {
      auto& dic = static_cast<TIJX2StrValueDic&>(AObject);
      AOut += '{';
      // The index cannot decide about the comma, because entries with empty values are skipped: if
      // entry 0 is empty, entry 1 is the first one written.
      bool first = true;
      for (int32_t i = 0; i < dic.Count(); ++i) {
        const TValue v = dic.ValueAt(i);
        if (v.IsEmpty()) continue;
        if (!first) AOut += ',';
        first = false;
        JX2AppendString(AOut, dic.KeyAt(i));
        AOut += ':';
        JX2AppendScalar(AOut, v);
      }
      AOut += '}';
      break;
    }
  }
}

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

[[noreturn]] void JX2RaiseValue(std::string_view AKey, std::string_view AWhat) {
  throw EJX2Error(Format("JSON key \"%s\": %s", std::string(AKey).c_str(), std::string(AWhat).c_str()));
}

// The parser gives negative whole numbers as signed and the others as unsigned; one too large for
// 64 bits arrives as a double. AKey serves the error message only.
TValue JX2ScalarOf(const TJX2Json& J, std::string_view AKey) {
  switch (J.type()) {
    case TJX2Json::value_t::null:
      return {};
    case TJX2Json::value_t::boolean:
      return TValue(J.get<bool>());
    case TJX2Json::value_t::number_integer:
      return TValue(J.get<int64_t>());
    case TJX2Json::value_t::number_unsigned:
      return TValue(J.get<uint64_t>());
    case TJX2Json::value_t::number_float:
      return TValue(J.get<double>());
    case TJX2Json::value_t::string:
      return TValue(J.get_ref<const std::string&>());
    default:
      JX2RaiseValue(AKey, "an array or object where a value is expected");
  }
}

void JX2ReadObject(const TJX2Json& J, TIJX2& AObject);

// Fills one object from one JSON object. A missing key leaves the member as it was, null clears
// it, and a value of the wrong shape raises. Keys that the object does not visit are ignored.
class TJX2Reader final : public TJX2Visitor {
 public:
  explicit TJX2Reader(const TJX2Json& AObject) : FObject(AObject) {}
  void Box(std::string_view AKey, TValue& AValue) override {
    if (const TJX2Json* j = Find(AKey)) AValue = JX2ScalarOf(*j, AKey);
  }
  void ValueList(std::string_view AKey, Ptr<IJX2ValueList>& AList) override {
    const TJX2Json* j = Find(AKey);
    if (!j) return;
    AList = nullptr;
    if (j->is_null()) return;
    if (!j->is_array()) JX2RaiseValue(AKey, "an array is expected");
    // Filled apart and assigned at the end, so a bad item leaves the member nil instead of half
    // filled.
    Ptr<IJX2ValueList> list = NewJX2ValueList();
    for (const TJX2Json& item : *j) list->Add(JX2ScalarOf(item, AKey));
    AList = list;
  }
  void ObjList(std::string_view AKey, Ptr<IJX2ObjList>& AList, const TJX2ClassInfo& AElement) override {
    const TJX2Json* j = Find(AKey);
    if (!j) return;
    AList = nullptr;
    if (j->is_null()) return;
    if (!j->is_array()) JX2RaiseValue(AKey, "an array is expected");
    Ptr<IJX2ObjList> list = NewJX2ObjList();
    for (const TJX2Json& item : *j) {
      // Null is refused here as well, although a value list accepts it as an empty item.
      if (!item.is_object()) JX2RaiseValue(AKey, "an array of objects is expected");
      Ptr<TIJX2> obj = AElement.NewBare();
      JX2ReadObject(item, *obj);
      list->Add(Ptr<IJX2>(obj));
    }
    AList = list;
  }
  void Dictionary(std::string_view AKey, Ptr<IJX2StrValueDic>& ADic) override {
    const TJX2Json* j = Find(AKey);
    if (!j) return;
    ADic = nullptr;
    if (j->is_null()) return;
    if (!j->is_object()) JX2RaiseValue(AKey, "an object is expected");
    Ptr<IJX2StrValueDic> dic = NewJX2StrValueDic();
    // Values must be scalars; a nested array or object raises under its own key. A null is stored
    // as an empty value, so the key exists here but is left out when written.
    for (const auto& [k, v] : j->items()) dic->AddOrSetValue(k, JX2ScalarOf(v, k));
    ADic = dic;
  }
  void Object(std::string_view AKey, TJX2ObjectSlot& ASlot, const TJX2ClassInfo& AClass) override {
    const TJX2Json* j = Find(AKey);
    if (!j) return;
    if (j->is_null()) {
      ASlot.Set(nullptr);
      return;
    }
    if (!j->is_object()) JX2RaiseValue(AKey, "an object is expected");
    // The member gets a new object; nothing is merged from the one it held before.
    Ptr<TIJX2> obj = AClass.NewBare();
    JX2ReadObject(*j, *obj);
    ASlot.Set(obj);
  }

 private:
  const TJX2Json* Find(std::string_view AKey) const {
    // The result points into the parsed document, which must outlive the reader.
    const auto it = FObject.find(std::string(AKey));
    return it == FObject.end() ? nullptr : &*it;
  }
  const TJX2Json& FObject;
};

void JX2ReadObject(const TJX2Json& J, TIJX2& AObject) {
  // Lists and dictionaries have no members to visit; they are read by the reader's methods for the
  // object that owns them.
  if (AObject.JX2Shape() != TJX2Shape::Object)
    throw EJX2Error(Format("%s cannot be read from JSON", std::string(AObject.JX2Class().Name).c_str()));
  TJX2Reader reader(J);
  AObject.JX2Visit(reader);
}

// Collects the key names without touching the members. Nested objects are not entered, so only
// their own key appears.
class TJX2KeyLister final : public TJX2Visitor {
 public:
  void Box(std::string_view AKey, TValue&) override { Add(AKey); }
  void ValueList(std::string_view AKey, Ptr<IJX2ValueList>&) override { Add(AKey); }
  void ObjList(std::string_view AKey, Ptr<IJX2ObjList>&, const TJX2ClassInfo&) override { Add(AKey); }
  void Dictionary(std::string_view AKey, Ptr<IJX2StrValueDic>&) override { Add(AKey); }
  void Object(std::string_view AKey, TJX2ObjectSlot&, const TJX2ClassInfo&) override { Add(AKey); }
  std::string Keys;

 private:
  void Add(std::string_view AKey) {
    if (!Keys.empty()) Keys += ',';
    Keys += AKey;
  }
};

}  // namespace

// Nil, an object not built on TIJX2 and an object with nothing set all give an empty text, while
// an empty list at the top still gives [].
std::string JX2ToJSON(const Ptr<IJX2>& AObject) {
  auto* obj = AObject ? dynamic_cast<TIJX2*>(AObject.get()) : nullptr;
  if (!obj) return {};
  TJX2Body body;
  // Puts the text on the heap from the start, where the wiping allocator covers it, and not in the
  // small buffer inside the string object.
  body.reserve(1024);
  try {
    JX2WriteAny(body, *obj);
  } catch (...) {
    explicit_bzero(body.data(), body.size());
    throw;
  }
  std::string out;
  if (body != "{}") {
    // Sized once, so the returned text leaves no copies behind as it grows.
    out.reserve(body.size());
    out.append(body.data(), body.size());
  }
  explicit_bzero(body.data(), body.size());
  return out;
}

void JX2FromJSON(std::string_view AText, TIJX2& AObject) {
  // A blank text leaves the object untouched, which matches the empty text JX2ToJSON gives for an
  // object with nothing set.
  if (AText.find_first_not_of(" \t\r\n") == std::string_view::npos) return;
  TJX2Json j;
  try {
    TJsonNestingLimitedDom<TJX2Json> dom(j, true);
    // Too deep a nesting is told by the flag, while a syntax error arrives as an nlohmann
    // exception; both leave as EJX2Error. The limit also bounds the recursion of JX2ReadObject.
    if (!TJX2Json::sax_parse(AText.begin(), AText.end(), &dom) && dom.TooDeep)
      throw EJX2Error(KJsonTooDeepText);
  } catch (const nlohmann::json::exception& e) {
    throw EJX2Error(e.what());
  }
  if (!j.is_object()) throw EJX2Error("A JSON object is expected");
  // Members are set one after another, so when a later key raises, the earlier ones already hold
  // their new values.
  JX2ReadObject(j, AObject);
}

// Visits a bare instance, so the keys come in visiting order whether or not they have values; keys
// a and b of a class T give "T: a,b".
std::string JX2KeyLine(const TJX2ClassInfo& AClass) {
  Ptr<TIJX2> obj = AClass.NewBare();
  TJX2KeyLister lister;
  obj->JX2Visit(lister);
  return std::string(AClass.Name) + ": " + lister.Keys;
}

}  // namespace q3x
