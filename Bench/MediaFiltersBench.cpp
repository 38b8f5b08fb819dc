// The generic filters' costs: an encrypted-view picture (one offset, one
// copy of 921600 bytes, a new sample) beside a bare memcpy of as many
// bytes, and the asynchronous hand-off from Receive to the downstream call
// on the "AsyncFilter" pool beside a bare QueueTask of a task on that pool.
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include "Common/Media/MediaGraphEngine/MediaFilters/AsyncFilter/Impl/Q3XAsyncMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/EncryptedVideoTransform/Q3XEncryptedVideoTransformMediaFilterImpl.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x::media_filters_bench {

// Counts what reaches it and wakes a waiter.
class TSignal {
 public:
  void Fire() {
    {
      std::lock_guard g(FLock);
      ++FCount;
    }
    FWake.notify_one();
  }
  void WaitFor(int64_t ACount) {
    std::unique_lock l(FLock);
    FWake.wait(l, [&] { return FCount >= ACount; });
  }

 private:
  std::mutex FLock;
  std::condition_variable FWake;
  int64_t FCount = 0;
};

class TCountingOutput : public TInterfacedObject, public IQ3XStreamClient {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XStreamClient)
  explicit TCountingOutput(TSignal* ASignal = nullptr) : FSignal(ASignal) {}
  void Receive(const Ptr<IQ3XMediaSample>& AMediaSample) override {
    Bytes += AMediaSample->Length();
    if (FSignal) FSignal->Fire();
  }
  void ChangeMedia(const Ptr<IQ3XProperties>&, const Ptr<IQ3XMediaSampleQueue>&) override {}
  int64_t Bytes = 0;

 private:
  TSignal* FSignal;
};

void BM_EncryptedViewPicture(benchmark::State& state) {
  auto filter = Make<TQ3XEncryptedVideoTransformMediaFilter>(
      Ptr<IQ3XMediaSampleQueueFactory>(Make<TQ3XMediaSampleQueueFactory>()),
      Ptr<IQ3XMediaSampleFactory>(Make<TQ3XMediaSampleFactory>()),
      Ptr<IQ3XProperties>(Make<TQ3XProperties>()));
  auto out = Make<TCountingOutput>();
  filter->SetOutput(0, Ptr<IQ3XStreamClient>(out));
  auto crypted = Make<TQ3XProperties>();
  crypted->SetParam(RawByteString("Crypted"), true);
  filter->ChangeMedia(0, Ptr<IQ3XProperties>(crypted),
                      TQ3XMediaSampleQueueFactory().CreateMediaSampleQueue());
  Ptr<IQ3XMediaSample> in = TQ3XMediaSampleFactory().CreateMediaSample(16, 0, 400000, 0);
  for (auto _ : state) filter->Receive(0, in);
  state.SetBytesProcessed(out->Bytes);
}
BENCHMARK(BM_EncryptedViewPicture);

void BM_BareMemcpy921600(benchmark::State& state) {
  const uint8_t* pool = EncryptedVideoNoisePool();
  std::vector<uint8_t> picture(921600);
  size_t offset = 0;
  for (auto _ : state) {
    std::memcpy(picture.data(), pool + offset * 4, picture.size());
    offset = (offset + 4099) % 184320;
    benchmark::DoNotOptimize(picture.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 921600);
}
BENCHMARK(BM_BareMemcpy921600);

void BM_AsyncHandOff(benchmark::State& state) {
  TSignal signal;
  auto filter = Make<TQ3XAsyncMediaFilter>(0, GetAsyncFilterThreadPool());
  filter->SetOutput(0, MakeAs<IQ3XStreamClient, TCountingOutput>(&signal));
  Ptr<IQ3XMediaSample> sample = TQ3XMediaSampleFactory().CreateMediaSample(16, 0, 400000, 0);
  int64_t sent = 0;
  for (auto _ : state) {
    filter->Receive(0, sample);
    signal.WaitFor(++sent);
  }
}
BENCHMARK(BM_AsyncHandOff)->UseRealTime();

void BM_BareQueueTask(benchmark::State& state) {
  TSignal signal;
  Ptr<IQ3XThreadPool> pool = GetAsyncFilterThreadPool();
  int64_t sent = 0;
  for (auto _ : state) {
    pool->QueueTask(MakeAs<IQ3XThreadPoolTask, TQ3XProcTask>([&signal] { signal.Fire(); }));
    signal.WaitFor(++sent);
  }
}
BENCHMARK(BM_BareQueueTask)->UseRealTime();

}  // namespace q3x::media_filters_bench
