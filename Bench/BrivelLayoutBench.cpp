// The Brivel layout per call (a search of 70 ms after the call began) for 1
// to 30 tiles, and one random trial at 200 tiles, beside the grid manager on
// the same input. Counters: the random trials a call completed, how far the
// call ran past its 70 ms, and the area the result covers against the bin
// packer's arrangement alone (the search with no trial).
#include <benchmark/benchmark.h>

#include <chrono>

#include "Packages/UI/impl/BrivelLayoutManagerImpl.h"
#include "Packages/UI/impl/BrivelLayoutRandom.h"
#include "Packages/UI/impl/GridLayoutManagerImpl.h"

namespace brivel_layout_bench {

using namespace q3x;

// Tiles as a meeting has them: one podium tile in six, the others plain.
TBrivelLayoutIOElementArray Tiles(int n) {
  TBrivelLayoutIOElementArray a(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    a[i].UID = 1000 + static_cast<uint32_t>(i);
    a[i].SceneID = i + 1;
    a[i].Importance = i % 6 == 5 ? 15.0f : 1.0f;
    a[i].AdditionalHeight = 24;
    a[i].Size = {320, 240};
  }
  return a;
}

double Covered(const TBrivelLayoutIOElementArray& r) {
  double sum = 0;
  for (const auto& e : r) sum += double(e.Size.X) * e.Size.Y;
  return sum;
}

const TPointF kArea{900, 1600};

double PackerAlone(int n) {
  uint32_t reads = 0;
  auto packer = Make<TBrivelLayoutManager>([&] { return reads++ == 0 ? 0u : 70u; });
  auto io = Tiles(n);
  return Covered(packer->Layout(io, kArea));
}

void BM_BrivelLayoutCall(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const double packerArea = PackerAlone(n);
  uint64_t reads = 0;
  double overrunMs = 0, ratio = 0;
  for (auto _ : state) {
    // A fresh manager each call: no answer from the cache.
    auto brivel = Make<TBrivelLayoutManager>([&] {
      ++reads;
      return BrivelTickCount();
    });
    auto io = Tiles(n);
    const auto start = std::chrono::steady_clock::now();
    const auto result = brivel->Layout(io, kArea);
    overrunMs +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() - 70;
    ratio += Covered(result) / packerArea;
    benchmark::DoNotOptimize(result);
  }
  const double calls = static_cast<double>(state.iterations());
  // Two readings of a call are the start and the last check.
  state.counters["trials"] = (static_cast<double>(reads) - 2 * calls) / calls;
  state.counters["overrun_ms"] = overrunMs / calls;
  state.counters["area_vs_packer"] = ratio / calls;
}
BENCHMARK(BM_BrivelLayoutCall)
    ->DenseRange(1, 5)
    ->Arg(10)
    ->Arg(20)
    ->Arg(30)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// One random trial at 200 tiles: a clock that steps 35 ms a reading.
void BM_BrivelLayoutOneTrialAt200(benchmark::State& state) {
  const double packerArea = PackerAlone(200);
  double ratio = 0;
  for (auto _ : state) {
    uint32_t reads = 0;
    auto brivel = Make<TBrivelLayoutManager>([&] { return 35 * reads++; });
    auto io = Tiles(200);
    const auto result = brivel->Layout(io, kArea);
    ratio += Covered(result) / packerArea;
    benchmark::DoNotOptimize(result);
  }
  state.counters["area_vs_packer"] = ratio / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BrivelLayoutOneTrialAt200)->Unit(benchmark::kMillisecond)->Iterations(3);

// The grid manager on the same input.
void BM_GridLayoutCall(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto grid = Make<TGridLayoutManager>();
  for (auto _ : state) {
    auto io = Tiles(n);
    benchmark::DoNotOptimize(grid->Layout(io, kArea));
  }
}
BENCHMARK(BM_GridLayoutCall)
    ->DenseRange(1, 5)
    ->Arg(10)
    ->Arg(20)
    ->Arg(30)
    ->Arg(200)
    ->Unit(benchmark::kMicrosecond);

}  // namespace brivel_layout_bench
