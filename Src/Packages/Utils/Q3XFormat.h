// Text formatting with the format notation every message of the program is
// written in: "%" [index ":"] ["-"] [width] ["." precision] type, with the
// types d u e f g n m p s x, "*" for a width or precision taken from the
// arguments, and "%%". Hexadecimal is upper case, "%p" prints 16 upper-case
// hex digits, "%f" defaults to 2 decimals. Language-dependent separators come
// from a TFormatSettings object, never from the C locale.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Packages/Utils/Q3XRawByteString.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

struct TFormatSettings {
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  std::string CurrencyString = "$";
  uint8_t CurrencyFormat = 0;  // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
  uint8_t NegCurrFormat = 0;   // the 16 negative forms of the run-time library
  uint8_t CurrencyDecimals = 2;
  // The month names the date pattern "mmm" writes, January first.
  std::array<std::string, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
};

// The process-wide settings (replaced when the UI language changes).
const TFormatSettings& FormatSettings();
void SetFormatSettings(const TFormatSettings& fs);

// One typed argument of a format call. Text arguments are views: a
// TFormatArg lives only for the call it is made for.
//
// Kinds follow the argument kinds of the run-time library: signed integers of
// up to 32 bits are Integer, wider ones Int64 (unsigned 32-bit values too, so
// they keep their value), unsigned 64-bit values UInt64. Text is UTF-8
// (String), 8-bit bytes (AnsiString, written as they are) or UTF-16
// (String16).
class TFormatArg {
 public:
  enum class TKind : uint8_t {
    Integer,
    Int64,
    Boolean,
    Extended,
    String,
    Pointer,
    Char,
    UInt64,
    AnsiString,
    String16
  };

  TFormatArg(bool v) : FKind(TKind::Boolean) { FInt = v; }
  TFormatArg(char v) : FKind(TKind::Char) { FInt = static_cast<unsigned char>(v); }
  template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>) TFormatArg(T v) {
    if constexpr (std::is_signed_v<T> && sizeof(T) <= 4) {
      FKind = TKind::Integer;
      FInt = v;
    } else if constexpr (std::is_unsigned_v<T> && sizeof(T) == 8) {
      FKind = TKind::UInt64;
      FInt = static_cast<int64_t>(v);
    } else {
      FKind = TKind::Int64;
      FInt = static_cast<int64_t>(v);
    }
  }
  template <class T>
  requires std::is_enum_v<T> TFormatArg(T v) : TFormatArg(static_cast<std::underlying_type_t<T>>(v)) {}
  TFormatArg(double v) : FKind(TKind::Extended) { FFloat = v; }
  TFormatArg(float v) : FKind(TKind::Extended) { FFloat = v; }
  TFormatArg(long double v) : FKind(TKind::Extended) { FFloat = static_cast<double>(v); }
  TFormatArg(const char* v) : TFormatArg(v ? std::string_view(v) : std::string_view()) {}
  TFormatArg(std::string_view v) : FKind(TKind::String) { SetText(v.data(), v.size()); }
  TFormatArg(const char16_t* v) : TFormatArg(v ? std::u16string_view(v) : std::u16string_view()) {}
  TFormatArg(const std::string& v) : TFormatArg(std::string_view(v)) {}
  TFormatArg(const RawByteString& v) : FKind(TKind::AnsiString) { SetText(v.data(), v.size()); }
  TFormatArg(std::u16string_view v) : FKind(TKind::String16) { SetText(v.data(), v.size()); }
  TFormatArg(const std::u16string& v) : TFormatArg(std::u16string_view(v)) {}
  TFormatArg(const void* v) : FKind(TKind::Pointer) {
    FInt = static_cast<int64_t>(reinterpret_cast<uintptr_t>(v));
  }
  TFormatArg(std::nullptr_t) : FKind(TKind::Pointer) { FInt = 0; }

  TKind Kind() const { return FKind; }
  bool IsText() const {
    return FKind == TKind::String || FKind == TKind::AnsiString || FKind == TKind::String16;
  }
  // Integer, Int64, UInt64 (its bits), Boolean, Char, Pointer.
  int64_t AsInt() const { return IsText() || FKind == TKind::Extended ? 0 : FInt; }
  double AsFloat() const { return FKind == TKind::Extended ? FFloat : 0; }
  // String and AnsiString.
  std::string_view AsString() const {
    return FKind == TKind::String || FKind == TKind::AnsiString
               ? std::string_view(static_cast<const char*>(FText.p), FText.n)
               : std::string_view();
  }
  std::u16string_view AsString16() const {
    return FKind == TKind::String16 ? std::u16string_view(static_cast<const char16_t*>(FText.p), FText.n)
                                    : std::u16string_view();
  }

 private:
  void SetText(const void* p, size_t n) {
    FText.p = p;
    FText.n = n;
  }

  TKind FKind = TKind::Integer;
  union {
    int64_t FInt;
    double FFloat;
    struct {
      const void* p;
      size_t n;
    } FText;
  };
};

// A borrowed run of format arguments: built from a braced list at the call,
// or from an array kept by the caller.
class TFormatArgs {
 public:
  TFormatArgs() = default;
  // Borrows the braced list's array, which lives until the end of the call's
  // full expression: a TFormatArgs is only ever a parameter.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winit-list-lifetime"
#endif
  TFormatArgs(std::initializer_list<TFormatArg> l) : FData(l.begin()), FSize(l.size()) {}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
  TFormatArgs(std::span<const TFormatArg> s) : FData(s.data()), FSize(s.size()) {}
  TFormatArgs(const std::vector<TFormatArg>& v) : FData(v.data()), FSize(v.size()) {}
  const TFormatArg* begin() const { return FData; }
  const TFormatArg* end() const { return FData + FSize; }
  size_t size() const { return FSize; }
  const TFormatArg& operator[](size_t i) const { return FData[i]; }

 private:
  const TFormatArg* FData = nullptr;
  size_t FSize = 0;
};

// Formats; a malformed format or a mismatched argument raises EConvertError
// with "Format '%s' invalid or incompatible with argument" (the format text).
//
// Conversions (the type letter in either case):
//   d  Integer, Int64, UInt64; precision = minimum digits, zero-padded
//   u  the same, unsigned (an Integer reads as its 32 bits)
//   x  upper-case hex of the two's complement (32 bits for Integer, 64 for
//      Int64); precision as for d
//   p  Pointer, 16 upper-case hex digits
//   s  text or Char; precision = most characters kept
//   e  "-d.ddd...E+ddd", precision = significant digits (15)
//   f  "-ddd.ddd", precision = decimals (2)
//   g  shortest of fixed and scientific, precision = significant digits (15)
//   n  as f with thousand separators
//   m  currency: CurrencyString placed by CurrencyFormat/NegCurrFormat,
//      precision = decimals (CurrencyDecimals)
// Widths and precisions count UTF-16 code units; "*" takes them from the
// next argument; "index:" moves to that argument for this and what follows.
// Decimal digits round half away from zero.
std::string FormatArgs(std::string_view fmt, TFormatArgs args);
std::string FormatArgs(std::string_view fmt, TFormatArgs args, const TFormatSettings& fs);

template <class... A>
std::string Format(std::string_view fmt, const A&... a) {
  if constexpr (sizeof...(A) == 0) {
    return FormatArgs(fmt, TFormatArgs());
  } else {
    const TFormatArg arr[] = {TFormatArg(a)...};
    return FormatArgs(fmt, TFormatArgs(std::span<const TFormatArg>(arr)));
  }
}

// Float to text in general format with 15 significant digits, the way the
// program writes numbers into texts: "0.1", "1E20", "1.5E-7", "INF", "NAN".
std::string FloatToStr(double AValue);
std::string FloatToStr(double AValue, const TFormatSettings& fs);

// "Invalid floating point operation": a float that has no integer value.
Q3X_DECLARE_ERROR(EInvalidOp, Exception)

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2,
// 3.5 -> 4, -2.5 -> -2). NaN and values outside the 64-bit range raise
// EInvalidOp.
int64_t Round(double AValue);

}  // namespace q3x
