// Reads a sharing sender's announcement from another site (a serialized
// property bag) as a viewer does: the values of the announcement and the
// site its picture name belongs to. Whatever the bag holds (values of the
// wrong kind, names without "_" or with digits past 64 bits), reading
// either fails cleanly or gives a site that the name's own digits carry.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Common/Media/MediaGraphEngine/MediaFilters/SharingReceiver/Q3XShareAnnouncement.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSerializable.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  q3x::SetLogHook(nullptr);
  q3x::InstallAssertionHandler();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  using namespace q3x;
  Ptr<IQ3XProperties> description = Make<TQ3XProperties>();
  try {
    As<IQ3XSerializable>(description)->Unserialize(RawByteString(AData, ASize));
  } catch (const EReadError&) {
    return 0;
  } catch (const EAbort&) {
    return 0;
  }
  TQ3XShareAnnouncement a;
  if (!ReadShareAnnouncement(description, a)) return 0;
  int32_t site = 0;
  if (!SiteOfPublishedName(a.OutputGraphAddress, site)) return 0;
  // The site is the high half of the digits after the last "_".
  const size_t at = a.OutputGraphAddress.rfind('_');
  if (at == std::string::npos || at == 0) __builtin_trap();
  int64_t address = 0;
  const char* first = a.OutputGraphAddress.data() + at + 1;
  const char* last = a.OutputGraphAddress.data() + a.OutputGraphAddress.size();
  const auto [end, ec] = std::from_chars(first, last, address);
  if (ec != std::errc() || end != last || int32_t(uint64_t(address) >> 32) != site) __builtin_trap();
  return 0;
}
