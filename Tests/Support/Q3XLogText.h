#pragma once

#include <string_view>

namespace q3x::test {

// Whether ANumber stands in AText as a number of its own, with no digit
// right before or after it: a secret code typed in a test must not reach a
// log, but a port, a process id or a time stamp of the run may hold its
// digits by chance.
inline bool HoldsNumber(std::string_view AText, std::string_view ANumber) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  for (size_t at = AText.find(ANumber); at != std::string_view::npos; at = AText.find(ANumber, at + 1)) {
    const size_t end = at + ANumber.size();
    if ((at == 0 || !digit(AText[at - 1])) && (end == AText.size() || !digit(AText[end]))) return true;
  }
  return false;
}

}  // namespace q3x::test
