// A remote participant's receiver between two sites of one meeting: site 1
// sends a synthetic 720p camera (and, when asked, the "vsine" microphone)
// through a conference sender published as "VidConfSend"; on site 2 the
// receiver connects to that output by the sender's address, and its
// voice engine plays to "vtest".
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "Client/Src/Q3XAudioVideoMeetingSettings.h"
#include "Client/Src/UI/Scene/AudioVideoClient/Impl/Q3XAudioVideoClientNextGenImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoConferenceSender/Q3XVideoConferenceSenderMediaFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XCrossVideoRenderer.h"
#include "Common/Media/VideoRenderer/Q3XVideoRendererTestKit.h"
#include "Common/Media/VoiceEngine/Q3XVoiceEngineSingleton.h"
#include "Fixtures/Q3XMediaSites.h"
#include "Packages/MediaGraph/Q3XSvcVp8BitrateAdjuster.h"
#include "Packages/RemoteInterfaceCall/Q3XPropertiesFactory.h"
#include "Packages/Utils/Q3XSingleton.h"
#include "Packages/Utils/impl/Q3XCadencerImpl.h"
#include "Support/Q3XMediaTestLeftovers.h"
#include "Support/Q3XSteadySine.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestEnv.h"
#include "Support/Q3XTestPulseAudio.h"
#include "Support/Q3XVoiceTestSupport.h"

namespace q3x::audio_video_client_test {

using test::TMediaSite;
using test::TMediaSites;

constexpr const char* cCameraList = "camera synth0 Synthetic Camera\ncap 1280x720@30\ncap 640x360@30\n";

// Counts its notifications, from any thread.
class TCountingObserver final : public TInterfacedObject, public IQ3XObserver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XObserver)
  void Update(const IInterfacePtr&) override {
    ++Count;
    WakeMainThread();
  }
  std::atomic<int> Count{0};
};

Ptr<IQ3XAudioVideoMeetingSettings> MeetingSettings() {
  return Ptr<IQ3XAudioVideoMeetingSettings>(TQ3XSingleton<TQ3XAudioVideoMeetingSettings>::GetInstance());
}

struct AudioVideoClientNextGen : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(Window.Start(true));
    Env =
        std::make_unique<test::TEnvGuard>("VEXLO_CAMERA_LIST", Dir.Write("cameras.txt", cCameraList).c_str());
    Cadencer = Make<TQ3XMulticastCadencer>(MakeAs<IQ3XCadencer, TQ3XCadencer>());
    Cadencer->Start(100);
    S1 = &Sites.Add(1);
    S2 = &Sites.Add(2);
    ASSERT_TRUE(S2->FetchKeyOf(*S1));
  }
  void TearDown() override {
    for (const Ptr<TQ3XAudioVideoClientNextGen>& r : Receivers)
      if (!r->IsFinalized()) r->Finalize();
    Receivers.clear();
    if (Sender) As<IQ3XVideoConferenceSenderMediaFilter>(Sender)->Stop(true);
    Cadencer->AskToTerminate();
    TMediaSites::PumpUntil([] { return false; }, 50);
    MeetingSettings()->ResetScope(EQ3XAudioVideoMeetingSettingsScope::Meeting);
    if (Sine) ReleaseVoiceEngine();
  }
  // Site 1's camera, and its tone when asked (site 2 then plays to "vtest").
  void StartSending(bool AAudio) {
    if (AAudio) {
      ASSERT_TRUE(test::TestPulseAudio().Running());
      Sine = std::make_unique<test::TSteadySine>();
      ASSERT_TRUE(Sine->Loaded);
      ReleaseVoiceEngine();
      SetVoiceEngineApplicationContext(nullptr);
      ASSERT_EQ(GetVoiceEngine()->SetPlayDevice("vtest"), 0);
    }
    Sender = S1->Engine->CreateRemoteFilter("MfVideoConfSender", TQ3XPropertiesFactory().CreateProperties(),
                                            mpHigh);
    ASSERT_TRUE(Sender);
    const std::string name = S1->Publish(Sender, 0, cVidConfSendBaseName);
    std::string base;
    TQ3XPublishedOutputNameManager().Decode(name, base, SenderAddress);
    ASSERT_EQ(base, cVidConfSendBaseName);
    As<IQ3XVideoConferenceSenderMediaFilter>(Sender)->SelectSettings(
        AAudio, true, "synth0", 1280, 720, 30, AAudio ? "vsine" : "", INT32_MAX, vcuWebConf, nullptr);
    As<IQ3XVideoConferenceSenderMediaFilter>(Sender)->Start();
  }
  // A receiver on site 2 for site 1, observed by Observer.
  Ptr<TQ3XAudioVideoClientNextGen> NewReceiver() {
    auto r = Make<TQ3XAudioVideoClientNextGen>(
        S2->Context, nullptr, S2->Engine, MakeAs<IQ3XPublishedOutPutNameManager, TQ3XPublishedOutputNameManager>(),
        Ptr<IQ3XMulticastCadencer>(Cadencer), S1->Site());
    r->SetObserver(Ptr<IQ3XObserver>(Observer));
    Receivers.push_back(r);
    return r;
  }
  static bool FrameSize(const Ptr<TQ3XAudioVideoClientNextGen>& AReceiver, int32_t AWidth, int32_t AHeight) {
    int32_t w = 0, h = 0;
    AReceiver->GetVideoRenderer()->GetInputFrameSize(w, h);
    return w == AWidth && h == AHeight;
  }

  test::RendererWindow Window;
  test::TMediaTestLeftovers Leftovers;
  test::TTempDir Dir;
  std::unique_ptr<test::TEnvGuard> Env;
  std::unique_ptr<test::TSteadySine> Sine;
  TMediaSites Sites;
  TMediaSite* S1 = nullptr;
  TMediaSite* S2 = nullptr;
  Ptr<TQ3XMulticastCadencer> Cadencer;
  IQ3XMediaFilterPtr Sender;
  TQ3XCommAddress SenderAddress;
  Ptr<TCountingObserver> Observer = Make<TCountingObserver>();
  std::vector<Ptr<TQ3XAudioVideoClientNextGen>> Receivers;
};

TEST_F(AudioVideoClientNextGen, ConnectPlaysTheSendersPicturesAndTone) {
  StartSending(true);
  auto r = NewReceiver();
  // Before Connect: no address, nothing received.
  EXPECT_EQ(int64_t(r->GetAddressOfServer()), 0);
  EXPECT_TRUE(r->IsIgnoringConference());
  EXPECT_TRUE(r->GetBitrateLimiter() != nullptr);
  r->Connect(SenderAddress);
  EXPECT_EQ(int64_t(r->GetAddressOfServer()), int64_t(SenderAddress));
  EXPECT_FALSE(r->IsIgnoringConference());
  // The decoded pictures reach the renderer at the camera's size, which the
  // observer hears of.
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return r->PlayingVideo() && FrameSize(r, 1280, 720); }, 60000));
  EXPECT_TRUE(TMediaSites::PumpUntil([&] { return r->PlayingAudio(); }, 30000));
  EXPECT_GE(Observer->Count.load(), 2);
  const std::vector<int16_t> pcm = test::RecordSinkMonitor("vtest");
  ASSERT_GE(pcm.size(), 96000u);
  const double tone = test::Goertzel(pcm, 440);
  EXPECT_GT(tone, 10 * test::Goertzel(pcm, 300));
  EXPECT_GT(tone, 10 * test::Goertzel(pcm, 600));

  // Finalized while pictures arrive: the observer hears the stop once, then
  // nothing more, and the meeting settings no longer reach the receiver.
  const int before = Observer->Count.load();
  r->Finalize();
  EXPECT_EQ(Observer->Count.load(), before + 1);
  MeetingSettings()->ApplyNoReceiveVideoToMeeting(true);
  TMediaSites::PumpUntil([] { return false; }, 500);
  EXPECT_EQ(Observer->Count.load(), before + 1);
  r->IgnoreAudioOnly();
  r->ApplyMeetingSettings();
  EXPECT_EQ(Observer->Count.load(), before + 1);
}

TEST_F(AudioVideoClientNextGen, AConnectBeforeTheOutputIsPublishedPlaysOnceItIs) {
  // What site 1 sends reaches the server a while later, its publication
  // among it: site 2 connects before anyone knows the name.
  S1->DelaySamples(std::chrono::milliseconds(1500));
  StartSending(false);
  auto r = NewReceiver();
  r->Connect(SenderAddress);
  EXPECT_FALSE(r->PlayingVideo());
  S1->DelaySamples(std::chrono::milliseconds(0));
  EXPECT_TRUE(TMediaSites::PumpUntil([&] { return r->PlayingVideo() && FrameSize(r, 1280, 720); }, 60000));
}

TEST_F(AudioVideoClientNextGen, AReceiverMadeWhileTheMeetingRefusesVideoPlaysTheSoundOnly) {
  MeetingSettings()->SetNoReceiveVideo(EQ3XAudioVideoMeetingSettingsScope::Meeting, true);
  StartSending(true);
  auto r = NewReceiver();
  EXPECT_TRUE(r->ReceiverFilter()->IsIgnoreVideo());
  EXPECT_FALSE(r->ReceiverFilter()->IsIgnoreAudio());
  r->Connect(SenderAddress);
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return r->PlayingAudio(); }, 60000));
  // A second receiver made without the switch decodes pictures meanwhile.
  MeetingSettings()->SetNoReceiveVideo(EQ3XAudioVideoMeetingSettingsScope::Meeting, false);
  auto witness = NewReceiver();
  witness->Connect(SenderAddress);
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return FrameSize(witness, 1280, 720); }, 60000));
  EXPECT_FALSE(r->PlayingVideo());
  EXPECT_FALSE(FrameSize(r, 1280, 720));
}

// Without a sender: the switches and the notifications.
TEST_F(AudioVideoClientNextGen, SwitchesRestartOnceAndNotifyOnce) {
  auto r = NewReceiver();
  r->Start();
  EXPECT_EQ(Observer->Count.load(), 1);
  EXPECT_FALSE(r->IsIgnoringConference());

  // Audio left out twice: once.
  r->IgnoreAudioOnly();
  r->IgnoreAudioOnly();
  EXPECT_EQ(Observer->Count.load(), 2);
  EXPECT_TRUE(r->ReceiverFilter()->IsIgnoreAudio());
  EXPECT_TRUE(r->ReceiverFilter()->IsStarted());

  // Stopped, then the meeting's switches: started again, audio still left
  // out although the meeting receives audio.
  r->IgnoreConference();
  EXPECT_TRUE(r->IsIgnoringConference());
  EXPECT_EQ(Observer->Count.load(), 3);
  r->ApplyMeetingSettings();
  EXPECT_FALSE(r->IsIgnoringConference());
  EXPECT_TRUE(r->ReceiverFilter()->IsIgnoreAudio());
  EXPECT_FALSE(r->ReceiverFilter()->IsIgnoreVideo());
  EXPECT_EQ(Observer->Count.load(), 4);

  // Sound back; again changes nothing and tells nobody.
  r->DisableIgnoreAudioOnly();
  EXPECT_FALSE(r->ReceiverFilter()->IsIgnoreAudio());
  EXPECT_EQ(Observer->Count.load(), 5);
  r->DisableIgnoreAudioOnly();
  EXPECT_EQ(Observer->Count.load(), 5);

  // The meeting refusing video reaches the live receiver through the
  // settings; audio left out stays with it.
  r->IgnoreAudioOnly();
  MeetingSettings()->ApplyNoReceiveVideoToMeeting(true);
  EXPECT_TRUE(r->ReceiverFilter()->IsIgnoreVideo());
  EXPECT_TRUE(r->ReceiverFilter()->IsIgnoreAudio());
  EXPECT_EQ(Observer->Count.load(), 7);

  // After Finalize: Start and IgnoreConference fail their check, nobody is
  // told.
  r->Finalize();
  const int after = Observer->Count.load();
  EXPECT_ANY_THROW(r->Start());
  EXPECT_ANY_THROW(r->IgnoreConference());
  r->DisableIgnoreAudioOnly();
  EXPECT_EQ(Observer->Count.load(), after);
}

}  // namespace q3x::audio_video_client_test
