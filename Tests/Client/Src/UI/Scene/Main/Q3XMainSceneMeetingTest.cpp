// The main scene's controller joining meetings through the router, following
// the meeting connector, logging out, and signing out after repeated
// failures of the periodic look-ups, over recording stand-ins.
#include <gtest/gtest.h>

#include "Communicator/Q3XClientCommunicator.h"
#include "Q3XMainSceneControllerFakes.h"
#include "Support/Q3XTestLogHook.h"
#include "UI/Q3XApplicationParams.h"
#include "UI/Q3XConnectionHostController.h"
#include "UI/Q3XSceneRouting.h"
#include "WebServices/RESTQCL.h"
#include "WebServices/impl/Q3XWebServiceErrorImpl.h"

namespace q3x::main_scene_test {

namespace {

IInterfacePtr Failure(const std::string& AMessage) {
  return IInterfacePtr(MakeAs<IQ3XWebServiceError, TQ3XWebServiceErrorImpl>(AMessage, "", false, false, -1));
}

IInterfacePtr Success() { return IInterfacePtr(MakeAs<IQ3XWebServiceSuccess, TQ3XWebServiceSuccess>()); }

}  // namespace

class MainSceneMeetingTest : public testing::Test {
 protected:
  void SetUp() override {
    SetSceneRouting(Ptr<IQ3XSceneRouting>(Router));
    Rig.ConnectInfos->SetQMDSAddress("meet.example:8443");
  }
  void TearDown() override {
    SetSceneRouting(nullptr);
    SetMainSceneController(nullptr);
  }
  TMainSceneRig::TScene Scene() {
    TMainSceneRig::TScene s = Rig.NewScene(nullptr);
    s.Controller->Initialize();
    s.Controller->Activate();
    Rig.Log.clear();
    return s;
  }
  Ptr<TRouter> Router = Make<TRouter>();
  TMainSceneRig Rig;
};

// ConnectToMeeting tells the notifier and joins at once; AsyncConnectToMeeting
// first returns to the home while a meeting runs or is being joined, and
// queues the join without telling the notifier.
TEST_F(MainSceneMeetingTest, JoinsGoThroughTheRouterToTheConnectionService) {
  struct TCase {
    bool Async, Connected, Connecting;
    std::vector<std::string> MainStageLog;
    const char* Call;
  } cases[] = {
      {false, false, false, {}, "Connect(M1, 0)"},
      {false, true, false, {}, "Connect(M1, 0)"},
      {true, false, false, {}, "AsyncConnect(M1, 0)"},
      {true, true, false, {"main: PopAllAndPush(shortCutScene)"}, "AsyncConnect(M1, 0)"},
      {true, false, true, {"main: PopAllAndPush(shortCutScene)"}, "AsyncConnect(M1, 0)"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Async ? "async" : "at once") + (c.Connected ? ", connected" : "") +
                 (c.Connecting ? ", connecting" : ""));
    Rig.Connection = Make<TQ3XMeetingConnectionServicePlaceholder>();
    Rig.Connection->SetMeetingConnector(Ptr<IQ3XMeetingConnector>(Rig.Connector));
    Rig.Connection->SetConnectionState(c.Connected, c.Connecting);
    Router->Routes.clear();
    TMainSceneRig::TScene s = Scene();
    if (c.Async)
      s.Controller->AsyncConnectToMeeting("M1");
    else
      s.Controller->ConnectToMeeting("M1");
    EXPECT_EQ(Rig.Log, c.MainStageLog);
    EXPECT_EQ(s.Notifier->Cancelled, c.Async ? std::vector<std::string>{} : std::vector<std::string>{"M1"});
    EXPECT_EQ(Router->Routes, std::vector<std::string>{"MainToMeetingSetup(meet.example:8443, M1)"});
    EXPECT_TRUE(SameObject(Router->Stage, s.Main));
    // Nothing is joined before the router runs the continuation.
    EXPECT_TRUE(Rig.Connection->Calls().empty());
    ASSERT_TRUE(Router->Proc);
    Router->Proc();
    EXPECT_EQ(Rig.Connection->Calls(), std::vector<std::string>{c.Call});
    s.Controller->Deactivate();
    s.Controller->Finalize();
  }
}

// The main sub-stage follows the connector: the meeting scene alone with
// the connector as its model, then the home or the disconnection notice.
TEST_F(MainSceneMeetingTest, TheMainSubStageFollowsTheMeetingConnector) {
  struct TCase {
    TQ3XDisconnectionKind Kind;
    const char* Uid;
    const char* Scene;
    const char* NoticeId;  // nullptr: no model
  } cases[] = {
      {TQ3XDisconnectionKind::StopMeeting, "abc", "shortCutScene", nullptr},
      {TQ3XDisconnectionKind::NormalDisconnection, "abc", "shortCutScene", nullptr},
      {TQ3XDisconnectionKind::UnWantedDisconnection, "abc", "meetingDisconnectionScene", "abc"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Scene) + " " + c.Uid);
    TMainSceneRig::TScene s = Scene();
    s.Main->Scenes = {"shortCutScene", "meetingScene"};
    // The connector's id: "abc@127.0.0.40:4443".
    Rig.Connector->RaiseConnected(c.Uid, "127.0.0.40:4443", "");
    EXPECT_EQ(s.Main->Scenes, std::vector<std::string>{"inMeetingScene"});
    EXPECT_TRUE(SameObject(Query<IQ3XMeetingConnector>(s.Main->LastModel), Rig.Connector));
    EXPECT_TRUE(s.View->InMeetingStyle);
    Rig.Connector->RaiseDisconnected(c.Kind);
    EXPECT_FALSE(s.View->InMeetingStyle);
    EXPECT_EQ(s.Main->Scenes, std::vector<std::string>{c.Scene});
    if (c.NoticeId) {
      Ptr<IQ3XString> id = Query<IQ3XString>(s.Main->LastModel);
      ASSERT_TRUE(id);
      EXPECT_EQ(id->GetValue(), c.NoticeId);
    } else {
      EXPECT_FALSE(s.Main->LastModel);
    }
    // A connection error changes nothing.
    Rig.Log.clear();
    s.Controller->OnMeetingConnectionError(Ptr<IQ3XMeetingConnector>(Rig.Connector));
    EXPECT_TRUE(Rig.Log.empty());
    s.Controller->Deactivate();
    s.Controller->Finalize();
  }
}

// A connector id without the separator gives an empty id to the notice.
TEST_F(MainSceneMeetingTest, AConnectorIdWithoutTheSeparatorGivesAnEmptyNoticeId) {
  class TBareConnector : public TInterfacedObject, public IQ3XMeetingConnector {
   public:
    Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMeetingConnector)
    void Connect(const TQ3XServer&, const std::string&, const std::string&, const std::string&,
                 const std::string&) override {}
    bool Disconnect() override { return true; }
    Ptr<IQ3XClientCommunicator> GetClientCommunicator() override { return nullptr; }
    void BroadcastConnected() override {}
    void BroadcastDisconnected(TQ3XDisconnectionKind) override {}
    std::string CurrentMeetingId() override { return "abc"; }
    std::string CurrentPinId() override { return {}; }
    void AddListener(const Ptr<IQ3XMeetingConnectorListener>&) override {}
    void RemoveListener(const Ptr<IQ3XMeetingConnectorListener>&) override {}
    void StopMeeting() override {}
  };
  TMainSceneRig::TScene s = Scene();
  s.Controller->OnMeetingDisconnected(MakeAs<IQ3XMeetingConnector, TBareConnector>(),
                                      TQ3XDisconnectionKind::UnWantedDisconnection);
  Ptr<IQ3XString> id = Query<IQ3XString>(s.Main->LastModel);
  ASSERT_TRUE(id);
  EXPECT_EQ(id->GetValue(), "");
  s.Controller->Deactivate();
  s.Controller->Finalize();
}

// The launch link's meeting is joined once, right after sign-in: the short
// id with its PIN, else the unique id; the continuation joins through
// ConnectToMeeting.
TEST_F(MainSceneMeetingTest, TheLaunchLinksMeetingIsJoinedOnceAfterSignIn) {
  const bool owned = GetApplicationParams() == nullptr;
  if (owned) detail::InitializeApplicationParams();
  struct TCase {
    const char* Unique;
    const char* Short;
    const char* Pin;
    std::vector<std::string> Routes;
  } cases[] = {
      {"3fa2-unique", "", "", {"MainToMeeting(meet.example:8443, 3fa2-unique, )"}},
      {"3fa2-unique", "123456789", "4242", {"MainToMeeting(meet.example:8443, 123456789, 4242)"}},
      {"", "123456789", "", {}},
      {"", "", "", {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Unique) + "/" + c.Short + "/" + c.Pin);
    GetApplicationParams()->FillIn("", "meet.example:8443", "", TQ3XSecureString(), c.Unique, c.Short, c.Pin,
                                   "", "", wlSystem);
    Router->Routes.clear();
    Router->Proc = nullptr;
    TMainSceneRig::TScene s = Scene();
    EXPECT_EQ(Router->Routes, c.Routes);
    if (!c.Routes.empty()) {
      EXPECT_TRUE(GetApplicationParams()->UniqueMeetingId().empty());
      EXPECT_TRUE(GetApplicationParams()->PinCode().empty());
      ASSERT_TRUE(Router->Except);
      Router->Except("any failure");
      EXPECT_EQ(Router->Routes.size(), 1u);
      Router->Proc();
      EXPECT_EQ(Router->Routes.back(),
                "MainToMeetingSetup(meet.example:8443, " + std::string(*c.Pin ? c.Short : c.Unique) + ")");
      // A second sign-in finds the link used.
      Router->Routes.clear();
      TMainSceneRig::TScene again = Scene();
      EXPECT_TRUE(Router->Routes.empty());
      again.Controller->Deactivate();
      again.Controller->Finalize();
    }
    s.Controller->Deactivate();
    s.Controller->Finalize();
  }
  GetApplicationParams()->Empty();
  if (owned) detail::FinalizeApplicationParams();
}

// Logging out stops the session's background work, forgets the credentials,
// closes the settings page and leaves the main stage; with the main stage
// gone, only the first two happen.
TEST_F(MainSceneMeetingTest, LogOutEndsTheSessionAndLeavesTheMainStage) {
  struct TCase {
    bool Settings, StageGone;
    std::vector<std::string> Log;
  } cases[] = {
      {false, false, {"outer: PopScene"}},
      {true, false, {"main: PopScene", "outer: PopScene"}},
      {true, true, {"main: PopScene"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Settings ? "settings on top" : "home") + (c.StageGone ? ", stage gone" : ""));
    Ptr<TStage> outer = Rig.Outer;
    if (c.StageGone) Rig.Outer = Make<TStage>("outer", &Rig.Log);
    Rig.ConnectInfos->SetLogin("ada@example.org");
    Rig.ConnectInfos->SetPassword(TQ3XSecureString("s3cret-pass"));
    Rig.Tokens->Managing = true;
    const int stops = Rig.ComMgr->Stops;
    TMainSceneRig::TScene s = Scene();
    if (c.StageGone) Rig.Outer = outer;  // the scene's own stage is released
    if (c.Settings) s.Main->Scenes.push_back("settingsScene");
    s.Controller->LogOut();
    EXPECT_EQ(Rig.Log, c.Log);
    EXPECT_EQ(Rig.Tokens->Managing, false);
    EXPECT_EQ(Rig.ComMgr->Stops, stops + 1);
    EXPECT_TRUE(Rig.ConnectInfos->GetPassword().IsEmpty());
    EXPECT_TRUE(Rig.ConnectInfos->GetLogin().empty());
    if (Ptr<IQ3XRESTConnectInfos> rest = Rig.ConnectInfos->GetREST()) EXPECT_FALSE(rest->GetTokens());
    s.Controller->Deactivate();
    s.Controller->Finalize();
  }
}

// The failure rule over the five periodic look-ups: 7 failures in a row
// without "jwt", or 60 with it, sign the user out to the server selection,
// unless a meeting runs; any success resets both counts; once signed out,
// late answers change nothing.
TEST_F(MainSceneMeetingTest, RepeatedLookUpFailuresSignTheUserOut) {
  struct TCase {
    const char* What;
    std::vector<std::pair<int, const char*>> Answers;  // count, message (nullptr: success)
    bool Connected;
    bool SignedOut;
    const char* Warning;
  } cases[] = {
      {"6 failures, a success, 6 failures",
       {{6, "Read timed out"}, {1, nullptr}, {6, "Read timed out"}},
       false,
       false,
       nullptr},
      {"7 failures",
       {{7, "Read timed out"}},
       false,
       true,
       "MaxRetryWebServiceAfterError reached (7, 0), disconnecting."},
      {"59 JWT failures and 6 others", {{59, "JWT expired"}, {6, "Read timed out"}}, false, false, nullptr},
      {"60 JWT failures, capitals or not",
       {{30, "JWT expired"}, {30, "invalid jwt signature"}},
       false,
       true,
       "MaxRetryWebServiceAfterError reached (0, 60), disconnecting."},
      {"7 failures in a meeting",
       {{7, "Read timed out"}},
       true,
       false,
       "MaxRetryWebServiceAfterError reached (7, 0), disconnecting."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    test::TLogCapture log;
    Rig.Connection->SetConnectionState(c.Connected, false);
    Rig.Tokens->Managing = true;
    Rig.ConnectInfos->SetPassword(TQ3XSecureString("s3cret-pass"));
    TMainSceneRig::TScene s = Scene();
    // The answers come from the five operations in turn.
    std::vector<Ptr<TPeriodic>> ops;
    for (const char* name : {"GetPeriodicOp_GetMyPendingReceivedContact", "GetPeriodicOp_GetVersion",
                             "GetPeriodicOp_GetMyMeetingsToAttend", "GetPeriodicOp_GetMyLastMessages",
                             "GetPeriodicOp_GetMyContactList"})
      ops.push_back(Rig.ComMgr->Periodic.at(name));
    size_t turn = 0;
    for (const auto& [count, message] : c.Answers)
      for (int i = 0; i < count; ++i) {
        IInterfacePtr answer = message ? Failure(message) : Success();
        const Ptr<TPeriodic>& op = ops[turn++ % ops.size()];
        ASSERT_FALSE(op->Observers.empty());
        for (const Ptr<IQ3XObserver>& o : std::vector<Ptr<IQ3XObserver>>(op->Observers)) o->Update(answer);
      }
    std::vector<std::string> warnings;
    for (const test::TLoggedLine& l : log->Lines())
      if (l.Level == lvWarning) warnings.push_back(l.Text);
    EXPECT_EQ(warnings, c.Warning ? std::vector<std::string>{c.Warning} : std::vector<std::string>{});
    if (c.SignedOut) {
      EXPECT_EQ(Rig.Log, std::vector<std::string>{"outer: PopAllAndPush(connectionHostScene)"});
      auto model = Query<IQ3XSceneModelList>(Rig.Outer->LastModel);
      ASSERT_TRUE(model);
      auto name = Query<IQ3XString>(model->GetSceneModel("SceneName"));
      ASSERT_TRUE(name);
      EXPECT_EQ(name->GetValue(), "serverSelectionScene");
      EXPECT_TRUE(SameObject(model->GetSceneModel("SceneModel"), Rig.ConnectInfos));
      auto host = Query<IQ3XConnectionHostSceneInfos>(model->GetSceneModel("HostInfos"));
      ASSERT_TRUE(host);
      EXPECT_TRUE(host->GetLogoVisible());
      EXPECT_TRUE(host->GetSettingsVisible());
      EXPECT_EQ(host->GetBackSettings(), EQ3XBackButtonSettings{EQ3XBackButtonSetting::visible});
      EXPECT_FALSE(Rig.Tokens->Managing);
      EXPECT_TRUE(Rig.ConnectInfos->GetPassword().IsEmpty());
      // Late answers after the sign-out: nothing counted, nothing pushed.
      Rig.Log.clear();
      for (int i = 0; i < 8; ++i) s.Controller->Update(Failure("Read timed out"));
      EXPECT_EQ(s.Controller->WebServiceFailures(), 0);
      EXPECT_TRUE(Rig.Log.empty());
    } else {
      EXPECT_TRUE(Rig.Log.empty());
      EXPECT_TRUE(Rig.Tokens->Managing);
    }
    if (c.Warning) {
      EXPECT_EQ(s.Controller->WebServiceFailures(), 0);
      EXPECT_EQ(s.Controller->JwtWebServiceFailures(), 0);
    }
    s.Controller->Deactivate();
    s.Controller->Finalize();
    Rig.Log.clear();
  }
}

}  // namespace q3x::main_scene_test
