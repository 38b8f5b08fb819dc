// TQ3XVariant: the one value type that carries call arguments between
// threads, property-bag values and remote-call parameters. It keeps the
// run-time library's variant type codes (VarType) and its conversion rules:
// to text ("True"/"False", decimal integers, general floats with at most 15
// significant digits, currency and date-time text) and to numbers and
// Boolean (from text "True"/"False" in any letter case or a number).
// Scalars live inside the value; only text allocates.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XDateTime.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XRawByteString.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

// Variant type codes.
using TVarType = uint16_t;
inline constexpr TVarType varEmpty = 0x0000;
inline constexpr TVarType varNull = 0x0001;
inline constexpr TVarType varSmallint = 0x0002;
inline constexpr TVarType varInteger = 0x0003;
inline constexpr TVarType varSingle = 0x0004;
inline constexpr TVarType varDouble = 0x0005;
inline constexpr TVarType varCurrency = 0x0006;
inline constexpr TVarType varDate = 0x0007;
inline constexpr TVarType varOleStr = 0x0008;
inline constexpr TVarType varBoolean = 0x000B;
inline constexpr TVarType varUnknown = 0x000D;
inline constexpr TVarType varShortInt = 0x0010;
inline constexpr TVarType varByte = 0x0011;
inline constexpr TVarType varWord = 0x0012;
inline constexpr TVarType varLongWord = 0x0013;
inline constexpr TVarType varInt64 = 0x0014;
inline constexpr TVarType varUInt64 = 0x0015;
inline constexpr TVarType varString = 0x0100;   // 8-bit text (RawByteString)
inline constexpr TVarType varUString = 0x0102;  // text (UTF-8 std::string)

Q3X_DECLARE_ERROR(EVariantError, Exception)
// "Could not convert variant of type (%s) into type (%s)"
Q3X_DECLARE_ERROR(EVariantTypeCastError, EVariantError)

// Fixed-point money: the amount times 10000, in 64 bits.
struct TCurrency {
  int64_t Scaled = 0;
  friend constexpr bool operator==(TCurrency, TCurrency) = default;
};

// The type name the conversion error prints ("Integer", "UnicodeString", ...).
std::string VarTypeAsText(TVarType AType);

class TQ3XVariant {
 public:
  struct TNullValue {
    friend constexpr bool operator==(TNullValue, TNullValue) = default;
  };
  // Wide (OLE) text; held as UTF-8 like every text of the program.
  struct TOleStrValue {
    std::string Text;
  };

  // One alternative per type code; the order is the code table in the .cpp.
  using TStorage = std::variant<std::monostate, TNullValue, int16_t, int32_t, float, double, TCurrency,
                                TDateTime, TOleStrValue, bool, IInterfacePtr, int8_t, uint8_t, uint16_t,
                                uint32_t, int64_t, uint64_t, RawByteString, std::string>;

  TQ3XVariant() noexcept = default;
  TQ3XVariant(bool v) noexcept : FValue(v) {}
  // Integers keep their width and signedness: int32_t is varInteger,
  // int64_t varInt64, uint8_t varByte, and so on.
  template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
           !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t> &&
           !std::is_same_v<T, wchar_t>) TQ3XVariant(T v)
  noexcept : FValue(static_cast<StorageInt<T>>(v)) {}
  // A char is a number or a one-letter text: say which.
  TQ3XVariant(char) = delete;
  TQ3XVariant(float v) noexcept : FValue(v) {}
  TQ3XVariant(double v) noexcept : FValue(v) {}
  TQ3XVariant(TCurrency v) noexcept : FValue(v) {}
  TQ3XVariant(TDateTime v) noexcept : FValue(v) {}
  TQ3XVariant(std::string v) noexcept : FValue(std::move(v)) {}
  TQ3XVariant(std::string_view v) : FValue(std::string(v)) {}
  TQ3XVariant(const char* v) : FValue(std::string(v ? v : "")) {}
  TQ3XVariant(RawByteString v) noexcept : FValue(std::move(v)) {}
  // An interface variant holds one counted reference.
  template <class I>
  TQ3XVariant(const Ptr<I>& v) noexcept : FValue(IInterfacePtr(v)) {}
  template <class I>
  TQ3XVariant(Ptr<I>&& v) noexcept : FValue(IInterfacePtr(std::move(v))) {}

  static TQ3XVariant Null() noexcept { return TQ3XVariant(TStorage(TNullValue{})); }
  static TQ3XVariant FromOleStr(std::string AText) noexcept {
    return TQ3XVariant(TStorage(TOleStrValue{std::move(AText)}));
  }

  TVarType VarType() const noexcept;
  bool IsEmpty() const noexcept { return FValue.index() == 0; }
  bool IsNull() const noexcept { return FValue.index() == 1; }

  // The stored alternative, or nullptr when the variant holds another.
  template <class T>
  const T* TryGet() const noexcept {
    return std::get_if<T>(&FValue);
  }
  const TStorage& Storage() const noexcept { return FValue; }

  // Text of the value by the process's format settings (or the given ones).
  // Empty gives ""; null and interface variants raise EVariantTypeCastError.
  std::string ToString() const;
  std::string ToString(const TFormatSettings& AFormatSettings) const;
  // The same text as 8-bit bytes (UTF-8 text passes unchanged).
  RawByteString ToRawByteString() const;
  RawByteString ToRawByteString(const TFormatSettings& AFormatSettings) const;

  // Numbers and Boolean. Empty gives 0/False; True is -1 as a number; floats
  // round half to even; text is a number (decimal separator of the format
  // settings) or "True"/"False" in any letter case. Null, interfaces,
  // unreadable text and values out of the target's range raise
  // EVariantTypeCastError.
  int32_t ToInteger() const;
  int64_t ToInt64() const;
  bool ToBoolean() const;
  double ToDouble() const;
  double ToDouble(const TFormatSettings& AFormatSettings) const;

  // Value equality: numbers of any kind compare by value, texts of any kind
  // by their bytes, Booleans with Booleans, interfaces by identity, empty
  // with empty and null with null; values of different families differ.
  friend bool operator==(const TQ3XVariant& a, const TQ3XVariant& b) noexcept;

 private:
  template <class T>
  using StorageInt = std::conditional_t<
      std::is_signed_v<T>,
      std::conditional_t<
          sizeof(T) == 1, int8_t,
          std::conditional_t<sizeof(T) == 2, int16_t, std::conditional_t<sizeof(T) == 4, int32_t, int64_t>>>,
      std::conditional_t<sizeof(T) == 1, uint8_t,
                         std::conditional_t<sizeof(T) == 2, uint16_t,
                                            std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>>;

  explicit TQ3XVariant(TStorage s) noexcept : FValue(std::move(s)) {}

  TStorage FValue;
};

using TVariantArray = std::vector<TQ3XVariant>;

inline TVarType VarType(const TQ3XVariant& V) noexcept { return V.VarType(); }

// What a dictionary's dump prints for a variant value.
template <class T>
struct TQ3XTextForm;
template <>
struct TQ3XTextForm<TQ3XVariant> {
  static std::string Of(const TQ3XVariant&) { return "(variant)"; }
};

}  // namespace q3x
