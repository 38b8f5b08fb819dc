// Costs of the object model's hot operations beside the standard library's
// shared and weak pointers, single-threaded and with threads contending on
// one object.
#include <benchmark/benchmark.h>

#include <memory>

#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {
namespace object_model_bench {

struct IBenchA : virtual IInterface {
  Q3X_INTERFACE(IBenchA, IInterface, "{5A0F3D7C-2B1E-4C9A-8D7F-6E5D4C3B2A19}")
  virtual int A() = 0;
};
struct IBenchB : virtual IInterface {
  Q3X_INTERFACE(IBenchB, IInterface, "{9C8B7A69-5D4E-4F3A-B2C1-0D9E8F7A6B5C}")
  virtual int B() = 0;
};

class TBenchObject : public TQ3XWeakInterfacedObject, public IBenchA, public IBenchB {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IBenchA, IBenchB)
  int A() override { return 1; }
  int B() override { return 2; }
};

struct TStdObject {
  virtual ~TStdObject() = default;
  int v = 1;
};

Ptr<IBenchA>& SharedIntf() {
  static Ptr<IBenchA> p = Make<TBenchObject>();
  return p;
}
std::shared_ptr<TStdObject>& SharedStd() {
  static auto p = std::make_shared<TStdObject>();
  return p;
}

void BM_IntfAddRefRelease(benchmark::State& state) {
  const Ptr<IBenchA>& p = SharedIntf();
  for (auto _ : state) {
    Ptr<IBenchA> copy = p;
    benchmark::DoNotOptimize(copy.get());
  }
}
BENCHMARK(BM_IntfAddRefRelease)->ThreadRange(1, 8)->UseRealTime();

void BM_SharedPtrCopyRelease(benchmark::State& state) {
  const std::shared_ptr<TStdObject>& p = SharedStd();
  for (auto _ : state) {
    std::shared_ptr<TStdObject> copy = p;
    benchmark::DoNotOptimize(copy.get());
  }
}
BENCHMARK(BM_SharedPtrCopyRelease)->ThreadRange(1, 8)->UseRealTime();

void BM_Supports(benchmark::State& state) {
  const Ptr<IBenchA>& p = SharedIntf();
  for (auto _ : state) {
    Ptr<IBenchB> b;
    benchmark::DoNotOptimize(Supports<IBenchB>(p, b));
  }
}
BENCHMARK(BM_Supports)->ThreadRange(1, 8)->UseRealTime();

void BM_DynamicPointerCast(benchmark::State& state) {
  std::shared_ptr<TStdObject> p = SharedStd();
  for (auto _ : state) {
    auto q = std::dynamic_pointer_cast<TStdObject>(p);
    benchmark::DoNotOptimize(q.get());
  }
}
BENCHMARK(BM_DynamicPointerCast)->ThreadRange(1, 8)->UseRealTime();

void BM_WeakRefGetAs(benchmark::State& state) {
  static Ptr<IQ3XWeakRef> w = WeakRef(SharedIntf());
  for (auto _ : state) {
    Ptr<IBenchA> a = w->GetAs<IBenchA>();
    benchmark::DoNotOptimize(a.get());
  }
}
BENCHMARK(BM_WeakRefGetAs)->ThreadRange(1, 8)->UseRealTime();

void BM_WeakPtrLock(benchmark::State& state) {
  static std::weak_ptr<TStdObject> w = SharedStd();
  for (auto _ : state) {
    auto p = w.lock();
    benchmark::DoNotOptimize(p.get());
  }
}
BENCHMARK(BM_WeakPtrLock)->ThreadRange(1, 8)->UseRealTime();

void BM_MakeAndRelease(benchmark::State& state) {
  for (auto _ : state) {
    Ptr<IBenchA> p = Make<TBenchObject>();
    benchmark::DoNotOptimize(p.get());
  }
}
BENCHMARK(BM_MakeAndRelease);

void BM_MakeSharedAndRelease(benchmark::State& state) {
  for (auto _ : state) {
    auto p = std::make_shared<TStdObject>();
    benchmark::DoNotOptimize(p.get());
  }
}
BENCHMARK(BM_MakeSharedAndRelease);

void BM_MakeWithWeakRefAndRelease(benchmark::State& state) {
  for (auto _ : state) {
    Ptr<IBenchA> p = Make<TBenchObject>();
    Ptr<IQ3XWeakRef> w = WeakRef(p);
    benchmark::DoNotOptimize(w.get());
  }
}
BENCHMARK(BM_MakeWithWeakRefAndRelease);

}  // namespace object_model_bench
}  // namespace q3x
