#include "Support/Q3XInProcessClient.h"

#include <glib.h>

#include <chrono>
#include <memory>

#include "Client/Src/Q3XClientLauncher.h"
#include "Client/Src/impl/Q3XApplicationTerminatorImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/Q3XFoundation.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XProgramVersion.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XApplicationTerminator.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XStageController.h"

namespace q3x::test {

namespace {

struct TDriverState {
  TClientDriverStep Step;
  std::chrono::steady_clock::time_point Deadline;
  int Result = 1;
  bool Ended = false;
};

void EndRun(const Ptr<IQ3XApplicationContext>& AContext) {
  if (Ptr<IQ3XApplicationTerminator> t = Query<IQ3XApplicationTerminator>(
          AContext ? AContext->GetContextObjectIntf(cCtxApplicationTerminator) : nullptr)) {
    t->Terminate();
  } else {
    ui::App::terminate();
  }
}

gboolean DriverTick(gpointer AData) {
  auto* s = static_cast<TDriverState*>(AData);
  if (s->Ended) return G_SOURCE_REMOVE;
  Ptr<IQ3XApplicationContext> context = LauncherApplicationContext();
  bool done = false;
  ui::App::guarded([&] {
    if (context && context->GetContextObjectIntf(cCtxMainStageController)) done = s->Step(context);
  });
  if (done || std::chrono::steady_clock::now() > s->Deadline) {
    s->Result = done ? 0 : 1;
    s->Ended = true;
    EndRun(context);
    return G_SOURCE_REMOVE;
  }
  return G_SOURCE_CONTINUE;
}

ui::Control* MainRoot(const Ptr<IQ3XApplicationContext>& AContext) {
  Ptr<IQ3XStageController> main = Query<IQ3XStageController>(
      AContext ? AContext->GetContextObjectIntf(cCtxMainStageController) : nullptr);
  Ptr<IQ3XFmxStageView> view = main ? Query<IQ3XFmxStageView>(main->GetStageView()) : nullptr;
  return view ? view->GetFmxRoot() : nullptr;
}

bool ShownUpToRoot(const ui::Control* AControl) {
  for (const ui::Control* c = AControl; c; c = c->parentControl())
    if (!c->visible()) return false;
  return true;
}

}  // namespace

int RunClientInProcess(const std::vector<std::string>& AArgs, const TClientDriverStep& ADriver,
                       int ATimeoutMs) {
  std::vector<std::string> args = AArgs;
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::unique_ptr<TVexloClientLauncherForm> launcher;
  CatchTerminationSignals();
  FoundationInitialize(static_cast<int>(args.size()), argv.data());
  InitializeHeapTrim();
  SetProgramTitle(std::string(kProgramTitle) + " " + GetProgramVersion().ToString(false));
  if (!ui::test::StartApp()) return 2;
  SetApplicationTitle(ProgramTitle());
  SetLanguage(wlSystem);
  CreateStringsModule();
  launcher = std::make_unique<TVexloClientLauncherForm>();
  ui::App::setMainForm(launcher.get());
  TDriverState state{ADriver, std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeoutMs)};
  g_timeout_add(50, &DriverTick, &state);
  ui::App::run();
  state.Ended = true;
  launcher.reset();
  ReleaseTerminationSignals();
  FinalizeHeapTrim();
  FoundationFinalize();
  return state.Result;
}

ui::Control* FindShown(const Ptr<IQ3XApplicationContext>& AContext, const std::string& AName,
                       const std::string& AFrame) {
  ui::Control* root = MainRoot(AContext);
  if (!root) return nullptr;
  if (!AFrame.empty()) {
    root = dynamic_cast<ui::Control*>(root->findByName(AFrame));
    if (!root || !ShownUpToRoot(root)) return nullptr;
  }
  auto* c = dynamic_cast<ui::Control*>(root->findByName(AName));
  return c && ShownUpToRoot(c) && c->width() > 0 ? c : nullptr;
}

std::string MainStageTopScene(const Ptr<IQ3XApplicationContext>& AContext) {
  Ptr<IQ3XStageController> main = Query<IQ3XStageController>(
      AContext ? AContext->GetContextObjectIntf(cCtxMainStageController) : nullptr);
  return main ? main->GetLastSceneName() : std::string();
}

bool SaveMainStageShot(const Ptr<IQ3XApplicationContext>& AContext, const std::string& AName) {
  ui::Control* root = MainRoot(AContext);
  if (!root) return false;
  const ui::PointF origin = root->localToScreen({0, 0});
  const char* display = getenv("DISPLAY");
  return SaveDisplayPng(display ? display : "", static_cast<int>(origin.x), static_cast<int>(origin.y),
                        static_cast<int>(root->width()), static_cast<int>(root->height()),
                        ui::test::ShotsDir() + "/" + AName + ".png");
}

}  // namespace q3x::test
