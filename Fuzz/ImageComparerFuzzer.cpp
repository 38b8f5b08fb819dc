// Feeds the image comparer filter descriptions and pictures as another site
// sends them (shared screens come from peers): records of a tag byte, then
// either a description (format byte, width and height as signed 16-bit
// values) or a sample (16-bit length, then its bytes). Whatever sizes the
// descriptions announce and however long the samples are, the filter must
// not read outside a sample; refused descriptions and failed checks are fine
// outcomes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Common/Media/MediaGraphEngine/MediaFilters/ImageComparer/Q3XImageComparerImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace {

using namespace q3x;

class TCheckingOutput : public TInterfacedObject, public IQ3XStreamClient {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XStreamClient)
  void Receive(const Ptr<IQ3XMediaSample>& S) override {
    volatile uint8_t sum = 0;
    for (int32_t i = 0; i < S->Length(); ++i) sum = uint8_t(sum + S->Buffer()[i]);
  }
  void ChangeMedia(const Ptr<IQ3XProperties>&, const Ptr<IQ3XMediaSampleQueue>&) override {}
};

// Reads every block of the grid.
class TCheckingCallback : public TInterfacedObject, public IQ3XImageComparerCallback {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XImageComparerCallback)
  void ImageCompareResult(const TQ3XImageCompareResult& R) override {
    volatile uint8_t any = 0;
    for (uint8_t b : R.FChangedBlocks) any = uint8_t(any | b);
  }
};

int16_t ReadInt16(const uint8_t* AData) {
  int16_t v = 0;
  std::memcpy(&v, AData, 2);
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  q3x::SetLogHook(nullptr);
  q3x::InstallAssertionHandler();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  auto filter =
      Make<TQ3XImageComparerMediaFilter>(MakeAs<IQ3XImageComparer, TQ3XImageComparer>(),
                                         MakeAs<IQ3XMediaSampleQueueFactory, TQ3XMediaSampleQueueFactory>(),
                                         MakeAs<IQ3XMediaSampleFactory, TQ3XMediaSampleFactory>());
  filter->SetOutput(0, Make<TCheckingOutput>());
  filter->SetCallback(Make<TCheckingCallback>());
  size_t at = 0;
  while (at < ASize) {
    const uint8_t tag = AData[at++];
    try {
      if ((tag & 1) == 0) {
        if (ASize - at < 5) break;
        auto description = Make<TQ3XProperties>();
        description->SetParam(RawByteString("Format"), int32_t(AData[at]));
        description->SetParam(RawByteString("Width"), int32_t(ReadInt16(AData + at + 1)));
        description->SetParam(RawByteString("Height"), int32_t(ReadInt16(AData + at + 3)));
        at += 5;
        filter->ChangeMedia(0, description, TQ3XMediaSampleQueueFactory().CreateMediaSampleQueue());
      } else {
        if (ASize - at < 2) break;
        const size_t length = uint16_t(ReadInt16(AData + at));
        at += 2;
        Ptr<IQ3XMediaSample> sample =
            length == 0 ? TQ3XMediaSampleFactory().CreateMediaSample()
                        : TQ3XMediaSampleFactory().CreateMediaSample(int32_t(length), 0, 0, 1);
        const size_t given = std::min(length, ASize - at);
        if (given) std::memcpy(sample->Buffer(), AData + at, given);
        if (length > given) std::memset(sample->Buffer() + given, 0, length - given);
        at += given;
        filter->Receive(0, sample);
      }
    } catch (const EAbort&) {
    }
  }
  return 0;
}
