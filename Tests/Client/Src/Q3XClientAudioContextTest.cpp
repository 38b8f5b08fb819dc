// The start-up registration of the audio and device objects over the real
// client context and the test's own PulseAudio daemon: the five objects in
// their order after the context's twenty, the configured speaker reaching
// the voice engine, and what the silent mode leaves out (the speaker
// handler, the device cadencer's ticks).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "Client/Src/Q3XClientApplicationContext.h"
#include "Client/Src/Q3XClientConfig.h"
#include "Client/Src/impl/Q3XAudioVideoConfigImpl.h"
#include "Common/Media/Device/impl/Q3XAudioDeviceEnumeratorImpl.h"
#include "Common/Media/Device/impl/Q3XDeviceManager.h"
#include "Common/Media/VoiceEngine/Q3XVoiceEngineSingleton.h"
#include "Common/Media/impl/Q3XVoiceEnginePlayDeviceSelectorImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/Q3XDeviceCadencer.h"
#include "Common/Q3XDeviceCadencerImpl.h"
#include "Common/Q3XIniConfig.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Packages/DI/DIComponentManager.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Support/Q3XAudioVideoTestFakes.h"
#include "Support/Q3XClientContextNames.h"
#include "Support/Q3XRunCommand.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XTestPulseAudio.h"
#include "Support/Q3XWaitUntil.h"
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
  Ptr<IQ3XAudioVideoConfig> AudioVideoConfig() {
    return Query<IQ3XAudioVideoConfig>(Context->GetContextObjectIntf(cCtxAudioVideoConfig));
  }
  // Loads a null sink with the module arguments; its module number.
  static std::string LoadSink(const std::string& AArguments) {
    int rc = 1;
    std::string module = RunCommand("pactl load-module module-null-sink " + AArguments, &rc);
    EXPECT_EQ(rc, 0) << AArguments;
    while (!module.empty() && module.back() == '\n') module.pop_back();
    return module;
  }
};

const std::vector<std::string> kAudioObjects = {"DeviceManager", "AudioDeviceManagerNameEnumerator",
                                                "VoEPlayDeviceSelector", "AudioVideoConfig",
                                                "DeviceCadencer"};

// The class behind a published name, by its run-time type.
std::string ClassOf(TQ3XApplicationContext& AContext, const std::string& AName) {
  if (IInterfacePtr intf = AContext.GetContextObjectIntf(AName)) return typeid(*intf.get()).name();
  if (TObject* object = AContext.GetContextObject(AName)) return typeid(*object).name();
  return {};
}

TEST_F(ClientAudioContext, TheTwentyFiveNamesComeInOrderEachARealObject) {
  for (const bool silent : {false, true}) {
    SCOPED_TRACE(silent ? "/silent" : "no arguments");
    Context = Make<TNamingContext>();
    Build(silent ? std::optional<TQ3XParameterList>(TQ3XParameterList{"/silent"}) : std::nullopt);
    std::vector<std::string> expected = test::kClientContextNames;
    expected.insert(expected.end(), kAudioObjects.begin(), kAudioObjects.end());
    ASSERT_EQ(Context->Names, expected);
    // No stand-in is left: every name holds an object whose class is not a
    // placeholder.
    for (const std::string& name : expected) {
      const std::string cls = ClassOf(*Context, name);
      EXPECT_FALSE(cls.empty()) << name;
      EXPECT_EQ(cls.find("Placeholder"), std::string::npos) << name << ": " << cls;
    }
    const auto object = [&](const char* AName) { return Context->GetContextObjectIntf(AName).get(); };
    EXPECT_NE(dynamic_cast<TQ3XDeviceManager*>(object("DeviceManager")), nullptr);
    EXPECT_NE(dynamic_cast<TQ3XAudioDeviceEnumeratorBase*>(object("AudioDeviceManagerNameEnumerator")),
              nullptr);
    EXPECT_NE(dynamic_cast<TQ3XVoiceEnginePlayDeviceSelector*>(object("VoEPlayDeviceSelector")), nullptr);
    EXPECT_NE(dynamic_cast<TQ3XAudioVideoConfig*>(object("AudioVideoConfig")), nullptr);
    EXPECT_NE(dynamic_cast<TQ3XDeviceCadencer*>(object("DeviceCadencer")), nullptr);
    if (!silent) TearDown();  // the fixture's tear-down ends the last round
  }
}

TEST_F(ClientAudioContext, PublishesTheFiveObjectsAndStartsPollingWithASpeakerHandler) {
  EXPECT_EQ(Build(std::nullopt), kAudioObjects);
  EXPECT_TRUE(ClientConfig()->GetAudioVideoSettings()->GetOnSpeakerDeviceChanged() != nullptr);
  ASSERT_NE(Cadencer(), nullptr);
  auto listener = Make<TFakeCadencerListener>(Log, "l");
  Cadencer()->AddListener(Ptr<IQ3XDeviceCadencerListener>(listener));
  // A sink loaded during the run is seen at the next tick, not before.
  const std::string module = LoadSink("sink_name=startup");
  Sim->Advance(999);
  EXPECT_TRUE(Log.Take().empty());
  Sim->Advance(1);
  EXPECT_EQ(Log.Take(), std::vector<std::string>{"l.PlaybackAudioChange"})
      << "the cadencer ticks every second";
  // A device name is text as the sound server gives it.
  const std::string markup =
      LoadSink("sink_name=markup sink_properties=device.description=" + ShellQuote("\"<b>x</b>\""));
  Sim->Advance(1000);
  EXPECT_EQ(Log.Take(), std::vector<std::string>{"l.PlaybackAudioChange"});
  const TQ3XDeviceNameList speakers = AudioVideoConfig()->GetAudioOutputDevices();
  ASSERT_NE(speakers, nullptr);
  EXPECT_TRUE(speakers->Contains("<b>x</b>"));
  RunCommand("pactl unload-module " + markup);
  RunCommand("pactl unload-module " + module);
  Cadencer()->RemoveListener(Ptr<IQ3XDeviceCadencerListener>(listener));
}

// config.ini names "Beta" as the speaker: the engine plays out there from
// the start, before any settings change; a speaker chosen later in the
// settings reaches the engine too.
TEST_F(ClientAudioContext, TheConfiguredSpeakerReachesTheVoiceEngineAtStartAndOnEachChange) {
  Ptr<IQ3XIniConfig> ini = TGDIComponentManager::Resolve<IQ3XIniConfig>();
  ASSERT_NE(ini, nullptr);
  // The user's config.ini of the test program, given back as it was.
  struct TIniFile {
    std::string Name, Before;
    explicit TIniFile(std::string AName) : Name(std::move(AName)) {
      std::ifstream in(Name);
      std::stringstream text;
      text << in.rdbuf();
      Before = text.str();
      std::ofstream(Name, std::ios::trunc) << "[Audio video]\nSpeakerDevice=Beta\n";
    }
    ~TIniFile() { std::ofstream(Name, std::ios::trunc) << Before; }
  } file(ini->FileName());
  Build(std::nullopt);
  ASSERT_EQ(ClientConfig()->GetAudioVideoSettings()->GetSpeakerDevice(), "Beta");
  Ptr<IQztVoiceEngine> engine = GetVoiceEngine();
  ASSERT_GE(engine->AddInputChannel(), 0);
  EXPECT_TRUE(WaitUntil([] { return PulsePlaybackSinks() == std::vector<std::string>{"beta"}; }))
      << "the engine plays on beta from the start";
  ClientConfig()->GetAudioVideoSettings()->SetSpeakerDevice("Alpha");
  EXPECT_TRUE(WaitUntil([] { return PulsePlaybackSinks() == std::vector<std::string>{"alpha"}; }))
      << "a speaker changed in the settings reaches the engine";
  engine->RemoveInputChannel(0);
}

TEST_F(ClientAudioContext, SilentModeNeitherPollsNorFollowsTheSpeaker) {
  EXPECT_EQ(Build(TQ3XParameterList{"/silent"}), kAudioObjects);
  EXPECT_TRUE(ClientConfig()->GetAudioVideoSettings()->GetOnSpeakerDeviceChanged() == nullptr);
  auto listener = Make<TFakeCadencerListener>(Log, "l");
  Cadencer()->AddListener(Ptr<IQ3XDeviceCadencerListener>(listener));
  TLogCapture log;
  const std::string module = LoadSink("sink_name=silent");
  Sim->Advance(5000);
  // A tick would have listed the configured devices, which logs each time.
  for (const std::string& t : log->Texts()) EXPECT_NE(t, "Audio device enumerator is restricted to config.");
  EXPECT_TRUE(Log.Take().empty());
  RunCommand("pactl unload-module " + module);
  Cadencer()->RemoveListener(Ptr<IQ3XDeviceCadencerListener>(listener));
}

}  // namespace q3x::test::client_audio_context_test
