// Variants are built and copied for every carried call argument and every
// property-bag value.
#include <benchmark/benchmark.h>

#include "Packages/Utils/Q3XVariant.h"
#include "Packages/Utils/VariantsUtil.h"

namespace q3x {
namespace variant_bench {

// Adds nothing to IInterface; it only gives the four-argument benchmark an interface pointer to
// put into a variant.
struct IBenchItem : virtual IInterface {
  Q3X_INTERFACE(IBenchItem, IInterface, "{D2C4A193-A94F-46D8-AAB1-53A1222D0C33}")
};
class TBenchItem : public TInterfacedObject, public IBenchItem {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IBenchItem)
};

void BM_VariantCopyScalar(benchmark::State& state) {
  TQ3XVariant v(int64_t(42));
  for (auto _ : state) {
    TQ3XVariant copy(v);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_VariantCopyScalar);

void BM_VariantIntegerToString(benchmark::State& state) {
  TQ3XVariant v(-123456);
  for (auto _ : state) benchmark::DoNotOptimize(v.ToString());
}
BENCHMARK(BM_VariantIntegerToString);

void BM_VariantDoubleToString(benchmark::State& state) {
  // One third has no finite expansion, unlike a short value such as 0.5.
  TQ3XVariant v(1.0 / 3);
  for (auto _ : state) benchmark::DoNotOptimize(v.ToString());
}
BENCHMARK(BM_VariantDoubleToString);

void BM_VariantTextToInteger(benchmark::State& state) {
  // The same digits as in the integer-to-string benchmark, so the two directions can be compared.
  TQ3XVariant v("-123456");
  for (auto _ : state) benchmark::DoNotOptimize(v.ToInteger());
}
BENCHMARK(BM_VariantTextToInteger);

void BM_ConstsToVariantsFourArguments(benchmark::State& state) {
  // The object and the string are made once, outside the loop, so the timing covers the argument
  // list and its variants, one each from an integer, a boolean, a string and an interface.
  Ptr<IBenchItem> item = Make<TBenchItem>();
  const std::string text = "Update";
  for (auto _ : state) benchmark::DoNotOptimize(ConstsToVariants({5, true, text, item}));
}
BENCHMARK(BM_ConstsToVariantsFourArguments);

}  // namespace variant_bench
}  // namespace q3x
