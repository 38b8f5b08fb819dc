// "MfFRLimitFilter": lets at most a given number of samples per second of
// media time through, at once and in the caller's thread, and drops the
// others. The schedule moves one period per passed sample from the previous
// slot, so a steady stream passes at the average rate without drift.
#pragma once

#include <mutex>

#include "Common/Media/MediaGraphEngine/MediaFilters/FrameRateLimiter/Q3XFrameRateLimiter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Q3XStreamFilter.h"
#include "Packages/MediaGraph/Q3XMediaFilterFactory.h"
#include "Packages/MediaGraph/Q3XVideoFilters.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

class TQ3XFrameRateLimiterMediaFilter : public TQ3XStreamFilter<TQ3XWeakInterfacedObject>,
                                        public IQ3XFrameRateLimiter {
 public:
  Q3X_IMPLEMENTS(TQ3XStreamFilter<TQ3XWeakInterfacedObject>, IQ3XFrameRateLimiter)
  // 10 frames per second.
  TQ3XFrameRateLimiterMediaFilter();

  void SetFrameRate(int32_t AValue) override;
  int32_t GetFrameRate() override;
  // Passes the description and the same queue on.
  bool ChangeMedia(int32_t AInputID, const Ptr<IQ3XProperties>& AMediaDescription,
                   const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) override;
  void Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) override;

 private:
  // The kept description, on output setting too.
  void Announce() override;

  int32_t FFrameRate = 10;
  int32_t FDelayBetweenFrames = 1000000;
  // Below 1: no sample passed since the rate was set.
  int64_t FNextAllowedSampleTime = 0;
  Ptr<IQ3XProperties> FMediaDescription;
  Ptr<IQ3XMediaSampleQueue> FInitMediaSamples;
};

class TQ3XFrameRateLimiterMediaFilterFactory : public TQ3XVideoFilterFactory {
 public:
  // Assertion "nassf" without a stream server factory.
  explicit TQ3XFrameRateLimiterMediaFilterFactory(Ptr<IQ3XStreamServerFactory> AStreamServerFactory)
      : TQ3XVideoFilterFactory(std::move(AStreamServerFactory), "nassf") {}
  // Reads no property.
  IQ3XMediaFilterPtr CreateFilter(const Ptr<IQ3XProperties>& AFilterProperties) override;
};

}  // namespace q3x
