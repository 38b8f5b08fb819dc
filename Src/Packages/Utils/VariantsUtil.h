// Turning a list of mixed call arguments into variants, so that the call can
// be stored and carried to another thread, and getting an interface back out
// of a variant.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XRawByteString.h"
#include "Packages/Utils/Q3XVariant.h"

namespace q3x {

// Kinds of a call argument (the open-array tags of the run-time library).
inline constexpr uint8_t vtInteger = 0;
inline constexpr uint8_t vtBoolean = 1;
inline constexpr uint8_t vtChar = 2;
inline constexpr uint8_t vtExtended = 3;
inline constexpr uint8_t vtString = 4;  // short string
inline constexpr uint8_t vtPointer = 5;
inline constexpr uint8_t vtPChar = 6;  // pointer to 8-bit characters
inline constexpr uint8_t vtObject = 7;
inline constexpr uint8_t vtClass = 8;
inline constexpr uint8_t vtWideChar = 9;
inline constexpr uint8_t vtPWideChar = 10;
inline constexpr uint8_t vtAnsiString = 11;
inline constexpr uint8_t vtCurrency = 12;
inline constexpr uint8_t vtVariant = 13;
inline constexpr uint8_t vtInterface = 14;
inline constexpr uint8_t vtWideString = 15;
inline constexpr uint8_t vtInt64 = 16;
inline constexpr uint8_t vtUnicodeString = 17;

// One typed call argument. Texts, variants and interfaces are borrowed: a
// TVarRec lives only for the call it is made for.
class TVarRec {
 public:
  TVarRec(bool v) noexcept : FType(vtBoolean) { FInt = v; }
  TVarRec(char v) noexcept : FType(vtChar) { FInt = static_cast<unsigned char>(v); }
  // Integers that fit 32 signed bits are vtInteger, wider ones vtInt64.
  template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
           !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t> &&
           !std::is_same_v<T, wchar_t>) TVarRec(T v)
  noexcept {
    constexpr bool fits32 = std::is_signed_v<T> ? sizeof(T) <= 4 : sizeof(T) < 4;
    FType = fits32 ? vtInteger : vtInt64;
    FInt = static_cast<int64_t>(v);
  }
  TVarRec(float v) noexcept : FType(vtExtended), FFloat(v) {}
  TVarRec(double v) noexcept : FType(vtExtended), FFloat(v) {}
  TVarRec(long double v) noexcept : FType(vtExtended), FFloat(static_cast<double>(v)) {}
  TVarRec(const void* v) noexcept : FType(vtPointer), FPtr(v) {}
  TVarRec(std::nullptr_t) noexcept : FType(vtPointer) {}
  template <class T>
  requires std::is_base_of_v<TObject, T> TVarRec(const T* obj)
  noexcept : FType(vtObject), FPtr(static_cast<const TObject*>(obj)) {}
  TVarRec(char16_t v) noexcept : FType(vtWideChar) { FInt = v; }
  // Zero-terminated UTF-16 text.
  TVarRec(const char16_t* v) noexcept : FType(vtPWideChar), FPtr(v) {}
  TVarRec(const RawByteString& v) noexcept : FType(vtAnsiString), FPtr(&v) {}
  TVarRec(TCurrency v) noexcept : FType(vtCurrency) { FInt = v.Scaled; }
  TVarRec(const TQ3XVariant& v) noexcept : FType(vtVariant), FPtr(&v) {}
  template <class I>
  TVarRec(const Ptr<I>& v) noexcept : FType(vtInterface), FPtr(static_cast<IInterface*>(v.get())) {}
  // Text (UTF-8).
  TVarRec(std::string_view v) noexcept : FType(vtUnicodeString), FText(v) {}
  TVarRec(const std::string& v) noexcept : FType(vtUnicodeString), FText(v) {}
  TVarRec(const char* v) noexcept
      : FType(vtUnicodeString), FText(v ? std::string_view(v) : std::string_view()) {}
  // Any kind by its tag, with a pointer as the payload: class references,
  // and the kinds that have no C++ type of their own.
  TVarRec(uint8_t AType, const void* APointer) noexcept : FType(AType), FPtr(APointer) {}

  uint8_t VType() const noexcept { return FType; }
  int64_t AsInt() const noexcept { return FInt; }
  double AsFloat() const noexcept { return FFloat; }
  const void* AsPointer() const noexcept { return FPtr; }
  std::string_view AsText() const noexcept { return FText; }

 private:
  uint8_t FType;
  int64_t FInt = 0;
  double FFloat = 0;
  const void* FPtr = nullptr;
  std::string_view FText;
};

// One variant per argument, in order: integers become varInteger, Booleans
// varBoolean, floats varDouble, pointers, objects and classes varInt64 (all
// 64 bits of the address), a wide character a one-character varUString, a
// wide zero-terminated text varOleStr, 8-bit strings varString, currency
// varCurrency, a variant a copy of itself, an interface varUnknown holding a
// reference, 64-bit integers varInt64, texts varUString. Any other kind
// raises Exception("invalid data type <tag>").
TVariantArray ConstsToVariants(std::span<const TVarRec> Args);
inline TVariantArray ConstsToVariants(std::initializer_list<TVarRec> Args) {
  return ConstsToVariants(std::span<const TVarRec>(Args.begin(), Args.size()));
}

// The interface an interface variant holds (asked for IInterface); nil for
// every other variant type.
IInterfacePtr VarToIntf(const TQ3XVariant& V);

}  // namespace q3x
