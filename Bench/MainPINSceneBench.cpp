// Building "mainPINScene" through its factory on a real stage controller:
// the view with its sub-stage view, the controller, the sub-stage and its
// first push of the meeting scene (a placeholder). Beside it, the push of a
// placeholder scene on the same stage: what the stage itself costs.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "Client/Src/Q3XPlaceholderSceneFactory.h"
#include "Client/Src/UI/Scene/Main/Impl/Q3XMainPINSceneFactoryImpl.h"
#include "Client/Src/UI/Scene/Main/Q3XMainSceneControllerFakes.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Support/Q3XRecordingMeetingServices.h"
#include "Support/Q3XTestStageView.h"
#include "UI/Q3XGenericSceneFactoryImpl.h"
#include "UI/Q3XSceneStackImpl.h"
#include "UI/Q3XStageControllerImpl.h"
#include "UI/Q3XWindowedFmxStageView.h"

namespace main_pin_scene_bench {

using namespace q3x;
using namespace q3x::main_scene_test;

Ptr<IQ3XSceneFactory> PlaceholderOf(const std::string& AScene) {
  return MakeAs<IQ3XSceneFactory, TQ3XPlaceholderSceneFactory>(AScene, "T" + AScene + "Factory",
                                                               std::vector<TQ3XSceneFactoryArgument>{});
}

struct TPinStageRig {
  TPinStageRig() {
    // The views are GTK controls: a display (run under Xvfb) and the UI
    // application first.
    Ready = getenv("DISPLAY") && ui::test::StartApp();
    if (!Ready) return;
    Strings.DataModuleCreate();
    SetLanguage(wlEn);
    Context->AddContextObject(cCtxPopsEvaluator, MakeAs<IQ3XPopsEvaluator, TPops>());
    Context->AddContextObject(cCtxTokenManager, MakeAs<IQ3XTokenManager, TTokens>());
    auto comMgr = Make<TComMgr>();
    Registry->RegisterFactory("connectionHostScene", PlaceholderOf("connectionHostScene"));
    Registry->RegisterFactory("placeholderScene", PlaceholderOf("placeholderScene"));
    Registry->RegisterFactory("inMeetingScene", PlaceholderOf("inMeetingScene"));
    Registry->RegisterFactory(
        "mainPINScene",
        MakeAs<IQ3XSceneFactory, TQ3XMainPINSceneFactory>(
            Context, MakeAs<IQ3XMeetingConnectionService, TQ3XMeetingConnectionServicePlaceholder>(),
            comMgr->GetPeriodicOp_GetMyMeetingsToAttend(), Viewer, Ptr<IQ3XQMDSComMgr>(comMgr),
            CreateConnectInfos()));
    Stage->PushScene("connectionHostScene", nullptr, false);
  }
  ~TPinStageRig() {
    if (!Ready) return;
    Stage->FlushAllScenes();
    Stage->Finalize();
    ProcessMainThreadQueue();
  }
  bool Ready = false;
  TStringsModule Strings;
  Ptr<IQ3XApplicationContext> Context = MakeAs<IQ3XApplicationContext, TQ3XApplicationContext>();
  Ptr<IQ3XWindowedFmxStageView> Viewer = MakeAs<IQ3XWindowedFmxStageView, test::TTestWindowedStageView>();
  Ptr<TQ3XGenericSceneFactory> Registry = Make<TQ3XGenericSceneFactory>();
  Ptr<TQ3XStageController> Stage = Make<TQ3XStageController>(
      MakeAs<IQ3XStageView, test::TTestStageView>(), MakeAs<IQ3XSceneStack, TQ3XSceneStack>(),
      Ptr<IQ3XGenericSceneFactory>(Registry), MakeAs<IQ3XSceneTransitioner, test::TAtOnceTransitioner>(),
      true);
  IInterfacePtr Connector = MakeAs<IQ3XMeetingConnector, TQ3XMeetingConnectorPlaceholder>(
      nullptr, nullptr, Ptr<IQ3XFmxSceneDialogManager>(nullptr));
};

void BM_PushOfTheMainPINScene(benchmark::State& state) {
  TPinStageRig rig;
  if (!rig.Ready) return state.SkipWithError("no display: run under Xvfb");
  for (auto _ : state) {
    rig.Stage->PushScene("mainPINScene", rig.Connector, false);
    state.PauseTiming();
    if (rig.Stage->GetLastSceneName() != "mainPINScene") state.SkipWithError("the scene was not pushed");
    rig.Stage->PopScene();
    ProcessMainThreadQueue();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PushOfTheMainPINScene);

void BM_PushOfAPlaceholderScene(benchmark::State& state) {
  TPinStageRig rig;
  if (!rig.Ready) return state.SkipWithError("no display: run under Xvfb");
  for (auto _ : state) {
    rig.Stage->PushScene("placeholderScene", rig.Connector, false);
    state.PauseTiming();
    rig.Stage->PopScene();
    ProcessMainThreadQueue();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PushOfAPlaceholderScene);

}  // namespace main_pin_scene_bench
