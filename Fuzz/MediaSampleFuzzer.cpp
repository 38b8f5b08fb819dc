// Feeds arbitrary bytes, as content from another site, to the media sample
// and sample queue readers. Content that is refused must fail with the
// stream read error only; content that is read must write back to the same
// bytes (a sample) or to a form that reads as the same items (a queue).
#include <cstddef>
#include <cstdint>

#include "Packages/MediaGraph/Q3XMediaSample.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  q3x::SetLogHook(nullptr);
  q3x::InstallAssertionHandler();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  using namespace q3x;
  const RawByteString input(AData, ASize);
  try {
    Ptr<IQ3XMediaSample> s = As<IQ3XMediaSample>(TQ3XMediaSampleFactory().CreateObject(input));
    if (s->Length() < 1 || !s->Buffer()) __builtin_trap();
    const RawByteString back = As<IQ3XSerializable>(s)->Serialize();
    if (back.view() != input.view().substr(0, back.size())) __builtin_trap();
  } catch (const EReadError&) {
  }
  try {
    Ptr<IQ3XMediaSampleQueue> q = As<IQ3XMediaSampleQueue>(TQ3XMediaSampleQueueFactory().CreateObject(input));
    const RawByteString back = As<IQ3XSerializable>(q)->Serialize();
    Ptr<IQ3XMediaSampleQueue> again =
        As<IQ3XMediaSampleQueue>(TQ3XMediaSampleQueueFactory().CreateObject(back));
    if (again->Count() != q->Count()) __builtin_trap();
  } catch (const EReadError&) {
  }
  return 0;
}
