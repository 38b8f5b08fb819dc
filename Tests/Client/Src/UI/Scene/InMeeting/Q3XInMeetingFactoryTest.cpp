// The meeting scene's factory as the main scene reaches it: "inMeetingScene"
// pushed on a stage in a window for site 1 of a loopback meeting (the rig
// of InMeetingFactoryRig.h). Cases: a signed-in user and a guest (the
// refresh cadence on the simulated clock), headless mode or not, kiosk mode
// over three monitors, the kiosk layout parameter, and every required
// object missing in turn.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Client/Src/UI/Scene/InMeeting/InMeetingFactoryRig.h"
#include "Support/Q3XSimulatedClock.h"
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
