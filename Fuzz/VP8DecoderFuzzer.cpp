// Feeds VP8 frames from another site to the decoder filter over the codec
// library: the input is a sequence of frames, each behind a 2-byte
// little-endian length. Whatever size a frame claims, nothing may be read or
// written outside the frame, the codec's buffers or the output picture, and
// no picture may be announced above 8192 on a side; a frame that fails to
// decode is a fine outcome.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Packages/MediaGraph/Q3XVP8Filters.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace {

using namespace q3x;

class TCheckingOutput : public TInterfacedObject, public IQ3XStreamClient {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XStreamClient)
  void Receive(const Ptr<IQ3XMediaSample>& S) override {
    volatile uint8_t sum = 0;
    for (int32_t i = 0; i < S->Length(); ++i) sum = uint8_t(sum + S->Buffer()[i]);
  }
  void ChangeMedia(const Ptr<IQ3XProperties>& D, const Ptr<IQ3XMediaSampleQueue>&) override {
    if (D->GetParam(RawByteString("Width")).ToInteger() > QztVP8MaxDecodedSide ||
        D->GetParam(RawByteString("Height")).ToInteger() > QztVP8MaxDecodedSide)
      std::abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  q3x::SetLogHook(nullptr);
  q3x::InstallAssertionHandler();
  q3x::TQ3XPathManager::ClassCreate(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  auto filter = Make<TQ3XVP8DecoderMediaFilter>(
      Ptr<IQ3XMediaSampleFactory>(Make<TQ3XMediaSampleFactory>()),
      Ptr<IQ3XMediaSampleQueueFactory>(Make<TQ3XMediaSampleQueueFactory>()), NewQztVP8Decoder());
  filter->SetOutput(0, Make<TCheckingOutput>());
  size_t at = 0;
  while (at + 2 <= ASize) {
    const size_t length = std::min<size_t>(size_t(AData[at] | (AData[at + 1] << 8)), ASize - at - 2);
    at += 2;
    if (length == 0) continue;
    auto sample = TQ3XMediaSampleFactory().CreateMediaSample(int32_t(length), 0, 1, 0);
    std::copy(AData + at, AData + at + length, sample->Buffer());
    at += length;
    try {
      filter->Receive(0, sample);
    } catch (const EAbort&) {
    }
  }
  return 0;
}
