#include "Packages/Utils/Q3XMisc.h"

#include "Packages/Utils/Q3XAsciiText.h"

#include <errno.h>

#include <algorithm>
#include <cmath>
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
  return "{left =" + FloatToStr(R.Left) + ", Top =" + FloatToStr(R.Top) +
         ", Width =" + FloatToStr(R.Width()) + ", Height =" + FloatToStr(R.Height()) + "}";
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
