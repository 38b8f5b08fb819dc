// The main window's video-bus tick in a meeting, on a private Xvfb: the
// stage of a meeting of four (a dark background and a 2 x 2 grid of video
// tiles, each with its name bar, each given a new picture before every
// tick as decoding tiles are), beside the same window with the stage and
// no tile. 1500 x 795, the window's default size. Prints the median and the
// 95th percentile of each tick in milliseconds.
#include <unistd.h>

#include <algorithm>
#include <array>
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

namespace q3x::meeting_bus_tick_bench {

namespace drv = ui::test;
using TClock = std::chrono::steady_clock;

constexpr int kRounds = 200;
constexpr int kWidth = 1500, kHeight = 795;
// What a tile of a meeting of four receives (the middle layer of the
// camera's picture).
constexpr int kTileWidth = 640, kTileHeight = 360;

double MeetingTickPercentile(std::vector<double> AValues, double AP) {
  std::sort(AValues.begin(), AValues.end());
  return AValues[static_cast<size_t>(AP * (AValues.size() - 1))];
}

// The stage: a background; with ATiles, a 2 x 2 grid of tiles.
std::vector<ui::VideoSurface*> BuildMeetingStage(TQ3XClientWindowedFmxStageViewer& AWindow, bool ATiles) {
  auto* stage = new ui::Rectangle(&AWindow);
  stage->setParent(AWindow.FMXSceneContainer);
  stage->setAlign(ui::Align::Client);
  stage->setFillColor(0xFF1E2433);
  std::vector<ui::VideoSurface*> tiles;
  if (!ATiles) return tiles;
  const float w = (kWidth - 24) / 2.f, h = (kHeight - 24) / 2.f;
  for (int i = 0; i < 4; ++i) {
    const float x = 8 + (i % 2) * (w + 8), y = 8 + (i / 2) * (h + 8);
    auto* video = new ui::VideoSurface(&AWindow);
    video->setParent(stage);
    video->setBounds({x, y, w, h});
    auto* name = new ui::Label(&AWindow);
    name->setParent(stage);
    name->setText("Participant " + std::to_string(i + 1));
    name->setBounds({x, y + h - 22, w, 22});
    tiles.push_back(video);
  }
  return tiles;
}

// A moving pattern: each round shifts it.
void PresentRound(const std::vector<ui::VideoSurface*>& ATiles, std::vector<uint8_t>& APicture, int ARound) {
  if (ATiles.empty()) return;
  for (size_t i = 0; i < APicture.size(); i += 4) {
    const uint32_t c = 0xFF000000u | static_cast<uint32_t>((i + size_t(ARound) * 64) * 2654435761u >> 8);
    std::memcpy(&APicture[i], &c, 4);
  }
  // The tiles are given their pictures off the main thread, as the
  // decoders' renderers do.
  std::thread([&] {
    for (ui::VideoSurface* tile : ATiles)
      tile->presentBGRA(APicture.data(), kTileWidth * 4, kTileWidth, kTileHeight);
  }).join();
}

void MeetingTick(bool ATiles) {
  Ptr<TQ3XClientWindowedFmxStageViewer> window = bench::BusWindow("meeting-", kWidth, kHeight);
  if (!window) return;
  const std::vector<ui::VideoSurface*> tiles = BuildMeetingStage(*window, ATiles);
  if (!drv::ShowAndFocus(*window)) {
    std::printf("the window did not show\n");
    return;
  }
  std::vector<uint8_t> picture(size_t(kTileWidth) * kTileHeight * 4);
  drv::Pump(300);
  // The tick's work: the tree drawn into the picture and written into the
  // bus; the new pictures land on the tiles before it.
  std::vector<double> ticks;
  for (int i = 0; i < kRounds; ++i) {
    PresentRound(tiles, picture, i);
    drv::Pump(1);
    window->CadencerEvent();
    const auto t0 = TClock::now();
    window->WriteBusFrame();
    ticks.push_back(std::chrono::duration<double, std::milli>(TClock::now() - t0).count());
  }
  std::printf("%d x %d, %zu tiles: tick p50 %.2f ms, p95 %.2f ms (%llu frames written)\n", kWidth, kHeight,
              tiles.size(), MeetingTickPercentile(ticks, 0.5), MeetingTickPercentile(ticks, 0.95),
              static_cast<unsigned long long>(window->BusFramesWritten()));
  window->Finalize();
  window.reset();
  drv::Pump(50);
}

}  // namespace q3x::meeting_bus_tick_bench

int main(int argc, char** argv) {
  return q3x::bench::RunOnPrivateDisplay(argc, argv, [] {
    q3x::meeting_bus_tick_bench::MeetingTick(false);
    q3x::meeting_bus_tick_bench::MeetingTick(true);
  });
}
