// Shared services are resolved from the container by interface and name:
// a singleton costs one locked table look-up, a transient one creation.
#include <benchmark/benchmark.h>

#include "Packages/DI/DIComponentFactory.h"
#include "Packages/DI/DIComponentManager.h"

namespace q3x {
namespace di_container_bench {

struct IBenchService : virtual IInterface {
  Q3X_INTERFACE(IBenchService, IInterface, "{91CE5BF7-4E6A-485B-BABA-313D57F6D0D7}")
};
class TBenchService : public TInterfacedObject, public IBenchService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IBenchService)

 public:
  Q3X_DI_CLASS(TBenchService, TInterfacedObject, "DIContainerBench") { b.Constructor(DIParams<>()); }
};

void BM_ResolveNamedSingleton(benchmark::State& state) {
  Ptr<IDIComponentFactory> f = Make<TDIComponentFactory>();
  TGDIComponentFactory::Bind<IBenchService, TBenchService>(f, "Webservice", TDIBindingScope::Singleton);
  for (auto _ : state)
    benchmark::DoNotOptimize(TGDIComponentFactory::Resolve<IBenchService>(f, "Webservice"));
}
BENCHMARK(BM_ResolveNamedSingleton);

void BM_ResolveTransient(benchmark::State& state) {
  Ptr<IDIComponentFactory> f = Make<TDIComponentFactory>();
  f->SetFactoryStrategy(TDIInjectionStrategy::Explicit);
  TGDIComponentFactory::Bind<IBenchService, TBenchService>(f, TDIBindingScope::Transient);
  for (auto _ : state) benchmark::DoNotOptimize(TGDIComponentFactory::Resolve<IBenchService>(f));
}
BENCHMARK(BM_ResolveTransient);

}  // namespace di_container_bench
}  // namespace q3x
