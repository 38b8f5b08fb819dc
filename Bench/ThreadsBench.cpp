// Threads and timing: the named pool against Boost.Asio's thread pool, the
// main-thread queue against a raw GLib idle source per call, and the
// scheduler's ticks against a timerfd loop.
#include <benchmark/benchmark.h>

#include <glib.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include "Packages/Utils/Q3XAsyncCallManager.h"

#include <algorithm>
#include <atomic>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <semaphore>
#include <thread>
#include <vector>

#include "Packages/Task/Q3XThreadPool.h"
#include "Packages/Task/impl/Q3XCrossThreadPoolImpl.h"
#include "Packages/Utils/Q3XChronoTrigger.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"

namespace q3x {
namespace {

using Clock = std::chrono::steady_clock;
// Both pools get the same number of workers, so the difference lies in the queueing.
constexpr int kWorkers = 4;

// The acquire load pairs with the release increments of the tasks, so whatever they wrote before
// counting is visible on return. It yields instead of sleeping to keep the delay at the end of a
// batch short.
void WaitFor(const std::atomic<int64_t>& ACounter, int64_t AValue) {
  while (ACounter.load(std::memory_order_acquire) < AValue) std::this_thread::yield();
}

// --- Pool throughput: a batch of trivial tasks from one producer ----------

void BM_PoolThroughput_Q3X(benchmark::State& state) {
  auto pool = MakeAs<IQ3XThreadPool, TQ3XThreadPool>(kWorkers, "BenchPool");
  const int64_t batch = state.range(0);
  // Tasks hold this by reference. Each one touches it once, and an iteration ends only when all
  // are counted, so no task still needs it when the function returns.
  std::atomic<int64_t> done{0};
  int64_t target = 0;
  for (auto _ : state) {
    for (int64_t i = 0; i < batch; ++i)
      QueueProc(pool, [&done] { done.fetch_add(1, std::memory_order_release); });
    // The counter is never reset; the target grows with it: 1000, 2000, 3000 and so on for a batch
    // of 1000.
    target += batch;
    WaitFor(done, target);
  }
  state.SetItemsProcessed(state.iterations() * batch);
  TerminateThreadPool(IInterfacePtr(pool));
}
BENCHMARK(BM_PoolThroughput_Q3X)->Arg(1000)->UseRealTime();

void BM_PoolThroughput_Asio(benchmark::State& state) {
  boost::asio::thread_pool pool(kWorkers);
  const int64_t batch = state.range(0);
  std::atomic<int64_t> done{0};
  int64_t target = 0;
  for (auto _ : state) {
    for (int64_t i = 0; i < batch; ++i)
      boost::asio::post(pool, [&done] { done.fetch_add(1, std::memory_order_release); });
    target += batch;
    WaitFor(done, target);
  }
  state.SetItemsProcessed(state.iterations() * batch);
  pool.join();
}
BENCHMARK(BM_PoolThroughput_Asio)->Arg(1000)->UseRealTime();

// --- Enqueue-to-start latency on an idle pool ------------------------------

template <class Post>
void EnqueueToStart(benchmark::State& state, Post APost) {
  // Zero in startedAt means that the task has not started. The variable belongs to one iteration,
  // and the task's single store is its last use of it, so it may go out of scope once the store is
  // seen.
  for (auto _ : state) {
    std::atomic<int64_t> startedAt{0};
    // Taken before the call, so the cost of posting counts as part of the latency.
    const auto t0 = Clock::now();
    APost([&startedAt] {
      startedAt.store(Clock::now().time_since_epoch().count(), std::memory_order_release);
    });
    while (startedAt.load(std::memory_order_acquire) == 0) std::this_thread::yield();
    // Turns the raw tick count back into a time point of the same clock, so it can be subtracted
    // from.
    const Clock::time_point t1{Clock::duration(startedAt.load())};
    // Only the time from posting to start is reported; the pause below is left out of the result.
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    // Let the worker go back to waiting before the next sample.
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
}

void BM_EnqueueToStart_Q3X(benchmark::State& state) {
  auto pool = MakeAs<IQ3XThreadPool, TQ3XThreadPool>(kWorkers, "BenchPool");
  // The lambda takes a TProc, as the Asio one does, so both pools carry the same kind of callable.
  EnqueueToStart(state, [&](TProc p) { QueueProc(pool, std::move(p)); });
  TerminateThreadPool(IInterfacePtr(pool));
}
// The count is fixed because the reported times are tiny: the framework would otherwise raise the
// iterations very far, and each one really costs at least the 50 microsecond pause.
BENCHMARK(BM_EnqueueToStart_Q3X)->UseManualTime()->Iterations(2000);

void BM_EnqueueToStart_Asio(benchmark::State& state) {
  boost::asio::thread_pool pool(kWorkers);
  EnqueueToStart(state, [&](TProc p) { boost::asio::post(pool, std::move(p)); });
  pool.join();
}
BENCHMARK(BM_EnqueueToStart_Asio)->UseManualTime()->Iterations(2000);

// --- Worker to main thread: post on a worker, run in the main loop ---------

// A worker thread that posts one entry whenever it is told to.
class TPoster {
 public:
  template <class Post>
  explicit TPoster(Post APost)
      : FThread([this, APost] {
          for (;;) {
            // Sleeps until Go or the destructor releases it. The stop flag is tested after waking,
            // so the destructor's release ends the loop without posting.
            FGo.acquire();
            if (FStop) return;
            // Stored before the post, so the posting itself is measured and the value is in place
            // before the main thread can run the entry.
            PostedAt.store(Clock::now().time_since_epoch().count(), std::memory_order_release);
            APost();
          }
        }) {}
  // The flag is set before the release, so the woken thread is sure to see it.
  ~TPoster() {
    FStop = true;
    FGo.release();
    FThread.join();
  }
  // The semaphore holds at most one permit, so a second Go must wait until the first has been
  // taken. WorkerToMain keeps to this by waiting for each entry to run.
  void Go() { FGo.release(); }
  std::atomic<int64_t> PostedAt{0};

 private:
  // The semaphore and the flag are declared before the thread, which uses them as soon as it is
  // constructed.
  std::binary_semaphore FGo{0};
  std::atomic<bool> FStop{false};
  std::thread FThread;
};

template <class Post>
void WorkerToMain(benchmark::State& state, Post APost) {
  // Declared before the poster, whose destructor joins the thread, so it outlives every use by
  // that thread.
  std::atomic<int64_t> ranAt{0};
  TPoster poster([&] { APost([&ranAt] { ranAt.store(Clock::now().time_since_epoch().count()); }); });
  for (auto _ : state) {
    // Without the reset, the value of the previous round would end the wait at once.
    ranAt = 0;
    poster.Go();
    while (ranAt.load() == 0) g_main_context_iteration(nullptr, TRUE);
    // Converts clock ticks to seconds: with a nanosecond clock, a difference of 25000 ticks is 25
    // microseconds.
    state.SetIterationTime(double(ranAt.load() - poster.PostedAt.load()) * Clock::period::num /
                           Clock::period::den);
  }
}

void BM_WorkerToMain_ForceQueue(benchmark::State& state) {
  WorkerToMain(state, [](TProc p) { ForceQueue(std::move(p)); });
}
BENCHMARK(BM_WorkerToMain_ForceQueue)->UseManualTime()->Iterations(2000);

void BM_WorkerToMain_IdleAdd(benchmark::State& state) {
  WorkerToMain(state, [](TProc p) {
    // The procedure travels in a heap copy. The source removes itself after one run, and GLib then
    // calls the destroy function, which frees the copy.
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        [](gpointer d) -> gboolean {
          (*static_cast<TProc*>(d))();
          return G_SOURCE_REMOVE;
        },
        new TProc(std::move(p)), [](gpointer d) { delete static_cast<TProc*>(d); });
  });
}
BENCHMARK(BM_WorkerToMain_IdleAdd)->UseManualTime()->Iterations(2000);

// The async-call manager "ac": the worker sends a call, the receiver runs the
// procedure it carries on the main thread.
class TProcReceiver : public TInterfacedObject, public IQ3XAsyncCallReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncCallReceiver)
  void ReceiveAsyncCall(const TVariantArray&) override { Proc(); }
  // Written by the worker before each send and run on the main thread. The next round starts only
  // after the last procedure has run, so the two never overlap.
  TProc Proc;
};

void BM_WorkerToMain_AsyncCallSender(benchmark::State& state) {
  auto receiver = Make<TProcReceiver>();
  Ptr<IQ3XAsyncCallSender> ac = GetAsyncCallSender();
  WorkerToMain(state, [&](TProc p) {
    receiver->Proc = std::move(p);
    // The receiver ignores these arguments; they give the call a small payload to carry.
    ac->SendAsyncCall(Ptr<IQ3XAsyncCallReceiver>(receiver), {1, "x"});
  });
}
BENCHMARK(BM_WorkerToMain_AsyncCallSender)->UseManualTime()->Iterations(2000);

// --- Tick jitter: distance of each tick from its grid point ---------------

void ReportJitter(benchmark::State& state, std::vector<Clock::time_point> ATicks, int AIntervalMs) {
  std::vector<double> jitter;
  // The first tick is the origin of the grid, so a late start does not count as jitter. At least
  // two ticks are needed, as the figures below index a list that must not be empty.
  for (size_t i = 1; i < ATicks.size(); ++i) {
    // The grid is absolute, so drift adds up instead of being hidden between neighbours. At 10 ms,
    // tick 3 belongs at 30 ms after the first; at 30.4 ms its jitter is 0.4.
    const double expected = double(i) * AIntervalMs;
    const double actual = std::chrono::duration<double, std::milli>(ATicks[i] - ATicks[0]).count();
    jitter.push_back(std::fabs(actual - expected));
  }
  std::sort(jitter.begin(), jitter.end());
  state.counters["p50_ms"] = jitter[jitter.size() / 2];
  // With 50 ticks there are 49 distances: p50 is the one at index 24, and p99 falls on index 48,
  // the last, so it equals the maximum.
  state.counters["p99_ms"] = jitter[std::min(jitter.size() - 1, jitter.size() * 99 / 100)];
  state.counters["max_ms"] = jitter.back();
}

constexpr int kTicks = 50;

void BM_TickJitter_Scheduler(benchmark::State& state) {
  const int interval = int(state.range(0));
  for (auto _ : state) {
    std::mutex lock;
    std::vector<Clock::time_point> ticks;
    std::atomic<int64_t> count{0};
    auto chrono = TQ3XChronoTrigger::NewChrono(
                      [&] {
                        {
                          std::lock_guard g(lock);
                          ticks.push_back(Clock::now());
                        }
                        // Counted after the tick has been stored, so a count of 50 means that at
                        // least 50 ticks are in the list.
                        count.fetch_add(1);
                      },
                      uint32_t(interval), {TQ3XChronoTrigger::TOption::Repeating})
                      .Start();
    while (count.load() < kTicks) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    chrono.Stop();
    // The ticks are written from the trigger's callback, so they are read under the same lock.
    std::lock_guard g(lock);
    ReportJitter(state, ticks, interval);
  }
}
// One iteration already gathers all ticks, about two seconds at 40 ms, and a further one would
// overwrite the counters.
BENCHMARK(BM_TickJitter_Scheduler)->Arg(10)->Arg(20)->Arg(40)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TickJitter_Timerfd(benchmark::State& state) {
  const int interval = int(state.range(0));
  for (auto _ : state) {
    // Needs no lock: only the loop thread writes it, and it is read after the join.
    std::vector<Clock::time_point> ticks;
    std::thread loop([&] {
      const int fd = timerfd_create(CLOCK_MONOTONIC, 0);
      itimerspec period{};
      // The nanosecond field must stay below one second, so intervals have to be under 1000 ms.
      period.it_interval.tv_nsec = long(interval) * 1000000;
      // A zero first expiry would leave the timer disarmed; this puts the first tick one interval
      // after the start.
      period.it_value = period.it_interval;
      timerfd_settime(fd, 0, &period, nullptr);
      uint64_t expirations;
      // Each read blocks until the timer expires and returns the number of expirations since the
      // last one. If the loop falls behind, several expirations come back in one read and count as
      // a single tick.
      while (int(ticks.size()) < kTicks && read(fd, &expirations, sizeof expirations) == sizeof expirations)
        ticks.push_back(Clock::now());
      close(fd);
    });
    loop.join();
    ReportJitter(state, ticks, interval);
  }
}
BENCHMARK(BM_TickJitter_Timerfd)->Arg(10)->Arg(20)->Arg(40)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace q3x
