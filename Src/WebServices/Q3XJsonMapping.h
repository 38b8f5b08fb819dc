// The JSON mapping of the model classes of the JSON services.
//
// A model class lists its keys once, in a static member function
// JsonFields() returning a tuple of JsonKey(...) entries (key text, member,
// required or optional with an optional default, converter); reading,
// writing, Deserialize and Clone all come from that list, so the keys, their
// order and their rules cannot drift apart. A class without such a list
// cannot be mapped (compile-time error).
//
// Rules: a required key that is missing makes the reading fail with
// EQ3XJsonDecodeError naming the key; an optional key that is absent keeps
// the member's initial value or takes the declared default; JSON null gives a
// plain member its empty value and is handed to a converter as it is; keys
// that no member names are ignored; keys are written in list order (a base
// class's keys first when the list starts with the base's); a date-time
// member without converter travels as "yyyy-mm-ddThh:mm:ss.zzzZ" taken as
// UTC; texts, integers and Booleans travel as JSON strings, numbers and
// true/false; a member holding a mapped class (by value or as Ptr<T>) is a
// nested object.
//
// A converter is a class with two static functions, ToJSON(const M&) ->
// TJson and FromJSON(const TJson&) -> M, for the member type M; it holds no
// state.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XDateTime.h"
#include "Packages/Utils/Q3XException.h"
#include "Packages/Utils/Q3XFieldTable.h"

namespace q3x {

using TJson = nlohmann::ordered_json;

// The mapping's decoding failures: text that is not JSON, a missing
// required key, a value of the wrong kind.
Q3X_DECLARE_ERROR(EQ3XJsonDecodeError, EQ3XException)

// The deepest nesting of objects and arrays that a reader of outside JSON
// accepts; a deeper text is refused before anything walks it. Real answers
// nest a few levels.
inline constexpr size_t KJsonMaxNesting = 64;
inline constexpr const char* KJsonTooDeepText = "JSON text nested too deeply";

// nlohmann's tree builder for sax_parse that refuses (returns false) an
// object or array nested deeper than KJsonMaxNesting.
template <class J>
class TJsonNestingLimitedDom : public nlohmann::detail::json_sax_dom_parser<J> {
  using TBase = nlohmann::detail::json_sax_dom_parser<J>;

 public:
  TJsonNestingLimitedDom(J& ARoot, bool AAllowExceptions) : TBase(ARoot, AAllowExceptions) {}
  bool TooDeep = false;
  bool start_object(std::size_t ASize) { return Open() && TBase::start_object(ASize); }
  bool start_array(std::size_t ASize) { return Open() && TBase::start_array(ASize); }
  bool end_object() {
    --FDepth;
    return TBase::end_object();
  }
  bool end_array() {
    --FDepth;
    return TBase::end_array();
  }

 private:
  bool Open() {
    TooDeep = ++FDepth > KJsonMaxNesting;
    return !TooDeep;
  }
  size_t FDepth = 0;
};

// A parsed JSON text. While it lives, the numbers in it keep their text as
// received for JsonText on this thread ("1e3" stays "1e3").
class TQ3XJsonDocument {
 public:
  // Raises EQ3XJsonDecodeError when AText is not one JSON value or nests
  // deeper than KJsonMaxNesting.
  explicit TQ3XJsonDocument(std::string_view AText);
  ~TQ3XJsonDocument();
  TQ3XJsonDocument(const TQ3XJsonDocument&) = delete;
  TQ3XJsonDocument& operator=(const TQ3XJsonDocument&) = delete;
  const TJson& Root() const { return FRoot; }

 private:
  struct TNumberTexts;
  TJson FRoot;
  std::unique_ptr<TNumberTexts> FTexts;
};

// The text of a JSON value: a string's content, a number's text (as
// received when it comes from a live document on this thread, else as
// written), "true" or "false"; empty for null, objects and arrays.
std::string JsonText(const TJson& AValue);
// Whether the object named a member more than once in the text of the live
// document on this thread it comes from (the parsed tree keeps only the
// last value of such a name).
bool JsonHasRepeatedKey(const TJson& AObject);
// The value's text as a signed 64-bit decimal integer; false when the text
// is not one.
bool JsonTextToInt64(const std::string& AText, int64_t& AValue);

enum class TJsonNeed { Required, Optional };
inline constexpr TJsonNeed jnRequired = TJsonNeed::Required;
inline constexpr TJsonNeed jnOptional = TJsonNeed::Optional;

// What the JSON mapping needs of a key besides its text and member: the
// converter class (void for the default mapping of the member's type),
// whether the key is required, and the value an absent optional key gives.
template <class M, class Conv>
struct TJsonKeyAttr {
  bool Required = true;
  std::optional<M> Default;
};

// One mapped key: an entry of the field table (Q3XFieldTable.h) that the
// REST data objects use too.
template <class C, class M, class Conv>
using TJsonKey = TQ3XFieldDef<C, M, TJsonKeyAttr<M, Conv>>;

// A key of the list; the key text loses its leading and trailing blanks.
template <class Conv = void, class C, class M>
TJsonKey<C, M, Conv> JsonKey(std::string_view AKey, M C::*AMember, TJsonNeed ANeed = jnRequired) {
  return {TrimBlanks(AKey), AMember, {ANeed == jnRequired, std::nullopt}};
}
// An optional key with the value a member takes when the key is absent.
template <class Conv = void, class C, class M, class D>
TJsonKey<C, M, Conv> JsonKey(std::string_view AKey, M C::*AMember, TJsonNeed ANeed, D&& ADefault) {
  return {TrimBlanks(AKey), AMember, {ANeed == jnRequired, M(std::forward<D>(ADefault))}};
}

template <class T>
concept JsonMapped = requires {
  T::JsonFields();
};

template <JsonMapped T>
TJson JsonWrite(const T& AObject);
template <JsonMapped T>
void JsonRead(const TJson& AJson, T& AObject);

namespace json_detail {
[[noreturn]] void RaiseWrongKind(std::string_view AKey, std::string_view AExpected);
[[noreturn]] void RaiseMissingKey(std::string_view AKey);
[[noreturn]] void RaiseNotObject();
TJson WriteDateTime(TDateTime AValue);
TDateTime ReadDateTime(const TJson& AJson, std::string_view AKey);

template <class T>
struct IsPtr : std::false_type {};
template <class T>
struct IsPtr<Ptr<T>> : std::true_type {
  using Type = T;
};

// A new object of a mapped class: through T::JsonCreate() when the class
// names the constructor to use, else its default constructor.
template <class T>
auto NewMapped() {
  if constexpr (requires { T::JsonCreate(); })
    return T::JsonCreate();
  else if constexpr (std::is_base_of_v<TInterfacedObject, T>)
    return Make<T>();
  else
    return T{};
}

template <class M>
TJson WriteValue(const M& AValue) {
  if constexpr (std::is_same_v<M, std::string> || std::is_same_v<M, bool> || std::is_same_v<M, double>)
    return TJson(AValue);
  else if constexpr (std::is_same_v<M, TDateTime>)
    return WriteDateTime(AValue);
  else if constexpr (std::is_integral_v<M>)
    return TJson(static_cast<int64_t>(AValue));
  else if constexpr (IsPtr<M>::value) {
    if (!AValue) return TJson(nullptr);
    return JsonWrite(*AValue);
  } else {
    static_assert(JsonMapped<M>, "a member of this type needs a converter");
    return JsonWrite(AValue);
  }
}

template <class M>
M ReadValue(const TJson& AJson, std::string_view AKey) {
  if (AJson.is_null()) return M{};
  if constexpr (std::is_same_v<M, std::string>) {
    if (!AJson.is_string()) RaiseWrongKind(AKey, "string");
    return AJson.get_ref<const std::string&>();
  } else if constexpr (std::is_same_v<M, bool>) {
    if (!AJson.is_boolean()) RaiseWrongKind(AKey, "Boolean");
    return AJson.get<bool>();
  } else if constexpr (std::is_same_v<M, double>) {
    if (!AJson.is_number()) RaiseWrongKind(AKey, "number");
    return AJson.get<double>();
  } else if constexpr (std::is_same_v<M, TDateTime>) {
    return ReadDateTime(AJson, AKey);
  } else if constexpr (std::is_integral_v<M>) {
    if (AJson.is_number_integer() && !AJson.is_number_unsigned()) {
      const int64_t v = AJson.get<int64_t>();
      if (std::in_range<M>(v)) return static_cast<M>(v);
    } else if (AJson.is_number_unsigned()) {
      const uint64_t v = AJson.get<uint64_t>();
      if (std::in_range<M>(v)) return static_cast<M>(v);
    }
    RaiseWrongKind(AKey, "integer");
  } else if constexpr (IsPtr<M>::value) {
    using T = typename IsPtr<M>::Type;
    if (!AJson.is_object()) RaiseWrongKind(AKey, "object");
    auto obj = NewMapped<T>();
    JsonRead(AJson, *obj);
    return obj;
  } else {
    static_assert(JsonMapped<M>, "a member of this type needs a converter");
    if (!AJson.is_object()) RaiseWrongKind(AKey, "object");
    M obj{};
    JsonRead(AJson, obj);
    return obj;
  }
}

template <class T, class C, class M, class Conv>
void WriteField(TJson& AOut, const T& AObject, const TJsonKey<C, M, Conv>& AKey) {
  const M& v = AObject.*(AKey.Ptr);
  if constexpr (std::is_void_v<Conv>)
    AOut[std::string(AKey.Key)] = WriteValue(v);
  else
    AOut[std::string(AKey.Key)] = Conv::ToJSON(v);
}

template <class T, class C, class M, class Conv>
void ReadField(const TJson& AIn, T& AObject, const TJsonKey<C, M, Conv>& AKey) {
  const auto it = AIn.find(AKey.Key);
  if (it == AIn.end()) {
    if (AKey.Attr.Required) RaiseMissingKey(AKey.Key);
    if (AKey.Attr.Default) AObject.*(AKey.Ptr) = *AKey.Attr.Default;
    return;
  }
  if constexpr (std::is_void_v<Conv>)
    AObject.*(AKey.Ptr) = ReadValue<M>(*it, AKey.Key);
  else
    AObject.*(AKey.Ptr) = Conv::FromJSON(*it);
}
}  // namespace json_detail

// The object as a JSON object, keys in list order.
template <JsonMapped T>
TJson JsonWrite(const T& AObject) {
  TJson out = TJson::object();
  Q3XForEachField(T::JsonFields(), [&](const auto& AKey) { json_detail::WriteField(out, AObject, AKey); });
  return out;
}

// Reads a JSON object into AObject by the rules above.
template <JsonMapped T>
void JsonRead(const TJson& AJson, T& AObject) {
  if (!AJson.is_object()) json_detail::RaiseNotObject();
  Q3XForEachField(T::JsonFields(), [&](const auto& AKey) { json_detail::ReadField(AJson, AObject, AKey); });
}

// The JSON text of an object (non-ASCII characters as \u escapes).
template <JsonMapped T>
std::string JsonSerialize(const T& AObject) {
  return JsonWrite(AObject).dump(-1, ' ', true);
}

// Deserialize: the text parsed and read into a new T, returned as I.
template <JsonMapped T, class I = T>
Ptr<I> JsonDeserialize(std::string_view AText) {
  const TQ3XJsonDocument doc(AText);
  Ptr<T> obj = json_detail::NewMapped<T>();
  JsonRead(doc.Root(), *obj);
  return Ptr<I>(obj);
}

// Clone: the object written and read back into a new one.
template <JsonMapped T>
Ptr<T> JsonClone(const T& AObject) {
  const TQ3XJsonDocument doc(JsonWrite(AObject).dump());
  Ptr<T> obj = json_detail::NewMapped<T>();
  JsonRead(doc.Root(), *obj);
  return obj;
}

}  // namespace q3x
