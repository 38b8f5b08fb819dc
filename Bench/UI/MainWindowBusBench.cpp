// The main window's video-bus tick on a private Xvfb: the whole control
// tree (panel, labels, buttons, an edit field and a video tile) drawn into
// the window's picture and written into the bus, at 1500 x 795 and
// 1920 x 1080, beside a bare cairo_paint of an image of the same size.
// Prints the median and the 95th percentile of each in milliseconds.
#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "BusTickBenchMain.h"
#include "Client/Src/impl/Q3XClientWindowedFmxStageViewer.h"
#include "Common/Q3XFoundation.h"
#include "Gateway/Q3XVideoBus.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIVideoSurface.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Support/Q3XChildProcess.h"
#include "Support/Q3XLeakSuppressions.h"

namespace q3x::main_window_bench {

namespace drv = ui::test;
using TClock = std::chrono::steady_clock;

constexpr int kRounds = 200;

double Percentile(std::vector<double> AValues, double AP) {
  std::sort(AValues.begin(), AValues.end());
  return AValues[static_cast<size_t>(AP * (AValues.size() - 1))];
}

double Ms(TClock::time_point AFrom, TClock::time_point ATo) {
  return std::chrono::duration<double, std::milli>(ATo - AFrom).count();
}

// What a signed-in window holds: a background, rows of labels and buttons,
// an edit field and a video tile showing a pattern.
void BuildScene(TQ3XClientWindowedFmxStageViewer& AWindow) {
  auto* background = new ui::Rectangle(&AWindow);
  background->setParent(AWindow.FMXSceneContainer);
  background->setAlign(ui::Align::Client);
  background->setFillColor(0xFFF4F4F8);
  for (int i = 0; i < 30; ++i) {
    auto* label = new ui::Label(&AWindow);
    label->setParent(background);
    label->setText("Meeting " + std::to_string(i) + " - weekly review of the roadmap");
    label->setBounds({20, 20.f + i * 24, 420, 22});
    auto* button = new ui::Button(&AWindow);
    button->setParent(background);
    button->setText("Join");
    button->setBounds({450, 20.f + i * 24, 80, 22});
  }
  auto* edit = new ui::Edit(&AWindow);
  edit->setParent(background);
  edit->setBounds({560, 20, 300, 30});
  auto* video = new ui::VideoSurface(&AWindow);
  video->setParent(background);
  video->setBounds({560, 70, 640, 360});
  std::vector<uint8_t> pattern(640 * 360 * 4);
  for (size_t i = 0; i < pattern.size(); i += 4) {
    const uint32_t c = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    std::memcpy(&pattern[i], &c, 4);
  }
  std::thread([&] { video->presentBGRA(pattern.data(), 640 * 4, 640, 360); }).join();
}

void TickBench(int AWidth, int AHeight) {
  Ptr<TQ3XClientWindowedFmxStageViewer> window = bench::BusWindow("", AWidth, AHeight);
  if (!window) return;
  BuildScene(*window);
  if (!drv::ShowAndFocus(*window)) {
    std::printf("the window did not show\n");
    return;
  }
  drv::Pump(300);
  // The tick's work: the tree drawn into the picture and written into the
  // bus (the window's frame cycle left out, it is the same for every tick).
  std::vector<double> ticks, paints;
  for (int i = 0; i < kRounds; ++i) {
    window->CadencerEvent();
    const auto t0 = TClock::now();
    window->WriteBusFrame();
    ticks.push_back(Ms(t0, TClock::now()));
    drv::Pump(1);
  }
  const uint64_t written = window->BusFramesWritten();
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, AWidth, AHeight);
  for (int i = 0; i < kRounds; ++i) {
    const auto t0 = TClock::now();
    cairo_t* cr = cairo_create(image);
    cairo_set_source_rgb(cr, 0.2, 0.4, 0.6);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(image);
    paints.push_back(Ms(t0, TClock::now()));
  }
  cairo_surface_destroy(image);
  std::printf(
      "%d x %d: tick p50 %.2f ms, p95 %.2f ms (%llu frames written); bare cairo_paint p50 %.2f ms, "
      "p95 %.2f ms\n",
      AWidth, AHeight, Percentile(ticks, 0.5), Percentile(ticks, 0.95),
      static_cast<unsigned long long>(written), Percentile(paints, 0.5), Percentile(paints, 0.95));
  window->Finalize();
  window.reset();
  drv::Pump(50);
}

}  // namespace q3x::main_window_bench

int main(int argc, char** argv) {
  return q3x::bench::RunOnPrivateDisplay(argc, argv, [] {
    q3x::main_window_bench::TickBench(1500, 795);
    q3x::main_window_bench::TickBench(1920, 1080);
  });
}
