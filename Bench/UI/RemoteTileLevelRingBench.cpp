// Remote participant tiles on a private Xvfb: one second of voice traffic
// at 50 audio-info messages a second for each of 25 speaking tiles (each
// message moves the tile's level ring, and the frame is handed to GTK
// every 20 ms); beside it the same 25 tiles as bare cairo fills, repainted
// as often.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/AudioVideoClient/Impl/Q3XAudioVideoClientViewImpl.h"
#include "Packages/UI/Q3XUIAnimation.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Q3XBenchSession.h"

namespace q3x::remote_tile_bench {

constexpr int kTiles = 25;
constexpr int kMessagesPerSecond = 50;

class TColors final : public TInterfacedObject, public IQ3XBubbleGroupColors {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBubbleGroupColors)
  void UpdateGroupsId(const IQ3XGroupIds&) override {}
  std::string GetGroupColor(int32_t) override { return "#808080"; }
};

// A tile that fills itself with one colour.
class TBareFill final : public ui::DrawnControl {
 public:
  explicit TBareFill(ui::Object* AOwner) : ui::DrawnControl(AOwner) {}
  double Shade = 0;

 protected:
  void paint(void* ACairo, float AWidth, float AHeight) override {
    auto* cr = static_cast<cairo_t*>(ACairo);
    cairo_rectangle(cr, 0, 0, AWidth, AHeight);
    cairo_set_source_rgb(cr, Shade, 0.4, 0.5);
    cairo_fill(cr);
  }
};

ui::RectF Cell(int AIndex) { return {320.f * (AIndex % 5), 180.f * (AIndex / 5), 320, 180}; }

// One round of messages every 20 ms: levels that keep changing.
int32_t Level(int ARound, int ATile) { return (ARound * 7 + ATile * 13) % 101; }

void BM_RemoteTileLevelRing(benchmark::State& state) {
  ui::Form form;
  form.setBounds(0, 0, 1600, 900);
  std::vector<Ptr<TQ3XAudioVideoClientView>> tiles;
  for (int i = 0; i < kTiles; ++i) {
    Ptr<TQ3XAudioVideoClientView> v(
        TInterfacedFrame::Create<TQ3XAudioVideoClientView>(MakeAs<IQ3XBubbleGroupColors, TColors>(), false));
    // The tile fills its cell, as it fills its place on the stage (the
    // scene's rectangle is aligned to its client area).
    auto* cell = new ui::Layout(&form);
    cell->setParent(&form);
    cell->setBounds(Cell(i));
    v->GetFmxScene()->setParent(cell);
    v->SetState(ssAudioSendOnly);
    v->SetNickname("Speaker " + std::to_string(i));
    tiles.push_back(v);
  }
  form.show();
  ui::App::processMessages();
  for (auto _ : state) {
    for (int round = 0; round < kMessagesPerSecond; ++round) {
      for (int i = 0; i < kTiles; ++i) tiles[i]->UpdateAudioInfo(true, Level(round, i));
      ui::AnimationClock::instance().advance(0.02);
      ui::App::processMessages();
    }
  }
  state.counters["messages"] = benchmark::Counter(double(kTiles * kMessagesPerSecond) * state.iterations());
  for (const auto& v : tiles) v->GetFmxScene()->setParent(v.get());
  ui::AnimationClock::instance().stopAll();
}
BENCHMARK(BM_RemoteTileLevelRing)->Unit(benchmark::kMillisecond);

void BM_BareCairoFill(benchmark::State& state) {
  ui::Form form;
  form.setBounds(0, 0, 1600, 900);
  std::vector<TBareFill*> tiles;
  for (int i = 0; i < kTiles; ++i) {
    auto* t = new TBareFill(&form);
    t->setParent(&form);
    t->setBounds(Cell(i));
    tiles.push_back(t);
  }
  form.show();
  ui::App::processMessages();
  for (auto _ : state) {
    for (int round = 0; round < kMessagesPerSecond; ++round) {
      for (int i = 0; i < kTiles; ++i) {
        tiles[i]->Shade = Level(round, i) / 100.0;
        tiles[i]->repaint();
      }
      ui::AnimationClock::instance().advance(0.02);
      ui::App::processMessages();
    }
  }
  state.counters["messages"] = benchmark::Counter(double(kTiles * kMessagesPerSecond) * state.iterations());
}
BENCHMARK(BM_BareCairoFill)->Unit(benchmark::kMillisecond);

}  // namespace q3x::remote_tile_bench

int main(int argc, char** argv) {
  using namespace q3x;
  return bench::RunOnOwnXvfb(argc, argv, "1920x1080x24", [] {
    ui::AnimationClock::instance().setManual(true);
    bench::RunBenchmarks();
    ui::AnimationClock::instance().setManual(false);
    return 0;
  });
}
