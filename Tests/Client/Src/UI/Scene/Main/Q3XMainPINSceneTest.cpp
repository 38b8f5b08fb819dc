// "mainPINScene" over a recording main stage: its real view and its real
// sub-stage, on which "inMeetingScene" stands as the registry's
// placeholder. What the sub-stage asks, when the scene leaves the main
// stage, the settings, and the teardown of the sub-stage.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Client/Src/Q3XPlaceholderSceneFactory.h"
#include "Client/Src/UI/Scene/Main/Impl/Q3XMainPINFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/Main/Impl/Q3XMainPINSceneControllerImpl.h"
#include "Client/Src/UI/Scene/Main/Q3XMainSceneControllerFakes.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "Support/Q3XRecordingMeetingServices.h"
#include "Support/Q3XTestStageController.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XGenericSceneFactoryAware.h"
#include "UI/Q3XGenericSceneFactoryImpl.h"

namespace q3x::main_pin_scene_test {

namespace drv = ui::test;
using main_scene_test::TComMgr;
using main_scene_test::TNamedScene;
using main_scene_test::TPops;
using main_scene_test::TTokens;

// The main stage: a stack of scene controllers, the pops and pushes it was
// asked for, and the registry its sub-stages create their scenes with.
class TMainStage : public test::TTestStageController, public IQ3XGenericSceneFactoryAware {
 public:
  Q3X_IMPLEMENTS(test::TTestStageController, IQ3XGenericSceneFactoryAware)
  explicit TMainStage(Ptr<IQ3XGenericSceneFactory> ARegistry) : FRegistry(std::move(ARegistry)) {}
  Ptr<IQ3XSceneController> PushScene(const std::string& AScene, const IInterfacePtr& AModel, bool) override {
    Pushed.push_back(AScene);
    PushedModels.push_back(AModel);
    Scenes.push_back(MakeAs<IQ3XSceneController, TNamedScene>(AScene));
    return Scenes.back();
  }
  Ptr<IQ3XSceneController> PopScene() override {
    ++Pops;
    if (!Scenes.empty()) Scenes.pop_back();
    return GetLastScene();
  }
  Ptr<IQ3XSceneController> GetLastScene() override { return Scenes.empty() ? nullptr : Scenes.back(); }
  std::string GetLastSceneName() override { return Scenes.empty() ? "" : Scenes.back()->GetSceneName(); }
  Ptr<IQ3XGenericSceneFactory> GetGenericSceneFactory() override { return FRegistry; }
  std::vector<Ptr<IQ3XSceneController>> Scenes;
  std::vector<std::string> Pushed;
  std::vector<IInterfacePtr> PushedModels;
  int Pops = 0;

 private:
  Ptr<IQ3XGenericSceneFactory> FRegistry;
};

// A cadencer that counts what it is told.
class TCountingCadencer : public TInterfacedObject, public IQ3XCadencer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCadencer)
  void Start(const Ptr<IQ3XCadencerEvent>&, int32_t) override { ++Starts; }
  void AskToTerminate() override { ++Terminations; }
  bool IsActive() override { return false; }
  int Starts = 0, Terminations = 0;
};

class MainPINSceneTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    ASSERT_TRUE(FStrings.DataModuleCreate());
    SetLanguage(wlEn);
    auto registry = Make<TQ3XGenericSceneFactory>();
    registry->RegisterFactory("inMeetingScene", MakeAs<IQ3XSceneFactory, TQ3XPlaceholderSceneFactory>(
                                                    "inMeetingScene", "TQ3XInMeetingSceneFactory",
                                                    std::vector<TQ3XSceneFactoryArgument>{}));
    Stage = Make<TMainStage>(Query<IQ3XGenericSceneFactory>(registry));
    // The scene below, as the connect-by-PIN scene leaves it.
    Stage->PushScene("connectionHostScene", nullptr, false);
    Stage->Pushed.clear();
    Stage->PushedModels.clear();
  }
  void TearDown() override {
    if (Scene) {
      Scene->Finalize();
      if (!Stage->Scenes.empty() && SameObject(Stage->Scenes.back(), Ptr<IQ3XSceneController>(Scene)))
        Stage->Scenes.pop_back();
    }
    Scene.reset();
    Stage.reset();
    ProcessMainThreadQueue();
  }
  // A new scene on the main stage, made and initialized as its factory does.
  Ptr<TQ3XMainPINSceneController> NewScene() {
    auto* viewObject = TInterfacedFrame::Create<TQ3XMainPINFmxSceneView>();
    Ptr<IQ3XMainPINSceneView> view(static_cast<IQ3XMainPINSceneView*>(viewObject));
    auto controller = Make<TQ3XMainPINSceneController>(
        Ptr<IQ3XStageController>(Stage), view, Ptr<IQ3XMeetingConnector>(Connector),
        Ptr<IQ3XQMDSComMgr>(ComMgr), CreateConnectInfos(), Ptr<IQ3XCadencer>(Cadencer),
        MakeAs<IQ3XPopsEvaluator, TPops>(), MakeAs<IQ3XTokenManager, TTokens>());
    viewObject->SetController(Ptr<IQ3XMainPINSceneController>(controller));
    controller->Initialize();
    Stage->Scenes.push_back(Ptr<IQ3XSceneController>(controller));
    Scene = controller;
    return controller;
  }
  // A notification bag as a stage sends it.
  static IInterfacePtr Notification(const Ptr<IQ3XStageController>& ASender, const char* AKind) {
    auto bag = MakeAs<IQ3XProperties, TQ3XProperties>();
    bag->SetParam(RawByteString(kStageNotifySenderStageController), TQ3XVariant(IInterfacePtr(ASender)));
    if (AKind) bag->SetParam(RawByteString(AKind), TQ3XVariant(true));
    return IInterfacePtr(bag);
  }
  // The model of the sub-stage's top scene.
  IInterfacePtr InMeetingModel() {
    Ptr<IQ3XPlaceholderScene> scene =
        Query<IQ3XPlaceholderScene>(Scene->GetSubStageController()->GetLastScene());
    return scene ? scene->GetSceneModel() : nullptr;
  }

  TStringsModule FStrings;
  Ptr<TMainStage> Stage;
  Ptr<TQ3XMeetingConnectorPlaceholder> Connector =
      Make<TQ3XMeetingConnectorPlaceholder>(nullptr, nullptr, Ptr<IQ3XFmxSceneDialogManager>(nullptr));
  Ptr<TComMgr> ComMgr = Make<TComMgr>();
  Ptr<TCountingCadencer> Cadencer = Make<TCountingCadencer>();
  Ptr<TQ3XMainPINSceneController> Scene;
};

TEST_F(MainPINSceneTest, TheSubStageShowsTheMeetingWithTheConnectorAndNothingElseStarts) {
  Ptr<TQ3XMainPINSceneController> scene = NewScene();
  Ptr<IQ3XStageController> sub = scene->GetSubStageController();
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->GetLastSceneName(), "inMeetingScene");
  EXPECT_EQ(sub->GetStackCount(), 1);
  EXPECT_TRUE(SameObject(Query<IQ3XMeetingConnector>(InMeetingModel()), Connector));
  EXPECT_EQ(scene->GetSceneName(), "mainPINScene");
  EXPECT_NE(Query<IQ3XMainPINSceneView>(scene->GetSceneView()), nullptr);
  // No push channel, no periodic list, no cadencer of its own.
  EXPECT_EQ(ComMgr->Starts, 0);
  EXPECT_EQ(ComMgr->ObserversLeft(), 0u);
  EXPECT_EQ(Cadencer->Starts, 0);
  // The settings button stays hidden.
  auto* view = dynamic_cast<TQ3XMainPINFmxSceneView*>(scene->GetSceneView().get());
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->ButtonSettingPinCodeMode->visible());
}

TEST_F(MainPINSceneTest, WhatIsNotALeaveRequestOfItsOwnSubStageChangesNothing) {
  Ptr<TQ3XMainPINSceneController> scene = NewScene();
  Ptr<IQ3XStageController> sub = scene->GetSubStageController();
  Ptr<IQ3XSceneController> meeting = sub->GetLastScene();
  struct TCase {
    const char* Name;
    std::function<void()> Act;
  };
  const std::vector<TCase> cases = {
      {"a leave request of another stage",
       [&] { scene->Update(Notification(Ptr<IQ3XStageController>(Stage), kStageNotifyAskToLeaveTheStage)); }},
      {"a push of its sub-stage", [&] { scene->Update(Notification(sub, kStageNotifyPushScene)); }},
      {"a pop of its sub-stage", [&] { scene->Update(Notification(sub, kStageNotifyPopScene)); }},
      {"a bag without a sender",
       [&] { scene->Update(Notification(nullptr, kStageNotifyAskToLeaveTheStage)); }},
      {"no bag", [&] { scene->Update(IInterfacePtr(Ptr<IQ3XStageController>(Stage))); }},
      {"a second Initialize", [&] { scene->Initialize(); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Act();
    ProcessMainThreadQueue();
    EXPECT_EQ(Stage->Pops, 0);
    EXPECT_TRUE(SameObject(scene->GetSubStageController(), sub));
    EXPECT_EQ(sub->GetStackCount(), 1);
    EXPECT_TRUE(SameObject(sub->GetLastScene(), meeting));
    EXPECT_EQ(Stage->GetLastSceneName(), "mainPINScene");
  }
}

TEST_F(MainPINSceneTest, ALeaveRequestPopsTheSceneOnTheNextTurnOnceOnly) {
  Ptr<TQ3XMainPINSceneController> scene = NewScene();
  Ptr<IQ3XStageController> sub = scene->GetSubStageController();
  // A pop asked of the sub-stage while it holds one scene is a leave
  // request; twice in one turn.
  sub->PopScene();
  sub->PopScene();
  scene->Logout();
  EXPECT_EQ(Stage->Pops, 0) << "never inside the notification";
  ProcessMainThreadQueue();
  EXPECT_EQ(Stage->Pops, 1);
  EXPECT_EQ(Stage->GetLastSceneName(), "connectionHostScene");
  ProcessMainThreadQueue();
  EXPECT_EQ(Stage->Pops, 1);
}

TEST_F(MainPINSceneTest, AQueuedPopDoesNothingOnceAnotherSceneIsOnTop) {
  Ptr<TQ3XMainPINSceneController> scene = NewScene();
  scene->Logout();
  Stage->PushScene("settingsScene", nullptr, false);
  ProcessMainThreadQueue();
  EXPECT_EQ(Stage->Pops, 0);
  EXPECT_EQ(Stage->GetLastSceneName(), "settingsScene");
}

TEST_F(MainPINSceneTest, OpenSettingsPushesTheSettingsWithTrue) {
  Ptr<TQ3XMainPINSceneController> scene = NewScene();
  scene->OpenSettings();
  ASSERT_EQ(Stage->Pushed, std::vector<std::string>{"settingsScene"});
  Ptr<IQ3XBoolean> model = Query<IQ3XBoolean>(Stage->PushedModels.back());
  ASSERT_NE(model, nullptr);
  EXPECT_TRUE(model->GetValue());
}

TEST_F(MainPINSceneTest, WithTheMainStageGoneNothingHappens) {
  Ptr<TQ3XMainPINSceneController> scene = NewScene();
  Stage->Scenes.clear();
  Stage.reset();
  // What the process queued before (set-up, earlier tests) runs first: the
  // count below is of what the two calls queue.
  while (ProcessMainThreadQueue() > 0) {
  }
  scene->Logout();
  scene->OpenSettings();
  EXPECT_EQ(ProcessMainThreadQueue(), 0u) << "nothing queued";
  // A controller over a stage already gone builds no sub-stage.
  auto* viewObject = TInterfacedFrame::Create<TQ3XMainPINFmxSceneView>();
  Ptr<IQ3XMainPINSceneView> view(static_cast<IQ3XMainPINSceneView*>(viewObject));
  Ptr<TQ3XMainPINSceneController> orphan;
  {
    auto stage = Make<TMainStage>(nullptr);
    orphan = Make<TQ3XMainPINSceneController>(
        Ptr<IQ3XStageController>(stage), view, Ptr<IQ3XMeetingConnector>(Connector),
        Ptr<IQ3XQMDSComMgr>(ComMgr), CreateConnectInfos(), Ptr<IQ3XCadencer>(Cadencer),
        MakeAs<IQ3XPopsEvaluator, TPops>(), MakeAs<IQ3XTokenManager, TTokens>());
  }
  orphan->Initialize();
  EXPECT_EQ(orphan->GetSubStageController(), nullptr);
  orphan->Finalize();
  Stage = Make<TMainStage>(nullptr);
}

// The stage finalizes a popped scene while it still holds it; the
// sub-stage's scenes go only when the scene has left the top by the time
// the queued step runs. Either way the sub-stage is released then, and the
// cadencer is told to terminate at once.
TEST_F(MainPINSceneTest, FinalizeReleasesTheSubStageOnALaterTurnAndFlushesItOnlyOnceOffTheTop) {
  for (bool leavesTheTop : {false, true}) {
    SCOPED_TRACE(leavesTheTop ? "popped from the main stage" : "still the last scene");
    Ptr<TQ3XMainPINSceneController> scene = NewScene();
    Ptr<IQ3XWeakRef> sub = WeakRef(scene->GetSubStageController());
    Ptr<IQ3XSceneController> meeting = scene->GetSubStageController()->GetLastScene();
    const int terminations = Cadencer->Terminations;
    scene->Finalize();
    EXPECT_EQ(Cadencer->Terminations, terminations + 1);
    EXPECT_NE(sub->GetAs<IQ3XStageController>(), nullptr) << "kept until the queued step";
    EXPECT_FALSE(IsIntfFinalized(meeting));
    if (leavesTheTop) Stage->Scenes.pop_back();
    ProcessMainThreadQueue();
    EXPECT_EQ(scene->GetSubStageController(), nullptr);
    EXPECT_EQ(sub->GetAs<IQ3XStageController>(), nullptr);
    EXPECT_EQ(IsIntfFinalized(meeting), leavesTheTop);
    if (!leavesTheTop) Stage->Scenes.pop_back();
    Scene.reset();
  }
}

}  // namespace q3x::main_pin_scene_test
