#include <benchmark/benchmark.h>

#include "Common/Q3XFoundation.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  q3x::FoundationInitialize(argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  q3x::FoundationFinalize();
  return 0;
}
