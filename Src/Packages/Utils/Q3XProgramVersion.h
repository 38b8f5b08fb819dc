// Versions of this program and of the programs and servers it talks to, and
// the running program's own version.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace q3x {

enum class TQ3XProtocolVersionCompareResult : uint8_t {
  pvcEquals = 0,
  pvcLower = 1,
  pvcHigher = 2,
  pvcNotSameProgram = 3,
  pvcCompatible = 4
};
using enum TQ3XProtocolVersionCompareResult;

struct TQ3XProtocolVersion {
  uint8_t ProgramType = 0;  // program family; 0 for this program and every parsed text
  uint16_t Major = 0;       // 10 x first number + second number (171 is 17.1)
  uint16_t Minor = 0;       // third number
  std::string Build;        // build tag, may be empty

  TQ3XProtocolVersion() = default;
  TQ3XProtocolVersion(uint8_t AProgramType, uint16_t AMajor, uint16_t AMinor, std::string ABuild = {})
      : ProgramType(AProgramType), Major(AMajor), Minor(AMinor), Build(std::move(ABuild)) {}
  // Parses "first.second.third" (first 0-999, second 0-9, third 0-9999; each
  // part an integer as StrToInt reads it). Any other text gives the zero
  // version 0.0.0; the build tag is never read from text.
  TQ3XProtocolVersion(std::string_view AText);
  TQ3XProtocolVersion(const char* AText) : TQ3XProtocolVersion(std::string_view(AText ? AText : "")) {}
  TQ3XProtocolVersion(const std::string& AText) : TQ3XProtocolVersion(std::string_view(AText)) {}

  // "17.1.11", or "17.1.11.<build>" when asked and the build tag is not empty.
  std::string ToString(bool AWithBuild) const;

  // Major x 65536 + Minor: the key of ordering and equality (the program type
  // and the build tag take no part).
  uint32_t OrderKey() const noexcept { return uint32_t(Major) << 16 | Minor; }
  friend bool operator==(const TQ3XProtocolVersion& A, const TQ3XProtocolVersion& B) noexcept {
    return A.OrderKey() == B.OrderKey();
  }
  friend std::strong_ordering operator<=>(const TQ3XProtocolVersion& A,
                                          const TQ3XProtocolVersion& B) noexcept {
    return A.OrderKey() <=> B.OrderKey();
  }

  // Another program family: pvcNotSameProgram; the same Major: pvcCompatible
  // (whatever the minors); else pvcHigher or pvcLower. Never pvcEquals.
  TQ3XProtocolVersionCompareResult Compare(const TQ3XProtocolVersion& AOther) const noexcept;
  bool IsCompatible(const TQ3XProtocolVersion& AProtocolVersion) const noexcept {
    return Compare(AProtocolVersion) == pvcCompatible;
  }
};

// The running program: 17.1.11 with its build tag.
TQ3XProtocolVersion GetProgramVersion();

}  // namespace q3x
