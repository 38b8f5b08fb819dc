// Feeds arbitrary bytes, as one entry of the management server's PoP list,
// to the check of a PoP name: an accepted name holds nothing that changes
// the ping request (no blank, control character, path, query, fragment or
// user information) and comes back whole as the authority of its ping URL.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Client/Src/impl/Q3XPopNames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const std::string input(reinterpret_cast<const char*>(AData), ASize);
  (void)q3x::PopOfURL(input);
  if (q3x::IsPingableURL(input) && !q3x::IsPingablePopName(q3x::PopOfURL(input))) std::abort();
  if (!q3x::IsPingablePopName(input)) return 0;
  for (const char c : input) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x21 || u > 0x7e || c == '/' || c == '?' || c == '#' || c == '@' || c == '%') std::abort();
  }
  if (q3x::PopOfURL("https://" + input + "/ping.html") != input) std::abort();
  return 0;
}
