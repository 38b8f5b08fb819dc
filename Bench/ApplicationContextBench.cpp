// Components fetch their shared services from the application context by
// name: one look-up under the context's lock and the registry's, typed or
// not, among the thirty-odd services the client publishes.
#include <benchmark/benchmark.h>

#include <string>
#include <thread>
#include <vector>

#include "Common/Q3XApplicationContextObjectUtils.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"

namespace q3x {
namespace application_context_bench {

// Times look-ups by name in one application context holding 34 entries: 32 numbered fillers and
// two published under the client's own constants. The context is built on first use and then
// shared by the benchmarks, so filling it stays outside the timed loops. Three paths are measured:
// by interface, typed through the helper, and by object with a lower-case name.
struct IBenchContextService : virtual IInterface {
  Q3X_INTERFACE(IBenchContextService, IInterface, "{3D1F7C2B-8E44-4C0F-9B6A-55E2A1C7D903}")
};
class TBenchContextService : public TInterfacedObject, public IBenchContextService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IBenchContextService)
};

Ptr<IQ3XApplicationContext> FilledContext() {
  // Initialising a function-local static is thread-safe, so when several benchmark threads arrive
  // together one fills the context and the others wait for it.
  static Ptr<IQ3XApplicationContext> ctx = [] {
    Ptr<IQ3XApplicationContext> c = Make<TQ3XApplicationContext>();
    for (int i = 0; i < 32; ++i)
      c->AddContextObject("Service" + std::to_string(i),
                          MakeAs<IBenchContextService, TBenchContextService>());
    c->AddContextObject(cCtxIniConfig, MakeAs<IBenchContextService, TBenchContextService>());
    c->AddContextObject(cCtxLaunchParameters, new TObject);
    return c;
  }();
  return ctx;
}

void BM_GetContextObjectIntf(benchmark::State& state) {
  Ptr<IQ3XApplicationContext> ctx = FilledContext();
  // The key string is made before the loop, which leaves its construction out of the figure.
  const std::string name = cCtxIniConfig;
  for (auto _ : state) benchmark::DoNotOptimize(ctx->GetContextObjectIntf(name));
}
// Runs with 1, 2 and 4 threads on the same context, so the later figures include waiting for the
// locks.
BENCHMARK(BM_GetContextObjectIntf)->ThreadRange(1, 4);

void BM_TryGetContextObject(benchmark::State& state) {
  Ptr<IQ3XApplicationContext> ctx = FilledContext();
  const std::string name = cCtxIniConfig;
  // Kept outside the loop, so one pointer serves as the target of every look-up.
  Ptr<IBenchContextService> found;
  for (auto _ : state) benchmark::DoNotOptimize(TryGetContextObject(ctx, name, found));
}
BENCHMARK(BM_TryGetContextObject);

void BM_GetContextObjectIgnoringCase(benchmark::State& state) {
  Ptr<IQ3XApplicationContext> ctx = FilledContext();
  // Written out in lower case, where the other benchmarks pass the constant itself.
  const std::string name = "launchparameters";
  for (auto _ : state) benchmark::DoNotOptimize(ctx->GetContextObject(name));
}
BENCHMARK(BM_GetContextObjectIgnoringCase);

}  // namespace application_context_bench
}  // namespace q3x
