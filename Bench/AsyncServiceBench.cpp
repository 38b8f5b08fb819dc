// The asynchronous web-service operation with a client that does nothing:
// the time from Start to the observer on the main thread (p50, p99) and the
// calls per second, with 1 and 16 facades started together, beside a bare
// ForceQueue of an empty closure from a pool thread. The difference is the
// operation's machinery: the task, the helper's client creation, the copy
// of the result and the hand-over through the main async-call sender.
#include <benchmark/benchmark.h>

#include <glib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <vector>

#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Task/impl/Q3XCrossThreadPoolImpl.h"
#include "Packages/Utils/Q3XAsyncCallManager.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "WebServices/Async/impl/Q3XAsyncServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncWebServiceManagerHelperImpl.h"
#include "WebServices/Q3XWebServiceErrorFactoryImpl.h"

namespace q3x {
namespace {

using BenchClock = std::chrono::steady_clock;

class TNoOpService final : public TInterfacedObject, public IQ3XWebService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWebService)
  Ptr<IQ3XWebServiceHelper> GetWebServiceHelper() override { return nullptr; }
};

class TNoOpFactory final : public TInterfacedObject, public IQ3XWebServiceFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWebServiceFactory)
  Ptr<IQ3XWebService> CreateWebService(const std::string&, const TQ3XSecureString&, const std::string&,
                                       const std::string&, const std::string&) override {
    return MakeAs<IQ3XWebService, TNoOpService>();
  }
};

class TNoOpCall final : public TInterfacedObject, public IQ3XAsyncWSCall {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncWSCall)
  IInterfacePtr CallWS(const Ptr<IQ3XWebService>&) override {
    return Ptr<IQ3XCloneable>(Make<TQ3XBoolean>(true));
  }
};

Ptr<IQ3XThreadPool> BenchPool() {
  static const Ptr<IQ3XThreadPool> pool = MakeAs<IQ3XThreadPool, TQ3XThreadPool>(
      static_cast<int>(2 * std::max(1u, std::thread::hardware_concurrency())), "BenchWebservice");
  return pool;
}

void AsyncPercentiles(benchmark::State& AState, std::vector<double>& ASamples) {
  if (ASamples.empty()) return;
  std::sort(ASamples.begin(), ASamples.end());
  AState.counters["p50_us"] = ASamples[ASamples.size() / 2];
  AState.counters["p99_us"] = ASamples[std::min(ASamples.size() - 1, ASamples.size() * 99 / 100)];
}

double AsyncMicrosecondsSince(BenchClock::time_point AStart) {
  return std::chrono::duration<double, std::micro>(BenchClock::now() - AStart).count();
}

// Each iteration starts one operation on each facade and pumps the main
// thread until every observer has run.
void BM_AsyncOperation_StartToObserver(benchmark::State& state) {
  const auto facades = static_cast<size_t>(state.range(0));
  const Ptr<IQ3XProxySettingsCache> cache = CreateProxySettingsCache();
  std::vector<Ptr<TQ3XAsyncService>> services;
  for (size_t i = 0; i < facades; ++i) {
    const Ptr<IQ3XAsyncWebServiceManagerHelper> helper =
        MakeAs<IQ3XAsyncWebServiceManagerHelper, TQ3XAsyncWebServiceManagerHelperImpl>(
            MakeAs<IQ3XWebServiceErrorFactory, TQ3XWebServiceErrorFactoryImpl>(),
            MakeAs<IQ3XWebServiceFactory, TNoOpFactory>(), cache, GetMainAsyncCallSender());
    services.push_back(Make<TQ3XAsyncService>(
        helper,
        MakeAs<IQ3XAsyncServiceOperationFactory, TQ3XAsyncServiceOperationFactory>(helper, BenchPool())));
  }
  std::vector<double> samples;
  size_t delivered = 0;
  std::vector<BenchClock::time_point> started(facades);
  std::vector<Ptr<IQ3XObserver>> observers;
  for (size_t i = 0; i < facades; ++i)
    observers.push_back(closure::IQ3XObserver([&, i](const IInterfacePtr&) {
      samples.push_back(AsyncMicrosecondsSince(started[i]));
      ++delivered;
    }));
  const Ptr<IQ3XAsyncWSCall> call = MakeAs<IQ3XAsyncWSCall, TNoOpCall>();
  for (auto _ : state) {
    delivered = 0;
    for (size_t i = 0; i < facades; ++i) {
      started[i] = BenchClock::now();
      services[i]->CreateOperation(call)->Start(observers[i]);
    }
    while (delivered < facades) g_main_context_iteration(nullptr, TRUE);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * facades));
  AsyncPercentiles(state, samples);
}
BENCHMARK(BM_AsyncOperation_StartToObserver)->Arg(1)->Arg(16)->UseRealTime();

// The baseline: a pool task that queues an empty closure for the main
// thread.
void BM_AsyncOperation_BareForceQueueFromPool(benchmark::State& state) {
  std::vector<double> samples;
  std::atomic<bool> ran{false};
  for (auto _ : state) {
    ran = false;
    const BenchClock::time_point start = BenchClock::now();
    QueueProc(BenchPool(), [&] { ForceQueue([&] { ran = true; }); });
    while (!ran) g_main_context_iteration(nullptr, TRUE);
    samples.push_back(AsyncMicrosecondsSince(start));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  AsyncPercentiles(state, samples);
}
BENCHMARK(BM_AsyncOperation_BareForceQueueFromPool)->UseRealTime();

}  // namespace
}  // namespace q3x
