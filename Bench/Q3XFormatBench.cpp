// Formatting cost of the texts the log path builds for every record.
#include <benchmark/benchmark.h>

#include <string>

#include "Packages/Utils/Q3XFormat.h"

namespace format_bench {

void BM_FormatLogStyle(benchmark::State& state) {
  const std::string name = "TQ3XThreadPool";
  int n = 0;
  for (auto _ : state) {
    std::string s = q3x::Format("Enter method %s(%x).%s: %d items, %.3d", name, 0x7F3A12, "Execute", ++n, 7);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_FormatLogStyle);

void BM_FormatFloat(benchmark::State& state) {
  double v = 1536.25;
  for (auto _ : state) {
    std::string s = q3x::Format("%.1f %s / %.0n KB/s", v, "KB", v * 1000);
    benchmark::DoNotOptimize(s);
    v += 0.5;
  }
}
BENCHMARK(BM_FormatFloat);

}  // namespace format_bench
