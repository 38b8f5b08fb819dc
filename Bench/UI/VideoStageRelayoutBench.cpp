// The video stage on a private Xvfb: one relayout of 25 tiles dealt over
// two stage views (the podium moved on by the carousel, so every tile gets
// a new rectangle) with its 0.5 s of animation played as 30 frames, each
// frame handed to GTK; beside it the same 25 controls placed by setBounds
// on every frame along the same straight lines, with the same hand-over.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Packages/UI/Q3XUIAnimation.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/VideoStage/StageDoubles.h"
#include "Packages/UI/impl/MetaLayoutManagerImpl.h"
#include "Packages/UI/impl/Q3XBrivelStageControllerImpl.h"
#include "Packages/UI/impl/Q3XBrivelStageViewImpl.h"
#include "Packages/UI/impl/Q3XStandardBrivelPartitionerImpl.h"
#include "Q3XBenchSession.h"
#include "UI/Q3XFMXSubStageView.h"
#include "UI/Q3XFMXUtils.h"

namespace q3x::video_stage_bench {

using namespace q3x::test;

constexpr int kTiles = 25;
constexpr int kFrames = 30;  // 0.5 s at 60 frames a second

// Plays every move at once through the full utilities: no meeting
// connection to wait for.
class TDirectFMXUtils : public TQ3XFMXUtils {
 public:
  void Q3XAnimateFloatWhenConnected(ui::Object* Target, const std::string& APropertyName, float NewValue,
                                    float Duration, ui::AnimationType AType, ui::Interpolation AInterpolation,
                                    bool AIsLooping) override {
    Q3XAnimateFloat(Target, APropertyName, NewValue, Duration, AType, AInterpolation, AIsLooping);
  }
};

class TTileView : public TRecordingSubStageView {
 public:
  TTileView() : Root(std::make_unique<ui::Rectangle>()) { Root->setBounds({0, 0, 320, 240}); }
  ui::Control* GetFmxRoot() override { return Root.get(); }
  std::unique_ptr<ui::Rectangle> Root;
};

// A form with two areas side by side, each a stage view of 800 x 900.
struct TStageOnScreen {
  TStageOnScreen() {
    Form->setBounds(0, 0, 1600, 900);
    Factory->MakeView = [this](const std::string&) {
      auto v = Make<TTileView>();
      Views.push_back(v);
      return Ptr<TRecordingSubStageView>(v);
    };
    Stage = Make<TQ3XBrivelStageController>(Ptr<IQ3XFMXSubStageFactory>(Factory), NewStageList(),
                                            MakeAs<IQ3XBrivelStageViewList, TQ3XBrivelStageViewList>(false),
                                            MakeAs<IQ3XBrivelPartitioner, TQ3XStandardBrivelPartitioner>());
    const TQ3XBrivelKindOfView kinds[] = {TQ3XBrivelKindOfView::Main, TQ3XBrivelKindOfView::OtherMonitor};
    for (int i = 0; i < 2; ++i) {
      auto* area = new ui::Layout(Form.get());
      area->setParent(Form.get());
      area->setBounds({800.f * i, 0, 800, 900});
      Stage->AddView(MakeAs<IQ3XBrivelStageView, TQ3XBrivelStageView>(
          MakeAs<IQ3XStageView, TQ3XFMXSubStageView>(area), NewStageList(),
          MakeAs<IBrivelLayoutManager, TMetaLayoutManagerImpl>(), kinds[i]));
    }
    for (int i = 0; i < kTiles; ++i) Stage->PushScene("tile", ModelNamed("tile" + std::to_string(i)), false);
    Form->show();
    Settle();
  }
  ~TStageOnScreen() {
    Stage->Finalize();
    Stage.reset();
    Views.clear();
    ui::AnimationClock::instance().stopAll();
  }
  static void Frame() {
    ui::AnimationClock::instance().advance(0.5 / kFrames);
    ui::App::processMessages();
  }
  static void Settle() {
    for (int f = 0; f <= kFrames; ++f) Frame();
  }

  std::unique_ptr<ui::Form> Form = std::make_unique<ui::Form>();
  Ptr<TRecordingSubStageFactory> Factory = Make<TRecordingSubStageFactory>();
  Ptr<TQ3XBrivelStageController> Stage;
  std::vector<Ptr<TTileView>> Views;
};

void BM_VideoStageRelayoutAnimated(benchmark::State& state) {
  TStageOnScreen screen;
  for (auto _ : state) {
    screen.Stage->CarouselNext();  // one relayout: clear, deal, lay out, animate
    for (int f = 0; f < kFrames; ++f) TStageOnScreen::Frame();
    TStageOnScreen::Frame();  // the animations' last step
  }
  state.counters["tiles"] = kTiles;
  state.counters["frames"] = kFrames;
}
BENCHMARK(BM_VideoStageRelayoutAnimated)->Unit(benchmark::kMillisecond);

void BM_SetBoundsPerFrame(benchmark::State& state) {
  TStageOnScreen screen;
  // Two arrangements to go between: where the stage put the tiles now and
  // after one more podium step.
  std::vector<ui::RectF> from, to;
  for (const auto& v : screen.Views) from.push_back(v->Root->boundsRect());
  screen.Stage->CarouselNext();
  TStageOnScreen::Settle();
  for (const auto& v : screen.Views) to.push_back(v->Root->boundsRect());
  bool forth = true;
  for (auto _ : state) {
    const auto& a = forth ? to : from;
    const auto& b = forth ? from : to;
    for (int f = 1; f <= kFrames; ++f) {
      const float t = static_cast<float>(f) / kFrames;
      for (size_t i = 0; i < screen.Views.size(); ++i)
        screen.Views[i]->Root->setBounds({a[i].x + (b[i].x - a[i].x) * t, a[i].y + (b[i].y - a[i].y) * t,
                                          a[i].width + (b[i].width - a[i].width) * t,
                                          a[i].height + (b[i].height - a[i].height) * t});
      ui::AnimationClock::instance().advance(0.5 / kFrames);
      ui::App::processMessages();
    }
    forth = !forth;
  }
  state.counters["tiles"] = kTiles;
  state.counters["frames"] = kFrames;
}
BENCHMARK(BM_SetBoundsPerFrame)->Unit(benchmark::kMillisecond);

}  // namespace q3x::video_stage_bench

int main(int argc, char** argv) {
  using namespace q3x;
  return bench::RunOnOwnXvfb(argc, argv, "1920x1080x24", [] {
    Ptr<IQ3XFMXUtils> old = FMXUtils();
    SetFMXUtils(Make<video_stage_bench::TDirectFMXUtils>());
    ui::AnimationClock::instance().setManual(true);
    bench::RunBenchmarks();
    ui::AnimationClock::instance().setManual(false);
    SetFMXUtils(old);
    return 0;
  });
}
