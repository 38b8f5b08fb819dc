// The sign-out of the main scene after repeated failures of the periodic
// look-ups: the seventh failed answer makes the controller forget the
// session and replace "mainScene" (its two sub-stages finalized with it)
// by the connection host on the main stage, a real stage controller. Beside
// it, a bare PopScene of a placeholder scene on the same stage: what the
// stage itself costs.
#include <benchmark/benchmark.h>

#include <string>

#include "Client/Src/UI/Scene/Main/Q3XMainSceneControllerFakes.h"
#include "Support/Q3XTestStageView.h"
#include "UI/Q3XGenericSceneFactoryImpl.h"
#include "UI/Q3XSceneStackImpl.h"
#include "UI/Q3XStageControllerImpl.h"
#include "WebServices/impl/Q3XWebServiceErrorImpl.h"

namespace main_scene_sign_out_bench {

using namespace q3x;
using namespace q3x::main_scene_test;

class TPlaceholderFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  explicit TPlaceholderFactory(std::string AName) : FName(std::move(AName)) {}
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr&, const Ptr<IQ3XStageController>&) override {
    return MakeAs<IQ3XSceneController, TNamedScene>(FName);
  }

 private:
  std::string FName;
};

// "mainScene" over the recording stand-ins of the rig.
class TMainSceneFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  explicit TMainSceneFactory(TMainSceneRig& ARig) : FRig(ARig) {}
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr&,
                                       const Ptr<IQ3XStageController>& AStage) override {
    TMainSceneRig::TScene s = FRig.NewScene(nullptr, AStage);
    s.Controller->Initialize();
    Last = s.Controller;
    return Ptr<IQ3XSceneController>(s.Controller);
  }
  Ptr<TQ3XMainSceneController> Last;

 private:
  TMainSceneRig& FRig;
};

struct TStageRig {
  TStageRig() {
    Registry->RegisterFactory("connectionHostScene", Make<TPlaceholderFactory>("connectionHostScene"));
    Registry->RegisterFactory("placeholderScene", Make<TPlaceholderFactory>("placeholderScene"));
    Registry->RegisterFactory("mainScene", MainFactory);
    Stage->PushScene("connectionHostScene", nullptr, false);
  }
  ~TStageRig() {
    MainFactory->Last.reset();
    Stage->Finalize();
    SetMainSceneController(nullptr);
  }
  TMainSceneRig Main;
  Ptr<TMainSceneFactory> MainFactory = Make<TMainSceneFactory>(Main);
  Ptr<TQ3XGenericSceneFactory> Registry = Make<TQ3XGenericSceneFactory>();
  Ptr<TQ3XStageController> Stage = Make<TQ3XStageController>(
      MakeAs<IQ3XStageView, test::TTestStageView>(), MakeAs<IQ3XSceneStack, TQ3XSceneStack>(),
      Ptr<IQ3XGenericSceneFactory>(Registry), MakeAs<IQ3XSceneTransitioner, test::TAtOnceTransitioner>(),
      false);
};

void BM_FailureRuleSignsOutOfTheMainScene(benchmark::State& state) {
  TStageRig rig;
  const IInterfacePtr failure(
      MakeAs<IQ3XWebServiceError, TQ3XWebServiceErrorImpl>("Read timed out", "", false, false, -1));
  for (auto _ : state) {
    state.PauseTiming();
    rig.Stage->PushScene("mainScene", nullptr, false);
    Ptr<TQ3XMainSceneController> main = rig.MainFactory->Last;
    rig.MainFactory->Last.reset();
    for (int i = 0; i < 6; ++i) main->Update(failure);
    state.ResumeTiming();
    main->Update(failure);  // the seventh: "mainScene" goes
    state.PauseTiming();
    if (rig.Stage->GetLastSceneName() != "connectionHostScene" || rig.Stage->GetStackCount() != 1)
      state.SkipWithError("the main scene was not replaced");
    main.reset();
    rig.Main.Log.clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FailureRuleSignsOutOfTheMainScene);

void BM_PopOfAPlaceholderScene(benchmark::State& state) {
  TStageRig rig;
  for (auto _ : state) {
    state.PauseTiming();
    rig.Stage->PushScene("placeholderScene", nullptr, false);
    state.ResumeTiming();
    rig.Stage->PopScene();
  }
}
BENCHMARK(BM_PopOfAPlaceholderScene);

}  // namespace main_scene_sign_out_bench
