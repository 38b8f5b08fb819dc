// The meeting edition wizard on a private Xvfb: one step forward and one
// back through its page set (the wizard's own stage pushes and pops the
// pages, the step strip follows), beside a bare GtkStack switching its
// visible child; the mode page made with its three themed icons, beside
// librsvg drawing the same three drawings into bare GtkImages; and the
// recurrence rule reader over 10,000 rules (split,
// then rendered in words), beside g_strsplit of the same rules at ";" and
// "=".
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <librsvg/rsvg.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XICalRecurImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionControllerImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionFactoryImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionModeFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingEditionFakes.h"
#include "Packages/UI/Cross/Q3XCrossControl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "Q3XSceneBenchSession.h"
#include "UI/Q3XStylesHelper.h"

namespace q3x::meeting_edition_bench {

namespace drv = ui::test;

// One step forward to the mode page and back to the general page, the
// step strip and the header following; the wizard has all four pages.
void BM_WizardPageChange(benchmark::State& AState) {
  ui::Form form;
  form.setBounds(40, 40, 800, 600);
  auto registry = Make<TQ3XGenericSceneFactory>();
  registry->RegisterFactory(kMeetingEditionSceneName,
                            MakeAs<IQ3XSceneFactory, TQ3XMeetingEditionFactoryImpl>(
                                meeting_edition_fakes::FeaturesContext({{"PinCode", "true"}}),
                                MakeAs<IQ3XAsyncServiceFactory, meeting_edition_fakes::TNoServiceFactory>()));
  meeting_edition_fakes::RegisterStandInPages(
      *registry, {kMeetingEditionGeneralSceneName, kMeetingEditionModeSceneName,
                  kMeetingEditionSecuritySceneName, kMeetingEditionInviteSceneName});
  const Ptr<TQ3XStageController> stage = meeting_edition_fakes::NewFormStage(form, registry);
  const Ptr<IQ3XSceneController> wizard = stage->PushScene(
      kMeetingEditionSceneName, IInterfacePtr(MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>()), false);
  auto* controller = dynamic_cast<TQ3XMeetingEditionController*>(wizard.get());
  if (!controller || !drv::ShowAndFocus(form)) {
    AState.SkipWithError("no wizard");
    return;
  }
  const Ptr<IQ3XPageSet> pages = controller->SubStage()->GetPageset();
  for (auto _ : AState) {
    pages->NeedNextEnabled();
    drv::Pump(0);
    pages->NeedPreviousEnabled();
    drv::Pump(0);
  }
  AState.SetLabel(controller->SubStage()->GetLastSceneName());
  stage->FlushAllScenes();
  stage->Finalize();
  ProcessMainThreadQueue();
}
BENCHMARK(BM_WizardPageChange)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The obvious alternative: a bare GtkStack of two labels switching its
// visible child there and back.
void BM_GtkStackVisibleChild(benchmark::State& AState) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  GtkWidget* stack = gtk_stack_new();
  GtkWidget* first = gtk_label_new("general");
  GtkWidget* second = gtk_label_new("mode");
  gtk_stack_add_named(GTK_STACK(stack), first, "general");
  gtk_stack_add_named(GTK_STACK(stack), second, "mode");
  gtk_container_add(GTK_CONTAINER(window), stack);
  gtk_widget_show_all(window);
  for (auto _ : AState) {
    gtk_stack_set_visible_child(GTK_STACK(stack), second);
    drv::Pump(0);
    gtk_stack_set_visible_child(GTK_STACK(stack), first);
    drv::Pump(0);
  }
  gtk_widget_destroy(window);
}
BENCHMARK(BM_GtkStackVisibleChild)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The mode page's view made, shown on a form and freed: its form, its texts
// and its three themed icons.
void BM_ModePageWithIcons(benchmark::State& AState) {
  ui::Form form;
  form.setBounds(40, 40, 800, 600);
  if (!drv::ShowAndFocus(form)) {
    AState.SkipWithError("no form");
    return;
  }
  size_t icons = 0;
  for (auto _ : AState) {
    auto* frame = TInterfacedFrame::Create<TQ3XMeetingEditionModeView>(true, true);
    Ptr<IQ3XMeetingEditionModeView> view(static_cast<IQ3XMeetingEditionModeView*>(frame));
    frame->setParent(&form);
    frame->setAlign(ui::Align::Client);
    drv::Pump(0);
    icons = 0;
    for (const auto& icon : frame->Icons()) icons += icon != nullptr;
    FinalizeIntf(view);
    view.reset();
    drv::Pump(0);
  }
  AState.SetLabel(std::to_string(icons) + " icons");
}
BENCHMARK(BM_ModePageWithIcons)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The obvious alternative: librsvg draws the same three drawings of the
// container page into images of 96 px, each shown in a bare GtkImage.
void BM_RsvgThreeIconsInGtkImages(benchmark::State& AState) {
  std::ifstream in(TQ3XPathManager::StyleDir + "/VexloContainer.html");
  std::stringstream text;
  text << in.rdbuf();
  std::vector<std::string> drawings;
  for (const char* id : {"svg_meetingMode", "svg_fusionMode", "svg_webinarMode"})
    drawings.push_back(CutSVGFragment(text.str(), id));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  gtk_container_add(GTK_CONTAINER(window), box);
  gtk_widget_show_all(window);
  size_t drawn = 0;
  for (auto _ : AState) {
    drawn = 0;
    std::vector<GtkWidget*> images;
    for (const std::string& svg : drawings) {
      RsvgHandle* handle =
          rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), nullptr);
      if (!handle) continue;
      cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 96, 96);
      cairo_t* cr = cairo_create(surface);
      const RsvgRectangle viewport{0, 0, 96, 96};
      drawn += rsvg_handle_render_document(handle, cr, &viewport, nullptr) ? 1 : 0;
      cairo_destroy(cr);
      GtkWidget* image = gtk_image_new_from_surface(surface);
      cairo_surface_destroy(surface);
      g_object_unref(handle);
      gtk_box_pack_start(GTK_BOX(box), image, TRUE, TRUE, 0);
      gtk_widget_show(image);
      images.push_back(image);
    }
    drv::Pump(0);
    for (GtkWidget* image : images) gtk_widget_destroy(image);
    drv::Pump(0);
  }
  gtk_widget_destroy(window);
  AState.SetLabel(std::to_string(drawn) + " drawings");
}
BENCHMARK(BM_RsvgThreeIconsInGtkImages)->UseRealTime()->Unit(benchmark::kMicrosecond);

// 10,000 rules of the forms the server sends.
std::vector<std::string> Rules() {
  const char* days[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
  std::vector<std::string> rules;
  for (int i = 0; i < 10000; ++i) {
    switch (i % 4) {
      case 0:
        rules.push_back("FREQ=DAILY;INTERVAL=" + std::to_string(1 + i % 5));
        break;
      case 1:
        rules.push_back(std::string("FREQ=WEEKLY;BYDAY=MO,") + days[i % 7] +
                        ";COUNT=" + std::to_string(i % 30));
        break;
      case 2:
        rules.push_back(std::string("FREQ=MONTHLY;BYDAY=+") + std::to_string(1 + i % 4) + days[i % 7] +
                        ";UNTIL=20270131T225959Z");
        break;
      default:
        rules.push_back("FREQ=YEARLY;INTERVAL=2;BYMONTH=" + std::to_string(1 + i % 12));
    }
  }
  return rules;
}

void BM_ParseAndRender10000Rules(benchmark::State& AState) {
  const std::vector<std::string> rules = Rules();
  TQ3XICalRecur parser;
  size_t chars = 0;
  for (auto _ : AState) {
    chars = 0;
    for (const std::string& rule : rules) {
      parser.Parse(rule);
      chars += parser.to_human_readable().size();
    }
    benchmark::DoNotOptimize(chars);
  }
  AState.SetLabel(std::to_string(chars) + " characters of text");
}
BENCHMARK(BM_ParseAndRender10000Rules)->UseRealTime()->Unit(benchmark::kMillisecond);

// The obvious alternative for the reading: g_strsplit at ";" and each piece
// at "=".
void BM_GStrsplit10000Rules(benchmark::State& AState) {
  const std::vector<std::string> rules = Rules();
  size_t pieces = 0;
  for (auto _ : AState) {
    pieces = 0;
    for (const std::string& rule : rules) {
      gchar** parts = g_strsplit(rule.c_str(), ";", -1);
      for (gchar** p = parts; *p; ++p) {
        gchar** kv = g_strsplit(*p, "=", 2);
        pieces += g_strv_length(kv);
        g_strfreev(kv);
      }
      g_strfreev(parts);
    }
    benchmark::DoNotOptimize(pieces);
  }
  AState.SetLabel(std::to_string(pieces) + " pieces");
}
BENCHMARK(BM_GStrsplit10000Rules)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace q3x::meeting_edition_bench

int main(int argc, char** argv) {
  return q3x::bench::RunSceneBenchmarksOnOwnXvfb(argc, argv, [] {
    // The themed icons' drawings come from the source tree's container page.
    q3x::TQ3XPathManager::StyleDir = std::string(VEXLO_SOURCE_DIR) + "/Res/FMXStyle";
  });
}
