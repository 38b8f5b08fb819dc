// "MfAsyncFilter": one input, one output, and a single pending sample
// between them. Samples arrive on the producer's thread and leave on a
// worker of the "AsyncFilter" pool (or on the producer's thread while the
// processor usage stays at or below the filter's threshold); a consumer
// slower than its producer costs dropped samples, never a growing queue.
// A media description waits for the next sample and leaves just before it.
#pragma once

#include <mutex>

#include "Common/Media/MediaGraphEngine/MediaFilters/AsyncFilter/Q3XMediaFilterStat.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Q3XStreamFilter.h"
#include "Packages/MediaGraph/Q3XMediaFilterFactory.h"
#include "Packages/MediaGraph/Q3XVideoFilters.h"
#include "Packages/Task/Q3XThreadPool.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

// A media description with its initial samples, compared by identity.
struct TQ3XMediaDesc {
  Ptr<IQ3XProperties> Desc;
  Ptr<IQ3XMediaSampleQueue> Init;
  static TQ3XMediaDesc Create(Ptr<IQ3XProperties> ADesc, Ptr<IQ3XMediaSampleQueue> AInit) {
    return {std::move(ADesc), std::move(AInit)};
  }
  void Clear() {
    Desc = nullptr;
    Init = nullptr;
  }
  bool Eq(const TQ3XMediaDesc& AOther) const {
    return Identity(Desc) == Identity(AOther.Desc) && Identity(Init) == Identity(AOther.Init);
  }
};

// The base's lock is the state lock.
class TQ3XAsyncMediaFilter : public TQ3XStreamFilter<TQ3XWeakInterfacedObject>,
                             public IQ3XMediaFilterStat,
                             public IQ3XThreadPoolTask {
 public:
  Q3X_IMPLEMENTS(TQ3XStreamFilter<TQ3XWeakInterfacedObject>, IQ3XMediaFilterStat, IQ3XThreadPoolTask)
  // Hands off through AThreadPool when AAsyncAboveCpuUsage <= 0 or the
  // current processor usage is above it.
  TQ3XAsyncMediaFilter(double AAsyncAboveCpuUsage, Ptr<IQ3XThreadPool> AThreadPool);

  // Once only (assertion "o"); announces nothing.
  void SetOutput(int32_t AOutputId, const Ptr<IQ3XStreamClient>& AOutput) override;
  // Keeps the description for the next sample; always true.
  bool ChangeMedia(int32_t AInputID, const Ptr<IQ3XProperties>& AMediaDescription,
                   const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) override;
  // Replaces a pending sample (counted as dropped).
  void Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) override;
  // One delivery: the pending description (when it has both parts), then
  // the pending sample.
  void Execute() override;
  void GetReceivedSamplesStat(int32_t& ANbSampleReceived, int32_t& ANbSampleDropped) override;

 private:
  // Under FLock.
  bool HandOff() const;

  // Taken before FLock, held for a whole delivery.
  std::recursive_mutex FExecLock;
  Ptr<IQ3XMediaSample> FSample;
  TQ3XMediaDesc FSampleDesc;
  TQ3XMediaDesc FNewDesc;
  Ptr<IQ3XThreadPool> FThreadPool;
  double FAsyncAboveCpuUsage;
  int32_t FNbSampleReceived = 0;
  int32_t FNbSampleDropped = 0;
};

// Filter property "CpuUsage" (optional, default 0): the threshold.
class TQ3XAsyncMediaFilterFactory : public TQ3XVideoFilterFactory {
 public:
  // Assertion "nassf" without a stream server factory.
  explicit TQ3XAsyncMediaFilterFactory(Ptr<IQ3XStreamServerFactory> AStreamServerFactory)
      : TQ3XVideoFilterFactory(std::move(AStreamServerFactory), "nassf") {}
  IQ3XMediaFilterPtr CreateFilter(const Ptr<IQ3XProperties>& AFilterProperties) override;
};

}  // namespace q3x
