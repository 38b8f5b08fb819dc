// What the web view scene accepts as its script's answer: a Base64 text
// (RFC 4648 alphabet with padding, nothing else in it) of at most 64 KiB
// whose bytes are valid UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace q3x {

inline constexpr size_t kWebScriptResultMaxBytes = 64 * 1024;

enum class EWebScriptResult {
  None,     // empty or "null" once trimmed: nothing to hand over
  Text,     // decoded into the text
  Refused,  // not a Base64 text of UTF-8 within the bound
};

// Trims blanks and control characters around AAnswer, then decodes it.
EWebScriptResult DecodeWebScriptResult(std::string_view AAnswer, std::string& AText);

}  // namespace q3x
