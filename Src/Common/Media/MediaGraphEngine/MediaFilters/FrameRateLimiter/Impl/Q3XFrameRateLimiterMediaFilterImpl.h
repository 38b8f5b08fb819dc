// "MfFRLimitFilter": lets at most a given number of samples per second of
// media time through, at once and in the caller's thread, and drops the
// others. The schedule moves one period per passed sample from the previous
// slot, so a steady stream passes at the average rate without drift.
#pragma once

#include <mutex>

#include "Common/Media/MediaGraphEngine/MediaFilters/FrameRateLimiter/Q3XFrameRateLimiter.h"
#include "Packages/MediaGraph/Q3XMediaFilterFactory.h"
#include "Packages/MediaGraph/Q3XVideoFilters.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

class TQ3XFrameRateLimiterMediaFilter : public TQ3XWeakInterfacedObject,
                                        public IQ3XFrameRateLimiter,
                                        public IQ3XMediaStreamsSource,
                                        public IQ3XMediaStreamsReceiver {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XFrameRateLimiter, IQ3XMediaStreamSource,
                 IQ3XMediaStreamsSource, IQ3XMediaStreamsReceiver)
  // 10 frames per second.
  TQ3XFrameRateLimiterMediaFilter();
  ~TQ3XFrameRateLimiterMediaFilter() override;

  // Assertion "s" when AInput is no connectable stream client.
  void SetInput(const Ptr<IQ3XStreamClient>& AInput);

  void SetFrameRate(int32_t AValue) override;
  int32_t GetFrameRate() override;
  void AskSyncPoint(int32_t) override {}
  int32_t GetOutputCount() override { return 1; }
  Ptr<IQ3XStreamClient> GetOuput(int32_t AOutputId) override;
  // May replace the output; announces the kept description on it.
  void SetOutput(int32_t AOutputId, const Ptr<IQ3XStreamClient>& AOutput) override;
  // Passes the description and the same queue on.
  bool ChangeMedia(int32_t AInputID, const Ptr<IQ3XProperties>& AMediaDescription,
                   const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) override;
  void Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) override;
  Ptr<IQ3XStreamClient> GetInput(int32_t AInputID) override;

 private:
  // Under FLock.
  void Announce();

  std::recursive_mutex FLock;
  int32_t FFrameRate = 10;
  int32_t FDelayBetweenFrames = 1000000;
  // Below 1: no sample passed since the rate was set.
  int64_t FNextAllowedSampleTime = 0;
  Ptr<IQ3XConnectableStreamClient> FInput;
  Ptr<IQ3XStreamClient> FOutput;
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
