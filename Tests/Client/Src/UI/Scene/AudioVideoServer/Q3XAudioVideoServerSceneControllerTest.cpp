// The local tile's controller over recording doubles of its sender, view,
// stage, rights manager, configuration and communication manager: the send
// state that the wishes and the rights give (with the fast restart), the
// settings pause, the "hidden" tag, the aspect ratio, the voice-activity
// debounce on the simulated clock, reactions, camera cycling, the podium,
// quitting the group and the teardown.
#include <gtest/gtest.h>

#include "Common/Q3XConfig.h"

#include <string>
#include <vector>

#include "Client/Src/UI/Scene/AudioVideoServer/Impl/Q3XAudioVideoServerSceneControllerImpl.h"
#include "Client/Src/UI/Scene/AudioVideoServer/Q3XAudioVideoServerTestKit.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XCrossVideoRenderer.h"
#include "Common/Media/Q3XAudioVideoSettings.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"
#include "Packages/Utils/impl/Q3XObserverInMainThreadImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "Support/Q3XMediaTestLeftovers.h"
#include "Support/Q3XSimulatedClock.h"

namespace q3x::av_tile_controller_test {

// Must equal TSenderDouble::MySession, since the sender double puts that number in the high half
// of its address and the controller's SessionID() is expected to give it back.
constexpr int32_t cMySession = 5;
using test::TCommDouble;
using test::TConfigDouble;
using test::TRightsDouble;
using test::TSenderDouble;
using test::TSizedRenderer;
using test::TStageDouble;

// Single values such as State and Renderer hold the latest call, while the lists keep every call
// in order as text, so a test can check both the outcome and the sequence.
class TViewDouble : public TInterfacedObject, public IQ3XAudioVideoServerView {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneView, IQ3XAudioVideoServerView)
  void SetNickname(const std::string& A) override { Nickname = A; }
  void SetState(TQ3XAudioVideoServerSceneState A) override { State = A; }
  void SetVideoRenderer(const Ptr<IQ3XCrossVideoRenderer>& A) override { Renderer = A; }
  void SetController(const Ptr<IQ3XAudioVideoServerController>&) override {}
  void EnableVideoPresenceMode(int32_t A) override { Presence.push_back("Enable " + std::to_string(A)); }
  void DisableVideoPresenceMode(int32_t A) override { Presence.push_back("Disable " + std::to_string(A)); }
  // Each call adds a line such as "speech 80" or "silence 50". Speaking follows the last call,
  // whereas EverSpoke stays set once raised, so even a flash of speech between two checks is
  // caught.
  void UpdateAudioInfo(bool AVoice, int32_t ALevel) override {
    Audio.push_back(Format("%s %d", AVoice ? "speech" : "silence", ALevel));
    if (AVoice) EverSpoke = true;
    Speaking = AVoice;
  }
  // The reaction is noted by its numeric value: value 4 made visible gives "4 shown".
  void SetReaction(TQ3XReactions AReaction, bool AVisible) override {
    Reactions.push_back(Format("%d %s", static_cast<int32_t>(AReaction), AVisible ? "shown" : "hidden"));
  }
  TQ3XAudioVideoServerSceneState State = ssUnactiveConference;
  std::string Nickname;
  Ptr<IQ3XCrossVideoRenderer> Renderer;
  std::vector<std::string> Presence, Audio, Reactions;
  bool EverSpoke = false, Speaking = false;
};

// Stands in for an object whose lifetime the controller ends; the teardown test reads nothing from
// it but IsFinalized().
class TQoSDouble : public TFinalizableInterfacedObject {};

// Counts the updates it is given.
class TCounter : public TInterfacedObject, public IQ3XObserver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XObserver)
  void Update(const IInterfacePtr&) override { ++Count; }
  int Count = 0;
};

// Records the bus messages of one channel.
class TChannel : public TInterfacedObject, public IQ3XBusReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBusReceiver)
  void BusMessageReceived(const IInterfacePtr&, const std::string&) override { ++Count; }
  int Count = 0;
};

// gtest builds a new fixture for each test, so the doubles start fresh every time. A test sets up
// rights, wishes, cameras or a renderer on them first and then calls Make(), because the
// controller acts on what it finds while it is being built.
struct AudioVideoTileController : ::testing::Test {
  // Builds the controller over the doubles and then drains the main thread, so that the notices
  // raised during construction have arrived before the test makes its first check.
  void Make(bool ANoVideoServer = false) {
    // Config is passed twice on purpose: one double plays both the audio/video configuration and
    // the webcam controller, so a camera chosen through one is seen through the other.
    Controller = q3x::Make<TQ3XAudioVideoServerSceneController>(
        Ptr<IQ3XInMeetingRightsManager>(Rights), Ptr<IQ3XAudioVideoServer>(Sender),
        Ptr<IQ3XAudioVideoConfig>(Config), Ptr<IQ3XWebcamConfigController>(Config),
        MakeAs<IQ3XObserverInMainThreadFactory, TQ3XObserverInMainThreadFactory>(), Ptr<IQ3XFinalizable>(QoS),
        Ptr<IQ3XAudioVideoServerView>(View), Ptr<IQ3XBrivelStageController>(Stage),
        Ptr<IQ3XCommunicationManager>(Comm), ANoVideoServer, Bus);
    Settle();
  }
  // The sender's notices reach the controller on the main thread.
  static void Settle() { test::DrainMainThread(); }
  void TearDown() override {
    // Some tests finalize the controller themselves, hence the check. The drain at the end runs
    // what is still queued for the main thread, so that it does not spill into the next test.
    if (Controller && !Controller->IsFinalized()) Controller->Finalize();
    Controller = nullptr;
    Settle();
  }
  // Hands the message straight to the controller instead of sending it over Bus, so its effect can
  // be checked at once without Settle().
  void Voice(bool AActive, int32_t ALevel = 50) {
    auto notice = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
    notice->AddSceneModel("VoiceActivity", IInterfacePtr(MakeAs<IQ3XBoolean, TQ3XBoolean>(AActive)));
    notice->AddSceneModel("AudioLevel", IInterfacePtr(MakeAs<IQ3XInteger, TQ3XInteger>(ALevel)));
    Controller->BusMessageReceived(IInterfacePtr(notice), cBusChannel_VoiceEngineSender_AudioInfoToShow);
  }
  // Reports AActive every 50 ms for AMs on the simulated clock.
  void VoiceFor(test::TSimulatedTime& AClock, bool AActive, int64_t AMs) {
    // The clock moves after each report: 250 ms gives five reports, at 0, 50, 100, 150 and 200,
    // and leaves the clock at 250. A length that is not a multiple of 50 is rounded up, so 120
    // would give three reports and 150 ms.
    for (int64_t t = 0; t < AMs; t += 50) {
      Voice(AActive);
      AClock->Advance(50);
    }
  }

  Ptr<IQ3XBus> Bus = MakeAs<IQ3XBus, TQ3XBusSimpleImpl>();
  Ptr<TSenderDouble> Sender = q3x::Make<TSenderDouble>();
  Ptr<TViewDouble> View = q3x::Make<TViewDouble>();
  Ptr<TStageDouble> Stage = q3x::Make<TStageDouble>();
  Ptr<TRightsDouble> Rights = q3x::Make<TRightsDouble>();
  Ptr<TConfigDouble> Config = q3x::Make<TConfigDouble>();
  Ptr<TCommDouble> Comm = q3x::Make<TCommDouble>();
  Ptr<TQoSDouble> QoS = q3x::Make<TQoSDouble>();
  // Null until Make() runs, which is why TearDown checks it before use.
  Ptr<TQ3XAudioVideoServerSceneController> Controller;
};

TEST_F(AudioVideoTileController, RightsGrantedAndWithdrawnGiveTheStopsAndStartsOfTheSendState) {
  struct TRow {
    const char* What;
    TQ3XInMeetingRights Rights;
    std::vector<std::string> Calls;
    TQ3XAudioVideoServerSceneState State;
  };
  // The rows build on each other: each one lists the calls made on the way from the state the row
  // before it left, so they cannot be reordered or run alone. Where a row has both a stop and a
  // start, they are fast if video sending is the same before and after, and full if the camera has
  // to open or close. The sender double wants both audio and video at first, so it is the rights
  // that decide here.
  const TRow rows[] = {
      {"audio granted", {crCanSendAudio}, {"Start(full)"}, ssAudioSendOnly},
      {"video granted too: the camera opens",
       {crCanSendAudio, crCanSendVideo},
       {"Stop(full)", "Start(full)"},
       ssVideoAudioSend},
      {"another right: nothing to do", {crCanSendAudio, crCanSendVideo, crCanChat}, {}, ssVideoAudioSend},
      {"audio withdrawn: the camera stays", {crCanSendVideo}, {"Stop(fast)", "Start(fast)"}, ssVideoSendOnly},
      {"audio again", {crCanSendAudio, crCanSendVideo}, {"Stop(fast)", "Start(fast)"}, ssVideoAudioSend},
      {"video withdrawn while both go: no fast path",
       {crCanSendAudio},
       {"Stop(full)", "Start(full)"},
       ssAudioSendOnly},
      {"no send right", {}, {"Stop(fast)"}, ssUnactiveConference},
  };
  Make();
  EXPECT_TRUE(Sender->Calls.empty()) << "no right at first: nothing starts";
  EXPECT_EQ(View->State, ssUnactiveConference);
  EXPECT_EQ(View->Renderer, Sender->Renderer);
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.What);
    // Cleared before the grant, so that r.Calls is compared with this row's calls alone.
    Sender->Calls.clear();
    Rights->Grant(cMySession, r.Rights);
    Settle();
    EXPECT_EQ(Sender->Calls, r.Calls);
    EXPECT_EQ(View->State, r.State);
  }
  // Another participant's rights are not the user's.
  Sender->Calls.clear();
  // The last row left nothing being sent, so a start here could only come from taking session 9
  // for the user's own.
  Rights->Grant(9, {crCanSendAudio, crCanSendVideo});
  Settle();
  EXPECT_TRUE(Sender->Calls.empty());
  EXPECT_EQ(View->State, ssUnactiveConference);
}

TEST_F(AudioVideoTileController, EveryWishChangeIsAppliedAtOnceAndTheSettingsPauseSending) {
  // Both rights are there before the controller exists, so building it is enough to start sending,
  // with one full start.
  Rights->Mine = {crCanSendAudio, crCanSendVideo};
  Make();
  EXPECT_EQ(Sender->Calls, (std::vector<std::string>{"Start(full)"}));
  // Each press of the audio button forces a new evaluation.
  Sender->Calls.clear();
  // Two presses switch audio off and on again. Video goes on throughout, so each press costs one
  // fast stop and one fast start, four calls in all.
  Controller->SendOrStopAudio();
  Controller->SendOrStopAudio();
  Settle();
  EXPECT_EQ(Sender->Calls,
            (std::vector<std::string>{"Stop(fast)", "Start(fast)", "Stop(fast)", "Start(fast)"}));
  // After two presses the wish is on again, so this sets the value it already has and the four
  // calls from above must remain four.
  Controller->SendAudio();
  EXPECT_EQ(Sender->Calls.size(), 4u) << "the same value changes nothing";
  // The settings dialog gets the devices; closing it resumes sending.
  Sender->Calls.clear();
  // Both calls are full, unlike the audio button's: the camera has to be given up for the dialog
  // and opened again afterwards.
  Controller->BeginSetup();
  Controller->EndSetup();
  Settle();
  EXPECT_EQ(Sender->Calls, (std::vector<std::string>{"Stop(full)", "Start(full)"}));
  // Not while the server's push channel is down.
  Sender->Calls.clear();
  // The message carries the connection state, here false. Of the pause and the resume that follow,
  // the resume must not lead to a start, so one full stop is all that is expected.
  Controller->BusMessageReceived(IInterfacePtr(MakeAs<IQ3XBoolean, TQ3XBoolean>(false)),
                                 cBusChannel_QMDSComMgr_Websocket_IsConnected);
  Controller->SetSettingAudioVideo(true);
  Controller->SetSettingAudioVideo(false);
  Settle();
  EXPECT_EQ(Sender->Calls, (std::vector<std::string>{"Stop(full)"}));
}

TEST_F(AudioVideoTileController, TheHiddenTagFollowsTheLaunchSwitchTheRecorderTheWebinarAndPassiveRooms) {
  struct TCase {
    bool NoVideoServer;
    const char* Nickname;
    TQ3XMeetingKind Kind;
    TQ3XInMeetingRights Rights;
    bool Hidden;
  };
  // The launch switch hides the tile whatever else holds. The recorder's name hides it when the
  // letter case matches exactly, but not in video presence. In a webinar a user with the video
  // right alone is hidden, while one with the audio right is not. A passive room is hidden until
  // it has a right to send, and having no right at all does not hide anyone in a standard meeting.
  const TCase cases[] = {
      {true, "Alice", cMkVideoPresence, {crCanSendAudio}, true},
      {false, "RECORDER VEXLO", cMkStandard, {crCanSendAudio}, true},
      {false, "RECORDER VEXLO", cMkVideoPresence, {crCanSendAudio}, false},
      {false, "recorder vexlo", cMkStandard, {crCanSendAudio}, false},
      {false, "Alice", cMkWebinar, {crCanSendVideo}, true},
      {false, "Alice", cMkWebinar, {crCanSendAudio}, false},
      {false, "Room", cMkStandard, {crPassiveRemoteRoom}, true},
      {false, "Room", cMkStandard, {crPassiveRemoteRoom, crCanSendVideo}, false},
      {false, "Alice", cMkStandard, {}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(Format("%s %d", c.Nickname, static_cast<int>(c.Kind)));
    // New rights and a new stage for each case, so that no right and no tag carries over;
    // TaggedHidden starts false. The sender, view and configuration are shared by all the cases.
    Rights = q3x::Make<TRightsDouble>();
    Rights->Mine = c.Rights;
    Stage = q3x::Make<TStageDouble>();
    Make(c.NoVideoServer);
    Controller->SetNickName(c.Nickname);
    Controller->MeetingKindChanged(c.Kind);
    EXPECT_EQ(Stage->TaggedHidden, c.Hidden);
    EXPECT_EQ(View->Nickname, c.Nickname);
    // The next Make() replaces this controller, so it must first let go of the shared sender and
    // configuration. Finalizing it also finalizes the sender double, which still works for the
    // next case because SetObserver gives it a new observer.
    Controller->Finalize();
  }
}

TEST_F(AudioVideoTileController, TheAspectRatioWaitsForTheFirstPicture) {
  auto renderer = q3x::Make<TSizedRenderer>();
  Sender->Renderer = Ptr<IQ3XCrossVideoRenderer>(renderer);
  Rights->Mine = {crCanSendVideo};
  // Audio is neither wanted nor allowed here, so the picture is all that is sent.
  Sender->FWantAudio = false;
  Make();
  EXPECT_TRUE(Stage->Calls.empty()) << "0 x 0 before the first picture gives no ratio";
  // 1280 / 720 is 1.77777..., which the stage double writes with four decimals as 1.7778.
  renderer->Width = 1280;
  renderer->Height = 720;
  // The renderer double raises no event when its size changes, so the test plays the sender's
  // notice itself to make the controller read the size again.
  Controller->Update(IInterfacePtr(Ptr<IQ3XAudioVideoServer>(Sender)));
  EXPECT_EQ(Stage->Calls, (std::vector<std::string>{"SetAspectInfos 1.7778"}));
}

TEST_F(AudioVideoTileController, SpeechShowsAfter300MsOfVoiceAndClearsAfter1000MsOfSilence) {
  // Declared before Make(), so that the simulated time is in place when the controller is built.
  test::TSimulatedTime clock;
  Rights->Mine = {crCanSendAudio};
  Make();
  // 250 ms of voice, then silence: never shown.
  VoiceFor(clock, true, 250);
  // The voice ended at 250 ms, short of the 300 needed, so the silence must cancel the wait and
  // leave no timer running.
  VoiceFor(clock, false, 1500);
  EXPECT_FALSE(View->EverSpoke);
  EXPECT_FALSE(Controller->VoiceActivityTimerEnabled());
  // Speech for 400 ms shows, with every level report after it.
  VoiceFor(clock, true, 400);
  EXPECT_TRUE(View->Speaking);
  // The interval is the time the opposite signal must last to change what is shown: 1000 ms of
  // silence while speech shows, 300 ms of voice while it does not.
  EXPECT_EQ(Controller->VoiceActivityInterval(), 1000u);
  View->Audio.clear();
  Voice(true, 80);
  EXPECT_EQ(View->Audio, (std::vector<std::string>{"speech 80"}));
  // 900 ms of silence keeps it; the speech of a moment resets the count.
  VoiceFor(clock, false, 900);
  EXPECT_TRUE(View->Speaking);
  // These 100 ms of voice break the silence. The next 900 ms therefore count from zero and do not
  // add up to 1800; it takes the further 200 ms, 1100 in a row, to clear the indication.
  VoiceFor(clock, true, 100);
  VoiceFor(clock, false, 900);
  EXPECT_TRUE(View->Speaking);
  VoiceFor(clock, false, 200);
  EXPECT_FALSE(View->Speaking);
  EXPECT_EQ(Controller->VoiceActivityInterval(), 300u);
  // Audio stopping clears the indication at once.
  VoiceFor(clock, true, 400);
  ASSERT_TRUE(View->Speaking);
  // No silence is reported here, and the 1000 ms wait must not apply: the indication and its timer
  // both go with the audio.
  Controller->StopAudio();
  Settle();
  EXPECT_FALSE(View->Speaking);
  EXPECT_FALSE(Controller->VoiceActivityTimerEnabled());
}

TEST_F(AudioVideoTileController, ReactionsPodiumPresenceAndQuittingTheGroup) {
  Make();
  auto reaction = [&](int32_t AValue, bool AVisible) {
    auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
    model->AddSceneModel("reaction", IInterfacePtr(MakeAs<IQ3XInteger, TQ3XInteger>(AValue)));
    model->AddSceneModel("reactionValue", IInterfacePtr(MakeAs<IQ3XBoolean, TQ3XBoolean>(AVisible)));
    Controller->BusMessageReceived(IInterfacePtr(model), cBusChannel_SendReaction);
  };
  reaction(4, true);
  reaction(4, false);
  // A value of 99 must not reach the view, so the list ends with the two entries of reaction 4.
  reaction(99, true);
  EXPECT_EQ(View->Reactions, (std::vector<std::string>{"4 shown", "4 hidden"}));

  Controller->TogglePodium();
  Controller->TogglePodium();
  // The order matters: everyone is taken off the podium first and the user's own tile is put on it
  // after that. The other way round would take the tile off again.
  Controller->ExclusivePodium();
  EXPECT_EQ(Stage->Calls, (std::vector<std::string>{"SetPodium true", "SetPodium false", "RemoveAllPodium",
                                                    "SetPodium true"}));
  // "Key.Escape" leaves the group only in video presence.
  const IInterfacePtr yes(MakeAs<IQ3XBoolean, TQ3XBoolean>(true));
  Controller->BusMessageReceived(yes, cBusChannel_Key_Escape);
  EXPECT_TRUE(Comm->Out.empty());
  // Drops the podium calls, so that hiding the buttons is the single entry expected after the
  // change of meeting kind.
  Stage->Calls.clear();
  Controller->SetMeetingKind(cMkVideoPresence);
  EXPECT_EQ(View->Presence, (std::vector<std::string>{"Enable -1"}));
  EXPECT_EQ(Stage->Calls, (std::vector<std::string>{"HideStageButtons"}));
  Controller->BusMessageReceived(yes, cBusChannel_Key_Escape);
  // Leaves the group directly, without the key, and here too the user's own session goes out;
  // hence two equal entries, one for the key and one for this call.
  Controller->QuitApart();
  EXPECT_EQ(Comm->Out, (std::vector<TQ3XSessionID>{cMySession, cMySession}));
  Controller->DisableVideoPresenceMode(3);
  EXPECT_EQ(View->Presence.back(), "Disable 3");
  EXPECT_EQ(Stage->Calls.back(), "ShowStageButtons");
  EXPECT_EQ(Controller->SessionID(), cMySession);

  auto removals = q3x::Make<TChannel>();
  // This message goes out from the controller, so it is caught by a real subscriber on the bus.
  // The count is read right after the call, without Settle().
  Bus->Subscribe(Ptr<IQ3XBusReceiver>(removals), cBusChannel_RequestHandRemoval, false);
  Controller->RequestHandRemoval();
  EXPECT_EQ(removals->Count, 1);
  Bus->UnSubscribe(Ptr<IQ3XBusReceiver>(removals));
}

TEST_F(AudioVideoTileController, SwitchVideoCyclesTheCamerasAndRestartsWhatWasSent) {
  // The mixed letter case of "Synth1" is deliberate: the settings later name it "SYNTH1", and the
  // controller still has to find it as the second of the three.
  Config->Cameras = {"synth0", "Synth1", "synth2"};
  Rights->Mine = {crCanSendAudio, crCanSendVideo};
  Make();
  Sender->Calls.clear();
  Controller->SwitchVideo();  // none configured: the first
  Config->Settings->SetVideoDevice("SYNTH1");
  Controller->SwitchVideo();  // letter case aside, the second: the third
  // Relies on the choice of "synth2" just before having been remembered as the current camera; the
  // step after the last one wraps round to "synth0".
  Controller->SwitchVideo();  // the last: back to the first
  Settle();
  EXPECT_EQ(Config->Selected, (std::vector<std::string>{"synth0", "synth2", "synth0"}));
  EXPECT_EQ(Sender->Calls, (std::vector<std::string>{"Stop(full)", "Start(full)", "Stop(full)", "Start(full)",
                                                     "Stop(full)", "Start(full)"}));
  Config->Cameras = {"synth0"};
  Sender->Calls.clear();
  Controller->SwitchVideo();
  EXPECT_TRUE(Sender->Calls.empty()) << "one camera: nothing to switch to";
}

TEST_F(AudioVideoTileController, FinalizedItLetsGoOfEverythingAndHearsNothingMore) {
  Rights->Mine = {crCanSendAudio};
  Make();
  auto observer = q3x::Make<TCounter>();
  Controller->RegisterObserver(Ptr<IQ3XObserver>(observer));
  EXPECT_EQ(observer->Count, 1) << "told at once";
  // One registration in each place before Finalize, so that finding the lists empty afterwards
  // proves a removal and not that there never was one.
  EXPECT_EQ(Config->Observers.size(), 1u);
  EXPECT_EQ(Rights->Listeners.size(), 1u);
  Controller->Finalize();
  EXPECT_EQ(Sender->Calls.back(), "Finalize");
  EXPECT_TRUE(QoS->IsFinalized());
  EXPECT_TRUE(Config->Observers.empty());
  EXPECT_TRUE(Rights->Listeners.empty());
  // A notice still on its way and a bus message change nothing.
  Sender->Start(false);
  Settle();
  EXPECT_EQ(observer->Count, 1);
  Bus->Send(cBusChannel_SendReaction, IInterfacePtr(MakeAs<IQ3XBoolean, TQ3XBoolean>(true)));
  Settle();
  EXPECT_TRUE(View->Reactions.empty());
}

}  // namespace q3x::av_tile_controller_test
