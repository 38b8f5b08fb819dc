// Nine 640x360 video tiles at 30 fps on a private X server (a timing
// program, not a test: figures vary with the machine). One worker converts
// I420 frames with libyuv into the tiles' buffers; the tiles are MIT-SHM
// pixmaps copied by the X server, beside the same tiles uploading plain
// memory through cairo (the path without MIT-SHM). Printed per mode: the
// share of frames shown, the CPU share of one core of this process and of
// the X server, and the main thread's window paint p50/p95.
//
// Usage: vexlo_video_surface_bench [seconds per mode, default 5]
#include <gtk/gtk.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Common/Q3XFoundation.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIVideoSurface.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Q3XBenchProcess.h"
#include "Support/Q3XChildProcess.h"

namespace q3x::ui::video_surface_bench {

namespace drv = ui::test;
using bench::Percentile;
using bench::ProcessCpuSeconds;
using bench::SelfCpuSeconds;
using Clock = std::chrono::steady_clock;

// The tiles form a 3 x 3 grid, so the form is 1920 x 1080, exactly the screen that main asks of
// Xvfb; bigger tiles need a bigger screen there too.
constexpr int kTileWidth = 640, kTileHeight = 360, kTiles = 9, kSourceFrames = 8;

// I420 frames of a moving colour gradient.
struct TSource {
  // Filling every plane up front keeps picture generation out of the measured time. Luma wraps at
  // 256: the last pixel of frame 7 is 639 + 359 + 112 = 1110, stored as 86.
  TSource() {
    for (int f = 0; f < kSourceFrames; ++f) {
      y[f].resize(kTileWidth * kTileHeight);
      // I420 halves the chroma in both directions: 320 x 180 = 57600 bytes, a quarter of the luma
      // plane.
      u[f].resize(kTileWidth * kTileHeight / 4);
      v[f].resize(kTileWidth * kTileHeight / 4);
      for (int r = 0; r < kTileHeight; ++r)
        for (int c = 0; c < kTileWidth; ++c) y[f][r * kTileWidth + c] = static_cast<uint8_t>(c + r + f * 16);
      for (size_t i = 0; i < u[f].size(); ++i) {
        // 320 is the chroma row length and must stay kTileWidth / 2. The last row of frame 7 gives
        // 179 + 56 = 235 without a wrap, while V at column 256 wraps round to 255.
        u[f][i] = static_cast<uint8_t>(i / 320 + f * 8);
        v[f][i] = static_cast<uint8_t>(255 - i % 320);
      }
    }
  }
  std::vector<uint8_t> y[kSourceFrames], u[kSourceFrames], v[kSourceFrames];
};

// Durations of the window's draw on the main thread.
struct TPaintTimer {
  Clock::time_point start;
  std::vector<double> durationsMs;
  // Keeps warm-up paints out of the durations. A plain bool is enough, because the main thread
  // sets it and also runs the draw handlers.
  bool recording = false;
};

// Builds the grid, lets it warm up, then reads the counters on both sides of a timed pump and
// prints the differences. The worker presents frames while this thread paints them.
void RunMode(bool ASharedMemory, pid_t AServer, int ASeconds, const TSource& ASource) {
  // The switch belongs to the class, not to a tile, so each run sets it anew before creating its
  // tiles.
  VideoSurface::setSharedMemoryAllowed(ASharedMemory);
  auto form = std::make_unique<Form>();
  form->setBounds(0, 0, 3 * kTileWidth, 3 * kTileHeight);
  std::vector<VideoSurface*> tiles;
  for (int i = 0; i < kTiles; ++i) {
    auto* tile = new VideoSurface(form.get());
    tile->setParent(form.get());
    // Column is i % 3 and row is i / 3: tile 5 lands at (1280, 360).
    tile->setBounds({static_cast<float>(i % 3 * kTileWidth), static_cast<float>(i / 3 * kTileHeight),
                     kTileWidth, kTileHeight});
    tiles.push_back(tile);
  }
  // Leaving here is simple because the worker has not started and no handler points at the timer
  // yet.
  if (!drv::ShowAndFocus(*form)) {
    std::fprintf(stderr, "the form did not show\n");
    return;
  }
  TPaintTimer timer;
  auto* window = static_cast<GtkWidget*>(form->gtkWindow());
  // A plain connection runs ahead of GTK's default draw handler and the g_signal_connect_after one
  // behind it, so the pair brackets the painting. Both return FALSE, since TRUE would end the
  // emission before the later handlers.
  const gulong before =
      g_signal_connect(window, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer ATimer) {
                         static_cast<TPaintTimer*>(ATimer)->start = Clock::now();
                         return FALSE;
                       }),
                       &timer);
  const gulong after = g_signal_connect_after(
      window, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer ATimer) {
        auto* t = static_cast<TPaintTimer*>(ATimer);
        if (t->recording)
          t->durationsMs.push_back(
              std::chrono::duration<double, std::milli>(Clock::now() - t->start).count());
        return FALSE;
      }),
      &timer);

  // The main thread writes these flags while the worker reads them, and produced goes the other
  // way, hence atomics.
  std::atomic<bool> stop{false}, measuring{false};
  std::atomic<uint64_t> produced{0};
  std::thread worker([&] {
    auto next = Clock::now();
    for (uint64_t n = 0; !stop; ++n) {
      const int f = static_cast<int>(n % kSourceFrames);
      for (VideoSurface* tile : tiles) {
        tile->presentI420(ASource.y[f].data(), kTileWidth, ASource.u[f].data(), kTileWidth / 2,
                          ASource.v[f].data(), kTileWidth / 2, kTileWidth, kTileHeight);
        // Counts tiles, not passes, to match the sum of shownFrames: 5 s at 30 passes a second
        // makes 5 x 30 x 9 = 1350.
        if (measuring) ++produced;
      }
      // The deadline advances from the previous deadline, not from the present time, so a slow
      // pass does not lower the average rate; late passes follow without sleeping until the
      // schedule is met.
      next += std::chrono::microseconds(33333);
      std::this_thread::sleep_until(next);
    }
  });
  drv::Pump(1000);  // warm-up
  uint64_t shownBefore = 0;
  // The tiles have been counting since the warm-up, so this baseline is subtracted later.
  for (VideoSurface* tile : tiles) shownBefore += tile->shownFrames();
  const double selfBefore = SelfCpuSeconds(), serverBefore = ProcessCpuSeconds(AServer);
  const auto start = Clock::now();
  timer.recording = true;
  measuring = true;
  drv::Pump(ASeconds * 1000);
  measuring = false;
  timer.recording = false;
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const double self = SelfCpuSeconds() - selfBefore, server = ProcessCpuSeconds(AServer) - serverBefore;
  uint64_t shown = 0;
  for (VideoSurface* tile : tiles) shown += tile->shownFrames();
  shown -= shownBefore;
  // The worker uses raw tile pointers, so it must be joined before the form that owns the tiles is
  // destroyed.
  stop = true;
  worker.join();
  // The handlers hold the address of the local timer and must not outlive it.
  g_signal_handler_disconnect(window, before);
  g_signal_handler_disconnect(window, after);
  // 100 % is one full core: 2 s of CPU in 5 s of wall time prints 40 %. The tiles are still alive
  // here, which the sharedMemory call needs.
  std::printf(
      "%-22s shown %5.1f %%  core: client %5.1f %% + X server %5.1f %% = %5.1f %%  paint p50 %5.2f ms  p95 "
      "%5.2f ms\n",
      ASharedMemory ? (tiles[0]->sharedMemory() ? "MIT-SHM pixmaps" : "MIT-SHM (refused)")
                    : "cairo image upload",
      produced ? 100.0 * static_cast<double>(shown) / static_cast<double>(produced.load()) : 0.0,
      100 * self / wall, 100 * server / wall, 100 * (self + server) / wall,
      Percentile(timer.durationsMs, 0.5), Percentile(timer.durationsMs, 0.95));
  form->hide();
  form.reset();
  drv::Pump(100);
}

}  // namespace q3x::ui::video_surface_bench

int main(int argc, char** argv) {
  using namespace q3x::ui::video_surface_bench;
  // Text that is not a number gives 0 from atoi, which is raised to 1, so the timed pump is never
  // empty.
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  setvbuf(stdout, nullptr, _IOLBF, 0);
  q3x::test::TChildProcess server;
  // The X server must run before StartApp, because GTK needs a display to open.
  if (!q3x::bench::StartOwnXvfb(server, "1920x1080x24")) return 1;
  q3x::FoundationInitialize(argc, argv);
  if (!drv::StartApp()) return 1;
  std::printf("9 tiles of %dx%d at 30 fps, %d s per mode\n", kTileWidth, kTileHeight, seconds);
  const TSource source;
  RunMode(true, server.Pid(), seconds, source);
  RunMode(false, server.Pid(), seconds, source);
  q3x::ui::App::shutdown();
  q3x::FoundationFinalize();
  return 0;
}
