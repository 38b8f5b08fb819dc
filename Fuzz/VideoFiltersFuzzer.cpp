// Feeds a description and a picture from another site to each video
// filter: the first byte picks the filter, the next ones the announced
// format, width and height and the flip, the rest is the picture. Whatever
// they announce, no filter may read or write outside the picture or its own
// buffers; a refused description, a dropped picture or a failed check
// (EAbort) are fine outcomes.
#include <cstddef>
#include <cstdint>

#include "Packages/MediaGraph/Q3XVideoFilters.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace {

using namespace q3x;

class TNullOutput : public TInterfacedObject, public IQ3XStreamClient {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XStreamClient)
  void Receive(const Ptr<IQ3XMediaSample>& S) override {
    // Every byte handed on must be initialised and inside the sample.
    volatile uint8_t sum = 0;
    for (int32_t i = 0; i < S->Length(); ++i) sum = uint8_t(sum + S->Buffer()[i]);
  }
  void ChangeMedia(const Ptr<IQ3XProperties>&, const Ptr<IQ3XMediaSampleQueue>&) override {}
};

Ptr<IQ3XMediaStreamsReceiver> MakeFilter(uint8_t AKind, bool AFlip) {
  auto samples = Ptr<IQ3XMediaSampleFactory>(Make<TQ3XMediaSampleFactory>());
  auto queues = Ptr<IQ3XMediaSampleQueueFactory>(Make<TQ3XMediaSampleQueueFactory>());
  auto yuv = Ptr<ILibYuvWrapper>(Make<TLibYuvWrapper>());
  switch (AKind % 4) {
    case 0:
    case 1: {
      auto f = Make<TQ3XImageConverterResizerMediaFilter>(
          AKind % 4 == 0 ? TQ3XColorFormat::I420 : TQ3XColorFormat::RGB32, 48, 36,
          TQ3XImgFilterMode::Bilinear, AFlip,
          Ptr<IQ3XImageConverterResizer>(Make<TQ3XImageConverterResizer>(yuv)), samples, queues);
      f->SetOutput(0, Make<TNullOutput>());
      return f;
    }
    case 2: {
      auto f = Make<TQ3XImageCropperMediaFilter>(yuv, samples, queues);
      f->SetOutput(0, Make<TNullOutput>());
      f->SetAspectRatios(4.0f / 3, 16.0f / 9);
      return f;
    }
    default: {
      auto f = Make<TQ3XImageToGrayMediaFilter>(queues, samples, yuv,
                                                Ptr<IQ3XPropertiesFactory>(Make<TQ3XPropertiesFactory>()),
                                                TQ3XColorFormat::RGB32);
      f->SetOutput(0, Make<TNullOutput>());
      return f;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  q3x::SetLogHook(nullptr);
  q3x::InstallAssertionHandler();
  q3x::TQ3XPathManager::ClassCreate(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize < 7) return 0;
  // Sizes stay small so that a run tries many geometries.
  const int32_t width = int32_t((AData[2] | (AData[3] << 8)) % 97) - 2;
  const int32_t height = int32_t((AData[4] | (AData[5] << 8)) % 97) - 2;
  Ptr<IQ3XMediaStreamsReceiver> filter = MakeFilter(AData[0], AData[6] & 1);
  Ptr<IQ3XProperties> description = TQ3XPropertiesFactory().CreateProperties();
  description->SetParam(RawByteString("Format"), int32_t(AData[1] % 12));
  description->SetParam(RawByteString("Width"), width);
  description->SetParam(RawByteString("Height"), height);
  try {
    filter->ChangeMedia(0, description, nullptr);
  } catch (const EAbort&) {
  }
  const size_t length = ASize - 7;
  if (length == 0) return 0;
  auto sample = TQ3XMediaSampleFactory().CreateMediaSample(int32_t(length), 0, 1, 1);
  std::copy(AData + 7, AData + ASize, sample->Buffer());
  for (int i = 0; i < 2; ++i) {
    try {
      filter->Receive(0, sample);
    } catch (const EAbort&) {
    }
  }
  return 0;
}
