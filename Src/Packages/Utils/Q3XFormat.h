// Text formatting with the format notation every message of the program is
// written in: "%" [index ":"] ["-"] [width] ["." precision] type, with the
// types d u e f g n m p s x, "*" for a width or precision taken from the
// arguments, and "%%". Hexadecimal is upper case, "%p" prints 16 upper-case
// hex digits, "%f" defaults to 2 decimals. Language-dependent separators come
// from a TFormatSettings object, never from the C locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace q3x {

struct TFormatSettings {
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  std::string CurrencyString = "$";
  uint8_t CurrencyFormat = 0;  // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
  uint8_t NegCurrFormat = 0;   // the 16 negative forms of the run-time library
  uint8_t CurrencyDecimals = 2;
};

// The process-wide settings (replaced when the UI language changes).
const TFormatSettings& FormatSettings();
void SetFormatSettings(const TFormatSettings& fs);

// One typed argument of a format call. Text arguments are views: a
// TFormatArg lives only for the call it is made for.
class TFormatArg {
 public:
  enum class TKind : uint8_t { Integer, Int64, Boolean, Extended, String, Pointer, Char };

  TFormatArg(bool v) : FKind(TKind::Boolean) { FInt = v; }
  TFormatArg(char v) : FKind(TKind::Char) { FInt = static_cast<unsigned char>(v); }
  template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
  TFormatArg(T v) {
    if constexpr (std::is_signed_v<T> && sizeof(T) <= 4) {
      FKind = TKind::Integer;
      FInt = v;
    } else {
      FKind = TKind::Int64;
      FInt = static_cast<int64_t>(v);
    }
  }
  template <class T>
    requires std::is_enum_v<T>
  TFormatArg(T v) : TFormatArg(static_cast<std::underlying_type_t<T>>(v)) {}
  TFormatArg(double v) : FKind(TKind::Extended), FFloat(v) {}
  TFormatArg(float v) : FKind(TKind::Extended), FFloat(v) {}
  TFormatArg(long double v) : FKind(TKind::Extended), FFloat(static_cast<double>(v)) {}
  TFormatArg(const char* v) : FKind(TKind::String), FStr(v ? std::string_view(v) : std::string_view()) {}
  TFormatArg(std::string_view v) : FKind(TKind::String), FStr(v) {}
  TFormatArg(const std::string& v) : FKind(TKind::String), FStr(v) {}
  TFormatArg(const void* v) : FKind(TKind::Pointer) { FInt = static_cast<int64_t>(reinterpret_cast<uintptr_t>(v)); }
  TFormatArg(std::nullptr_t) : FKind(TKind::Pointer) { FInt = 0; }

  TKind Kind() const { return FKind; }
  int64_t AsInt() const { return FInt; }
  double AsFloat() const { return FFloat; }
  std::string_view AsString() const { return FStr; }

 private:
  TKind FKind = TKind::Integer;
  int64_t FInt = 0;
  double FFloat = 0;
  std::string_view FStr;
};

// A borrowed run of format arguments: built from a braced list at the call,
// or from an array kept by the caller.
class TFormatArgs {
 public:
  TFormatArgs() = default;
  // Borrows the braced list's array, which lives until the end of the call's
  // full expression: a TFormatArgs is only ever a parameter.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winit-list-lifetime"
  TFormatArgs(std::initializer_list<TFormatArg> l) : FData(l.begin()), FSize(l.size()) {}
#pragma GCC diagnostic pop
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
// with "Format '%s' invalid or incompatible with argument".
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

}  // namespace q3x
