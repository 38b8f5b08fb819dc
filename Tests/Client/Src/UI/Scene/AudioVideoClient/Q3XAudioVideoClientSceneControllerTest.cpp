// A remote participant's tile controller over a real video stage (with
// recording sub-stages), a recording view and stand-ins of the receiver,
// the rights manager, the communication groups and the device settings:
// the voice debounce on the simulated clock, the hidden and bubble tags,
// the kind a nickname names, the gateway buttons, the aspect ratio, the
// pause while the devices are edited.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/AudioVideoClient/AudioVideoClientDoubles.h"
#include "Client/Src/UI/Scene/AudioVideoClient/Impl/Q3XAudioVideoClientSceneControllerImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XCrossVideoRenderer.h"
#include "Packages/UI/VideoStage/StageDoubles.h"
#include "Packages/UI/impl/Q3XBrivelStageControllerImpl.h"
#include "Packages/UI/impl/Q3XBrivelStageViewImpl.h"
#include "Packages/UI/impl/Q3XStandardBrivelPartitionerImpl.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"
#include "Packages/Utils/impl/Q3XObserverInMainThreadImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::audio_video_client_controller_test {
namespace {

using test::TCommunication;
using test::TConfig;
using test::TLines;
using test::TRightsManager;
// The controller gets 5 as the local session and 7 as the remote one. The tests see them again in
// the recorded calls, such as "EnterInComm 5 7", and 7 also ends the name of each bus channel they
// send on.
constexpr int32_t kMe = test::AVLocalSession, kRemote = test::AVRemoteSession;

// Draws nothing and only remembers a frame size. Tests write W and H directly, and the controller
// reads them back through GetInputFrameSize to work out the tile's aspect ratio.
class TFakeRenderer final : public TQ3XWeakInterfacedObject, public IQ3XCrossVideoRenderer {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XCrossVideoRendererCallbackAdder, IQ3XCrossVideoRenderer)
  void AddCallback(const Ptr<IQ3XCrossVideoRendererCallback>&) override {}
  void SetParent(ui::Object*) override {}
  void SetInputFrameSize(int32_t AWidth, int32_t AHeight, TQ3XColorFormat) override {
    W = AWidth, H = AHeight;
  }
  void GetInputFrameSize(int32_t& AWidth, int32_t& AHeight) override { AWidth = W, AHeight = H; }
  void SetOnInputFrameSizeEvent(const TNotifyEvent&) override {}
  void SetSize(int32_t, int32_t) override {}
  void RenderFrame(const Ptr<IQ3XMediaSample>&) override {}
  // 0 x 0 stands for no picture yet. A test that needs a ratio sets both sides before it calls
  // Changed.
  int32_t W = 0, H = 0;
};

// Plays what the test says; records what it is asked.
class TFakeReceiver final : public TQ3XFinalizableWeakInterfacedObject, public IQ3XAudioVideoClient {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XCommReceiver, IQ3XAudioVideoClient)
  void Receive(const Ptr<IQ3XCommReceivedMsg>&) override {}
  // Start and IgnoreConference flip Started as well as recording the call, so a pause followed by
  // a restart shows both in Calls and in what the receiver reports afterwards.
  void Start() override { Calls.push_back("Start"), Started = true; }
  void IgnoreConference() override { Calls.push_back("IgnoreConference"), Started = false; }
  // Recorded only: PlayingAudio keeps its answer when the sound is left out, so tests check this
  // switch through Calls.
  void IgnoreAudioOnly() override { Calls.push_back("IgnoreAudioOnly"); }
  void DisableIgnoreAudioOnly() override { Calls.push_back("DisableIgnoreAudioOnly"); }
  void ApplyMeetingSettings() override {}
  // Audio and Video say what the sender offers, Started whether it is received. Stopping therefore
  // silences both without losing the test's settings, and Start brings them back.
  bool PlayingAudio() override { return Started && Audio; }
  bool PlayingVideo() override { return Started && Video; }
  bool IsIgnoringConference() override { return !Started; }
  Ptr<IQ3XCrossVideoRenderer> GetVideoRenderer() override { return Ptr<IQ3XCrossVideoRenderer>(Renderer); }
  void SetObserver(const Ptr<IQ3XObserver>& AObserver) override { Observer = AObserver; }
  Ptr<IQ3XCommEndPoint> GetCommEndPoint() override { return nullptr; }
  void Connect(TQ3XCommAddress) override {}
  TQ3XCommAddress GetAddressOfServer() override { return TQ3XCommAddress(); }
  Ptr<IQ3XBitrateLimiter> GetBitrateLimiter() override { return nullptr; }
  // Tells the observer, as the receiver does after a change.
  void Changed() {
    // Draining the main-thread queue after the update runs what the observer posted there, so a
    // test can check the view on the line after Changed.
    if (Observer) Observer->Update(IInterfacePtr(Ptr<IQ3XAudioVideoClient>(this)));
    ProcessMainThreadQueue();
  }
  // A new receiver is already running, with sound and without pictures. Tests set other values
  // before MakeTile, or change them later and call Changed.
  bool Started = true, Audio = true, Video = false;
  Ptr<TFakeRenderer> Renderer = Make<TFakeRenderer>();
  Ptr<IQ3XObserver> Observer;
  TLines Calls;
};

// Keeps the controller's output in two ways: plain fields hold the last value set, while Presence,
// Audio and Encrypted hold the whole sequence, so that a repeated call shows up as an extra entry.
class TRecordingView final : public TQ3XWeakInterfacedObject, public IQ3XAudioVideoClientView {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XSceneView, IQ3XAudioVideoClientView)
  void SetController(const Ptr<IQ3XAudioVideoClientController>&) override {}
  void SetVideoRenderer(const Ptr<IQ3XCrossVideoRenderer>&) override {}
  void SetState(TQ3XAudioVideoClientSceneState AState) override { State = AState; }
  void SetKind(TQ3XAudioVideoClientSceneKind AKind) override { Kind = AKind; }
  void SetNickname(const std::string& ANickName) override { Nickname = ANickName; }
  void SetReaction(TQ3XReactions, bool) override {}
  void CanHangUp(bool A) override { HangUp = A; }
  void EnableGatewayRemote(bool A) override { GatewayRemote = A; }
  void HideGatewayRemote() override {}
  void EnableVideoPresenceMode(int32_t AGroupId) override {
    Presence.push_back("Enable " + std::to_string(AGroupId));
  }
  void DisableVideoPresenceMode(int32_t AGroupId) override {
    Presence.push_back("Disable " + std::to_string(AGroupId));
  }
  void RecordStateReceived(TQ3XFFmpegControllerState) override {}
  void UpdateAudioInfo(bool AVoice, int32_t ALevel) override {
    // One entry per call, the voice flag then the level, as in "on 50" or "off 0". Lit follows the
    // flag of the latest call.
    Audio.push_back(std::string(AVoice ? "on " : "off ") + std::to_string(ALevel));
    Lit = AVoice;
  }
  void UpdateEncryptionState(bool A) override { Encrypted.push_back(A); }
  TQ3XAudioVideoClientSceneState State = ssUnactiveConference;
  TQ3XAudioVideoClientSceneKind Kind = skUser;
  std::string Nickname;
  bool HangUp = false, GatewayRemote = false, Lit = false;
  TLines Presence, Audio;
  std::vector<bool> Encrypted;
};

// Fills the controller's QoS argument with an object that can be finalized and lists no interface
// of its own.
class TQoS final : public TFinalizableInterfacedObject {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject)
};

// Builds the message the voice engine's channel carries: a model list with both "VoiceActivity"
// and "AudioLevel". The debounce test builds one by hand without the level, to show that both are
// needed.
IInterfacePtr AudioInfo(bool AVoice, int32_t ALevel) {
  auto list = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  list->AddSceneModel("VoiceActivity", Make<TQ3XBoolean>(AVoice));
  list->AddSceneModel("AudioLevel", Make<TQ3XInteger>(ALevel));
  return list;
}

class AudioVideoClientSceneController : public testing::Test {
 protected:
  void SetUp() override {
    // The lambda reads Controller when the stage asks for a scene, not now, while it is still
    // null. MakeTile must therefore create the controller before it calls PushScene.
    Factory->MakeScene = [this] { return Ptr<IQ3XSceneController>(Controller); };
    Stage = Make<TQ3XBrivelStageController>(Ptr<IQ3XFMXSubStageFactory>(Factory), Tiles,
                                            MakeAs<IQ3XBrivelStageViewList, TQ3XBrivelStageViewList>(false),
                                            MakeAs<IQ3XBrivelPartitioner, TQ3XStandardBrivelPartitioner>());
  }
  void TearDown() override {
    // An assertion that the code under test only logs would pass unnoticed, so each captured
    // "[ASSERT]" line is turned into a test failure.
    for (const std::string& t : Log->Texts())
      if (t.starts_with("[ASSERT]")) ADD_FAILURE() << t;
    // A test may have finalized the controller itself, or never made one, hence both checks. The
    // controller goes before the stage that holds its tile.
    if (Controller && !Controller->IsFinalized()) Controller->Finalize();
    if (Stage) Stage->Finalize();
    Controller.reset();
    // Runs what finalizing may have posted, so nothing is left in the queue for the next test or
    // for the next row of a table.
    ProcessMainThreadQueue();
  }
  // The tile as the content manager makes it: made, pushed, named.
  void MakeTile(const std::string& ANickName = "Alpha Beta") {
    // Rights, Communication->Kind, GatewayRemote and the receiver's flags should be set before
    // this call if the tile is to start with them. The order of the steps below matters too: the
    // controller exists before the stage asks for it, and the meeting kind and the nickname follow
    // the push.
    TQ3XAudioVideoClientControllerArgs a;
    a.AudioVideoClient = Ptr<IQ3XAudioVideoClient>(Receiver);
    a.AudioVideoConfig = Ptr<IQ3XAudioVideoConfig>(Config);
    a.ObserverInMainThreadFactory =
        MakeAs<IQ3XObserverInMainThreadFactory, TQ3XObserverInMainThreadFactory>();
    a.QoSManager = IInterfacePtr(Make<TQoS>());
    a.View = Ptr<IQ3XAudioVideoClientView>(View);
    a.BrivelStageController = Ptr<IQ3XBrivelStageController>(Stage);
    a.InMeetingRightsManager = Ptr<IQ3XInMeetingRightsManager>(Rights);
    a.SubStageGatewayController =
        MakeAs<IQ3XStageController, test::TSubStageController>(Make<test::TRecordingSubStageView>());
    // Null unless the test filled the member first. It is handed over only here, so a test that
    // wants a gateway later has to build a new tile.
    a.GatewayRemote = GatewayRemote;
    a.LocalSessionID = kMe;
    a.LocalCommunicationManager = Ptr<IQ3XLocalCommunicationManager>(Communication);
    a.RemoteSessionID = kRemote;
    a.LogMeetingActivity = true;
    a.Bus = Bus;
    Controller = Make<TQ3XAudioVideoClientSceneController>(a);
    Controller->Initialize();
    Stage->PushScene(cAudioVideoClientSceneName, test::ModelNamed(ANickName), false);
    Controller->MeetingKindChanged(Communication->Kind);
    Controller->SetNickName(ANickName);
    // The fake receiver reports nothing by itself. This first notification lets a test check the
    // state and the aspect ratio right after MakeTile.
    Receiver->Changed();
  }
  // Finds the stage's entry for the controller, so it is of use only once MakeTile has pushed the
  // scene.
  Ptr<IQ3XBrivelStage> Tile() { return Tiles->GetByRootScene(Ptr<IQ3XSceneController>(Controller)); }
  bool Hidden() { return Tile()->IsTagged("hidden"); }
  // Sends one message on the remote session's channel (the prefix followed by "7") and drains the
  // queue, so the controller has handled it on return. Time does not move: the test advances the
  // clock itself.
  void Voice(bool AVoice, int32_t ALevel = 60) {
    Bus->Send(cVoiceEngineReceiverAudioInfoPrefix + std::to_string(kRemote), AudioInfo(AVoice, ALevel));
    ProcessMainThreadQueue();
  }
  // Picks the activity lines out of the captured log, oldest first. Tests call Log->Reset()
  // beforehand when they compare the whole list, so that lines from making the tile do not count.
  TLines ActivityLines() {
    TLines r;
    for (const std::string& t : Log->Texts())
      if (t.starts_with("LogMeetingActivity;")) r.push_back(t);
    return r;
  }

  test::TLogCapture Log;
  Ptr<test::TRecordingSubStageFactory> Factory = Make<test::TRecordingSubStageFactory>();
  Ptr<IQ3XBrivelStageList> Tiles = test::NewStageList();
  Ptr<TQ3XBrivelStageController> Stage;
  Ptr<IQ3XBus> Bus = MakeAs<IQ3XBus, TQ3XBusSimpleImpl>();
  Ptr<TFakeReceiver> Receiver = Make<TFakeReceiver>();
  Ptr<TRecordingView> View = Make<TRecordingView>();
  Ptr<TRightsManager> Rights = Make<TRightsManager>();
  Ptr<TCommunication> Communication = Make<TCommunication>();
  Ptr<TConfig> Config = Make<TConfig>();
  Ptr<IQ3XGatewayRemote> GatewayRemote;
  Ptr<TQ3XAudioVideoClientSceneController> Controller;
};

TEST_F(AudioVideoClientSceneController, VoiceIsDebouncedOnTheSimulatedClock) {
  // Put in place before the tile is made, so that the controller's voice timer runs on this clock
  // and moves only with Advance.
  test::TSimulatedTime time;
  MakeTile();
  Log->Reset();
  // Flickering every 100 ms for two seconds never lights the tile.
  for (int i = 0; i < 10; ++i) {
    // Each burst of voice lasts 100 ms, short of the 300 ms needed. The ten bursts add up to 1000
    // ms, so the tile would light if silence did not start the wait afresh.
    Voice(true);
    time->Advance(100);
    Voice(false);
    time->Advance(100);
  }
  EXPECT_FALSE(Controller->CurrentVoiceActivity());
  EXPECT_FALSE(View->Lit);
  EXPECT_TRUE(ActivityLines().empty());

  // Speech lights it after 300 ms; the level follows every message then.
  Voice(true, 40);
  // 150 + 149 = 299 ms is still dark and one more makes 300. The second message, at 150 ms, must
  // not restart the wait, or the tile would light only at 450 ms.
  time->Advance(150);
  Voice(true, 50);
  time->Advance(149);
  EXPECT_FALSE(View->Lit);
  time->Advance(1);
  EXPECT_TRUE(View->Lit);
  // The level shown is that of the latest message, 50, not the 40 that started the wait.
  EXPECT_EQ(View->Audio.back(), "on 50");
  Voice(true, 90);
  EXPECT_EQ(View->Audio.back(), "on 90");
  // Comparing the whole list also shows that the later message at level 90 did not log a second
  // start.
  EXPECT_EQ(ActivityLines(), TLines{"LogMeetingActivity;Alpha Beta;StartSpeaking;;"});

  // Silence: dark 1000 ms later, not before.
  Voice(false, 0);
  time->Advance(999);
  EXPECT_TRUE(View->Lit);
  time->Advance(1);
  EXPECT_FALSE(View->Lit);
  EXPECT_EQ(ActivityLines().back(), "LogMeetingActivity;Alpha Beta;StopSpeaking;;");

  // A payload without its level, or none, changes nothing.
  auto partial = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  // Says that there is voice but gives no level. Had it been taken as speech, the timer would now
  // be running, which the check on GetEnabled would catch.
  partial->AddSceneModel("VoiceActivity", Make<TQ3XBoolean>(true));
  Bus->Send(cVoiceEngineReceiverAudioInfoPrefix + std::to_string(kRemote), partial);
  Bus->Send(cVoiceEngineReceiverAudioInfoPrefix + std::to_string(kRemote), nullptr);
  ProcessMainThreadQueue();
  EXPECT_FALSE(Controller->VoiceActivityTimer()->GetEnabled());
}

TEST_F(AudioVideoClientSceneController, AudioStoppingWhileLitClearsTheHighlightAtOnce) {
  test::TSimulatedTime time;
  MakeTile();
  Voice(true);
  time->Advance(300);
  ASSERT_TRUE(View->Lit);
  Log->Reset();
  // The sound stops at the receiver, with no voice message on the bus. The clock is not advanced
  // after this, so the highlight has to go without the usual 1000 ms of silence.
  Receiver->Audio = false;
  Receiver->Changed();
  EXPECT_FALSE(View->Lit);
  EXPECT_EQ(View->Audio.back(), "off 0");
  EXPECT_EQ(ActivityLines(), TLines{"LogMeetingActivity;Alpha Beta;StopSpeaking;;"});
  // A timer still running could change the highlight again later, after the tile has already gone
  // dark.
  EXPECT_FALSE(Controller->VoiceActivityTimer()->GetEnabled());
  EXPECT_EQ(View->State, ssUnactiveConference);
}

// The tag "hidden" by the participant and the meeting.
TEST_F(AudioVideoClientSceneController, HiddenTagTable) {
  // Special is what the rights manager says of the site and Rights are the remote participant's.
  // The rows show that the recorder needs both the name and the mark, that a webinar hides whoever
  // may not send audio, even with the right to send video, and that a passive room is hidden until
  // it may send video. In a video presence meeting the recorder and the passive room are shown.
  struct TRow {
    const char* Nick;
    bool Special;
    TQ3XMeetingKind Kind;
    TQ3XInMeetingRights Rights;
    bool Hidden;
  } rows[] = {
      {"RECORDER VEXLO", true, cMkStandard, {}, true},
      {"RECORDER VEXLO", true, cMkWebinar, {crCanSendAudio}, true},
      {"RECORDER VEXLO", true, cMkVideoPresence, {}, false},
      // Only the name: an ordinary participant, shown.
      {"RECORDER VEXLO", false, cMkStandard, {crCanSendAudio}, false},
      {"Alpha", false, cMkWebinar, {crCanSendVideo}, true},
      {"Alpha", false, cMkWebinar, {crCanSendAudio}, false},
      {"Alpha", false, cMkStandard, {}, false},
      {"Room SIP 1", false, cMkStandard, {crPassiveRemoteRoom}, true},
      {"Room SIP 1", false, cMkStandard, {crPassiveRemoteRoom, crCanSendVideo}, false},
      {"Room SIP 1", false, cMkVideoPresence, {crPassiveRemoteRoom, crCanSendAudio}, false},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(std::string(r.Nick) + " kind " + std::to_string(int(r.Kind)));
    // Each row gets a new stage and tile. On the first row there is no controller yet, which
    // TearDown allows for.
    TearDown();
    SetUp();
    Receiver = Make<TFakeReceiver>();
    Rights->Special = r.Special;
    Rights->RemoteRights = r.Rights;
    Communication->Kind = r.Kind;
    MakeTile(r.Nick);
    EXPECT_EQ(Hidden(), r.Hidden);
  }
}

TEST_F(AudioVideoClientSceneController, RightsAndKindChangesRetagAtOnce) {
  Communication->Kind = cMkWebinar;
  Rights->RemoteRights = {};
  MakeTile("Alpha");
  EXPECT_TRUE(Hidden());
  Rights->Tell({crCanSendAudio});
  EXPECT_FALSE(Hidden());
  // Another participant's change is not this tile's.
  Rights->RemoteRights = {};
  // The remote rights were just emptied, which in a webinar would hide this tile if it looked at
  // them again. The notice names session 8, not 7, so the tile must stay shown. The loop runs over
  // a copy, so a listener that changes the list during the call does not upset it.
  for (const auto& a : std::vector(Rights->Listeners))
    a->OnRightsChange(
        MakeAs<IQ3XAttendee, TQ3XLocalAttendee>(kRemote + 1, "x", "x", TQ3XInMeetingRights{}, false));
  EXPECT_FALSE(Hidden());
  // In a standard meeting the lack of audio no longer hides the tile, so what follows depends on
  // the passive room right alone.
  Controller->MeetingKindChanged(cMkStandard);
  Rights->Tell({crPassiveRemoteRoom});
  EXPECT_TRUE(Hidden());
  Rights->Tell({crPassiveRemoteRoom, crCanSendVideo});
  EXPECT_FALSE(Hidden());
}

TEST_F(AudioVideoClientSceneController, KindTable) {
  struct TRow {
    // The match minds case: "room sip 1" and "Smartphone" stay ordinary users. When a name fits
    // two kinds, as "Room SIP Phone" does, the telephone wins over the room.
    const char* Nick;
    bool Special;
    TQ3XAudioVideoClientSceneKind Kind;
  } rows[] = {
      {"Alpha Beta", false, skUser},          {"Room SIP 1", false, skRoom},
      {"Room H.323 lobby", false, skRoom},    {"Phone 0612345678", false, skTelephone},
      {"Room SIP Phone", false, skTelephone}, {"RECORDER VEXLO", true, skRecorder},
      {"RECORDER VEXLO", false, skUser},      {"recorder vexlo", true, skUser},
      {"room sip 1", false, skUser},          {"Smartphone", false, skUser},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Nick);
    Rights->Special = r.Special;
    // Only the first row makes a tile. The others rename it, so the table also checks that a tile
    // leaves its former kind.
    if (!Controller) MakeTile(r.Nick);
    Controller->SetNickName(r.Nick);
    EXPECT_EQ(View->Kind, r.Kind);
  }
  // The server marks the site as a special gateway user after its nickname
  // came: the tile becomes the recorder's.
  Rights->Special = false;
  Controller->SetNickName("RECORDER VEXLO");
  EXPECT_EQ(View->Kind, skUser);
  EXPECT_FALSE(Hidden());
  Rights->Special = true;
  // Setting Special tells nobody. It is the rights notification that makes the controller work out
  // the kind and the hidden tag again, with the nickname unchanged.
  Rights->Tell({});
  EXPECT_EQ(View->Kind, skRecorder);
  EXPECT_TRUE(Hidden());
}

// Does nothing when called: the tests need only its presence, which decides whether the tile may
// offer the gateway button.
class TGatewayRemote final : public TInterfacedObject, public IQ3XGatewayRemote {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XGatewayRemote)
  void SendMessage(const std::string&) override {}
  void SendDTMF(const std::string&) override {}
  void SendFECC(const std::string&) override {}
  void RegisterCallBack(const Ptr<IQ3XGatewayRemoteCallBack>&) override {}
  void UnregisterCallBack(const Ptr<IQ3XGatewayRemoteCallBack>&) override {}
  void MessageReceived(const std::string&) override {}
  void DTMFReceived(const std::string&) override {}
  void FECCReceived(const std::string&) override {}
  void SendResumeRecord() override {}
  void SendPauseRecord() override {}
  void SendStopRecord() override {}
  void RecordStateReceived(TQ3XFFmpegControllerState) override {}
};

TEST_F(AudioVideoClientSceneController, GatewayButtonsOnlyForAModeratorAndNeverForTheRecorder) {
  // Without a gateway remote: no button, even for a moderator.
  Rights->Mine = {crCanModerate};
  MakeTile("Room SIP 1");
  EXPECT_FALSE(View->GatewayRemote);
  // The hang-up button: a moderator facing a special gateway user.
  EXPECT_FALSE(View->HangUp);
  Rights->Special = true;
  Receiver->Changed();
  EXPECT_TRUE(View->HangUp);
  Rights->Mine = {};
  Receiver->Changed();
  EXPECT_FALSE(View->HangUp);

  // With one: the button for a moderator only, never for the recorder nor
  // when the participant refuses remote control.
  TearDown();
  SetUp();
  Receiver = Make<TFakeReceiver>();
  GatewayRemote = MakeAs<IQ3XGatewayRemote, TGatewayRemote>();
  MakeTile("Room SIP 1");
  EXPECT_FALSE(View->GatewayRemote);
  Rights->Mine = {crCanModerate};
  Receiver->Changed();
  EXPECT_TRUE(View->GatewayRemote);
  // This switch acts at once, without a notification from the receiver.
  Controller->SetNoGatewayRemoteControls(true);
  EXPECT_FALSE(View->GatewayRemote);
  Controller->SetNoGatewayRemoteControls(false);
  EXPECT_TRUE(View->GatewayRemote);
  // Special is still true here, so the name now makes the tile the recorder's and the button goes
  // even for a moderator.
  Controller->SetNickName("RECORDER VEXLO");
  Receiver->Changed();
  EXPECT_FALSE(View->GatewayRemote);
  // The name alone makes no recorder: the participant is offered the button.
  Rights->Special = false;
  Receiver->Changed();
  EXPECT_TRUE(View->GatewayRemote);
}

TEST_F(AudioVideoClientSceneController, VideoAspectBubbleModeAndUserActions) {
  Receiver->Video = true;
  Receiver->Renderer->W = 1280;
  // With a height of 0 there is no ratio to compute, so the tile has to keep the 4/3 it started
  // with.
  Receiver->Renderer->H = 0;
  MakeTile();
  EXPECT_EQ(View->State, ssVideoAudioSend);
  // A frame size with a zero side leaves the ratio; 1280 × 720 gives 16/9.
  EXPECT_FLOAT_EQ(Tile()->GetAspectRatio(), 4.0f / 3.0f);
  Receiver->Renderer->H = 720;
  Receiver->Changed();
  EXPECT_FLOAT_EQ(Tile()->GetAspectRatio(), 16.0f / 9.0f);

  // A bubble: 4/3, tagged, its sound left out; back: the video's ratio.
  Controller->EnableVideoPresenceMode(3);
  // The renderer still reports 1280 x 720: the bubble overrides the video's ratio, and leaving it
  // takes 16/9 from that same size again.
  EXPECT_FLOAT_EQ(Tile()->GetAspectRatio(), 4.0f / 3.0f);
  EXPECT_TRUE(Tile()->IsTagged("bubble"));
  EXPECT_EQ(Tile()->GetGroupID(), 3);
  EXPECT_EQ(Receiver->Calls.back(), "IgnoreAudioOnly");
  Controller->DisableVideoPresenceMode(-1);
  EXPECT_FLOAT_EQ(Tile()->GetAspectRatio(), 16.0f / 9.0f);
  EXPECT_FALSE(Tile()->IsTagged("bubble"));
  EXPECT_EQ(Receiver->Calls.back(), "DisableIgnoreAudioOnly");
  EXPECT_EQ(View->Presence, (TLines{"Enable 3", "Disable -1"}));

  Controller->TogglePodium();
  EXPECT_TRUE(Tile()->GetPodium());
  Controller->TogglePodium();
  EXPECT_FALSE(Tile()->GetPodium());
  Controller->ExclusivePodium();
  EXPECT_TRUE(Tile()->GetPodium());
  Controller->DisconnectUser();
  EXPECT_EQ(Rights->Disconnected, std::vector<int32_t>{kRemote});
  Controller->ApartCommunication();
  Controller->OutOfAllComm();
  // The local session comes first and the remote one second when the two go apart, while leaving
  // all groups concerns the remote session alone.
  EXPECT_EQ(Communication->Calls, (TLines{"EnterInComm 5 7", "OutOfAllComm 7"}));

  // The encryption state reaches the view on a change only.
  Bus->Send(cEncryptedMediaIsEncryptedPrefix + std::to_string(kRemote), Make<TQ3XBoolean>(true));
  Bus->Send(cEncryptedMediaIsEncryptedPrefix + std::to_string(kRemote), Make<TQ3XBoolean>(true));
  ProcessMainThreadQueue();
  // Two equal messages were sent and a single entry is expected: the second one brings no change.
  EXPECT_EQ(View->Encrypted, std::vector<bool>{true});
}

TEST_F(AudioVideoClientSceneController, EditingTheDevicesPausesAPlayingReceiver) {
  MakeTile();
  // The steps below call Observers[0], so the controller must have registered itself, and only
  // once.
  ASSERT_EQ(Config->Observers.size(), 1u);
  Receiver->Calls.clear();
  Config->Observers[0]->BeginSetup();
  Config->Observers[0]->EndSetup();
  EXPECT_EQ(Receiver->Calls, (TLines{"IgnoreConference", "Start"}));

  // The push channel lost during the setup keeps reception stopped.
  Receiver->Calls.clear();
  Config->Observers[0]->BeginSetup();
  // The connection is reported lost between BeginSetup and EndSetup, so EndSetup must not start
  // the receiver although it was playing before.
  Bus->Send(cWebsocketIsConnectedChannel, Make<TQ3XBoolean>(false));
  ProcessMainThreadQueue();
  Config->Observers[0]->EndSetup();
  EXPECT_EQ(Receiver->Calls, TLines{"IgnoreConference"});

  // A receiver stopped before the setup stays stopped.
  Receiver->Calls.clear();
  // The previous case left the fake receiver stopped, which is the starting point needed here:
  // neither call may reach it.
  Config->Observers[0]->BeginSetup();
  Config->Observers[0]->EndSetup();
  EXPECT_TRUE(Receiver->Calls.empty());

  // Finalized: off the configuration, the rights manager and the bus; the
  // receiver finalized.
  Controller->Finalize();
  EXPECT_TRUE(Config->Observers.empty());
  EXPECT_TRUE(Rights->Listeners.empty());
  EXPECT_TRUE(Receiver->IsFinalized());
  // The fixture still holds the controller, so the object is alive; having left the bus, it must
  // not pass this message on to the view.
  Voice(true);
  EXPECT_FALSE(View->Lit);
}

}  // namespace
}  // namespace q3x::audio_video_client_controller_test
