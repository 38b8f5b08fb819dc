// Argument values of remote calls: a tagged value (a type description and
// the value) for every wire type, and the mapping from the C++ parameter
// types of remote interfaces to those wire types. A type outside the
// mapping does not compile as a remote parameter.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XRawByteString.h"
#include "Packages/Utils/Q3XRemoteTypeInfo.h"

namespace q3x {

// A currency amount: the value times 10000 as a 64-bit integer.
struct TQ3XCurrency {
  int64_t Scaled = 0;
  static TQ3XCurrency FromDouble(double AValue) { return {std::llround(AValue * 10000.0)}; }
  double AsDouble() const { return static_cast<double>(Scaled) / 10000.0; }
  friend bool operator==(const TQ3XCurrency&, const TQ3XCurrency&) = default;
};

// A "comp" float: a 64-bit integer carried as a float kind.
struct TQ3XComp {
  int64_t Value = 0;
  friend bool operator==(const TQ3XComp&, const TQ3XComp&) = default;
};

// One argument: empty (no type) or a value of its type. Integers,
// enumerations, characters, comps and currencies are held as integers
// (currencies scaled), singles and doubles as doubles, texts as UTF-8.
struct TRemoteValue {
  using TValue = std::variant<std::monostate, int64_t, double, std::string, RawByteString, IInterfacePtr>;
  TRemoteValue() = default;
  TRemoteValue(const TRemoteTypeInfo* AType, TValue AValue,
               TRemoteFloatType AFloatKind = TRemoteFloatType::ftDouble)
      : Type(AType), Value(std::move(AValue)), FloatKind(AFloatKind) {}

  const TRemoteTypeInfo* Type = nullptr;
  TValue Value;
  // For a float read from the wire: the kind byte it came with.
  TRemoteFloatType FloatKind = TRemoteFloatType::ftDouble;

  bool IsEmpty() const { return Type == nullptr; }
};

namespace detail {
template <class>
inline constexpr bool RemoteTypeRefused = false;

// A type description with every field given.
constexpr TRemoteTypeInfo RemoteType(TRemoteTypeKind AKind, std::string_view AName,
                                     TRemoteOrdType AOrdType = TRemoteOrdType::otSLong,
                                     TRemoteFloatType AFloatType = TRemoteFloatType::ftDouble,
                                     TGUID AIID = {}) {
  TRemoteTypeInfo t;
  t.Kind = AKind;
  t.Name = AName;
  t.OrdType = AOrdType;
  t.FloatType = AFloatType;
  t.IID = AIID;
  return t;
}

constexpr TRemoteOrdType OrdTypeOf(size_t ASize, bool ASigned) {
  if (ASize == 1) return ASigned ? TRemoteOrdType::otSByte : TRemoteOrdType::otUByte;
  if (ASize == 2) return ASigned ? TRemoteOrdType::otSWord : TRemoteOrdType::otUWord;
  return ASigned ? TRemoteOrdType::otSLong : TRemoteOrdType::otULong;
}
}  // namespace detail

// The wire type of a C++ parameter type.
template <class T, class = void>
struct TRemoteTypeOf {
  static_assert(
      detail::RemoteTypeRefused<T>,
      "remote calls take 8-, 16- and 32-bit integers, bool and enumerations of up to 32 bits, char, "
      "char16_t, float, double, TQ3XComp, TQ3XCurrency, int64_t, RawByteString, std::string (UTF-16 "
      "on the wire) and Ptr<interface>");
};

// Integers of 8, 16 and 32 bits (not bool, not the character types).
template <class T>
struct TRemoteTypeOf<
    T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
                        !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t> &&
                        !std::is_same_v<T, wchar_t> && sizeof(T) <= 4>> {
  static inline const TRemoteTypeInfo Info =
      detail::RemoteType(TRemoteTypeKind::tkInteger, std::is_signed_v<T> ? "Integer" : "Cardinal",
                         detail::OrdTypeOf(sizeof(T), std::is_signed_v<T>));
  static TRemoteValue To(T AValue) { return {&Info, int64_t(AValue)}; }
  static T From(const TRemoteValue& A) { return static_cast<T>(std::get<int64_t>(A.Value)); }
};

template <>
struct TRemoteTypeOf<int64_t> {
  static inline const TRemoteTypeInfo Info = detail::RemoteType(TRemoteTypeKind::tkInt64, "Int64");
  static TRemoteValue To(int64_t AValue) { return {&Info, AValue}; }
  static int64_t From(const TRemoteValue& A) { return std::get<int64_t>(A.Value); }
};

template <>
struct TRemoteTypeOf<bool> {
  static inline const TRemoteTypeInfo Info =
      detail::RemoteType(TRemoteTypeKind::tkEnumeration, "Boolean", TRemoteOrdType::otUByte);
  static TRemoteValue To(bool AValue) { return {&Info, int64_t(AValue ? 1 : 0)}; }
  static bool From(const TRemoteValue& A) { return std::get<int64_t>(A.Value) != 0; }
};

// Enumerations travel in the bytes of their storage.
template <class T>
struct TRemoteTypeOf<T, std::enable_if_t<std::is_enum_v<T>>> {
  static_assert(sizeof(T) <= 4, "enumerations of remote calls have at most 32 bits of storage");
  using U = std::underlying_type_t<T>;
  static inline const TRemoteTypeInfo Info = detail::RemoteType(
      TRemoteTypeKind::tkEnumeration, "enumeration", detail::OrdTypeOf(sizeof(T), std::is_signed_v<U>));
  static TRemoteValue To(T AValue) { return {&Info, int64_t(static_cast<U>(AValue))}; }
  static T From(const TRemoteValue& A) { return static_cast<T>(static_cast<U>(std::get<int64_t>(A.Value))); }
};

template <>
struct TRemoteTypeOf<char> {
  static inline const TRemoteTypeInfo Info =
      detail::RemoteType(TRemoteTypeKind::tkChar, "AnsiChar", TRemoteOrdType::otUByte);
  static TRemoteValue To(char AValue) { return {&Info, int64_t(static_cast<uint8_t>(AValue))}; }
  static char From(const TRemoteValue& A) { return static_cast<char>(std::get<int64_t>(A.Value) & 0xFF); }
};

template <>
struct TRemoteTypeOf<char16_t> {
  static inline const TRemoteTypeInfo Info =
      detail::RemoteType(TRemoteTypeKind::tkWChar, "Char", TRemoteOrdType::otUWord);
  static TRemoteValue To(char16_t AValue) { return {&Info, int64_t(AValue)}; }
  static char16_t From(const TRemoteValue& A) { return static_cast<char16_t>(std::get<int64_t>(A.Value)); }
};

// The value of any float kind as a double (comps and currencies are
// held as integers).
double RemoteFloatAsDouble(const TRemoteValue& A);

template <>
struct TRemoteTypeOf<float> {
  static inline const TRemoteTypeInfo Info = detail::RemoteType(
      TRemoteTypeKind::tkFloat, "Single", TRemoteOrdType::otSLong, TRemoteFloatType::ftSingle);
  static TRemoteValue To(float AValue) { return {&Info, double(AValue), TRemoteFloatType::ftSingle}; }
  static float From(const TRemoteValue& A) { return static_cast<float>(RemoteFloatAsDouble(A)); }
};

template <>
struct TRemoteTypeOf<double> {
  static inline const TRemoteTypeInfo Info = detail::RemoteType(
      TRemoteTypeKind::tkFloat, "Double", TRemoteOrdType::otSLong, TRemoteFloatType::ftDouble);
  static TRemoteValue To(double AValue) { return {&Info, AValue, TRemoteFloatType::ftDouble}; }
  static double From(const TRemoteValue& A) { return RemoteFloatAsDouble(A); }
};

template <>
struct TRemoteTypeOf<TQ3XComp> {
  static inline const TRemoteTypeInfo Info =
      detail::RemoteType(TRemoteTypeKind::tkFloat, "Comp", TRemoteOrdType::otSLong, TRemoteFloatType::ftComp);
  static TRemoteValue To(TQ3XComp AValue) { return {&Info, AValue.Value, TRemoteFloatType::ftComp}; }
  static TQ3XComp From(const TRemoteValue& A) {
    if (const int64_t* i = std::get_if<int64_t>(&A.Value); i && A.FloatKind == TRemoteFloatType::ftComp)
      return {*i};
    return {std::llround(RemoteFloatAsDouble(A))};
  }
};

template <>
struct TRemoteTypeOf<TQ3XCurrency> {
  static inline const TRemoteTypeInfo Info = detail::RemoteType(
      TRemoteTypeKind::tkFloat, "Currency", TRemoteOrdType::otSLong, TRemoteFloatType::ftCurr);
  static TRemoteValue To(TQ3XCurrency AValue) { return {&Info, AValue.Scaled, TRemoteFloatType::ftCurr}; }
  static TQ3XCurrency From(const TRemoteValue& A) {
    if (const int64_t* i = std::get_if<int64_t>(&A.Value); i && A.FloatKind == TRemoteFloatType::ftCurr)
      return {*i};
    return TQ3XCurrency::FromDouble(RemoteFloatAsDouble(A));
  }
};

// UTF-8 text in the program, UTF-16 on the wire.
template <>
struct TRemoteTypeOf<std::string> {
  static inline const TRemoteTypeInfo Info = detail::RemoteType(TRemoteTypeKind::tkUString, "string");
  static TRemoteValue To(const std::string& AValue) { return {&Info, AValue}; }
  static std::string From(const TRemoteValue& A) { return std::get<std::string>(A.Value); }
};

// Bytes carried unchanged.
template <>
struct TRemoteTypeOf<RawByteString> {
  static inline const TRemoteTypeInfo Info = detail::RemoteType(TRemoteTypeKind::tkLString, "RawByteString");
  static TRemoteValue To(const RawByteString& AValue) { return {&Info, AValue}; }
  static RawByteString From(const TRemoteValue& A) { return std::get<RawByteString>(A.Value); }
};

// An interface: by content when the object is serializable, else by
// reference. The held pointer is the object's identity.
template <Interface I>
struct TRemoteTypeOf<Ptr<I>> {
  static inline const TRemoteTypeInfo Info =
      detail::RemoteType(TRemoteTypeKind::tkInterface, I::InterfaceName, TRemoteOrdType::otSLong,
                         TRemoteFloatType::ftDouble, I::IID);
  // A nil reference is an empty value (refused by the encoder).
  static TRemoteValue To(const Ptr<I>& AValue) {
    if (!AValue) return {};
    return {&Info, IInterfacePtr(AValue)};
  }
  static Ptr<I> From(const TRemoteValue& A) {
    const IInterfacePtr* p = std::get_if<IInterfacePtr>(&A.Value);
    return p ? Query<I>(*p) : nullptr;
  }
};

// How remote methods take a parameter of type T.
template <class T>
using TRemoteArg =
    std::conditional_t<std::is_scalar_v<T> || (std::is_trivially_copyable_v<T> && sizeof(T) <= 8), T,
                       const T&>;

template <class T>
TRemoteValue ToRemoteValue(const T& AValue) {
  return TRemoteTypeOf<T>::To(AValue);
}

// The value's text for logs; false when it has none (interfaces, empty).
bool RemoteValueText(const TRemoteValue& AValue, std::string& AText);

}  // namespace q3x
