// The multi-screen control scene on a private Xvfb of 2560 x 1440: the
// screenshot of a 1920 x 1080 window into an image surface (what every
// second refresh costs per mirrored window), and one refresh pass of the
// scene without screenshots (the window repainted and its changed video
// pictures), beside a bare cairo blit of a 1920 x 1080 image surface into
// another, the least a picture of that size costs.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>
#include <utility>

#include "Client/Src/UI/Scene/MultiScreenControl/impl/Q3XMultiScreenControlFactoryImpl.h"
#include "Client/Src/UI/Scene/MultiScreenControl/impl/Q3XMultiScreenControlViewImpl.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/VideoStage/StageDoubles.h"
#include "Packages/UI/impl/MetaLayoutManagerImpl.h"
#include "Packages/UI/impl/Q3XBrivelStageControllerImpl.h"
#include "Packages/UI/impl/Q3XBrivelStageViewImpl.h"
#include "Packages/UI/impl/Q3XStandardBrivelPartitionerImpl.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "Q3XBenchSession.h"
#include "Support/Q3XTestStageController.h"
#include "UI/Q3XFMXSubStageView.h"
#include "UI/Q3XStylesHelper.h"

namespace q3x::multi_screen_bench {

// A 1920 x 1080 window of another monitor with a few controls, shown.
struct TMirroredWindow {
  // Builds the form with its controls and returns with it shown, so the loops that follow work on
  // a window already on screen.
  TMirroredWindow() {
    Form = std::make_unique<ui::Form>();
    Form->setBounds(0, 0, 1920, 1080);
    Form->setFillColor(0xFF203040);
    // Area and the buttons are raw pointers created with the form as their owner, and nothing here
    // deletes them; they must not be used once Form is gone.
    Area = new ui::Layout(Form.get());
    Area->setParent(Form.get());
    Area->setBounds({0, 0, 1920, 1080});
    for (int i = 0; i < 12; ++i) {
      auto* button = new ui::Button(Form.get());
      button->setParent(Area);
      button->setText("Button " + std::to_string(i));
      // Twelve buttons in one row, 10 px apart: button 0 starts at x = 40, button 11 at 40 + 150 *
      // 11 = 1690 and ends at 1830, inside the 1920 px form.
      button->setBounds({40.f + 150 * i, 900, 140, 60});
    }
    Form->show();
    // Twenty rounds of the message loop let the showing and first painting be handled before the
    // caller starts timing.
    for (int i = 0; i < 20; ++i) ui::App::processMessages();
  }
  std::unique_ptr<ui::Form> Form;
  ui::Layout* Area;
};

void BM_WindowScreenshot(benchmark::State& state) {
  TMirroredWindow window;
  ui::Bitmap shot;
  for (auto _ : state) {
    window.Form->screenshot(shot);
    // Handing over the pixel pointer keeps the compiler from treating the screenshot as an unused
    // result.
    benchmark::DoNotOptimize(shot.pixels.data());
  }
}
BENCHMARK(BM_WindowScreenshot)->Unit(benchmark::kMillisecond);

void BM_RefreshPassWithoutScreenshots(benchmark::State& state) {
  TMirroredWindow window;
  // The stage starts with empty lists and a recording sub-stage factory; its one view, added
  // below, is the mirrored window's Area.
  auto stage = Make<TQ3XBrivelStageController>(
      Ptr<IQ3XFMXSubStageFactory>(Make<test::TRecordingSubStageFactory>()),
      MakeAs<IQ3XBrivelStageList, TQ3XBrivelStageList>(MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>()),
      MakeAs<IQ3XBrivelStageViewList, TQ3XBrivelStageViewList>(false),
      MakeAs<IQ3XBrivelPartitioner, TQ3XStandardBrivelPartitioner>());
  stage->AddView(MakeAs<IQ3XBrivelStageView, TQ3XBrivelStageView>(
      MakeAs<IQ3XStageView, TQ3XFMXSubStageView>(window.Area),
      MakeAs<IQ3XBrivelStageList, TQ3XBrivelStageList>(MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>()),
      MakeAs<IBrivelLayoutManager, TMetaLayoutManagerImpl>(), TQ3XBrivelKindOfView::OtherMonitor));
  auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  // The scene gets its stage through this model entry, so the entry is added before CreateScene
  // receives the model.
  model->AddSceneModel(kBrivelStageControllerModel, IInterfacePtr(Ptr<IQ3XBrivelStageController>(stage)));
  const Ptr<IQ3XSceneController> scene = Make<TQ3XMultiScreenControlFactory>(5000)->CreateScene(
      IInterfacePtr(model), Ptr<IQ3XStageController>(Make<test::TTestStageController>()));
  // Refresh is called on the concrete view class, hence the cast; the raw pointer is used only
  // until the scene is finalized below.
  auto* view =
      dynamic_cast<TQ3XMultiScreenControlView*>(Query<IQ3XFmxSceneView>(scene->GetSceneView()).get());
  scene->Activate();
  for (auto _ : state) {
    view->Refresh(false);
    // Pumping inside the timed loop charges the repaint that a refresh queues to the same
    // iteration.
    ui::App::processMessages();
  }
  // The scene goes first, then the stage it was given. The window, declared first, is destroyed
  // last, so Area outlives the stage view built on it.
  FinalizeIntf(scene);
  stage->Finalize();
}
BENCHMARK(BM_RefreshPassWithoutScreenshots)->Unit(benchmark::kMillisecond);

void BM_BareCairoBlit1080p(benchmark::State& state) {
  // Each surface holds 1920 * 1080 pixels of 4 bytes, 8,294,400 bytes in all.
  cairo_surface_t* source = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1920, 1080);
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1920, 1080);
  // A painted source: cairo skips a surface it knows to be clear.
  cairo_t* fill = cairo_create(source);
  // With alpha 0.9 under OVER the pixels have to be blended, not just copied. The target is not
  // cleared between iterations: its alpha goes from 0 to 0.9, then 0.9 + 0.9 * 0.1 = 0.99, and on
  // towards opaque.
  cairo_set_source_rgba(fill, 0.2, 0.3, 0.4, 0.9);
  cairo_paint(fill);
  cairo_destroy(fill);
  cairo_t* cr = cairo_create(target);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  for (auto _ : state) {
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_paint(cr);
    // Flushing completes any pending drawing on the target within the iteration that asked for it.
    cairo_surface_flush(target);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(target);
  cairo_surface_destroy(source);
}
BENCHMARK(BM_BareCairoBlit1080p)->Unit(benchmark::kMillisecond);

}  // namespace q3x::multi_screen_bench

int main(int argc, char** argv) {
  using namespace q3x;
  // The screen is larger than the 1920 x 1080 form, which therefore fits on it whole.
  return bench::RunOnOwnXvfb(argc, argv, "2560x1440x24", [] {
    UIFrameworkInitialize();
    ui::StyleBook book;
    book.loadFromText(ui::DefaultStyleText());
    // The style book is switched in before RunBenchmarks, because the benchmarks create their
    // forms and buttons there.
    ui::StyleBook::switchTo(std::move(book));
    TQ3XPathManager::ProgramFullDir = VEXLO_SOURCE_DIR;
    // The strings module is a local of this callback, so it stays alive while the benchmarks run;
    // if it cannot be created, the callback returns 1 and no benchmark starts.
    TStringsModule strings;
    if (!strings.DataModuleCreate()) return 1;
    SetLanguage(wlEn);
    bench::RunBenchmarks();
    return 0;
  });
}
