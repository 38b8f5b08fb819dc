#include "Packages/Utils/Q3XProgramVersion.h"

#include "Packages/Utils/Q3XFormat.h"

// The build may name its build tag; the released 17.1.11 carries this one.
#ifndef VEXLO_BUILD_TAG
#define VEXLO_BUILD_TAG "20251110_100510"
#endif

namespace q3x {

namespace {

constexpr uint16_t kProgramMajor = 17 * 10 + 1;
constexpr uint16_t kProgramMinor = 11;

// The integer reading of StrToInt: leading blanks, an optional sign, then
// decimal digits or hexadecimal after "$" or "0x"; nothing else may follow.
bool TryStrToInt(std::string_view s, int64_t& AValue) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16, ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16, i += 2;
  }
  if (i == s.size()) return false;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return false;
    v = v * base + d;
    if (v > 0xFFFFFFFFll) return false;  // beyond what a 32-bit integer reads
  }
  AValue = negative ? -v : v;
  return true;
}

}  // namespace

TQ3XProtocolVersion::TQ3XProtocolVersion(std::string_view AText) {
  // Exactly three parts between the dots (empty parts count).
  int64_t parts[3];
  size_t from = 0;
  for (int k = 0; k < 3; ++k) {
    const size_t dot = AText.find('.', from);
    if ((k < 2) != (dot != std::string_view::npos)) return;
    const std::string_view part = AText.substr(from, k < 2 ? dot - from : std::string_view::npos);
    if (!TryStrToInt(part, parts[k])) return;
    from = dot + 1;
  }
  // Whole decimal digits that fit in 16 bits: 4; the first number gets one
  // fewer because it is multiplied by 10.
  if (parts[0] < 0 || parts[0] > 999 || parts[1] < 0 || parts[1] > 9 || parts[2] < 0 || parts[2] > 9999)
    return;
  Major = static_cast<uint16_t>(parts[0] * 10 + parts[1]);
  Minor = static_cast<uint16_t>(parts[2]);
}

std::string TQ3XProtocolVersion::ToString(bool AWithBuild) const {
  return Format("%d.%d.%d%s", Major / 10, Major % 10, Minor,
                AWithBuild && !Build.empty() ? "." + Build : std::string());
}

TQ3XProtocolVersionCompareResult TQ3XProtocolVersion::Compare(
    const TQ3XProtocolVersion& AOther) const noexcept {
  if (ProgramType != AOther.ProgramType) return pvcNotSameProgram;
  if (Major == AOther.Major) return pvcCompatible;
  return Major > AOther.Major ? pvcHigher : pvcLower;
}

TQ3XProtocolVersion GetProgramVersion() {
  return TQ3XProtocolVersion(0, kProgramMajor, kProgramMinor, VEXLO_BUILD_TAG);
}

}  // namespace q3x
