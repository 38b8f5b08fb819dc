// Feeds arbitrary bytes to the check of a server address, as typed by the
// user or taken from a meeting link (also one found on the clipboard): the
// address asked is an https address without control characters or blanks,
// or the address is refused with one of the two keys; a launch link's server
// compared with it never throws.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Client/Src/UI/Scene/ServerSelection/Q3XSignInRules.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  q3x::SetLogHook(nullptr);
  q3x::InstallAssertionHandler();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const std::string input(reinterpret_cast<const char*>(AData), ASize);
  const q3x::TQ3XServerAddressCheck check = q3x::CheckServerAddress(input);
  if (check.Address.empty()) {
    if (check.ErrorKey != "RS_EMPTY_QMDSADDRESS" && check.ErrorKey != "RSInvalidHost") std::abort();
  } else {
    if (!check.ErrorKey.empty() || check.Address.rfind("https://", 0) != 0) std::abort();
    for (char c : check.Address)
      if (static_cast<unsigned char>(c) < 33) std::abort();
  }
  (void)q3x::LinkCredentialsApply(input, "https://localhost:8443/meet/");
  return 0;
}
