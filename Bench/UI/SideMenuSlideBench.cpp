// The side menu's slide on a private Xvfb, one frame at a time on the
// animation clock stepped by hand: the menu manager moves the 420-wide menu
// panel and gives the main panel way (the panels realigned in the window
// as they move), beside a bare setBounds of the same two panels to the
// same places, the part of a frame no slide can skip.
#include <benchmark/benchmark.h>

#include <memory>

#include "Client/Src/UI/Scene/Main/Impl/Q3XMainMenuManagerImpl.h"
#include "Packages/UI/Q3XUIAnimation.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/Utils/Q3XObserversNotifierWeakImpl.h"
#include "Q3XBenchSession.h"
#include "UI/Q3XWindowedFmxStageViewer.h"

namespace q3x::side_menu_bench {

constexpr float kWidth = 1600, kMenuWidth = 420;
// A frame of a 60 Hz screen.
constexpr double kFrame = 1.0 / 60;

struct TPanelsOnScreen {
  explicit TPanelsOnScreen(ui::Align AAlign) {
    Window = Ptr<TQ3XWindowedFmxStageViewer>(
        TInterfacedForm::Create<TQ3XWindowedFmxStageViewer>(1.f, 1.f, "bench"));
    Window->setBounds(0, 0, static_cast<int>(kWidth), 700);
    Parent = new ui::Layout(Window.get());
    Parent->setParent(Window->GetFmxRoot());
    Parent->setAlign(ui::Align::Client);
    Main = new ui::Panel(Window.get());
    Main->setParent(Parent);
    Main->setAlign(ui::Align::Client);
    Main->setStyleName("main_background_rect_style");
    Menu = new ui::Panel(Window.get());
    Menu->setParent(Parent);
    Menu->setWidth(kMenuWidth);
    Menu->setAlign(AAlign);
    Menu->setStyleName("InMeetingScenePanel");
    Manager = Make<TQ3XMainMenuManager>(MakeAs<IQ3XObserversNotifier, TQ3XObserversNotifierWeak>(), AAlign);
    Manager->SetPanels(Main, Menu);
    Window->show();
    ui::App::processMessages();
  }
  ~TPanelsOnScreen() {
    Manager.reset();
    Window->Finalize();
    Window.reset();
  }
  Ptr<TQ3XWindowedFmxStageViewer> Window;
  ui::Layout* Parent = nullptr;
  ui::Panel* Main = nullptr;
  ui::Panel* Menu = nullptr;
  Ptr<TQ3XMainMenuManager> Manager;
};

// One frame of the slide: the clock steps the running animation, whose
// progress handler places the main panel. The menu opens and closes in
// turn, so every frame is one of a slide.
void BM_SideMenuSlideFrame(benchmark::State& state) {
  ui::AnimationClock::instance().setManual(true);
  {
    TPanelsOnScreen screen(state.range(0) ? ui::Align::Right : ui::Align::Left);
    for (auto _ : state) {
      const TQ3XMainMenuState s = screen.Manager->GetMenuState();
      if (s == TQ3XMainMenuState::mClose) screen.Manager->Show();
      if (s == TQ3XMainMenuState::mOpen) screen.Manager->Hide();
      ui::AnimationClock::instance().advance(kFrame);
    }
  }
  ui::AnimationClock::instance().setManual(false);
  state.SetLabel(state.range(0) ? "right menu" : "left menu");
}
BENCHMARK(BM_SideMenuSlideFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same two panels moved to the places of a frame by hand.
void BM_BareSetBoundsOfThePanels(benchmark::State& state) {
  TPanelsOnScreen screen(ui::Align::Right);
  screen.Main->setAlign(ui::Align::None);
  screen.Menu->setAlign(ui::Align::None);
  screen.Menu->setVisible(true);
  const int frames = static_cast<int>(0.2 / kFrame);
  int step = 0;
  for (auto _ : state) {
    const float t = static_cast<float>(step++ % frames) / frames;
    const float x = kWidth - kMenuWidth * t;
    screen.Menu->setBounds({x, 0, kMenuWidth, 700});
    screen.Main->setBounds({0, 0, x, 700});
  }
}
BENCHMARK(BM_BareSetBoundsOfThePanels)->Unit(benchmark::kMicrosecond);

}  // namespace q3x::side_menu_bench

int main(int argc, char** argv) {
  using namespace q3x;
  return bench::RunOnOwnXvfb(argc, argv, "1920x1080x24", [] {
    bench::RunBenchmarks();
    return 0;
  });
}
