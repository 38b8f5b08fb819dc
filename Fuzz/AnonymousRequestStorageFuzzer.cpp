// Feeds arbitrary bytes to the reader of anonymousRequestStorage.json as the
// file's text. The file sits in the user's folder, where anything may have
// written it: every byte sequence must either be refused as unreadable or
// give a list of requests, without recursion on nesting and within the
// limits; a list read back must write and read again to the same requests.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XException.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "UI/Q3XAnonymousRequestStorageImpl.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  q3x::SetLogHook(nullptr);
  q3x::InstallAssertionHandler();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize > q3x::KMaxAnonymousRequestFileSize) return 0;
  const std::string input(reinterpret_cast<const char*>(AData), ASize);
  auto storage = q3x::Make<q3x::TQ3XAnonymousRequestStorage>(std::string(), nullptr);
  try {
    storage->Deserialize(input);
  } catch (const q3x::Exception&) {
    return 0;
  }
  const size_t count = storage->Items().size();
  const std::string written = storage->Serialize();
  auto again = q3x::Make<q3x::TQ3XAnonymousRequestStorage>(std::string(), nullptr);
  again->Deserialize(written.substr(3));
  if (again->Items().size() != count || again->Serialize() != written) __builtin_trap();
  return 0;
}
