// Base32 of byte strings with the RFC 4648 alphabet and this program's own
// padding: a last group of r bytes (1 to 4) is followed by 5 - r "=", so the
// padding tells how many bytes the group lacks.
#pragma once

#include <string>
#include <string_view>

namespace q3x {

class TQ3XBase32 {
 public:
  static std::string Encode(std::string_view inString);
  // Symbols outside the alphabet count as 0; malformed input decodes to
  // what its symbols hold, never to more.
  static std::string Decode(std::string_view inString);
};

}  // namespace q3x
