// The main scene's controller over recording stand-ins: the scenes it
// remembers while the menu is hidden, its navigation, the registry of the
// current main scene, and what it leaves behind when it goes.
#include <gtest/gtest.h>

#include "Q3XMainSceneControllerFakes.h"

namespace q3x::main_scene_test {

class MainSceneControllerTest : public testing::Test {
 protected:
  void TearDown() override { SetMainSceneController(nullptr); }
  TMainSceneRig Rig;
};

// Pushes and pops on the sub-stages, and what the controller remembers and
// asks of the view.
TEST_F(MainSceneControllerTest, ScenesThatHideTheMenuAreRememberedUntilTheLastIsPopped) {
  struct TStep {
    bool OnMenuStage;
    const char* Kind;  // "PushScene" or "PopScene"
    const char* Scene;
    int32_t Remembered;
    std::vector<std::string> ViewCalls;
  };
  struct TCase {
    const char* What;
    std::vector<TStep> Steps;
  } cases[] = {
      {"two pushes that hide the menu, popped in reverse order",
       {{false, "PushScene", "meetingScene", 1, {}},
        {false, "PushScene", "settingsScene", 2, {}},
        {false, "PopScene", "settingsScene", 1, {}},
        {false, "PopScene", "meetingScene", 0, {"view: ShowMenu"}}}},
      {"a push the view keeps the menu for: nothing remembered; the home re-checks the menu",
       {{false, "PushScene", "inMeetingScene", 0, {}},
        {false, "PushScene", "shortCutScene", 0, {"view: UpdateVisibleStatusOfMenu"}}}},
      {"a pop of a scene not on top empties the stack and leaves the menu hidden",
       {{false, "PushScene", "meetingScene", 1, {}},
        {false, "PushScene", "settingsScene", 2, {}},
        {false, "PopScene", "meetingScene", 0, {}}}},
      {"once one is remembered, the home is remembered too",
       {{false, "PushScene", "meetingScene", 1, {}}, {false, "PushScene", "shortCutScene", 2, {}}}},
      {"the menu sub-stage changes nothing",
       {{true, "PushScene", "meetingListScene", 0, {}}, {true, "PopScene", "meetingListScene", 0, {}}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TMainSceneRig::TScene s = Rig.NewScene(nullptr);
    std::map<std::string, Ptr<IQ3XSceneController>> scenes;
    for (const TStep& step : c.Steps) {
      SCOPED_TRACE(std::string(step.Kind) + " " + step.Scene);
      Ptr<IQ3XSceneController>& scene = scenes[step.Scene];
      if (!scene) scene = MakeAs<IQ3XSceneController, TNamedScene>(step.Scene);
      Rig.Log.clear();
      (step.OnMenuStage ? s.Menu : s.Main)->Notify(step.Kind, scene);
      EXPECT_EQ(s.Controller->RememberedScenes(), step.Remembered);
      EXPECT_EQ(Rig.Log, step.ViewCalls);
    }
    s.Controller->Finalize();
  }
}

// The lists go to the menu sub-stage; the menu opens only through a menu
// manager, and the contacts tab closes an open menu on it.
TEST_F(MainSceneControllerTest, NavigationSwitchesListsAndOpensTheMenuOnlyWithAManager) {
  for (bool withMenu : {false, true}) {
    SCOPED_TRACE(withMenu ? "with a menu manager" : "without a menu manager");
    auto menu = Make<test::TRecordingMenuManager>();
    TMainSceneRig::TScene s = Rig.NewScene(withMenu ? Ptr<IQ3XMainMenuManager>(menu) : nullptr);
    s.Controller->ShowMyMeetings();
    EXPECT_EQ(s.Menu->Scenes, std::vector<std::string>{"meetingListScene"});
    EXPECT_EQ(s.View->Tab, TQ3XMainSceneViewTabs::msvtMeetings);
    s.Controller->ShowMyActivity();
    EXPECT_EQ(s.Menu->Scenes, std::vector<std::string>{"ActivityListScene"});
    s.Controller->ShowMyOnlineStatus();
    EXPECT_EQ(s.Menu->Scenes, std::vector<std::string>{"onlineStatusScene"});
    const std::vector<std::string> opened =
        withMenu ? std::vector<std::string>{"Show", "Show"} : std::vector<std::string>{};
    EXPECT_EQ(menu->Calls, opened);

    menu->Calls.clear();
    s.Controller->ShowOrHideMyContacts();
    if (!withMenu) {
      EXPECT_EQ(s.Menu->Scenes, std::vector<std::string>{"onlineStatusScene"}) << "nothing without a manager";
    } else {
      EXPECT_EQ(s.Menu->Scenes, std::vector<std::string>{"contactListScene"});
      s.Controller->ShowOrHideMyContacts();  // open on the contacts: closes
      EXPECT_EQ(menu->Calls, (std::vector<std::string>{"Show", "Hide"}));
      s.Controller->ShowOrHideMyContacts();  // closed: opens the contacts again
      EXPECT_EQ(menu->Calls, (std::vector<std::string>{"Show", "Hide", "Show"}));
    }
    s.Controller->Finalize();
  }
}

TEST_F(MainSceneControllerTest, SettingsTwicePushesThenPopsTheSettingsScene) {
  TMainSceneRig::TScene s = Rig.NewScene(nullptr);
  s.Controller->Initialize();
  EXPECT_EQ(s.Main->Scenes, std::vector<std::string>{"shortCutScene"});
  EXPECT_EQ(s.Menu->Scenes, std::vector<std::string>{"contactListScene"});
  s.Controller->ShowSettings();
  EXPECT_EQ(s.Main->Scenes, (std::vector<std::string>{"shortCutScene", "settingsScene"}));
  s.Controller->ShowSettings();
  EXPECT_EQ(s.Main->Scenes, std::vector<std::string>{"shortCutScene"});
  s.Controller->Finalize();
}

// The registry answers the newest controller; a controller kept past the
// next sign-in and then released stops nothing of the new session; the
// current one stops the user events when it goes, and leaves no cadencer,
// bus subscription, observer or listener behind.
TEST_F(MainSceneControllerTest, AnOlderControllerNeverStopsTheNewSessionsUserEvents) {
  EXPECT_EQ(GetMainSceneController(), nullptr);
  auto menu = Make<test::TRecordingMenuManager>();
  TMainSceneRig::TScene first = Rig.NewScene(Ptr<IQ3XMainMenuManager>(menu));
  EXPECT_TRUE(SameObject(GetMainSceneController(), Ptr<IQ3XMainSceneController>(first.Controller)));
  first.Controller->Initialize();
  first.Controller->Activate();
  EXPECT_EQ(Rig.ComMgr->Starts, 1);
  EXPECT_EQ(first.Away->Interval, 3000);
  EXPECT_EQ(first.Pops->Interval, 600000);
  first.Pops->Event->CadencerEvent();
  EXPECT_EQ(Rig.Pops->Updates, 1);
  EXPECT_EQ(Rig.Bus->Channels,
            (std::vector<std::string>{
                "Activity.Delete (main thread)", "NativeNotificationAction (main thread)",
                "Activity.Infos (main thread)", "Ws.AuthError (main thread)", "Force.Logout (main thread)",
                "Credentials.Expired (main thread)", "Activity.ResetCount (main thread)"}));
  EXPECT_EQ(Query<IQ3XMainMenuManager>(IInterfacePtr(Ptr<IQ3XMainSceneController>(first.Controller))).get(),
            static_cast<IQ3XMainMenuManager*>(menu.get()));

  // The first scene goes (logout), a second sign-in builds the next one,
  // and a pending answer still holds the first controller.
  first.Controller->Deactivate();
  EXPECT_EQ(first.Notifier->Flushes, 1);
  TMainSceneRig::TScene second = Rig.NewScene(Ptr<IQ3XMainMenuManager>(menu));
  EXPECT_TRUE(SameObject(GetMainSceneController(), Ptr<IQ3XMainSceneController>(second.Controller)));
  second.Controller->Initialize();
  EXPECT_EQ(Rig.ComMgr->Starts, 2);
  Ptr<IQ3XWeakRef> firstRef = WeakRef(Ptr<IQ3XMainSceneController>(first.Controller));
  first.Controller->Finalize();
  first = {};
  Ptr<IQ3XMainSceneController> gone;
  EXPECT_FALSE(WeakRefGetAs(firstRef, gone)) << "the first controller is released";
  EXPECT_EQ(Rig.ComMgr->Stops, 0) << "the new session's push channel stays open";

  second.Controller->Activate();
  second.Controller->Deactivate();
  Ptr<IQ3XWeakRef> secondRef = WeakRef(Ptr<IQ3XMainSceneController>(second.Controller));
  second.Controller->Finalize();
  EXPECT_EQ(Rig.ComMgr->Stops, 1);
  EXPECT_EQ(GetMainSceneController(), nullptr);
  EXPECT_FALSE(second.Away->IsActive());
  EXPECT_FALSE(second.Pops->IsActive());
  EXPECT_TRUE(Rig.Bus->Receivers.empty());
  EXPECT_EQ(Rig.ComMgr->ObserversLeft(), 0u);
  EXPECT_TRUE(Rig.Connector->Listeners().empty());
  EXPECT_TRUE(menu->Observers.empty());
  second = {};
  EXPECT_FALSE(WeakRefGetAs(secondRef, gone)) << "nothing holds the controller once it is finalized";
}

}  // namespace q3x::main_scene_test
