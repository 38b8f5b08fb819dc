// A benchmark's own time a run beside its bare alternative's, both taken in
// the same run: the counter "x_<name>" is the ratio of the two (1.0: as fast
// as the bare figure).
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace q3x::bench {

using TBenchClock = std::chrono::steady_clock;

// Nanoseconds a run of AOp over ARuns runs (at least one).
template <class F>
double NanosPerRun(int64_t ARuns, F&& AOp) {
  if (ARuns < 1) ARuns = 1;
  const auto start = TBenchClock::now();
  for (int64_t i = 0; i < ARuns; ++i) AOp();
  return std::chrono::duration<double, std::nano>(TBenchClock::now() - start).count() / double(ARuns);
}

// The time of the benchmark's loop, started at construction.
class TLoopTimer {
 public:
  TLoopTimer() : FStart(TBenchClock::now()) {}
  double NanosPerRun(int64_t ARuns) const {
    return std::chrono::duration<double, std::nano>(TBenchClock::now() - FStart).count() /
           double(ARuns < 1 ? 1 : ARuns);
  }

 private:
  TBenchClock::time_point FStart;
};

// Sets "x_<AName>" (own / bare) and the bare figure "<AName>_ns", in
// nanoseconds a run.
inline void SetBareFigure(benchmark::State& AState, const std::string& AName, double AOwnNanos,
                          double ABareNanos) {
  if (ABareNanos <= 0) return;
  AState.counters["x_" + AName] = AOwnNanos / ABareNanos;
  AState.counters[AName + "_ns"] = ABareNanos;
}

}  // namespace q3x::bench
