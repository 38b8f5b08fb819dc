// Nine video renderers in a 1280x720 window on a private X server (a
// timing program, not a test: figures vary with the machine). One worker
// feeds each renderer a 640x360 RGB32 picture 30 times a second; every
// picture is flipped and scaled into its tile's buffer (about 426x240).
// Beside it, the same tiles fed through the tile's own presentBGRA (scaling
// without flip or bands), and libyuv's ARGBScale of the same pictures alone,
// without any window. Printed per mode: the share of pictures shown, the
// CPU share of one core of this process and of the X server, the main
// thread's window paint p50/p95, and the ratios to the tile's own path.
//
// Usage: vexlo_video_renderer_bench [seconds per mode, default 5]
#include <gtk/gtk.h>
#include <libyuv.h>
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

#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/impl/Q3XCrossVideoRendererImpl.h"
#include "Common/Q3XFoundation.h"
#include "Packages/MediaGraph/Q3XMediaSample.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Q3XBenchProcess.h"
#include "Support/Q3XChildProcess.h"

namespace q3x::video_renderer_bench {

namespace drv = ui::test;
using Clock = std::chrono::steady_clock;
using bench::Percentile;
using bench::ProcessCpuSeconds;
using bench::SelfCpuSeconds;

constexpr int kWidth = 640, kHeight = 360, kTiles = 9, kFrames = 8;
constexpr int kWindowWidth = 1280, kWindowHeight = 720;

// RGB32 pictures of a moving gradient, as samples.
std::vector<Ptr<IQ3XMediaSample>> Pictures() {
  std::vector<Ptr<IQ3XMediaSample>> pictures;
  for (int f = 0; f < kFrames; ++f) {
    auto s = TQ3XMediaSampleFactory().CreateMediaSample(kWidth * kHeight * 4, 0, 0, 1);
    uint8_t* p = s->Buffer();
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x, p += 4)
        p[0] = uint8_t(x + f * 16), p[1] = uint8_t(y * 2), p[2] = uint8_t(x + y), p[3] = 255;
    pictures.push_back(s);
  }
  return pictures;
}

struct TPaintTimer {
  Clock::time_point start;
  std::vector<double> durationsMs;
  bool recording = false;
};

struct TResult {
  double shownPercent = 0, clientCore = 0, serverCore = 0, p50 = 0, p95 = 0;
};

// ARenderers: through the renderers; otherwise through the tiles'
// presentBGRA.
TResult RunMode(bool ARenderers, pid_t AServer, int ASeconds,
                const std::vector<Ptr<IQ3XMediaSample>>& APictures) {
  auto form = std::make_unique<ui::Form>();
  form->setBounds(0, 0, kWindowWidth, kWindowHeight);
  std::vector<Ptr<TQ3XCrossVideoRenderer>> renderers;
  std::vector<ui::VideoSurface*> tiles;
  const float w = kWindowWidth / 3.f, h = kWindowHeight / 3.f;
  for (int i = 0; i < kTiles; ++i) {
    auto* cell = new ui::Layout(form.get());
    cell->setParent(form.get());
    cell->setBounds({i % 3 * w, float(i / 3) * h, w, h});
    if (ARenderers) {
      renderers.push_back(Make<TQ3XCrossVideoRenderer>());
      renderers.back()->SetParent(cell);
      renderers.back()->SetInputFrameSize(kWidth, kHeight, TQ3XColorFormat::RGB32);
      tiles.push_back(renderers.back()->Wrapper()->Image());
    } else {
      auto* tile = new ui::VideoSurface(form.get());
      tile->setParent(cell);
      tile->setAlign(ui::Align::Client);
      tiles.push_back(tile);
    }
  }
  TResult result;
  if (!drv::ShowAndFocus(*form)) {
    std::fprintf(stderr, "the form did not show\n");
    return result;
  }
  TPaintTimer timer;
  auto* window = static_cast<GtkWidget*>(form->gtkWindow());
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
  std::atomic<bool> stop{false}, measuring{false};
  std::atomic<uint64_t> produced{0};
  std::thread worker([&] {
    auto next = Clock::now();
    for (uint64_t n = 0; !stop; ++n) {
      const Ptr<IQ3XMediaSample>& picture = APictures[n % kFrames];
      for (int i = 0; i < kTiles; ++i) {
        if (ARenderers)
          renderers[i]->RenderFrame(picture);
        else
          tiles[i]->presentBGRA(picture->Buffer(), kWidth * 4, kWidth, kHeight);
        if (measuring) ++produced;
      }
      next += std::chrono::microseconds(33333);
      std::this_thread::sleep_until(next);
    }
  });
  drv::Pump(1000);  // warm-up
  uint64_t shownBefore = 0;
  for (auto* tile : tiles) shownBefore += tile->shownFrames();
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
  for (auto* tile : tiles) shown += tile->shownFrames();
  shown -= shownBefore;
  stop = true;
  worker.join();
  g_signal_handler_disconnect(window, before);
  g_signal_handler_disconnect(window, after);
  result.shownPercent = produced ? 100.0 * double(shown) / double(produced.load()) : 0;
  result.clientCore = 100 * self / wall;
  result.serverCore = 100 * server / wall;
  result.p50 = Percentile(timer.durationsMs, 0.5);
  result.p95 = Percentile(timer.durationsMs, 0.95);
  std::printf(
      "%-26s shown %5.1f %%  core: client %5.1f %% + X server %5.1f %%  paint p50 %5.2f ms  p95 %5.2f ms\n",
      ARenderers ? "renderers (flip, bands)" : "tiles' presentBGRA", result.shownPercent, result.clientCore,
      result.serverCore, result.p50, result.p95);
  renderers.clear();
  form->hide();
  form.reset();
  drv::Pump(100);
  return result;
}

// The scaling alone, as many pictures as the modes above produce in a
// second: the share of one core it takes.
double ScaleAloneCore(const std::vector<Ptr<IQ3XMediaSample>>& APictures) {
  const int dw = kWindowWidth / 3, dh = kWindowHeight / 3;
  std::vector<uint8_t> out(size_t(dw) * dh * 4);
  const int count = kTiles * 30 * 3;
  const auto start = Clock::now();
  const double cpuBefore = SelfCpuSeconds();
  for (int n = 0; n < count; ++n)
    libyuv::ARGBScale(APictures[n % kFrames]->Buffer(), kWidth * 4, kWidth, kHeight, out.data(), dw * 4, dw,
                      dh, libyuv::kFilterBilinear);
  const double cpu = SelfCpuSeconds() - cpuBefore;
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("%-26s %d pictures in %.1f ms (%.3f ms each): %5.1f %% of a core at 9 x 30 fps\n",
              "libyuv ARGBScale alone", count, wall * 1000, wall * 1000 / count, 100 * cpu / 3);
  return 100 * cpu / 3;
}

}  // namespace q3x::video_renderer_bench

int main(int argc, char** argv) {
  using namespace q3x::video_renderer_bench;
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  setvbuf(stdout, nullptr, _IOLBF, 0);
  q3x::test::TChildProcess server;
  if (!q3x::bench::StartOwnXvfb(server, "1920x1080x24")) return 1;
  q3x::FoundationInitialize(argc, argv);
  if (!drv::StartApp()) return 1;
  std::printf("9 tiles in a %dx%d window, %dx%d RGB32 pictures at 30 fps, %d s per mode\n", kWindowWidth,
              kWindowHeight, kWidth, kHeight, seconds);
  const auto pictures = Pictures();
  const TResult renderers = RunMode(true, server.Pid(), seconds, pictures);
  const TResult tiles = RunMode(false, server.Pid(), seconds, pictures);
  const double scale = ScaleAloneCore(pictures);
  if (tiles.clientCore > 0 && tiles.p50 > 0)
    std::printf(
        "ratios: renderers / presentBGRA: client core %.2f, paint p50 %.2f, p95 %.2f; "
        "renderers client core / ARGBScale alone %.2f\n",
        renderers.clientCore / tiles.clientCore, renderers.p50 / tiles.p50,
        tiles.p95 > 0 ? renderers.p95 / tiles.p95 : 0.0, scale > 0 ? renderers.clientCore / scale : 0.0);
  q3x::ui::App::shutdown();
  q3x::FoundationFinalize();
  return 0;
}
