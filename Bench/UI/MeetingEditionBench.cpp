// The meeting edition wizard on a private Xvfb: one step forward and one
// back through its page set (the wizard's own stage pushes and pops the
// pages, the step strip follows), beside a bare GtkStack switching its
// visible child; and the recurrence rule reader over 10,000 rules (split,
// then rendered in words), beside g_strsplit of the same rules at ";" and
// "=".
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XICalRecurImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionControllerImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionFactoryImpl.h"
#include "Client/Src/impl/Q3XUserFeaturesManagerImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Q3XBenchSession.h"
#include "Support/Q3XFormStageView.h"
#include "UI/Q3XFmxSceneTransitionAnimatorImpl.h"
#include "UI/Q3XGenericSceneFactoryImpl.h"
#include "UI/Q3XSceneStackImpl.h"
#include "UI/Q3XSceneTransitionerImpl.h"
#include "UI/Q3XStageControllerImpl.h"
#include "UI/Q3XStylesHelper.h"

namespace q3x::meeting_edition_bench {

namespace drv = ui::test;

// A page frame: a rectangle with its content.
class TBenchPageView : public TFinalizableInterfacedFrame, public IQ3XFmxSceneView {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XFmxSceneView)
  TBenchPageView() {
    FRect = new ui::Rectangle(this);
    FRect->setParent(this);
    auto* label = new ui::Label(this);
    label->setParent(FRect);
    label->setAlign(ui::Align::Client);
    label->setText("page");
  }
  ui::Rectangle* GetFmxScene() override { return FRect; }

 private:
  ui::Rectangle* FRect;
};

// A page whose input is always valid: the wizard's push request pushes
// the page asked for at once, a pop request pops it.
class TBenchPage : public TQ3XFinalizableWeakInterfacedObject,
                   public IQ3XSceneController,
                   public IQ3XPageSetListener {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XSceneController, IQ3XPageSetListener)
  TBenchPage(std::string AName, const Ptr<IQ3XStageController>& AStage)
      : FName(std::move(AName)), FStage(WeakRef(AStage)) {
    if (const Ptr<IQ3XPageSet> set = AStage->GetPageset()) set->AddListener(Ptr<IQ3XPageSetListener>(this));
  }
  void Initialize() override {}
  void Activate() override {}
  void Deactivate() override {}
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return FView; }
  std::string GetSceneName() override { return FName; }
  void PagesetItemsChanged(const Ptr<IQ3XPageSet>&) override {}
  void PagesetNeedSelected(const Ptr<IQ3XPageSet>&, int32_t, int32_t) override {}
  void PagesetSelectedChanged(const Ptr<IQ3XPageSet>&, int32_t, int32_t) override {}
  void PagesetEnabledChanged(const Ptr<IQ3XPageSet>&, int32_t, bool, bool) override {}
  void PagesetPushScene(const Ptr<IQ3XPageSet>& ASender, const std::string& AName) override {
    Ptr<IQ3XStageController> stage;
    if (AName == FName || !WeakRefGetAs(FStage, stage)) return;
    stage->PushScene(AName, nullptr, true);
    ASender->SetSelectedKey(AName);
  }
  void PagesetPopScene(const Ptr<IQ3XPageSet>&, const std::string&) override {
    Ptr<IQ3XStageController> stage;
    if (WeakRefGetAs(FStage, stage)) stage->PopScene();
  }
  void Finalize() override {
    TQ3XFinalizableWeakInterfacedObject::Finalize();
    Ptr<IQ3XStageController> stage;
    if (WeakRefGetAs(FStage, stage))
      if (const Ptr<IQ3XPageSet> set = stage->GetPageset())
        set->RemoveListener(Ptr<IQ3XPageSetListener>(this));
    FinalizeIntf(FView);
  }

 private:
  std::string FName;
  Ptr<IQ3XWeakRef> FStage;
  Ptr<IQ3XSceneView> FView = MakeAs<IQ3XSceneView, TBenchPageView>();
};

class TBenchPageFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  explicit TBenchPageFactory(std::string AName) : FName(std::move(AName)) {}
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr&,
                                       const Ptr<IQ3XStageController>& AStage) override {
    return MakeAs<IQ3XSceneController, TBenchPage>(FName, AStage);
  }

 private:
  std::string FName;
};

class TNoServices : public TInterfacedObject, public IQ3XAsyncServiceFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncServiceFactory)
  Ptr<IQ3XAsyncService> CreateAsyncService() override { return nullptr; }
};

// One step forward to the mode page and back to the general page, the
// step strip and the header following; the wizard has all four pages.
void BM_WizardPageChange(benchmark::State& AState) {
  ui::Form form;
  form.setBounds(40, 40, 800, 600);
  const Ptr<IQ3XFmxStageView> view = Make<test::TFormStageView>(form);
  auto registry = Make<TQ3XGenericSceneFactory>();
  const Ptr<IQ3XApplicationContext> context = MakeAs<IQ3XApplicationContext, TQ3XApplicationContext>();
  auto features = Make<TQ3XUserFeaturesManager>(false);
  IQ3XStrStrMapPtr map = NewUStrUStrMap();
  map->AddOrSetValue("PinCode", "true");
  features->SetFeatures(map);
  context->AddContextObject(cCtxFeaturesManager, IInterfacePtr(Ptr<IQ3XUserFeaturesManager>(features)));
  registry->RegisterFactory(kMeetingEditionSceneName,
                            MakeAs<IQ3XSceneFactory, TQ3XMeetingEditionFactoryImpl>(
                                context, MakeAs<IQ3XAsyncServiceFactory, TNoServices>()));
  for (const char* page : {kMeetingEditionGeneralSceneName, kMeetingEditionModeSceneName,
                           kMeetingEditionSecuritySceneName, kMeetingEditionInviteSceneName})
    registry->RegisterFactory(page, MakeAs<IQ3XSceneFactory, TBenchPageFactory>(page));
  auto stage = Make<TQ3XStageController>(
      view, Make<TQ3XSceneStack>(), registry,
      Make<TQ3XSimpleSceneTransitioner>(Make<TQ3XFmxSceneNoneTransitionAnimator>(view),
                                        Make<TQ3XSceneToShowQueue>(Make<TQ3XSceneToShowFactory>())),
      false);
  const Ptr<IQ3XSceneController> wizard = stage->PushScene(kMeetingEditionSceneName, nullptr, false);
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
  return q3x::bench::RunOnOwnXvfb(argc, argv, "1280x1024x24", [] {
    q3x::UIFrameworkInitialize();
    q3x::ui::StyleBook book;
    book.loadFromText(q3x::ui::DefaultStyleText());
    q3x::ui::StyleBook::switchTo(std::move(book));
    // The tabs' captions and the rules' words come from the client's
    // translation table.
    q3x::TQ3XPathManager::ProgramFullDir = VEXLO_SOURCE_DIR;
    q3x::TStringsModule strings;
    if (!strings.DataModuleCreate()) return 1;
    q3x::SetLanguage(q3x::wlEn);
    q3x::bench::RunBenchmarks();
    return 0;
  });
}
