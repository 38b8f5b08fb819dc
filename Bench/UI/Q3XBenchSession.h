// The frame of the benchmark programs that run on a private X server: the
// benchmark flags read, Xvfb started with a screen of the given size and
// DISPLAY pointed at it, the foundation and the view layer started around
// the program's own body, then shut down in the reverse order.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "Common/Q3XFoundation.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Support/Q3XChildProcess.h"

namespace q3x::bench {

// Runs the benchmarks named on the command line.
inline void RunBenchmarks() {
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}

// AScreen: "1280x1024x24". ABody sets up what its benchmarks need, calls
// RunBenchmarks and answers the exit code; 1 when Xvfb or the view layer do
// not start.
inline int RunOnOwnXvfb(int argc, char** argv, const char* AScreen, const std::function<int()>& ABody) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  test::TChildProcess server;
  const std::string display = test::StartReporting(
      server, {"Xvfb", "-displayfd", "{fd}", "-screen", "0", AScreen, "-nolisten", "tcp", "-noreset"});
  if (display.empty()) {
    std::fprintf(stderr, "Xvfb did not start\n");
    return 1;
  }
  setenv("DISPLAY", (":" + display).c_str(), 1);
  FoundationInitialize(argc, argv);
  if (!ui::test::StartApp()) return 1;
  const int rc = ABody();
  ui::App::shutdown();
  FoundationFinalize();
  return rc;
}

}  // namespace q3x::bench
