// The monitor picture helper at 1920x1080 (one shared-memory grab, the copy
// into the caller's buffer with an opaque alpha, the pointer painted in),
// beside a bare XShmGetImage of the same area, on a private Xvfb.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <benchmark/benchmark.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <memory>
#include <vector>

#include "../Tests/Support/Q3XChildProcess.h"
#include "Packages/Utils/Q3XLinuxVexloLib.h"

namespace q3x::screenshot_bench {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// One X server for the benchmarks of this file, with DISPLAY set to it.
const std::string& BenchDisplay() {
  static std::unique_ptr<test::TXvfb> server;
  if (!server) {
    server = std::make_unique<test::TXvfb>();
    if (!server->Display().empty()) setenv("DISPLAY", server->Display().c_str(), 1);
  }
  return server->Display();
}

void BM_QztMonitorScreenshot(benchmark::State& state) {
  if (BenchDisplay().empty()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  std::vector<uint8_t> buffer(static_cast<size_t>(kWidth) * kHeight * 4);
  for (auto _ : state) {
    if (qzt_get_monitor_screenshot(buffer.data(), 0, kWidth, kHeight) != 0) {
      state.SkipWithError("screenshot failed");
      break;
    }
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 4);
  qzt_close_display();
}
BENCHMARK(BM_QztMonitorScreenshot)->Unit(benchmark::kMillisecond);

void BM_BareXShmGetImage(benchmark::State& state) {
  Display* display = BenchDisplay().empty() ? nullptr : XOpenDisplay(BenchDisplay().c_str());
  if (!display || !XShmQueryExtension(display)) {
    state.SkipWithError("no X server with MIT-SHM");
    if (display) XCloseDisplay(display);
    return;
  }
  const int screen = DefaultScreen(display);
  XShmSegmentInfo info{};
  XImage* image = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                                  ZPixmap, nullptr, &info, kWidth, kHeight);
  info.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * kHeight, IPC_CREAT | 0600);
  info.shmaddr = image->data = static_cast<char*>(shmat(info.shmid, nullptr, 0));
  XShmAttach(display, &info);
  XSync(display, False);
  shmctl(info.shmid, IPC_RMID, nullptr);
  for (auto _ : state) {
    XShmGetImage(display, RootWindow(display, screen), image, 0, 0, AllPlanes);
    benchmark::DoNotOptimize(image->data);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 4);
  XShmDetach(display, &info);
  XDestroyImage(image);
  shmdt(info.shmaddr);
  XCloseDisplay(display);
}
BENCHMARK(BM_BareXShmGetImage)->Unit(benchmark::kMillisecond);

}  // namespace q3x::screenshot_bench

#include "Packages/Utils/Native/Q3XXlibMacrosEnd.h"
