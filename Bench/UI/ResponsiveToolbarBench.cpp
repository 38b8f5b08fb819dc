// The meeting toolbar on a private Xvfb: one layout of the responsive
// toolbar per resize (23 captioned buttons measured with Pango, laid out,
// moved between the bar and the sub-menu and restyled as the width goes
// from 1600 to 500 and back), beside a bare Pango measurement of the same
// 23 captions, the part of the layout no toolbar can skip.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/InMeeting/impl/Q3XResponsiveToolbarImpl.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIStyledButton.h"
#include "Packages/UI/Q3XUITextLayout.h"
#include "Q3XBenchSession.h"
#include "UI/Q3XWindowedFmxStageViewer.h"

namespace q3x::toolbar_bench {

constexpr int kButtons = 23;
constexpr float kWidths[] = {1600, 1200, 900, 700, 500, 700, 900, 1200};

std::string Caption(int AIndex) { return "Button caption " + std::to_string(AIndex); }

struct TToolbarOnScreen {
  TToolbarOnScreen() {
    Window = Ptr<TQ3XWindowedFmxStageViewer>(
        TInterfacedForm::Create<TQ3XWindowedFmxStageViewer>(1.f, 1.f, "bench"));
    Window->setBounds(0, 0, 1600, 400);
    Main = new ui::Layout(Window.get());
    Main->setParent(Window->GetFmxRoot());
    Main->setAlign(ui::Align::Client);
    Panel = new ui::Panel(Window.get());
    Panel->setParent(Main);
    Panel->setHeight(80);
    Panel->setPadding({64, 8, 16, 8});
    Toolbar = Make<TQ3XResponsiveToolbar>(Panel, Main, ui::Align::MostTop);
    // The panel follows the bench's widths, not the window's.
    Panel->setAlign(ui::Align::None);
    Panel->onResize = nullptr;
    const TQ3XSqueezableType types[] = {stNever, stOnDemand, stOnDemand, stAlways};
    for (int i = 0; i < kButtons; ++i) {
      auto* b = new ui::StyledButton(Window.get());
      b->setParent(Panel);
      b->setSize({64, 64});
      b->setStyleLookup("chat_buttonstyle");
      b->setText(Caption(i));
      b->onClick = [](ui::Control*) {};
      Toolbar->AddButton(b, types[i % 4], i % 3 == 0 ? ui::Align::Left : ui::Align::Right,
                         "min_chat_buttonstyle", "", "");
    }
    Window->show();
    ui::App::processMessages();
  }
  ~TToolbarOnScreen() {
    Toolbar.reset();
    Window->Finalize();
    Window.reset();
  }
  Ptr<TQ3XWindowedFmxStageViewer> Window;
  ui::Layout* Main = nullptr;
  ui::Panel* Panel = nullptr;
  Ptr<TQ3XResponsiveToolbar> Toolbar;
};

void BM_ResponsiveToolbarLayoutPerResize(benchmark::State& state) {
  TToolbarOnScreen screen;
  size_t step = 0;
  for (auto _ : state) {
    screen.Panel->setSize({kWidths[step++ % std::size(kWidths)], 80});
    screen.Toolbar->LayoutElements();
  }
  state.counters["buttons"] = kButtons;
}
BENCHMARK(BM_ResponsiveToolbarLayoutPerResize)->Unit(benchmark::kMicrosecond);

void BM_PangoMeasureOfTheCaptions(benchmark::State& state) {
  std::vector<std::string> captions;
  for (int i = 0; i < kButtons; ++i) captions.push_back(Caption(i));
  for (auto _ : state) {
    float total = 0;
    for (const std::string& c : captions) {
      ui::TextLayout layout;
      layout.setText(c);
      total += layout.textWidth();
    }
    benchmark::DoNotOptimize(total);
  }
  state.counters["buttons"] = kButtons;
}
BENCHMARK(BM_PangoMeasureOfTheCaptions)->Unit(benchmark::kMicrosecond);

}  // namespace q3x::toolbar_bench

int main(int argc, char** argv) {
  using namespace q3x;
  return bench::RunOnOwnXvfb(argc, argv, "1920x1080x24", [] {
    bench::RunBenchmarks();
    return 0;
  });
}
