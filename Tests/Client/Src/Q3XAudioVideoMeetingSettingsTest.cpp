// The audio/video meeting settings' sender and receiver lists: a change of
// the meeting's video switch restarts the live senders or re-applies the
// live receivers and announces each on the bus, but only when the switch in
// force changes.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "Client/Src/Q3XAudioVideoClientIntf.h"
#include "Client/Src/Q3XAudioVideoMeetingSettings.h"
#include "Client/Src/Q3XAudioVideoServerIntf.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XCrossVideoRenderer.h"
#include "Packages/MediaGraph/Q3XSvcVp8BitrateAdjuster.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"

namespace q3x::av_meeting_settings_test {
namespace {

using Scope = EQ3XAudioVideoMeetingSettingsScope;

class TFakeServer final : public TQ3XWeakInterfacedObject, public IQ3XAudioVideoServer {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XAudioVideoServer)
  void Stop(bool AFastRestart) override { Calls.push_back(AFastRestart ? "Stop(true)" : "Stop(false)"); }
  void Start(bool AFastRestart) override { Calls.push_back(AFastRestart ? "Start(true)" : "Start(false)"); }
  bool ConferencePlaying() override { return false; }
  bool PlayingAudio() override { return false; }
  bool PlayingVideo() override { return false; }
  bool IsVideoDeviceSelected() override { return false; }
  bool GetWantToSendVideo() override { return false; }
  void EnableOrDisableBlurring() override {}
  bool GetWantToBlurring() override { return false; }
  void SetWantToSendVideo(bool) override {}
  bool GetWantToSendAudio() override { return false; }
  void SetWantToSendAudio(bool) override {}
  Ptr<IQ3XCrossVideoRenderer> GetVideoRenderer() override { return nullptr; }
  void SetObserver(const Ptr<IQ3XObserver>&) override {}
  TQ3XCommAddress GetCommAddress() override { return {}; }
  Ptr<IQ3XBitrateLimiter> GetBitrateLimiter() override { return nullptr; }
  std::vector<std::string> Calls;
};

class TFakeClient final : public TQ3XWeakInterfacedObject, public IQ3XAudioVideoClient {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XCommReceiver, IQ3XAudioVideoClient)
  void Receive(const Ptr<IQ3XCommReceivedMsg>&) override {}
  void ApplyMeetingSettings() override { ++Applied; }
  void Start() override {}
  void IgnoreConference() override {}
  void IgnoreAudioOnly() override {}
  void DisableIgnoreAudioOnly() override {}
  bool PlayingAudio() override { return false; }
  bool PlayingVideo() override { return false; }
  bool IsIgnoringConference() override { return true; }
  Ptr<IQ3XCrossVideoRenderer> GetVideoRenderer() override { return nullptr; }
  void SetObserver(const Ptr<IQ3XObserver>&) override {}
  Ptr<IQ3XCommEndPoint> GetCommEndPoint() override { return nullptr; }
  void Connect(TQ3XCommAddress) override {}
  TQ3XCommAddress GetAddressOfServer() override { return TQ3XCommAddress(); }
  Ptr<IQ3XBitrateLimiter> GetBitrateLimiter() override { return nullptr; }
  int Applied = 0;
};

// The payloads sent on one bus channel, in order, received on the sender's
// thread.
class TChannelRecorder final : public TInterfacedObject, public IQ3XBusReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBusReceiver)
  explicit TChannelRecorder(const char* AChannel) {
    GetBus()->Subscribe(Ptr<IQ3XBusReceiver>(this), AChannel, false);
  }
  void Stop() { GetBus()->UnSubscribe(Ptr<IQ3XBusReceiver>(this)); }
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string&) override {
    std::lock_guard g(FLock);
    FPayloads.push_back(Identity(APayLoad).get());
  }
  std::vector<IInterface*> Payloads() {
    std::lock_guard g(FLock);
    return FPayloads;
  }

 private:
  std::mutex FLock;
  std::vector<IInterface*> FPayloads;
};

class AudioVideoMeetingSettingsLists : public testing::Test {
 protected:
  AudioVideoMeetingSettingsLists()
      : FSettings(Make<TQ3XAudioVideoMeetingSettings>()),
        FServerPosts(Make<TChannelRecorder>(cBusChannel_ServerMeetingSettingsUpdated)),
        FClientPosts(Make<TChannelRecorder>(cBusChannel_ClientMeetingSettingsUpdated)) {}
  ~AudioVideoMeetingSettingsLists() override {
    FServerPosts->Stop();
    FClientPosts->Stop();
  }

  Ptr<TQ3XAudioVideoMeetingSettings> FSettings;
  Ptr<TChannelRecorder> FServerPosts;
  Ptr<TChannelRecorder> FClientPosts;
};

TEST_F(AudioVideoMeetingSettingsLists, AGlobalNoSendVideoLeavesTheSendersAlone) {
  auto server = Make<TFakeServer>();
  FSettings->AddServer(IInterfacePtr(Ptr<IQ3XAudioVideoServer>(server)));
  FSettings->SetNoSendVideo(Scope::Global, true);
  FSettings->ApplyNoSendVideoToMeeting(false);
  FSettings->ApplyNoSendVideoToMeeting(true);
  FSettings->ApplyNoSendVideoToMeeting(false);
  EXPECT_TRUE(server->Calls.empty());
  EXPECT_TRUE(FServerPosts->Payloads().empty());
  EXPECT_TRUE(FSettings->GetNoSendVideo());
}

TEST_F(AudioVideoMeetingSettingsLists, AChangeRestartsEachLiveSenderAndAnnouncesIt) {
  auto server = Make<TFakeServer>();
  FSettings->AddServer(IInterfacePtr(Ptr<IQ3XAudioVideoServer>(server)));
  {
    // Registered, then gone without leaving: skipped.
    auto gone = Make<TFakeServer>();
    FSettings->AddServer(IInterfacePtr(Ptr<IQ3XAudioVideoServer>(gone)));
  }
  // Registered in the wrong list: it does not answer the sender's interface.
  auto stranger = Make<TFakeClient>();
  FSettings->AddServer(IInterfacePtr(Ptr<IQ3XAudioVideoClient>(stranger)));

  FSettings->ApplyNoSendVideoToMeeting(true);
  EXPECT_EQ(server->Calls, (std::vector<std::string>{"Stop(false)", "Start(false)"}));
  EXPECT_EQ(FServerPosts->Payloads(), (std::vector<IInterface*>{Identity(IInterfacePtr(server)).get()}));
  EXPECT_TRUE(FClientPosts->Payloads().empty());
  EXPECT_EQ(stranger->Applied, 0);

  // The same value again changes nothing; back to false restarts again.
  FSettings->ApplyNoSendVideoToMeeting(true);
  EXPECT_EQ(server->Calls.size(), 2u);
  FSettings->ApplyNoSendVideoToMeeting(false);
  EXPECT_EQ(server->Calls.size(), 4u);
  EXPECT_EQ(FServerPosts->Payloads().size(), 2u);

  // A sender that left hears nothing more.
  FSettings->RemoveServer(IInterfacePtr(Ptr<IQ3XAudioVideoServer>(server)));
  FSettings->ApplyNoSendVideoToMeeting(true);
  EXPECT_EQ(server->Calls.size(), 4u);
}

TEST_F(AudioVideoMeetingSettingsLists, AChangeReappliesEveryLiveReceiverOnce) {
  auto first = Make<TFakeClient>(), second = Make<TFakeClient>();
  FSettings->AddClient(IInterfacePtr(Ptr<IQ3XAudioVideoClient>(first)));
  {
    auto gone = Make<TFakeClient>();
    FSettings->AddClient(IInterfacePtr(Ptr<IQ3XAudioVideoClient>(gone)));
  }
  FSettings->AddClient(IInterfacePtr(Ptr<IQ3XAudioVideoClient>(second)));

  FSettings->ApplyNoReceiveVideoToMeeting(true);
  EXPECT_EQ(first->Applied, 1);
  EXPECT_EQ(second->Applied, 1);
  EXPECT_EQ(FClientPosts->Payloads(), (std::vector<IInterface*>{Identity(IInterfacePtr(first)).get(),
                                                                Identity(IInterfacePtr(second)).get()}));
  EXPECT_TRUE(FServerPosts->Payloads().empty());

  // Forbidden globally as well: lifting the meeting's value changes nothing.
  FSettings->SetNoReceiveVideo(Scope::Global, true);
  FSettings->ApplyNoReceiveVideoToMeeting(false);
  EXPECT_EQ(first->Applied, 1);
  EXPECT_EQ(FClientPosts->Payloads().size(), 2u);

  FSettings->RemoveClient(IInterfacePtr(Ptr<IQ3XAudioVideoClient>(first)));
  FSettings->SetNoReceiveVideo(Scope::Global, false);
  FSettings->ApplyNoReceiveVideoToMeeting(true);
  EXPECT_EQ(first->Applied, 1);
  EXPECT_EQ(second->Applied, 2);
}

TEST_F(AudioVideoMeetingSettingsLists, ResettingTheMeetingScopeRestoresTheGlobalAnswers) {
  using TSetter = void (TQ3XAudioVideoMeetingSettings::*)(Scope, bool);
  using TGetter = bool (TQ3XAudioVideoMeetingSettings::*)();
  struct TSwitch {
    const char* Name;
    TSetter Set;
    TGetter Get;
  };
  const TSwitch switches[] = {
      {"no send video", &TQ3XAudioVideoMeetingSettings::SetNoSendVideo,
       &TQ3XAudioVideoMeetingSettings::GetNoSendVideo},
      {"no receive video", &TQ3XAudioVideoMeetingSettings::SetNoReceiveVideo,
       &TQ3XAudioVideoMeetingSettings::GetNoReceiveVideo},
      {"no send audio", &TQ3XAudioVideoMeetingSettings::SetNoSendAudio,
       &TQ3XAudioVideoMeetingSettings::GetNoSendAudio},
      {"no receive audio", &TQ3XAudioVideoMeetingSettings::SetNoReceiveAudio,
       &TQ3XAudioVideoMeetingSettings::GetNoReceiveAudio},
      {"no receive sharing", &TQ3XAudioVideoMeetingSettings::SetNoReceiveSharing,
       &TQ3XAudioVideoMeetingSettings::GetNoReceiveSharing},
  };
  // An audio-only meeting on a run whose Global scope forbids only the
  // sharing.
  TQ3XAudioVideoMeetingSettings& s = *FSettings;
  (s.*switches[4].Set)(Scope::Global, true);
  for (const TSwitch& sw : switches) (s.*sw.Set)(Scope::Meeting, true);
  for (const TSwitch& sw : switches) EXPECT_TRUE((s.*sw.Get)()) << sw.Name;
  s.ResetScope(Scope::Meeting);
  for (size_t i = 0; i < std::size(switches); ++i)
    EXPECT_EQ((s.*switches[i].Get)(), i == 4) << switches[i].Name;
}

}  // namespace
}  // namespace q3x::av_meeting_settings_test
