#include "Packages/Utils/Q3XLocale.h"

#include <charconv>

namespace q3x {

namespace {
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

double StrToFloatDotDef(std::string_view AText, double ADefault) {
  size_t b = 0, e = AText.size();
  while (b < e && AText[b] == ' ') ++b;
  while (e > b && AText[e - 1] == ' ') --e;
  std::string_view s = AText.substr(b, e - b);
  // Check the form first: from_chars alone would also take "inf", "nan" and
  // hexadecimal forms, and stop silently before a ",".
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  const size_t mantissa = i;
  size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return ADefault;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const size_t expDigits = i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    if (i == expDigits) return ADefault;
  }
  if (i != s.size()) return ADefault;
  // from_chars reads no leading "+"; the sign is applied here.
  double v = 0;
  const char* first = s.data() + mantissa;
  const auto [ptr, ec] = std::from_chars(first, s.data() + s.size(), v);
  if (ec != std::errc() || ptr != s.data() + s.size()) return ADefault;
  return s[0] == '-' ? -v : v;
}

}  // namespace q3x
