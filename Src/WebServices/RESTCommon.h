// What every JSON model and JSON service shares: the tagged number TNumber,
// the converters for members whose wire form differs from the mapping's
// default, and the list types of list answers.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include "Packages/Utils/Q3XGenericCollectionsIntf.h"
#include "Packages/Utils/Q3XInterfaceList.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "WebServices/Q3XJsonMapping.h"
#include "WebServices/Q3XRestExceptions.h"
#include "WebServices/Q3XSoapRuntime.h"

namespace q3x {

// A number that is either a 64-bit integer or a double: one byte of kind
// followed by the 8-byte value.
#pragma pack(push, 1)
struct TNumber {
  enum class TType : uint8_t { Int64 = 0, Double = 1 };
  TType FType = TType::Int64;
  union {
    int64_t FInt64 = 0;
    double FDouble;
  };

  constexpr TNumber() = default;
  constexpr TNumber(int64_t AValue) : FType(TType::Int64), FInt64(AValue) {}
  constexpr TNumber(double AValue) : FType(TType::Double), FDouble(AValue) {}
  // Any other integer type, as Int64; an unsigned value beyond the Int64
  // range becomes a Double, as the JSON reading makes such a number.
  template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) constexpr TNumber(T AValue)
      : TNumber(static_cast<int64_t>(AValue)) {
    if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(int64_t))
      if (AValue > static_cast<T>(std::numeric_limits<int64_t>::max())) {
        FType = TType::Double;
        FDouble = static_cast<double>(AValue);
      }
  }

  // Int64 as it is, Double truncated toward zero, any other kind 0.
  int64_t AsInt64() const;
  // Int64 converted, Double as it is, any other kind 0.
  double AsDouble() const;
  explicit operator int64_t() const { return AsInt64(); }
  explicit operator double() const { return AsDouble(); }
};
#pragma pack(pop)
static_assert(sizeof(TNumber) == 9);

// A date-time on the local clock, as ISO 8601 in UTC; 0 is JSON null.
struct TDateTimeConv {
  static TJson ToJSON(const TDateTime& AValue);
  static TDateTime FromJSON(const TJson& AJson);
};

// A date-time on the local clock, as milliseconds since 1970-01-01 UTC.
struct TTimestampConv {
  static TJson ToJSON(const TDateTime& AValue);
  static TDateTime FromJSON(const TJson& AJson);
};

struct TNumberConv {
  static TJson ToJSON(const TNumber& AValue);
  static TNumber FromJSON(const TJson& AJson);
};

// A text as the Base64 of its UTF-8 bytes in lines of 76 characters.
struct TBase64Conv {
  static TJson ToJSON(const std::string& AValue);
  static std::string FromJSON(const TJson& AJson);
};

// An enumeration value read from JSON: a named value, or one read from a
// text that names none (unlisted), which keeps that text so that writing it
// and reading it again gives an unlisted value once more. An unlisted value
// compares unequal to every named value.
template <soap::SoapEnum E>
struct TEnumValue {
  static constexpr E KUnlisted = static_cast<E>(-1);
  E Value{};
  std::string Text;

  constexpr TEnumValue() = default;
  constexpr TEnumValue(E AValue) : Value(AValue) {}
  static TEnumValue Unlisted(std::string AText) {
    TEnumValue r(KUnlisted);
    r.Text = std::move(AText);
    return r;
  }
  bool IsListed() const { return Value != KUnlisted; }
  constexpr operator E() const { return Value; }
  friend bool operator==(const TEnumValue& A, const TEnumValue& B) {
    return A.Value == B.Value && (A.IsListed() || A.Text == B.Text);
  }
  friend bool operator==(const TEnumValue& A, E B) { return A.Value == B; }
};

// An enumeration as the JSON string of its identifier (SoapEnumNames). A
// string, or a number by its text, that equals an identifier without regard
// to ASCII case gives that value; any other text an unlisted value; true,
// false, null, objects and arrays the first value.
template <soap::SoapEnum E>
struct TEnumConv {
  static TJson ToJSON(const TEnumValue<E>& AValue) {
    if (!AValue.IsListed()) return TJson(AValue.Text);
    return ToJSON(AValue.Value);
  }
  // A value outside the enumeration has no identifier: JSON null.
  static TJson ToJSON(E AValue) {
    const std::string_view text = soap::EnumText(AValue);
    if (text.empty()) return TJson(nullptr);
    return TJson(std::string(text));
  }
  static TEnumValue<E> FromJSON(const TJson& AJson) {
    if (!AJson.is_string() && !AJson.is_number()) return TEnumValue<E>(static_cast<E>(0));
    const std::string text = JsonText(AJson);
    const std::span<const std::string_view> names = SoapEnumNames(E{});
    for (size_t i = 0; i < names.size(); ++i)
      if (SameTextAscii(names[i], text)) return TEnumValue<E>(static_cast<E>(i));
    return TEnumValue<E>::Unlisted(text);
  }
};

// An interface member I whose object is a mapped class T, as a nested
// object; any other JSON value reads as no object.
template <Interface I, JsonMapped T>
struct TInterfaceConv {
  static TJson ToJSON(const Ptr<I>& AValue) {
    const T* obj = AValue ? dynamic_cast<const T*>(AValue.get()) : nullptr;
    if (!obj) return TJson(nullptr);
    return JsonWrite(*obj);
  }
  static Ptr<I> FromJSON(const TJson& AJson) {
    if (!AJson.is_object()) return nullptr;
    Ptr<T> obj = json_detail::NewMapped<T>();
    JsonRead(AJson, *obj);
    return Ptr<I>(obj);
  }
};

// A dictionary of text to text (class T) as a JSON object of string members.
template <class T>
struct TQ3XDictionnaryConv {
  using TValue = IQ3XDictionaryPtr<std::string, std::string>;
  static TJson ToJSON(const TValue& AValue) {
    T* dict = AValue ? dynamic_cast<T*>(AValue.get()) : nullptr;
    if (!dict) return TJson(nullptr);
    TJson out = TJson::object();
    dict->ReadLock();
    try {
      for (const auto& [k, v] : dict->GetDictionnary()) out[k] = v;
    } catch (...) {
      dict->ReadUnlock();
      throw;
    }
    dict->ReadUnlock();
    return out;
  }
  static TValue FromJSON(const TJson& AJson) {
    Ptr<T> dict = Make<T>();
    if (AJson.is_object())
      for (const auto& [k, v] : AJson.items()) dict->AddOrSetValue(k, JsonText(v));
    return TValue(dict);
  }
};

// Every decoded list answer.
struct IRestList : virtual IInterface {
  Q3X_INTERFACE(IRestList, IInterface, "{5B0E7C21-93A4-4D1F-8E62-0C7D4A9B3F15}")
  virtual int32_t GetCount() = 0;
  virtual Ptr<IQ3XInterfaceList> GetItems() = 0;
};

// A list answer that comes in pages: the next page is asked with the
// "nextCursor" of the last one, until it is empty.
struct ICursorList : virtual IRestList {
  Q3X_INTERFACE(ICursorList, IRestList, "{9C4F2A83-61D7-4B0E-A5F3-7E1D8C2B6A49}")
  virtual std::string GetNextCursor() = 0;
  virtual bool HasNextCursor() = 0;
};

// The base of the paged answers; subclasses add their "items".
class TCursorList : public TInterfacedObject, public virtual ICursorList {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, ICursorList)
  std::string GetNextCursor() override { return FCursor; }
  bool HasNextCursor() override { return !FCursor.empty(); }
  static auto JsonFields() { return std::tuple{JsonKey("nextCursor", &TCursorList::FCursor)}; }

 protected:
  std::string FCursor;
};

// A list of interfaces I as a JSON array of objects of the mapped class T.
template <Interface I, JsonMapped T>
struct TGQ3XListConverter {
  static TJson ToJSON(const Ptr<IQ3XInterfaceList>& AValue) {
    TJson out = TJson::array();
    if (!AValue) return out;
    const int32_t n = AValue->GetCount();
    for (int32_t i = 0; i < n; ++i) {
      const IInterfacePtr item = AValue->Get(i);
      const T* obj = item ? dynamic_cast<const T*>(item.get()) : nullptr;
      if (!obj) throw EInvalidCast("Invalid class typecast");
      out.push_back(JsonWrite(*obj));
    }
    return out;
  }
  static Ptr<IQ3XInterfaceList> FromJSON(const TJson& AJson) {
    Ptr<IQ3XInterfaceList> list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
    if (!AJson.is_array()) return list;
    for (const TJson& element : AJson) {
      if (!element.is_object()) continue;
      Ptr<T> obj = json_detail::NewMapped<T>();
      JsonRead(element, *obj);
      Ptr<I> intf;
      if (!Supports<I>(obj, intf))
        throw EQ3XException("TGQ3XListConverter.FromJSON: ElementClass does not implement ElementInterface");
      list->Add(intf);
    }
    return list;
  }
};

}  // namespace q3x
