// The outgoing call screen made by its factory, in a real window under
// Xvfb and openbox, over a meeting service whose calls the test answers,
// the periodic meetings to attend and a recording connection service:
// the callees without the caller, the ring, what ends it (a list without
// the call meeting once one held it, "Hang up", leaving), the stale list
// that must not end it, "Call again", joining on an answer, and the two
// layouts on each side of 710 with their shots at 700 and 720.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Client/Src/Q3XClientConfig.h"
#include "Client/Src/UI/Scene/Impl/Q3XCircleAnimationHelperImpl.h"
#include "Client/Src/UI/Scene/WaitingCall/Q3XWaitingCallTestKit.h"
#include "Client/Src/UI/Scene/WaitingForCallees/Impl/Q3XWaitingForCalleesControllerImpl.h"
#include "Client/Src/UI/Scene/WaitingForCallees/Impl/Q3XWaitingForCalleesFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/WaitingForCallees/Impl/Q3XWaitingForCalleesSceneFactoryImpl.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XMeetingInfosImpl.h"
#include "Common/Q3XFileSystem.h"
#include "Common/Q3XRetryOpenFile.h"
#include "Common/impl/Q3XIniConfigImpl.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "Support/Q3XChildProcess.h"
#include "Support/Q3XHeldServiceCall.h"
#include "Support/Q3XRecordingMeetingServices.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XSoundOnsets.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestPulseAudio.h"
#include "Support/Q3XTestStageController.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XFMXHelper.h"
#include "UI/Q3XStylesHelper.h"
#include "WebServices/Async/Q3XAsyncMeetingService.h"
#include "WebServices/impl/Q3XWebServiceErrorImpl.h"

namespace q3x::waiting_for_callees_test {

namespace drv = ui::test;
using TNames = std::vector<std::string>;
using enum TWaitingForCalleesViewState;
using THeldCall = test::THeldServiceCall;

// Runs the outgoing call screen without a server: a fixture builds the scene through its factory
// from hand-operated doubles, and the tests check the view, the ring log and the stage log. Two
// inputs move the screen: lists of meetings pushed through the periodic operation, and service
// requests that stay open until the test answers them, usually the last one held. Requests are
// logged by name, so their order compares as strings. A second fixture takes the factory's own
// player and listens to the sound output. Looping tests call TearDown and SetUp between cases,
// because Open expects a fresh fixture.
class TMeetingService : public TInterfacedObject, public IQ3XAsyncMeetingService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncMeetingService, IQ3XAsyncService)
  void SetUp(const std::string&, const TQ3XSecureString&, const std::string&) override {}
  void SetUp(const Ptr<IQ3XBaseConnectInfos>&) override {}
  // Returns the operation and also keeps it in Calls. Nothing completes by itself: the test
  // answers through Calls, and this second reference keeps the operation alive after the screen
  // has dropped its own.
  Ptr<IQ3XAsyncServiceOperation> Hold(std::string AName) {
    Calls.push_back(Make<THeldCall>(std::move(AName)));
    return Ptr<IQ3XAsyncServiceOperation>(Calls.back());
  }
  Ptr<IQ3XAsyncServiceOperation> GetMeetingFullInfos(int64_t AMeetingId) override {
    // The ID goes into the name, so a test can tell which meeting was asked for, as in
    // "GetMeetingFullInfos 41".
    return Hold("GetMeetingFullInfos " + std::to_string(AMeetingId));
  }
  Ptr<IQ3XAsyncServiceOperation> MakeCall(const IQ3XMeetingEditingInfosPtr&) override {
    return Hold("MakeCall");
  }
  Ptr<IQ3XAsyncServiceOperation> RejectCall(int64_t AMeetingId, const std::string& AUserEmail) override {
    return Hold("RejectCall " + std::to_string(AMeetingId) + " " + AUserEmail);
  }
// Expands to an override that logs only its own method name. The parameters stay unused, which is
// why the warning is switched off around the expansion below.
#define Q3X_CALLEES_TEST_OTHER(METHOD, CALL, CLIENT, CLIENT_METHOD, ANSWER, TAG, PARAMS, ARGS) \
  Ptr<IQ3XAsyncServiceOperation> METHOD PARAMS override { return Hold(#METHOD); }
#define Q3X_CALLEES_TEST_SKIP(...)
// Pastes the method name to choose a macro: for StopMeeting it yields
// Q3X_CALLEES_TEST_PICK_StopMeeting, which is the OTHER form and writes the override. A listed
// method without its own define here does not compile.
#define Q3X_CALLEES_TEST_PICK(METHOD, ...) Q3X_CALLEES_TEST_PICK_##METHOD(METHOD, __VA_ARGS__)
#define Q3X_CALLEES_TEST_PICK_GetMyMeetingsToAttend Q3X_CALLEES_TEST_OTHER
#define Q3X_CALLEES_TEST_PICK_GetMyMeetingsHistory Q3X_CALLEES_TEST_OTHER
// Skipped, like MakeCall and RejectCall, because the override is written out above. Generating it
// as well would define it twice.
#define Q3X_CALLEES_TEST_PICK_GetMeetingFullInfos Q3X_CALLEES_TEST_SKIP
#define Q3X_CALLEES_TEST_PICK_StopMeeting Q3X_CALLEES_TEST_OTHER
#define Q3X_CALLEES_TEST_PICK_DeleteMeeting Q3X_CALLEES_TEST_OTHER
#define Q3X_CALLEES_TEST_PICK_ValidateMeetingInfos Q3X_CALLEES_TEST_OTHER
#define Q3X_CALLEES_TEST_PICK_GetMyDefaultMeetingInfos Q3X_CALLEES_TEST_OTHER
#define Q3X_CALLEES_TEST_PICK_UpdateMeeting Q3X_CALLEES_TEST_OTHER
#define Q3X_CALLEES_TEST_PICK_CreateMeeting Q3X_CALLEES_TEST_OTHER
#define Q3X_CALLEES_TEST_PICK_ConnectToMeeting Q3X_CALLEES_TEST_OTHER
#define Q3X_CALLEES_TEST_PICK_DisconnectFromMeeting Q3X_CALLEES_TEST_OTHER
#define Q3X_CALLEES_TEST_PICK_MakeCall Q3X_CALLEES_TEST_SKIP
#define Q3X_CALLEES_TEST_PICK_RejectCall Q3X_CALLEES_TEST_SKIP
#define Q3X_CALLEES_TEST_PICK_startRecordingMeeting Q3X_CALLEES_TEST_OTHER
#define Q3X_CALLEES_TEST_PICK_stopRecordingMeeting Q3X_CALLEES_TEST_OTHER
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
  Q3X_ASYNC_MEETING_SERVICE(Q3X_CALLEES_TEST_PICK)
#pragma GCC diagnostic pop
  std::vector<Ptr<THeldCall>> Calls;
};

class TMeetingServiceFactory : public TInterfacedObject, public IQ3XAsyncServiceFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncServiceFactory)
  Ptr<IQ3XAsyncService> CreateAsyncService() override { return Ptr<IQ3XAsyncService>(Service); }
  // The same service is handed out on every creation, so all requests end up in one Calls vector
  // whoever made them.
  Ptr<TMeetingService> Service = Make<TMeetingService>();
};

// Records the pops and the home scene's push.
class TStage : public test::TTestStageController {
 public:
  // Only logs. The scene stays alive and active in the fixture after a pop, so a test can go on
  // feeding it and must deactivate it itself.
  Ptr<IQ3XSceneController> PopScene() override {
    Calls.push_back("PopScene");
    return nullptr;
  }
  Ptr<IQ3XSceneController> PopAllAndPush(const std::string& AName, const IInterfacePtr&, bool) override {
    Calls.push_back("PopAllAndPush " + AName);
    return nullptr;
  }
  TNames Calls;
};

// Connected to a meeting of its own when the test says so.
class TConnection : public TQ3XMeetingConnectionServicePlaceholder {
 public:
  std::string GetUniqueMeetingId() override { return Uid; }
  // Read at the moment of the question, so a test may set it at any time before the screen asks.
  std::string Uid;
};

// Each listing carries nothing but its ID. No IDs give an empty list, which is a valid answer
// without the call, not a null one.
IInterfacePtr MeetingsToAttend(std::initializer_list<int64_t> AIds) {
  auto list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  for (int64_t id : AIds) {
    auto m = Make<TQ3XMeetingListingInfosImpl>();
    m->SetMeetingId(id);
    list->Add(IQ3XMeetingListingInfosPtr(m));
  }
  return IInterfacePtr(list);
}

IInterfacePtr Error(const std::string& AMessage) {
  return IInterfacePtr(MakeAs<IQ3XWebServiceError, TQ3XWebServiceErrorImpl>(AMessage, "", false, false, -1));
}

class WaitingForCalleesSceneTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    UIFrameworkInitialize();
    ui::StyleBook book;
    ASSERT_TRUE(book.loadFromText(ui::DefaultStyleText()));
    // The style is loaded into a local book and moved in only after it parsed, so a failed load
    // never replaces the current style.
    ui::StyleBook::switchTo(std::move(book));
    FOldProgramDir = TQ3XPathManager::ProgramFullDir;
    // A global that outlives the test, so the old value is kept for TearDown. It is set before the
    // strings module is created, which therefore starts with the source tree as program directory.
    TQ3XPathManager::ProgramFullDir = VEXLO_SOURCE_DIR;
    FStrings = std::make_unique<TStringsModule>();
    ASSERT_TRUE(FStrings->DataModuleCreate());
    SetLanguage(wlEn);
    Me = CreateConnectInfos();
    Me->SetEmail("me@example.test");
  }
  void TearDown() override {
    // Null if the test never opened the screen or has already released it.
    if (Scene) {
      Scene->Deactivate();
      FinalizeIntf(Scene);
    }
    Scene.reset();
    ui::Form::HideAll();
    FForm.reset();
    // Drained while the strings module still exists, so work posted by the closing screen runs
    // here and does not leak into the next case.
    ProcessMainThreadQueue();
    // The configuration is global too. Without this the mute setting of one test would silence the
    // ring in the next.
    ClearClientConfig();
    FStrings.reset();
    TQ3XPathManager::ProgramFullDir = FOldProgramDir;
  }
  // The screen for a call of meeting 41 to ACallees, shown at AWidth and
  // activated.
  void Open(const std::vector<test::TAttendee>& ACallees, int AWidth = 800) {
    auto factory = Make<TQ3XWaitingForCalleesSceneFactory>(
        Ptr<IQ3XAsyncServiceFactory>(Services), Ptr<IQ3XMeetingConnectionService>(Connection),
        Ptr<IQ3XAsyncServicePeriodicOperation>(Meetings), "/sounds/", Ptr<IQ3XSimpleWavePlayer>(Player));
    auto callees = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
    for (const auto& c : ACallees) callees->Add(test::NewAttendee(c));
    auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
    model->AddSceneModel("ConnectInfos", Me);
    model->AddSceneModel("AttendeesList", callees);
    // The meeting that the tests then put into, or leave out of, the lists of meetings.
    model->AddSceneModel("MeetingID", Make<TQ3XInteger>(41));
    model->AddSceneModel("MeetingInfos", IQ3XMeetingEditingInfosPtr(Make<TQ3XMeetingEditingInfos>()));
    Scene = factory->CreateScene(model, Ptr<IQ3XStageController>(Stage));
    ASSERT_TRUE(Scene);
    EXPECT_EQ(Scene->GetSceneName(), "waitingForCalleesScene");
    // Goes down to the concrete view, because the tests read its controls directly.
    View = dynamic_cast<TQ3XWaitingForCalleesFmxSceneView*>(
        Query<IQ3XFmxSceneView>(Scene->GetSceneView()).get());
    ASSERT_NE(View, nullptr);
    FForm = std::make_unique<ui::Form>();
    FForm->setBounds(60, 60, AWidth, 600);
    View->GetFmxScene()->setParent(FForm.get());
    ASSERT_TRUE(drv::ShowAndFocus(*FForm));
    // Last, because activation subscribes to the meetings and may receive Meetings->Last at once.
    // By then the view sits in a shown form.
    Scene->Activate();
  }
  Ptr<IQ3XWaitingForCalleesController> Controller() { return As<IQ3XWaitingForCalleesController>(Scene); }
  // Clicks "Hang up" (or "Call again") and waits for the call it makes: a
  // loaded X server may hand the click over after the driver's own pause.
  void ClickForCall() {
    // Waiting for growth, not for a fixed number, lets a test click several times. On a timeout
    // this returns quietly, and the caller's check of the logged names reports the missing
    // request.
    const size_t before = Services->Service->Calls.size();
    drv::Click(*View->HangUpButton);
    drv::PumpUntil([&] { return Services->Service->Calls.size() > before; }, 10000);
  }
  TNames CallNames() {
    TNames names;
    for (const auto& c : Services->Service->Calls) names.push_back(c->Name);
    return names;
  }
  // The text TRecordingWavePlayer logs for the sound directory given in Open, looping every 9000
  // ms.
  const std::string kRing = "Play /sounds/call-ring.wav loop 9000";

  // The doubles are handed over inside Open. A test that needs other ones must replace them before
  // that call; afterwards the scene keeps using the old ones.
  Ptr<TMeetingServiceFactory> Services = Make<TMeetingServiceFactory>();
  Ptr<TConnection> Connection = Make<TConnection>();
  Ptr<test::TFullInfosOperation> Meetings = Make<test::TFullInfosOperation>();
  Ptr<test::TRecordingWavePlayer> Player = Make<test::TRecordingWavePlayer>();
  Ptr<TStage> Stage = Make<TStage>();
  Ptr<IQ3XConnectInfos> Me;
  Ptr<IQ3XSceneController> Scene;
  // Not owned: it points at the view of Scene and is valid only as long as that scene lives. Each
  // Open sets it again.
  TQ3XWaitingForCalleesFmxSceneView* View = nullptr;
  std::unique_ptr<ui::Form> FForm;
  std::string FOldProgramDir;
  std::unique_ptr<TStringsModule> FStrings;
};

TEST_F(WaitingForCalleesSceneTest, TheCalleesShowWithoutTheCallerAndTheRingStarts) {
  Open({{"bob@example.test", "Bob", "Roe"},
        {"ME@Example.test", "Me", "Self"},
        {"me@example.test", "Me", "Again"}});
  const auto* controller = dynamic_cast<TWaitingForCalleesController*>(Scene.get());
  ASSERT_NE(controller, nullptr);
  // Only the first entry of the caller's address (letter case ignored) goes.
  ASSERT_EQ(controller->Callees()->GetCount(), 2);
  EXPECT_EQ(As<IQ3XUserInfos>(controller->Callees()->Get(0))->GetEmail(), "bob@example.test");
  EXPECT_EQ(As<IQ3XUserInfos>(controller->Callees()->Get(1))->GetFullName(), "Me Again");
  EXPECT_EQ(View->CalleeListBox->count(), 2);
  EXPECT_EQ(View->UserMsgLabel->text(), "Call in progress...");
  EXPECT_EQ(View->HangUpButton->text(), "Hang up");
  EXPECT_FALSE(View->previousBtn->visible());
  EXPECT_EQ(Player->Calls, TNames{kRing});
  // The subscription comes before the refresh, so the fresh list cannot be missed.
  EXPECT_EQ(Meetings->Calls, (TNames{"AddObserver now", "Refresh"}));
}

TEST_F(WaitingForCalleesSceneTest, AStaleListKeepsRingingALaterListWithoutTheCallEndsIt) {
  // The last list, fetched before the call, comes at once: not an answer.
  Meetings->Last = MeetingsToAttend({7});
  Open({{"bob@example.test", "Bob", "Roe"}});
  EXPECT_EQ(View->ViewState(), wcvsRinging);
  // The list on its way when the call was placed may lack it too.
  Meetings->Answer(MeetingsToAttend({}));
  EXPECT_EQ(View->ViewState(), wcvsRinging);
  // Once a list held the call, the next one without it is the end.
  Meetings->Answer(MeetingsToAttend({7, 41}));
  EXPECT_EQ(CallNames(), TNames{"GetMeetingFullInfos 41"});
  // After a list has held the call, one list without it is enough. Without such a list it takes
  // two, as the next test shows.
  Meetings->Answer(MeetingsToAttend({7}));
  EXPECT_EQ(View->ViewState(), wcvsNoResponse);
  EXPECT_EQ(View->UserMsgLabel->text(), "No one answered your call");
  EXPECT_EQ(View->HangUpButton->text(), "Call again");
  EXPECT_TRUE(View->previousBtn->visible());
  EXPECT_TRUE(View->noResponsePanel->visible());
  EXPECT_FALSE(View->CircelAnimLayout->visible());
  EXPECT_EQ(Player->Calls, (TNames{kRing, "Stop"}));

  // "Call again": a new call, ringing again, the new meeting watched.
  ClickForCall();
  ASSERT_EQ(CallNames().back(), "MakeCall");
  // The answer to MakeCall is the new meeting's ID, so from here on 42 is watched and not 41.
  Services->Service->Calls.back()->Answer(Make<TQ3XInteger>(42));
  EXPECT_EQ(View->ViewState(), wcvsRinging);
  EXPECT_EQ(Player->Calls.back(), kRing);
  EXPECT_EQ(dynamic_cast<TWaitingForCalleesController*>(Scene.get())->MeetingID(), 42);
  // Lacks 42, so it is the first miss of the new call. Having seen 41 earlier does not carry over,
  // or this list would end the call at once. The empty list after it is the second miss.
  Meetings->Answer(MeetingsToAttend({41}));
  EXPECT_EQ(View->ViewState(), wcvsRinging);
  Meetings->Answer(MeetingsToAttend({}));
  EXPECT_EQ(View->ViewState(), wcvsNoResponse);
}

TEST_F(WaitingForCalleesSceneTest, TwoFreshListsWithoutTheCallAlsoMeanNoAnswer) {
  Open({{"bob@example.test", "Bob", "Roe"}});
  // The first miss is tolerated, because this list may have been fetched before the call was
  // placed. Only the second one ends the ringing.
  Meetings->Answer(MeetingsToAttend({}));
  EXPECT_EQ(View->ViewState(), wcvsRinging);
  Meetings->Answer(MeetingsToAttend({}));
  EXPECT_EQ(View->ViewState(), wcvsNoResponse);
}

TEST_F(WaitingForCalleesSceneTest, HangingUpRejectsTheCallAndGoesBackOnSuccessOnly) {
  Open({{"bob@example.test", "Bob", "Roe"}});
  ClickForCall();
  // The ring stops on the click itself, while the rejection is still unanswered.
  EXPECT_EQ(Player->Calls, (TNames{kRing, "Stop"}));
  ASSERT_EQ(CallNames(), TNames{"RejectCall 41 me@example.test"});
  // A failed rejection shows its message and pops nothing. The button stays usable, and the second
  // click sends a new request, which is then the last one held.
  Services->Service->Calls.back()->Answer(Error("Rejected too late"));
  EXPECT_TRUE(View->ErrorPanel->visible());
  EXPECT_EQ(View->Errorlabel->text(), "Rejected too late");
  EXPECT_TRUE(Stage->Calls.empty());
  ClickForCall();
  Services->Service->Calls.back()->Answer(
      IInterfacePtr(MakeAs<IQ3XWebServiceSuccess, TQ3XWebServiceSuccess>()));
  EXPECT_EQ(Stage->Calls, TNames{"PopScene"});
  // Leaving drops what is pending: a late answer changes nothing.
  Meetings->Answer(MeetingsToAttend({41}));
  // The stage double popped nothing, so the scene still listens and asks about the meeting. That
  // leaves one request open for the checks below.
  ASSERT_EQ(CallNames().back(), "GetMeetingFullInfos 41");
  Scene->Deactivate();
  EXPECT_TRUE(Meetings->Observers.empty());
  // Deactivating must detach the scene from the open request as well as from the periodic
  // operation, or a late answer would reach a screen that has been left.
  EXPECT_FALSE(Services->Service->Calls.back()->Observer);
  FinalizeIntf(Scene);
  EXPECT_EQ(Player->Calls.back(), "Stop");
}

TEST_F(WaitingForCalleesSceneTest, AnotherConnectedAttendeeJoinsTheCallMeeting) {
  using enum MeetingUserCallState;
  const test::TAttendee meConnected{"Me@example.test", "Me", "Self", CONNECTED};
  const test::TAttendee bobRinging{"bob@example.test", "Bob", "Roe", RINGING};
  const test::TAttendee bobConnected{"bob@example.test", "Bob", "Roe", CONNECTED};
  struct TCase {
    const char* Name;
    std::vector<test::TAttendee> Attendees;
    bool Connected, Connecting;
    const char* ConnectedUid;
    TNames StageCalls, ConnectionCalls;
  } cases[] = {
      {"only I am connected", {meConnected, bobRinging}, false, false, "", {}, {}},
      {"bob answered", {meConnected, bobConnected}, false, false, "", {}, {"Connect(call-uid, 0)"}},
      {"a connection on its way", {bobConnected}, false, true, "", {}, {}},
      {"already in the call", {bobConnected}, true, false, "call-uid", {}, {}},
      {"in another meeting",
       {bobConnected},
       true,
       false,
       "other",
       {"PopAllAndPush shortCutScene"},
       {"Connect(call-uid, 0)"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Replaced before Open, which passes them to the factory. New doubles also give each case
    // empty logs.
    Connection = Make<TConnection>();
    Connection->SetConnectionState(c.Connected, c.Connecting);
    Connection->Uid = c.ConnectedUid;
    Stage = Make<TStage>();
    Services = Make<TMeetingServiceFactory>();
    Meetings = Make<test::TFullInfosOperation>();
    Open({{"bob@example.test", "Bob", "Roe"}});
    // A list holding the call makes the screen ask for the full information. Only that answer
    // tells who is connected.
    Meetings->Answer(MeetingsToAttend({41}));
    ASSERT_EQ(CallNames(), TNames{"GetMeetingFullInfos 41"});
    Services->Service->Calls.back()->Answer(test::FullInfos(c.Attendees, "call-uid", 41));
    EXPECT_EQ(Stage->Calls, c.StageCalls);
    EXPECT_EQ(Connection->Calls(), c.ConnectionCalls);
    // The established connection takes the screen away.
    Connection->SetConnectionState(true, false);
    Connection->NotifyObservers();
    // Only the last entry is checked, because the "in another meeting" case has already logged its
    // PopAllAndPush.
    EXPECT_EQ(Stage->Calls.back(), "PopScene");
    // Closes this case's screen and prepares the next. After the last case SetUp leaves a valid
    // fixture for the framework's own TearDown.
    TearDown();
    SetUp();
  }
}

TEST_F(WaitingForCalleesSceneTest, MutedAlwaysTheScreenRingsNeverTheCirclesStillRun) {
  test::TTempDir home;
  home.Write("cfg/.keep", "");
  CreateClientConfig(
      Make<TQ3XRetryOpenFile>(Make<TQ3XFileSystem>()), home.File("cfg/Config.xml"), GetConvertDir(),
      CreateProxySettingsCache(),
      MakeAs<IQ3XIniConfig, TQ3XIniConfig>(home.File("cfg/config.ini"), home.File("cfg/master.ini")));
  ASSERT_TRUE(ClientConfig());
  // Set before Open, because the ring would start during activation.
  ClientConfig()->SetMuteNotifications(TQ3XMuteNotifications::mnAlways);
  Open({{"bob@example.test", "Bob", "Roe"}});
  // Not even a "Stop" is logged: the player is left alone altogether.
  EXPECT_TRUE(Player->Calls.empty());
  EXPECT_TRUE(View->CircelAnimLayout->visible());
  EXPECT_EQ(View->CircelAnimLayout->childCount(), 4u);  // the icon and three circles
}

TEST_F(WaitingForCalleesSceneTest, TheCirclesStartOneTickApartEachFromFiftyWide) {
  // Created before the screen, so the animation's timing runs on simulated time from its first
  // tick.
  test::TSimulatedTime sim;
  Open({{"bob@example.test", "Bob", "Roe"}});
  std::vector<ui::Control*> circles;
  // The cast picks out the circles, which are layouts, and leaves out the icon: three of the four
  // children.
  for (ui::Object* child : View->CircelAnimLayout->children())
    if (auto* layout = dynamic_cast<ui::Layout*>(child)) circles.push_back(layout);
  ASSERT_EQ(circles.size(), 3u);
  // One character per circle in child order, "o" once its opacity is above zero. "oo-" means the
  // first two have started.
  auto started = [&] {
    std::string s;
    for (ui::Control* c : circles) s += c->opacity() > 0 ? "o" : "-";
    return s;
  };
  EXPECT_EQ(started(), "---");
  // Each step of 500 ms starts exactly one more circle, so all three run after 1500 ms.
  for (const char* expected : {"o--", "oo-", "ooo"}) {
    sim->Advance(500);
    // Advancing the clock is not enough: the work it causes waits in the main thread's queue until
    // that is run here.
    ProcessMainThreadQueue();
    EXPECT_EQ(started(), expected);
  }
  // The third circle has only just started, so it still shows the starting width.
  EXPECT_EQ(circles[2]->width(), 50);
  EXPECT_EQ(circles[2]->align(), ui::Align::Center);
}

TEST_F(WaitingForCalleesSceneTest, TheLayoutSwitchesAt710AndTheCalleeAreaFollowsTheirNumber) {
  const std::vector<test::TAttendee> five = {{"a@x.test", "A", "A"},
                                             {"b@x.test", "B", "B"},
                                             {"c@x.test", "C", "C"},
                                             {"d@x.test", "D", "D"},
                                             {"e@x.test", "E", "E"}};
  struct TCase {
    size_t Callees;
    // From two to three callees the area grows by 145 - 87 = 58. At that rate five would need 145
    // + 2 * 58 = 261, but 168.2 is expected: the height is capped for longer lists.
    float Height;
  } narrow[] = {{5, 168.2f}, {3, 145.f}, {2, 87.f}};
  for (const TCase& c : narrow) {
    Open(std::vector<test::TAttendee>(five.begin(), five.begin() + static_cast<long>(c.Callees)), 700);
    // The window reaches its size some time after it is shown. The layout is then adapted
    // explicitly, so the checks do not depend on when the last resize was handled.
    drv::PumpUntil([&] { return View->Background->width() == 700; });
    View->AdaptResponsiveUI();
    EXPECT_EQ(View->AttendeesLayout->align(), ui::Align::Top);
    EXPECT_FLOAT_EQ(View->AttendeesLayout->height(), c.Height) << c.Callees;
    // Stacked, the content has no bottom margin; side by side, in the 720 case below, it has 50.
    EXPECT_EQ(View->ContentLayout->margins().bottom, 0);
    if (c.Callees == 5) {
      ASSERT_TRUE(drv::WaitFrame(*FForm));
      EXPECT_TRUE(drv::SaveShot(*FForm, "waiting_for_callees_700"));
    }
    TearDown();
    SetUp();
  }
  // Ten units past the switch, the callees move from the top to the left and the call's progress
  // to the right.
  Open(five, 720);
  drv::PumpUntil([&] { return View->Background->width() == 720; });
  View->AdaptResponsiveUI();
  EXPECT_EQ(View->AttendeesLayout->align(), ui::Align::Left);
  EXPECT_EQ(View->ProgressCallLayout->align(), ui::Align::Right);
  EXPECT_FLOAT_EQ(View->AttendeesLayout->width(), 330);
  EXPECT_EQ(View->ContentLayout->margins().bottom, 50);
  ASSERT_TRUE(drv::WaitFrame(*FForm));
  EXPECT_TRUE(drv::SaveShot(*FForm, "waiting_for_callees_720"));
}

}  // namespace q3x::waiting_for_callees_test

namespace q3x::waiting_for_callees_test {

// The screen ringing for real: the call scenes' wave player on the test
// program's PulseAudio daemon, the default sink's monitor recorded at
// 8 kHz while the main thread runs.
class WaitingForCalleesRingTest : public WaitingForCalleesSceneTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::TestPulseAudio().Running());
    WaitingForCalleesSceneTest::SetUp();
    // No player is recorded in these tests. OpenRinging passes none to the factory either, so the
    // expectations rest on the recorded sound alone.
    Player = nullptr;
    Raw = Dir.File("monitor.raw");
    // Started before any screen opens, so the first ring is recorded from its beginning.
    ASSERT_TRUE(Recorder.Start({"parecord", "--device=@DEFAULT_MONITOR@", "--raw", "--format=s16le",
                                "--rate=8000", "--channels=1", "--latency-msec=20", Raw}));
  }
  void TearDown() override {
    // The screen closes first, while the recorder still runs; the recorder is then interrupted and
    // waited for, so that no child process is left behind.
    WaitingForCalleesSceneTest::TearDown();
    kill(Recorder.Pid(), SIGINT);
    int status = 0;
    Recorder.WaitFor(10000, status);
  }
  // The screen as above over the real player and the shipped ring.
  void OpenRinging() {
    // The player argument is left out, so the factory supplies its own. Otherwise the scene is set
    // up as in Open, with a single callee.
    auto factory = Make<TQ3XWaitingForCalleesSceneFactory>(
        Ptr<IQ3XAsyncServiceFactory>(Services), Ptr<IQ3XMeetingConnectionService>(Connection),
        Ptr<IQ3XAsyncServicePeriodicOperation>(Meetings), std::string(VEXLO_SOURCE_DIR) + "/Res/Sounds/");
    auto callees = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
    callees->Add(test::NewAttendee({"bob@example.test", "Bob", "Roe"}));
    auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
    model->AddSceneModel("ConnectInfos", Me);
    model->AddSceneModel("AttendeesList", callees);
    model->AddSceneModel("MeetingID", Make<TQ3XInteger>(41));
    model->AddSceneModel("MeetingInfos", IQ3XMeetingEditingInfosPtr(Make<TQ3XMeetingEditingInfos>()));
    Scene = factory->CreateScene(model, Ptr<IQ3XStageController>(Stage));
    View = dynamic_cast<TQ3XWaitingForCalleesFmxSceneView*>(
        Query<IQ3XFmxSceneView>(Scene->GetSceneView()).get());
    FForm = std::make_unique<ui::Form>();
    FForm->setBounds(60, 60, 800, 600);
    View->GetFmxScene()->setParent(FForm.get());
    ASSERT_TRUE(drv::ShowAndFocus(*FForm));
    Scene->Activate();
  }
  // The starts of the sounds recorded so far.
  std::vector<double> Onsets() { return test::SoundOnsets(Raw); }
  // Pumps until ACount sounds started, within ATimeoutMs.
  bool AwaitOnsets(size_t ACount, uint32_t ATimeoutMs) {
    return WaitPumping([&] { return Onsets().size() >= ACount; }, ATimeoutMs);
  }

  // Declared before Recorder and therefore destroyed after it: the directory outlives the object
  // that runs the process writing into it.
  test::TTempDir Dir;
  std::string Raw;
  test::TChildProcess Recorder;
};

TEST_F(WaitingForCalleesRingTest, TheRingSoundsThreeTimesNineSecondsApartAndLeavingEndsIt) {
  OpenRinging();
  // Each ring is awaited as it comes; the moments it was heard are taken
  // from the wall clock, the recording's own time standing still while the
  // sink idles.
  std::vector<std::chrono::steady_clock::time_point> heard;
  for (size_t n = 1; n <= 3; ++n) {
    // The count is cumulative: the third pass waits until three sounds in all have started.
    ASSERT_TRUE(AwaitOnsets(n, 20000)) << "ring " << n;
    heard.push_back(std::chrono::steady_clock::now());
  }
  for (size_t n = 1; n < 3; ++n) {
    const double gap = std::chrono::duration<double>(heard[n] - heard[n - 1]).count();
    // The bounds lie widely around the nine seconds, because a ring is noticed only when the
    // polling finds it in the recording, and that delay differs from ring to ring.
    EXPECT_GT(gap, 6.5) << "ring " << n + 1;
    EXPECT_LT(gap, 12) << "ring " << n + 1;
  }
  // Leaving the screen while it rings ends the sound at once.
  Scene->Deactivate();
  FinalizeIntf(Scene);
  // Released here, so TearDown does not deactivate and finalize the scene a second time.
  Scene.reset();
  // The condition is never true, so this simply pumps for 11 s. That is longer than the nine
  // seconds between rings, so a fourth ring would have been recorded.
  WaitPumping([] { return false; }, 11000);
  EXPECT_EQ(Onsets().size(), 3u);
}

TEST_F(WaitingForCalleesRingTest, AfterHangingUpNoRingStartsAgain) {
  OpenRinging();
  ASSERT_TRUE(AwaitOnsets(1, 20000));
  ClickForCall();
  ASSERT_EQ(CallNames(), TNames{"RejectCall 41 me@example.test"});
  Services->Service->Calls.back()->Answer(
      IInterfacePtr(MakeAs<IQ3XWebServiceSuccess, TQ3XWebServiceSuccess>()));
  // The pop is only logged and the scene is still active, so the silence that follows comes from
  // hanging up and not from leaving the screen.
  EXPECT_EQ(Stage->Calls, TNames{"PopScene"});
  // Past the second ring's time the monitor heard nothing new.
  WaitPumping([] { return false; }, 11000);
  // Exactly one, the ring heard before the click.
  EXPECT_EQ(Onsets().size(), 1u);
}

}  // namespace q3x::waiting_for_callees_test
