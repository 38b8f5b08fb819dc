// Feeds arbitrary bytes to the property bag's reader. The serialized form
// arrives from other sites, so the reader must refuse what is malformed with
// its stream read error (or, for a blank name, its assertion) and never read
// outside the input or allocate more than the input can hold. What it does
// accept must come back unchanged through a second write and read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XProperties.h"
#include "Packages/Utils/Q3XSerializable.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace {

using q3x::IQ3XProperties;
using q3x::IQ3XSerializable;
using q3x::Ptr;
using q3x::RawByteString;

std::map<std::string, RawByteString> Contents(const Ptr<IQ3XProperties>& ABag) {
  std::map<std::string, RawByteString> r;
  for (const std::string& name : ABag->GetParams())
    r[name] = ABag->GetParam(RawByteString(name)).ToRawByteString();
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  q3x::SetLogHook(nullptr);
  q3x::InstallAssertionHandler();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  Ptr<IQ3XProperties> bag = q3x::Make<q3x::TQ3XProperties>();
  try {
    q3x::As<IQ3XSerializable>(bag)->Unserialize(RawByteString(AData, ASize));
  } catch (const q3x::EReadError&) {
    return 0;
  } catch (const q3x::EAbort&) {
    return 0;
  }
  // Accepted: the bag writes a form that reads back to the same entries.
  const RawByteString written = q3x::As<IQ3XSerializable>(bag)->Serialize();
  Ptr<IQ3XProperties> again = q3x::Make<q3x::TQ3XProperties>();
  q3x::As<IQ3XSerializable>(again)->Unserialize(written);
  if (Contents(again) != Contents(bag)) std::abort();
  return 0;
}
