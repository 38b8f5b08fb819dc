// Feeds arbitrary bytes to the reader of NotificationStore.xml as the file's
// content. The file sits in the user's folder, where anything may have
// written it: every byte sequence must either be refused as no store or be
// walked for its entries, without reading outside the input, without
// expanding entities and within the size limit.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Client/Src/impl/Q3XNotificationStoreImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  q3x::SetLogHook(nullptr);
  q3x::InstallAssertionHandler();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const std::string_view input(reinterpret_cast<const char*>(AData), ASize);
  int64_t ms = 0;
  // Names seen in the seeds, and ones taken from the input itself.
  q3x::NotificationStoreFindDate(input, "meet.example.org", "ann@x.org", ms);
  const std::string head(input.substr(0, std::min<size_t>(input.size(), 16)));
  q3x::NotificationStoreFindDate(input, head, head, ms);
  q3x::NotificationStoreFindDate(input, "", "", ms);
  return 0;
}
