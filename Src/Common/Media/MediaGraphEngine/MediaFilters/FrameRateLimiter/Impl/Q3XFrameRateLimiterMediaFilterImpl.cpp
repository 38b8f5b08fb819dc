/*
 * Thins a stream by keeping the media time from which the next sample may pass. ChangeMedia stores
 * the description and its queue, so that Announce can repeat them when an output is set later. The
 * output must be there before the first sample, and it is called with FLock held.
 */
#include "Common/Media/MediaGraphEngine/MediaFilters/FrameRateLimiter/Impl/Q3XFrameRateLimiterMediaFilterImpl.h"

#include "Common/Media/MediaGraphEngine/MediaFilters/Q3XSingleFilterWiring.h"
#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

TQ3XFrameRateLimiterMediaFilter::TQ3XFrameRateLimiterMediaFilter()
    : TQ3XStreamFilter<TQ3XWeakInterfacedObject>({"id", "id", "id"}) {
  SetFrameRate(10);
}

void TQ3XFrameRateLimiterMediaFilter::SetFrameRate(int32_t AValue) {
  Q3X_ASSERT(AValue > 0, "fr>0");
  std::lock_guard g(FLock);
  FFrameRate = AValue;
  // Media time counts 10000000 units per second: 30 frames give 333333. The fraction is cut off,
  // so a slot is never longer than the exact period.
  FDelayBetweenFrames = int32_t(10000000.0 / AValue);
  FNextAllowedSampleTime = 0;
}

int32_t TQ3XFrameRateLimiterMediaFilter::GetFrameRate() {
  std::lock_guard g(FLock);
  return FFrameRate;
}

void TQ3XFrameRateLimiterMediaFilter::Announce() {
  if (FOutputs[0] && FMediaDescription && FInitMediaSamples)
    FOutputs[0]->ChangeMedia(FMediaDescription, FInitMediaSamples);
}

bool TQ3XFrameRateLimiterMediaFilter::ChangeMedia(int32_t AInputID,
                                                  const Ptr<IQ3XProperties>& AMediaDescription,
                                                  const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) {
  Q3X_ASSERT(AInputID == 0, "id");
  Q3X_ASSERT(AMediaDescription != nullptr, "md");
  std::lock_guard g(FLock);
  FMediaDescription = AMediaDescription;
  FInitMediaSamples = AInitMediaSamples;
  Announce();
  return true;
}

void TQ3XFrameRateLimiterMediaFilter::Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) {
  Q3X_ASSERT(AInputID == 0, "id");
  Q3X_ASSERT(AMediaSample != nullptr, "ms");
  const int64_t time = AMediaSample->SampleTime();
  std::lock_guard g(FLock);
  Q3X_ASSERT(FOutputs[0] != nullptr, "out");
  if (FNextAllowedSampleTime > time) return;
  // The first sample sets the start of the schedule. At rate 10 with samples from 1000000 on,
  // every 400000: the first passes and the next slot is 2000000, so 1400000 and 1800000 are
  // dropped. 2200000 passes and moves the slot to 3000000, not 3200000.
  if (FNextAllowedSampleTime < 1) FNextAllowedSampleTime = time;
  FNextAllowedSampleTime += FDelayBetweenFrames;
  FOutputs[0]->Receive(AMediaSample);
}

IQ3XMediaFilterPtr TQ3XFrameRateLimiterMediaFilterFactory::CreateFilter(const Ptr<IQ3XProperties>&) {
  auto filter = Make<TQ3XFrameRateLimiterMediaFilter>();
  return WireSingleFilter(filter, FStreamServerFactory,
                          [&](const Ptr<IQ3XStreamClient>& AIn) { filter->InitInput(AIn); });
}

}  // namespace q3x
