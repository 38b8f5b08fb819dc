// Feeds a description from another site (a serialized property bag) and a
// run of samples to the generic filters: the first byte picks the filter,
// the next eight give the first sample time, the rest is the bag. Whatever
// the description says ("Width" and "Height" of any size or type, a
// "Crypted" that is no truth value), no filter may size a picture outside
// its pool or read or write outside a sample; a refused description or a
// failed check are fine outcomes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Common/Media/MediaGraphEngine/MediaFilters/ByPass/Q3XByPassMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/EncryptedVideoTransform/Q3XEncryptedVideoTransformMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/FrameRateLimiter/Impl/Q3XFrameRateLimiterMediaFilterImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSerializable.h"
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

Ptr<IQ3XMediaStreamsReceiver> MakeFilter(uint8_t AKind, const Ptr<IQ3XProperties>& ADescription) {
  auto queues = Ptr<IQ3XMediaSampleQueueFactory>(Make<TQ3XMediaSampleQueueFactory>());
  switch (AKind % 4) {
    case 0: {
      // The view's own properties from the peer too.
      auto f = Make<TQ3XEncryptedVideoTransformMediaFilter>(
          queues, Ptr<IQ3XMediaSampleFactory>(Make<TQ3XMediaSampleFactory>()), ADescription);
      f->SetOutput(0, Make<TCheckingOutput>());
      return f;
    }
    case 1: {
      auto props = Make<TQ3XProperties>();
      props->SetParam(RawByteString("OutputSizeFixed"), false);
      auto f = Make<TQ3XEncryptedVideoTransformMediaFilter>(
          queues, Ptr<IQ3XMediaSampleFactory>(Make<TQ3XMediaSampleFactory>()), Ptr<IQ3XProperties>(props));
      f->SetOutput(0, Make<TCheckingOutput>());
      return f;
    }
    case 2: {
      auto f = Make<TQ3XByPassMediaFilter>(queues);
      f->SetOutput(0, Make<TCheckingOutput>());
      return f;
    }
    default: {
      auto f = Make<TQ3XFrameRateLimiterMediaFilter>();
      f->SetOutput(0, Make<TCheckingOutput>());
      return f;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  q3x::SetLogHook(nullptr);
  q3x::InstallAssertionHandler();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize < 9) return 0;
  int64_t time = 0;
  std::memcpy(&time, AData + 1, 8);
  // Sample times are media times: the harness keeps its own sums of them
  // (four samples of 400000 each) within range.
  time = std::clamp<int64_t>(time, INT64_MIN / 2, INT64_MAX / 2);
  Ptr<IQ3XProperties> description = Make<TQ3XProperties>();
  try {
    As<IQ3XSerializable>(description)->Unserialize(RawByteString(AData + 9, ASize - 9));
  } catch (const EReadError&) {
    return 0;
  } catch (const EAbort&) {
    // The bag refuses a blank name with an assertion.
    return 0;
  }
  try {
    Ptr<IQ3XMediaStreamsReceiver> filter = MakeFilter(AData[0], description);
    try {
      filter->ChangeMedia(0, description, TQ3XMediaSampleQueueFactory().CreateMediaSampleQueue());
    } catch (const EAbort&) {
    }
    for (int i = 0; i < 4; ++i) {
      const int64_t t = time + int64_t(i) * 400000;
      try {
        filter->Receive(0, TQ3XMediaSampleFactory().CreateMediaSample(8, t, t + 400000, uint8_t(i & 1)));
      } catch (const EAbort&) {
      }
    }
  } catch (const EAbort&) {
  }
  return 0;
}
