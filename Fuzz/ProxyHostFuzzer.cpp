// Feeds arbitrary bytes to the check of a manual proxy host, as typed by the
// user or read back from config.ini: it never throws, and a host it accepts
// holds no byte below 128 but ASCII letters, digits, "-" and ".", neither
// starts nor ends with "-" and holds no "..".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Client/Src/UI/Scene/Settings/Q3XInputChecks.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  q3x::SetLogHook(nullptr);
  q3x::InstallAssertionHandler();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const std::string input(reinterpret_cast<const char*>(AData), ASize);
  if (!q3x::IsValidHost(input)) return 0;
  for (unsigned char c : input) {
    if (c >= 128) continue;
    const bool allowed =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
    if (!allowed) std::abort();
  }
  if (input.front() == '-' || input.back() == '-' || input.find("..") != std::string::npos) std::abort();
  return 0;
}
