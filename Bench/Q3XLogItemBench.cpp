// Cost of one log line in both forms: every record goes through it once per
// sink (console in colour, memory and syslog plain).
#include <benchmark/benchmark.h>

#include "Packages/Utils/Q3XLogItem.h"

namespace log_item_bench {

void BM_LogLine(benchmark::State& state) {
  const bool colors = state.range(0) != 0;
  const q3x::TLogItem item(q3x::lvInfo, "TQ3XThreadPool", "Queued task 42 on pool Default\nsecond line", "",
                           q3x::EncodeDateTime(2025, 3, 4, 9, 5, 7, 42), 1234);
  for (auto _ : state) {
    std::string s = item.ToString(colors);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_LogLine)->Arg(0)->Arg(1);

void BM_NowTimeStamp(benchmark::State& state) {
  for (auto _ : state) {
    q3x::TLogItem item(q3x::lvInfo, "-", "x", "", q3x::Now(), 1);
    benchmark::DoNotOptimize(item);
  }
}
BENCHMARK(BM_NowTimeStamp);

}  // namespace log_item_bench
