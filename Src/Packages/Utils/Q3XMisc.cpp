#include "Packages/Utils/Q3XMisc.h"

#include <errno.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "Packages/Utils/Q3XFormat.h"

namespace q3x {

namespace {

// The file name without its extension (the last "." in the name part).
std::string WithoutExtension(std::string_view AFileName) {
  const size_t dot = AFileName.rfind('.');
  const size_t slash = AFileName.rfind('/');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
    return std::string(AFileName);
  return std::string(AFileName.substr(0, dot));
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// General float format with 15 significant digits: fixed notation for
// magnitudes from 1E-4 up to 15 integer digits, else "d.dddE[-]x", trailing
// zeros dropped.
std::string FloatToStrGeneral(double AValue, char ADecimalSeparator) {
  if (std::isnan(AValue)) return "NAN";
  if (std::isinf(AValue)) return AValue > 0 ? "INF" : "-INF";
  if (AValue == 0) return "0";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.14e", AValue);  // [-]d.dddddddddddddde[+-]xx
  std::string_view s = buf;
  std::string out;
  if (s.front() == '-') {
    out += '-';
    s.remove_prefix(1);
  }
  const size_t e = s.find('e');
  std::string digits;
  digits += s[0];
  digits.append(s.substr(2, e - 2));
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int exp10 = std::atoi(s.data() + e + 1);
  if (exp10 >= -4 && exp10 < 15) {
    if (exp10 < 0) {
      out += '0';
      out += ADecimalSeparator;
      out.append(static_cast<size_t>(-exp10 - 1), '0');
      out += digits;
    } else {
      const size_t intDigits = static_cast<size_t>(exp10) + 1;
      if (digits.size() <= intDigits) {
        out += digits;
        out.append(intDigits - digits.size(), '0');
      } else {
        out.append(digits, 0, intDigits);
        out += ADecimalSeparator;
        out.append(digits, intDigits);
      }
    }
  } else {
    out += digits[0];
    if (digits.size() > 1) {
      out += ADecimalSeparator;
      out.append(digits, 1);
    }
    out += 'E';
    out += std::to_string(exp10);
  }
  return out;
}

}  // namespace

std::string GetModuleBaseName() {
  // The program is one executable (the units are linked in), so the module
  // is the executable itself.
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  std::string name = ec ? std::string() : WithoutExtension(exe.string());
  if (name.empty()) name = WithoutExtension(program_invocation_name ? program_invocation_name : "");
  return std::string(TrimBlanks(name));
}

std::string RectToString(const TRect& R) {
  return Format("{left =%d, Top =%d, Width =%d, Height =%d}", R.Left, R.Top, R.Width(), R.Height());
}

std::string RectFToString(const TRectF& R) {
  const char sep = FormatSettings().DecimalSeparator;
  return "{left =" + FloatToStrGeneral(R.Left, sep) + ", Top =" + FloatToStrGeneral(R.Top, sep) +
         ", Width =" + FloatToStrGeneral(R.Width(), sep) + ", Height =" + FloatToStrGeneral(R.Height(), sep) +
         "}";
}

std::string BytesToHex(std::span<const uint8_t> AData, int AHighIndex) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // A high index past the data stops at its last byte rather than reading
  // beyond it.
  const size_t count = AHighIndex < 0 ? 0 : std::min(AData.size(), static_cast<size_t>(AHighIndex) + 1);
  std::string r(count * 2, '\0');
  for (size_t i = 0; i < count; ++i) {
    r[2 * i] = kHex[AData[i] >> 4];
    r[2 * i + 1] = kHex[AData[i] & 15];
  }
  return r;
}

double RoundUp(double X) {
  const double whole = std::trunc(X);
  const double frac = X - whole;
  return whole + (frac > 0 ? 1 : frac < 0 ? -1 : 0);
}

}  // namespace q3x
