// The meeting scene's factory as the main scene reaches it: "inMeetingScene"
// pushed on a stage in a window for site 1 of a loopback meeting (the rig
// of InMeetingFactoryRig.h). Cases: a signed-in user and a guest (the
// refresh cadence on the simulated clock), headless mode or not, kiosk mode
// over three monitors, the kiosk layout parameter, and every required
// object missing in turn.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Client/Src/Q3XAudioVideoMeetingSettings.h"
#include "Client/Src/UI/Scene/InMeeting/InMeetingFactoryRig.h"
#include "Client/Src/UI/Scene/InMeeting/impl/Q3XInMeetingControllerImpl.h"
#include "Client/Src/UI/Scene/WaitingCall/Impl/Q3XWaitingCallFactoryImpl.h"
#include "Client/Src/UI/Scene/WaitingCall/Impl/Q3XWaitingCallFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/WaitingCall/Q3XWaitingCallController.h"
#include "Client/Src/UI/Scene/WaitingCall/Q3XWaitingCallTestKit.h"
#include "Packages/Utils/Q3XClock.h"
#include "Packages/Utils/Q3XSingleton.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XXSession.h"

namespace q3x::in_meeting_factory_test {

class InMeetingFactoryTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(R.Start());
  }
  void TearDown() override {
    for (const std::string& t : Log->Texts())
      if (t.starts_with("[ASSERT]")) ADD_FAILURE() << t << testing::PrintToString(Log->Texts());
    R.Stop();
  }

  test::TLogCapture Log;
  TInMeetingFactoryRig R;
};

// The meeting window for a signed-in user and a guest, headless or not:
// the controller on the stage, the chat with its four entries and the
// reactions on their sub-stages, the meeting information refreshed every
// 7000 ms for the signed-in user only, and the gateway remote published in
// headless mode only (outside it the factory reads no output writer).
TEST_F(InMeetingFactoryTest, BuildsTheMeetingForEachKindOfUser) {
  struct TCase {
    const char* Name;
    TBuild Build;
    bool Refreshed;
  };
  const TCase cases[] = {
      {"signed in", {}, true},
      {"guest", {.Guest = true}, false},
      {"signed in, headless", {.Silent = true}, true},
      {"guest, headless", {.Silent = true, .Guest = true}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    test::TSimulatedTime time;
    R.InfosServices = Make<TInfosServices>();
    if (!c.Build.Silent) R.Ctx->RemoveContextObject(cCtxOutputWriter);
    R.MakeFactory(c.Build);
    const int chats = R.Published("ChatService"), gateways = R.Published("GatewayRemoteService");
    const Ptr<IQ3XInMeetingController> controller = R.Join();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(R.Stage->GetLastScene(), Ptr<IQ3XSceneController>(controller));
    EXPECT_EQ(R.InfosServices->Asked, std::vector<int64_t>{812});
    // The side menu holds the chat, with its four entries; the reactions
    // pop-up its scene with the chat manager.
    EXPECT_EQ(R.Chats->Alive(), 1);
    EXPECT_EQ(R.Chats->Models.back(),
              (std::vector<std::string>{"chatmanager", "chatFileManager", "InMeetingView",
                                        "InMeetingRightsChangeAware"}));
    EXPECT_EQ(R.Reactions->Alive(), 1);
    EXPECT_EQ(R.Reactions->Models.back(), std::vector<std::string>{"chatmanager"});
    // No multi-screen scene outside kiosk mode, and the default layout is
    // never forced.
    EXPECT_EQ(R.MultiScreens->Made, nullptr);
    EXPECT_EQ(R.Factory->GetBrivelLayoutParams(), TBrivelLayoutParams{});
    // The refresh cadence.
    time->Advance(cInMeetingInfosRefreshMs - 1);
    EXPECT_EQ(R.InfosServices->Call->Starts, 0);
    time->Advance(1);
    EXPECT_EQ(R.InfosServices->Call->Starts, c.Refreshed ? 1 : 0);
    time->Advance(3 * cInMeetingInfosRefreshMs);
    EXPECT_EQ(R.InfosServices->Call->Starts, c.Refreshed ? 4 : 0);
    // The local services, with the gateway remote in headless mode only.
    ASSERT_TRUE(test::TMediaSites::PumpUntil([&] { return R.Published("ChatService") == chats + 1; }));
    ASSERT_TRUE(R.SettleRegistrations());
    EXPECT_EQ(R.Published("GatewayRemoteService"), gateways + (c.Build.Silent ? 1 : 0));

    R.Stage->FlushAllScenes();
    EXPECT_EQ(R.ContentManager(), nullptr);
    EXPECT_TRUE(
        test::TMediaSites::PumpUntil([&] { return R.Chats->Alive() == 0 && R.Reactions->Alive() == 0; }));
    // The meeting's end stops the refresh.
    const int starts = R.InfosServices->Call->Starts;
    time->Advance(2 * cInMeetingInfosRefreshMs);
    EXPECT_EQ(R.InfosServices->Call->Starts, starts);
    if (!c.Build.Silent)
      R.Ctx->AddContextObject(cCtxOutputWriter, IInterfacePtr(Ptr<IQ3XOutputWriter>(R.Output)));
  }
}

// Each start of the meeting's content on the site's bus, with the clock and
// the meeting's video switches as they were at that moment.
class TFactoryTestContentStarts final : public TInterfacedObject, public IQ3XBusReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBusReceiver)
  struct TStart {
    int64_t At;
    bool NoSendVideo, NoReceiveVideo;
  };
  void BusMessageReceived(const IInterfacePtr&, const std::string&) override {
    const Ptr<IQ3XAudioVideoMeetingSettings> settings(
        TQ3XSingleton<TQ3XAudioVideoMeetingSettings>::GetInstance());
    Starts.push_back({int64_t(MillisecondTick()), settings->GetNoSendVideo(), settings->GetNoReceiveVideo()});
  }
  std::vector<TStart> Starts;
};

// "inMeetingScene" pushed as the main scene pushes it: its content is set
// up after the handler that pushed it, once however often the controller is
// initialized again, with the meeting's audio-only switches already set;
// the side menu closes 1000 ms after the set-up, on the simulated clock.
TEST_F(InMeetingFactoryTest,
       TheContentIsSetUpOnceAfterThePushWithTheSwitchesSetAndTheMenuClosesASecondLater) {
  for (bool audioOnly : {true, false}) {
    SCOPED_TRACE(audioOnly ? "audio only" : "audio and video");
    test::TSimulatedTime time;
    R.Meeting->AudioOnly = audioOnly;
    R.MakeFactory({});
    const auto starts = Make<TFactoryTestContentStarts>();
    R.Site->Bus->Subscribe(Ptr<IQ3XBusReceiver>(starts), cMeetingConnectionStartedChannel, false);
    const size_t hidden = R.Menu->HiddenAt.size();
    const int chats = R.Published("ChatService");
    const Ptr<IQ3XInMeetingController> controller = Query<IQ3XInMeetingController>(
        R.Stage->PushScene(cInMeetingSceneName, IInterfacePtr(R.Connector), true));
    ASSERT_NE(controller, nullptr);
    // Still in the handler that pushed it: built, initialized, not set up.
    ASSERT_NE(R.ContentManager(), nullptr);
    EXPECT_FALSE(R.ContentManager()->IsInit());
    EXPECT_TRUE(starts->Starts.empty());
    ASSERT_TRUE(test::TMediaSites::PumpUntil([&] { return R.ContentManager()->IsInit(); }));
    ASSERT_EQ(starts->Starts.size(), 1u);
    EXPECT_EQ(starts->Starts[0].NoSendVideo, audioOnly);
    EXPECT_EQ(starts->Starts[0].NoReceiveVideo, audioOnly);
    // Initialized again, and its set-up asked for directly: nothing more.
    auto* impl = dynamic_cast<TQ3XInMeetingController*>(controller.get());
    ASSERT_NE(impl, nullptr);
    impl->Initialize();
    impl->InitContent();
    test::TMediaSites::PumpUntil([] { return false; }, 200);
    ASSERT_TRUE(R.SettleRegistrations());
    EXPECT_EQ(starts->Starts.size(), 1u);
    EXPECT_EQ(R.Published("ChatService"), chats + 1);
    // The side menu closes once, 1000 ms after the set-up.
    EXPECT_EQ(R.Menu->HiddenAt.size(), hidden);
    time->Advance(int64_t(starts->Starts[0].At) + cInMeetingHideMenuDelayMs - 1 - int64_t(MillisecondTick()));
    EXPECT_EQ(R.Menu->HiddenAt.size(), hidden);
    time->Advance(1);
    ASSERT_EQ(R.Menu->HiddenAt.size(), hidden + 1);
    EXPECT_EQ(R.Menu->HiddenAt.back() - starts->Starts[0].At, int64_t(cInMeetingHideMenuDelayMs));
    time->Advance(5 * cInMeetingHideMenuDelayMs);
    EXPECT_EQ(R.Menu->HiddenAt.size(), hidden + 1);

    R.Site->Bus->UnSubscribe(Ptr<IQ3XBusReceiver>(starts));
    R.Stage->FlushAllScenes();
    EXPECT_EQ(R.ContentManager(), nullptr);
  }
  R.Meeting->AudioOnly = false;
  Ptr<IQ3XAudioVideoMeetingSettings>(TQ3XSingleton<TQ3XAudioVideoMeetingSettings>::GetInstance())
      ->ResetScope(EQ3XAudioVideoMeetingSettingsScope::Meeting);
}

// The waiting-call tiles the meeting's video stage makes, kept weakly: their
// captions while they live.
class TFactoryTestWaitingCalls final : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  TFactoryTestWaitingCalls(const std::string& ASounds, const Ptr<IQ3XSimpleWavePlayer>& APlayer)
      : FInner(MakeAs<IQ3XSceneFactory, TQ3XWaitingCallFactory>(ASounds, APlayer)) {}
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& AModel,
                                       const Ptr<IQ3XStageController>& AStage) override {
    Ptr<IQ3XSceneController> scene = FInner->CreateScene(AModel, AStage);
    FMade.push_back(WeakRef(scene));
    return scene;
  }
  std::vector<std::string> Captions() {
    std::vector<std::string> r;
    for (const auto& w : FMade)
      if (const Ptr<IQ3XSceneController> scene = w->GetAs<IQ3XSceneController>()) {
        if (IsIntfFinalized(scene)) continue;
        const auto view = Query<IQ3XFmxSceneView>(scene->GetSceneView());
        auto* tile = view ? dynamic_cast<TQ3XWaitingCallFmxSceneView*>(view.get()) : nullptr;
        r.push_back(tile ? tile->MessageLabel->text() : "?");
      }
    return r;
  }

 private:
  Ptr<IQ3XSceneFactory> FInner;
  std::vector<Ptr<IQ3XWeakRef>> FMade;
};

// A room the meeting information names, not in the meeting: a tile
// "Calling Room SIP 12" on the meeting's video stage, ringing once; the
// room's site joining the loopback meeting under that name takes it away.
// Another room that never joins: its tile goes when its elapsed time reaches
// the manager, 30000 ms later on the simulated clock.
TEST_F(InMeetingFactoryTest, ARoomBeingCalledRingsOnATileUntilItJoinsTheMeeting) {
  test::TTempDir sounds;
  std::ofstream(sounds.File("waitingcall.wav")) << "RIFF";
  const auto player = Make<test::TRecordingWavePlayer>();
  const auto tiles =
      Make<TFactoryTestWaitingCalls>(sounds.Path().string() + "/", Ptr<IQ3XSimpleWavePlayer>(player));
  R.Scenes->RegisterFactory(kWaitingCallSceneName, Ptr<IQ3XSceneFactory>(tiles));
  test::TSimulatedTime time;
  R.MakeFactory({});
  ASSERT_NE(R.Join(), nullptr);
  const auto called = [&](const std::string& ARoom) {
    time->Advance(cInMeetingInfosRefreshMs);
    return R.InfosServices->Call->Answer(IInterfacePtr(test::FullInfos(
        {{"alice@example.org", "Alice", ""}, {"r" + ARoom + "@example.test", "Room", "SIP " + ARoom}},
        "uid-812", 812)));
  };
  ASSERT_TRUE(called("12"));
  ASSERT_TRUE(test::TMediaSites::PumpUntil([&] { return !tiles->Captions().empty(); }, 5000));
  EXPECT_EQ(tiles->Captions(), std::vector<std::string>{"Calling Room SIP 12"});
  // Once: a loop of no duration.
  EXPECT_EQ(player->Calls, std::vector<std::string>{"Play " + sounds.File("waitingcall.wav") + " loop 0"});

  test::TMediaSite room(R.Sites.Server, 2);
  room.Client->Nickname = "Room SIP 12";
  ASSERT_TRUE(room.Join());
  EXPECT_TRUE(test::TMediaSites::PumpUntil([&] { return tiles->Captions().empty(); }))
      << testing::PrintToString(tiles->Captions());
  EXPECT_EQ(player->Calls.back(), "Stop");
  room.Leave();
  ASSERT_TRUE(test::TMediaSites::PumpUntil([&] {
    for (const std::string& p : R.Sites.Server->Participants())
      if (p.find("Room SIP 12") != std::string::npos) return false;
    return true;
  }));

  // Another room that never joins: its tile stays until its 30000 ms are up.
  ASSERT_TRUE(called("13"));
  ASSERT_TRUE(test::TMediaSites::PumpUntil([&] { return !tiles->Captions().empty(); }, 5000));
  time->Advance(29999);
  test::TMediaSites::PumpUntil([] { return false; }, 100);
  EXPECT_EQ(tiles->Captions(), std::vector<std::string>{"Calling Room SIP 13"});
  time->Advance(1);
  EXPECT_TRUE(test::TMediaSites::PumpUntil([&] { return tiles->Captions().empty(); }, 5000));
  R.Stage->FlushAllScenes();
}

// Kiosk mode over three monitors: the multi-screen control scene on the
// video stage (named, tagged exclusive to the main view, told the monitors
// once), full screen over all three monitors or the two asked for.
TEST_F(InMeetingFactoryTest, KioskModeSpreadsOverTheMonitorsAskedFor) {
  ui::Screen::setProvider(std::make_shared<TThreeMonitorsInRow>());
  for (int32_t number : {0, 2}) {
    SCOPED_TRACE(number);
    R.MultiScreens->Made = nullptr;
    R.MakeFactory({.Kiosk = true, .FullScreenNumber = number});
    ASSERT_NE(R.Join(), nullptr);
    ASSERT_NE(R.MultiScreens->Made, nullptr);
    EXPECT_EQ(R.MultiScreens->ElementID, cMultiScreenControlSceneName);
    const Ptr<IQ3XBrivelStageController> video = R.MultiScreens->VideoStage();
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(R.MultiScreens->Made->Updates, 1);
    EXPECT_TRUE(R.MainWindow->FullScreenEnabled());
    // The main view and one window on each further monitor in use.
    const Ptr<IQ3XBrivelStageViewList> others = video->GetViewList(TQ3XBrivelKindOfView::OtherMonitor);
    EXPECT_EQ(others->Count(), (number == 0 ? 3 : number) - 1);
    // With a participant's tile: the control scene keeps the main view to
    // itself, the other tiles go to the other monitors.
    const auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
    model->AddSceneModel("BrivelElementID", MakeAs<IQ3XString, TQ3XString>(std::string("Bob")));
    model->AddSceneModel("BrivelStageController", video);
    ASSERT_NE(video->PushScene("audioVideoClientScene", model, true), nullptr);
    const Ptr<IQ3XBrivelStageViewList> main = video->GetViewList(TQ3XBrivelKindOfView::Main);
    ASSERT_EQ(main->Count(), 1);
    EXPECT_EQ(main->Get(0)->CountStage(), 1);
    int32_t elsewhere = 0;
    for (int32_t i = 0; i < others->Count(); ++i) elsewhere += others->Get(i)->CountStage();
    EXPECT_EQ(elsewhere, video->Count() - 1);
    EXPECT_GT(R.FullScreenListeners->GetCount(), 0);
    R.Stage->FlushAllScenes();
    R.MainWindow->Fullscreen(false);
    // The meeting's views no longer follow the full screen.
    EXPECT_TRUE(test::TMediaSites::PumpUntil([&] { return R.FullScreenListeners->GetCount() == 0; }, 3000));
  }
}

// The kiosk partitioner's parameter: the default layout is forced before
// any meeting and while the user is in no group of a video-presence
// meeting; never outside kiosk mode.
TEST_F(InMeetingFactoryTest, KioskModeForcesTheDefaultLayoutOutsideTheGroups) {
  ui::Screen::setProvider(std::make_shared<TThreeMonitorsInRow>());
  const TBrivelLayoutParams forced{mlpForceDefault}, free{};
  struct TCase {
    const char* Name;
    TQ3XMeetingKind Kind;
    std::vector<TQ3XSessionID> Group;
    TBrivelLayoutParams Kiosk;
  };
  const TCase cases[] = {
      {"standard meeting", cMkStandard, {}, free},
      {"video presence, in no group", cMkVideoPresence, {}, forced},
      {"video presence, in a group", cMkVideoPresence, {1, 2}, free},
      {"video presence, a group of others", cMkVideoPresence, {2, 3}, forced},
      {"webinar", cMkWebinar, {}, free},
  };
  for (bool kiosk : {true, false}) {
    SCOPED_TRACE(kiosk ? "kiosk" : "not kiosk");
    R.MakeFactory({.Kiosk = kiosk, .FullScreenNumber = 1});
    EXPECT_EQ(R.Factory->GetBrivelLayoutParams(), kiosk ? forced : free);
    ASSERT_NE(R.Join(), nullptr);
    for (const TCase& c : cases) {
      SCOPED_TRACE(c.Name);
      R.Groups->Tell(c.Kind, c.Group);
      EXPECT_EQ(R.Factory->GetBrivelLayoutParams(), kiosk ? c.Kiosk : free);
    }
    R.Stage->FlushAllScenes();
    R.MainWindow->Fullscreen(false);
  }
}

// Each object the meeting cannot do without, missing in turn: the build
// aborts with its tag logged, and nothing stays: no scene on the stage or
// its sub-stages, no content manager in the context, no listener at the
// communication groups, the rights manager without the panel's opener.
TEST_F(InMeetingFactoryTest, AMissingObjectAbortsTheBuildAndLeavesNothing) {
  struct TCase {
    const char* Tag;
    const char* Missing;
    bool Silent;
  };
  const TCase cases[] = {
      {"cfna", cCtxCommFrameWork, false},     {"mge", cCtxMediaGraphEngine, false},
      {"FOSTools", cCtxOSTools, false},       {"LCommunicationManager", cCtxCommunicationManager, false},
      {"ow", cCtxOutputWriter, true},         {"BubbleGroupColors", cCtxBubbleGroupColors, false},
      {"LQMDSComMgr", cCtxQMDSComMgr, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Tag);
    const IInterfacePtr missing = R.Ctx->GetContextObjectIntf(c.Missing);
    ASSERT_NE(missing, nullptr);
    R.Ctx->RemoveContextObject(c.Missing);
    R.MakeFactory({.Silent = c.Silent});
    Log->Reset();
    EXPECT_ANY_THROW(R.Stage->PushScene(cInMeetingSceneName, IInterfacePtr(R.Connector), true));
    EXPECT_TRUE(test::LoggedAssert(Log, c.Tag)) << testing::PrintToString(Log->Texts());
    EXPECT_EQ(R.Stage->GetLastScene(), nullptr);
    EXPECT_EQ(R.ContentManager(), nullptr);
    EXPECT_EQ(R.Chats->Alive(), 0);
    EXPECT_EQ(R.Reactions->Alive(), 0);
    R.Ctx->AddContextObject(c.Missing, missing);
  }
  // The stage and the meeting connector themselves.
  R.MakeFactory({});
  for (const auto& [tag, model, stage] :
       std::vector<std::tuple<std::string, IInterfacePtr, Ptr<IQ3XStageController>>>{
           {"sc", IInterfacePtr(R.Connector), nullptr}, {"sm", nullptr, R.Stage}}) {
    SCOPED_TRACE(tag);
    Log->Reset();
    EXPECT_ANY_THROW(R.Factory->CreateScene(model, stage));
    EXPECT_TRUE(test::LoggedAssert(Log, tag));
  }
  // With every object back, the meeting builds.
  Log->Reset();
  ASSERT_NE(R.Join(), nullptr);
  EXPECT_EQ(R.Chats->Alive(), 1);
}

// Once the scene registry is gone the factory builds nothing.
TEST_F(InMeetingFactoryTest, BuildsNothingOnceTheSceneRegistryIsGone) {
  auto scenes = Make<TQ3XGenericSceneFactory>();
  const auto factory = Make<TQ3XInMeetingFactory>(
      R.Ctx, Ptr<IQ3XGenericSceneFactory>(scenes), Ptr<IQ3XMainFormManager>(R.MainWindow),
      Ptr<IQ3XMainMenuManager>(R.Menu), Ptr<IQ3XAsyncServiceFactory>(R.InfosServices), false, false, false, 0,
      0, false);
  scenes = nullptr;
  EXPECT_EQ(factory->CreateScene(IInterfacePtr(R.Connector), R.Stage), nullptr);
  EXPECT_TRUE(R.InfosServices->Asked.empty());
  EXPECT_EQ(R.ContentManager(), nullptr);
}

}  // namespace q3x::in_meeting_factory_test
