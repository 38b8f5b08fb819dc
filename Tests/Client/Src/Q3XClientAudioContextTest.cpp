// The start-up registration of the audio and device objects over the real
// client context: the five objects in their order, and what the silent mode
// leaves out (the speaker handler, the device cadencer's ticks).
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "Client/Src/Q3XClientApplicationContext.h"
#include "Client/Src/Q3XClientConfig.h"
#include "Common/Media/VoiceEngine/Q3XVoiceEngineSingleton.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/Q3XDeviceCadencer.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Support/Q3XAudioVideoTestFakes.h"
#include "Support/Q3XRunCommand.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XTestPulseAudio.h"
#include "WebServices/Async/Q3XQMDSComMgr.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/impl/Q3XWebServiceErrorImpl.h"

namespace q3x::test::client_audio_context_test {

using av_fakes::TCallLog;
using av_fakes::TFakeCadencerListener;

// A real context that notes the names published in it.
class TNamingContext final : public TQ3XApplicationContext {
 public:
  bool AddContextObject(const std::string& AName, TObject* AObject) override {
    Names.push_back(AName);
    return TQ3XApplicationContext::AddContextObject(AName, AObject);
  }
  bool AddContextObject(const std::string& AName, const IInterfacePtr& AObject) override {
    Names.push_back(AName);
    return TQ3XApplicationContext::AddContextObject(AName, AObject);
  }
  std::vector<std::string> Names;
};

struct ClientAudioContext : ::testing::Test {
  TSimulatedTime Sim;
  TCallLog Log;
  Ptr<TNamingContext> Context = Make<TNamingContext>();
  void SetUp() override {
    ASSERT_TRUE(TestPulseAudio().Running());
    ReleaseVoiceEngine();
    SetVoiceEngineApplicationContext(nullptr);
  }
  void TearDown() override {
    ReleaseClientApplicationContextAudio(Ptr<IQ3XApplicationContext>(Context));
    FinalizeIntf(Context->GetContextObjectIntf(cCtxQMDSComMgr));
    FinalizeIntf(Context->GetContextObjectIntf(cCtxPassiveRemoteRoom));
    Context->Clear();
    ClearClientConfig();
    SetConnectInfos(nullptr);
    TQ3XWebServiceErrorImpl::SetSystemEventObservable(nullptr);
    ReleaseVoiceEngine();
  }
  // The start-up's context, then the audio objects; the names the audio
  // part published.
  std::vector<std::string> Build(const std::optional<TQ3XParameterList>& AArguments) {
    FillClientApplicationContext(Ptr<IQ3XApplicationContext>(Context), AArguments);
    const size_t before = Context->Names.size();
    InitClientApplicationContextAudio(Ptr<IQ3XApplicationContext>(Context));
    return std::vector<std::string>(Context->Names.begin() + long(before), Context->Names.end());
  }
  Ptr<IQ3XDeviceCadencerController> Cadencer() {
    return Query<IQ3XDeviceCadencerController>(Context->GetContextObjectIntf(cCtxDeviceCadencer));
  }
};

const std::vector<std::string> kAudioObjects = {"DeviceManager", "AudioDeviceManagerNameEnumerator",
                                                "VoEPlayDeviceSelector", "AudioVideoConfig",
                                                "DeviceCadencer"};

TEST_F(ClientAudioContext, PublishesTheFiveObjectsAndStartsPollingWithASpeakerHandler) {
  EXPECT_EQ(Build(std::nullopt), kAudioObjects);
  EXPECT_TRUE(ClientConfig()->GetAudioVideoSettings()->GetOnSpeakerDeviceChanged() != nullptr);
  ASSERT_NE(Cadencer(), nullptr);
  auto listener = Make<TFakeCadencerListener>(Log, "l");
  Cadencer()->AddListener(Ptr<IQ3XDeviceCadencerListener>(listener));
  int rc = 1;
  const std::string module = RunCommand("pactl load-module module-null-sink sink_name=startup", &rc);
  ASSERT_EQ(rc, 0);
  Sim->Advance(1000);
  EXPECT_EQ(Log.Take(), std::vector<std::string>{"l.PlaybackAudioChange"})
      << "the cadencer ticks every second";
  RunCommand("pactl unload-module " + module);
  Cadencer()->RemoveListener(Ptr<IQ3XDeviceCadencerListener>(listener));
}

TEST_F(ClientAudioContext, SilentModeNeitherPollsNorFollowsTheSpeaker) {
  EXPECT_EQ(Build(TQ3XParameterList{"/silent"}), kAudioObjects);
  EXPECT_TRUE(ClientConfig()->GetAudioVideoSettings()->GetOnSpeakerDeviceChanged() == nullptr);
  auto listener = Make<TFakeCadencerListener>(Log, "l");
  Cadencer()->AddListener(Ptr<IQ3XDeviceCadencerListener>(listener));
  TLogCapture log;
  Sim->Advance(3000);
  // A tick would have listed the configured devices, which logs each time.
  for (const std::string& t : log->Texts()) EXPECT_NE(t, "Audio device enumerator is restricted to config.");
  EXPECT_TRUE(Log.Take().empty());
}

}  // namespace q3x::test::client_audio_context_test
