// From exec to the first mapped window: the client (fresh HOME, no server)
// beside a minimal gtkmm program, each started anew per iteration under the
// benchmark's own Xvfb without a window manager. The time runs from just
// before posix_spawn to the MapNotify of the program's first top-level
// window; the program is then ended with SIGTERM.
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "Support/Q3XChildProcess.h"
#include "Support/Q3XTempDir.h"

namespace {

q3x::test::TXvfb& Server() {
  static q3x::test::TXvfb xvfb;
  return xvfb;
}

// Seconds from the spawn of AArgs to the first top-level window mapped on
// the display; negative when none was mapped within two minutes.
double TimeToFirstWindow(const std::vector<std::string>& AArgs, const std::vector<std::string>& AEnv) {
  Display* display = XOpenDisplay(Server().Display().c_str());
  if (!display) return -1;
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  q3x::test::TChildProcess child;
  const auto start = std::chrono::steady_clock::now();
  double seconds = -1;
  // The program's console log stays out of the benchmark's report.
  const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
  const bool started = child.Start(AArgs, AEnv, quiet);
  if (quiet >= 0) close(quiet);
  if (started) {
    const auto deadline = start + std::chrono::minutes(2);
    while (seconds < 0 && std::chrono::steady_clock::now() < deadline) {
      while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && seconds < 0)
          seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      }
      if (seconds < 0) {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(ConnectionNumber(display), &set);
        timeval tv{0, 10000};
        select(ConnectionNumber(display) + 1, &set, nullptr, nullptr, &tv);
      }
    }
  }
  child.Stop();
  XCloseDisplay(display);
  return seconds;
}

void Run(benchmark::State& AState, const std::string& AProgram) {
  if (Server().Display().empty()) {
    AState.SkipWithError("Xvfb did not start");
    return;
  }
  for (auto _ : AState) {
    q3x::test::TTempDir home;
    const double seconds =
        TimeToFirstWindow({AProgram}, {"HOME=" + home.Path().string(), "DISPLAY=" + Server().Display(),
                                       "WAYLAND_DISPLAY=", "VEXLO_CONFIG_FILE=", "XDG_CONFIG_HOME="});
    if (seconds < 0) {
      AState.SkipWithError("no window was mapped");
      return;
    }
    AState.SetIterationTime(seconds);
  }
}

void BM_ClientFirstWindow(benchmark::State& AState) { Run(AState, VEXLO_CLIENT_PROGRAM); }
void BM_MinimalGtkmmFirstWindow(benchmark::State& AState) { Run(AState, VEXLO_MINIMAL_WINDOW_PROGRAM); }

BENCHMARK(BM_ClientFirstWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MinimalGtkmmFirstWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
