// The device cadencer against the test's PulseAudio daemon, with the real
// device manager, settings controller, play-device selector and voice
// engine, the scheduler on the simulated clock, and a meeting controller and
// listeners that note their calls.
#include "Common/Q3XDeviceCadencerImpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "Client/Src/impl/Q3XAudioVideoConfigImpl.h"
#include "Client/Src/impl/Q3XUserFeaturesManagerImpl.h"
#include "Common/Media/Device/impl/Q3XAudioDeviceChooserImpl.h"
#include "Common/Media/Device/impl/Q3XAudioDeviceEnumeratorImpl.h"
#include "Common/Media/Device/impl/Q3XCrossDeviceAudioFactory.h"
#include "Common/Media/Device/impl/Q3XDeviceManager.h"
#include "Common/Media/VoiceEngine/Q3XVoiceEngineSingleton.h"
#include "Common/Media/impl/Q3XVoiceEnginePlayDeviceSelectorImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "Packages/Utils/impl/Q3XCadencerImpl.h"
#include "Support/Q3XAudioVideoTestFakes.h"
#include "Support/Q3XFakeOSTools.h"
#include "Support/Q3XRunCommand.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XSystemAudioDevices.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XTestPulseAudio.h"
#include "Support/Q3XWaitUntil.h"

namespace q3x::test::device_cadencer_test {

using namespace av_fakes;

// Runs a command that must succeed and returns its output without trailing line breaks and blanks.
// For load-module that output is the module's id, which a later unload needs.
std::string Pactl(const std::string& ACommand) {
  // Starts as a failure, so success has to be reported by the run itself.
  int rc = 1;
  std::string out = RunCommand(ACommand, &rc);
  EXPECT_EQ(rc, 0) << ACommand;
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// Modules loaded by a test, unloaded at its end.
struct TModules {
  std::vector<std::string> Ids;
  void Load(const std::string& AArgs) { Ids.push_back(Pactl("pactl load-module " + AArgs)); }
  ~TModules() {
    // Goes through RunCommand and not Pactl, so a module that is already gone does not fail the
    // test during clean-up.
    for (const std::string& id : Ids) RunCommand("pactl unload-module " + id + " >/dev/null 2>&1");
  }
};

// Builds the chain by hand: settings from the configuration, then the device manager, the
// controller, and the cadencer. The cadencer is given just the context and a scheduler, so the
// manager and the controller are put into the context before it starts.
struct DeviceCadencer : ::testing::Test {
  TTempDir Dir;
  TCallLog Log;
  TSimulatedTime Sim;
  // Unloaded by its destructor, which runs after TearDown, so the cadencer is already finalized
  // when the devices disappear.
  TModules Modules;
  Ptr<TQ3XApplicationContext> Context = Make<TQ3XApplicationContext>();
  Ptr<TCountingClientConfig> Config;
  Ptr<IQ3XAudioVideoSettings> Settings;
  Ptr<IQ3XDeviceManager> Manager;
  Ptr<TQ3XAudioVideoConfig> Controller;
  Ptr<TPlaybackView> Playback = Make<TPlaybackView>(Log);
  Ptr<TRecordingView> Recording = Make<TRecordingView>(Log);
  Ptr<TQ3XDeviceCadencer> Cadencer;
  Ptr<TFakeCadencerListener> Listener = Make<TFakeCadencerListener>(Log, "l");
  Ptr<TFakeServerController> Meeting = Make<TFakeServerController>(Log);

  void SetUp() override {
    ASSERT_TRUE(TestPulseAudio().Running());
    // The voice engine is shared by the whole process, so one left by an earlier test is released
    // before this one begins.
    ReleaseVoiceEngine();
    SetVoiceEngineApplicationContext(nullptr);
    Config = Make<TCountingClientConfig>(Dir);
    Settings = Config->GetAudioVideoSettings();
    Manager = NewSystemAudioDeviceManager();
    auto selector = Make<TQ3XVoiceEnginePlayDeviceSelector>(
        CreateAudioOutputDeviceChooser(IInterfacePtr(Manager), false, Settings));
    // The handler keeps the selector alive through its capture, but holds the fixture as a plain
    // pointer, so TearDown has to take it off again.
    Settings->SetOnSpeakerDeviceChanged([this, selector](const std::string& AName) {
      Log.Note("announced " + AName);
      selector->SpeakerDeviceChanged(AName);
    });
    Controller = Make<TQ3XAudioVideoConfig>("/opt/vexlo", Ptr<IQ3XClientConfig>(Config), Manager,
                                            MakeAs<IQ3XUserFeaturesManager, TQ3XUserFeaturesManager>(false),
                                            MakeAs<IQ3XOSTools, TFakeOSTools>());
    Context->AddContextObject(cCtxDeviceManager, IInterfacePtr(Manager));
    Context->AddContextObject(cCtxAudioVideoConfig,
                              IInterfacePtr(static_cast<IQ3XAudioVideoConfig*>(Controller.get())));
    // Enumerates once before the cadencer starts, so the manager already knows the present devices
    // when the first tick comes.
    Manager->Refresh();
    Cadencer =
        Make<TQ3XDeviceCadencer>(Ptr<IQ3XApplicationContext>(Context), MakeAs<IQ3XCadencer, TQ3XCadencer>());
    // The period matches the steps of the simulated clock: advancing it by 1000 brings one tick.
    Cadencer->Start(1000);
  }
  void TearDown() override {
    // Comes first, because a tick arriving after Finalize checks nothing and so cannot meet a
    // context that is being emptied.
    if (Cadencer) Cadencer->Finalize();
    Settings->SetOnSpeakerDeviceChanged(nullptr);
    Context->Clear();
    ReleaseVoiceEngine();
  }
  void Listen() { Cadencer->AddListener(Ptr<IQ3XDeviceCadencerListener>(Listener)); }
  // Sets the sending state directly on the fake, without a logged call, before the cadencer gets
  // to see the controller.
  void InMeeting(bool AAudio, bool AVideo) {
    Meeting->Audio = AAudio;
    Meeting->Video = AVideo;
    Cadencer->SetAudioVideoServerController(Ptr<IQ3XAudioVideoServerController>(Meeting));
  }
  // The calls of the given prefixes since the last look.
  std::vector<std::string> Calls(std::initializer_list<const char*> APrefixes) {
    std::vector<std::string> r;
    // Take empties the log, so lines with other prefixes are dropped too and cannot be asked for
    // in a second call.
    for (const std::string& l : Log.Take())
      for (const char* p : APrefixes)
        if (l.starts_with(p)) r.push_back(l);
    return r;
  }
  // Reads the list the manager already holds and looks for the name as part of the joined text; it
  // does not ask for a new enumeration.
  bool Listed(const std::string& AName) {
    TQ3XDeviceNameList l = Manager->GetAudioOutputDevices();
    return Names(l).find(AName) != std::string::npos;
  }
};

TEST_F(DeviceCadencer, ANewSinkIsSeenAtTheNextTickOnceThereIsAListener) {
  Ptr<IQztVoiceEngine> engine = GetVoiceEngine();
  ASSERT_GE(engine->AddInputChannel(), 0);
  Controller->AttachPlaybackConfigView(Ptr<IQ3XSoundPlaybackConfigView>(Playback));
  Settings->SetSpeakerDevice("Gamma");  // a speaker chosen earlier, absent now
  // Throws away what the preparation logged, so the check for silence below sees only what the
  // ticks cause.
  Log.Take();
  Modules.Load("module-null-sink sink_name=gamma sink_properties=device.description=Gamma");

  // No listener: no device is queried.
  Sim->Advance(3000);
  // Three periods have passed with the sink present, yet the manager's list is unchanged.
  EXPECT_FALSE(Listed("Gamma"));
  EXPECT_TRUE(Log.Take().empty());

  Listen();
  Listen();  // listed once
  TLogCapture log;
  Sim->Advance(1000);
  const std::vector<std::string> calls = Calls({"l.", "playback.", "announced"});
  // Exactly one, although the same listener was added twice.
  ASSERT_EQ(std::count(calls.begin(), calls.end(), "l.PlaybackAudioChange"), 1)
      << ::testing::PrintToString(calls);
  EXPECT_TRUE(std::find_if(calls.begin(), calls.end(),
                           [](const std::string& c) {
                             return c.starts_with("playback.AddDevices") &&
                                    c.find("Gamma") != std::string::npos;
                           }) != calls.end())
      << ::testing::PrintToString(calls);
  EXPECT_NE(std::find(calls.begin(), calls.end(), "playback.Select Gamma"), calls.end());
  EXPECT_EQ(calls.back(), "l.PlaybackAudioChange") << "the listeners come after the views and the selection";
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "announced Gamma"), 1);
  // The sound daemon is a real one and does not follow the simulated clock, so its state is polled
  // until it matches.
  EXPECT_TRUE(WaitUntil([] { return PulsePlaybackSinks() == std::vector<std::string>{"gamma"}; }))
      << "the voice engine plays on the new speaker";
  // The next enumeration logged the speakers once more, once.
  const auto texts = log->Texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "device: \"gamma\" / \"Gamma\""), 1);

  // The change is not seen twice.
  Sim->Advance(2000);
  EXPECT_TRUE(Calls({"l."}).empty());
  engine->RemoveInputChannel(0);
}

// Both devices are present before the tick, so one check finds two changes. Sending is stopped
// once before the first and restored once after the second, not separately for each.
TEST_F(DeviceCadencer, AHeadsetIsHandledSpeakersFirstWithOneStopAndOneRestore) {
  Listen();
  InMeeting(true, false);
  // One uneventful tick first, so the next one has only the headset to report.
  Sim->Advance(1000);
  Log.Take();
  Modules.Load("module-null-sink sink_name=headset sink_properties=device.description=Headset");
  Modules.Load("module-sine-source source_name=headmic source_properties=device.description=HeadMic");
  Sim->Advance(1000);
  // The order matters here: video and audio stop, speakers are announced before microphones, and
  // sending is restored last, video first. The restored values are the earlier ones, false for
  // video and true for audio.
  EXPECT_EQ(Calls({"l.", "av."}),
            (std::vector<std::string>{"av.Stopvideo", "av.StopAudio", "l.PlaybackAudioChange",
                                      "l.RecordAudioChange", "av.SetWantToSendVideo false",
                                      "av.SetWantToSendAudio true"}));
  EXPECT_FALSE(Meeting->Video) << "video that was off stays off";
  EXPECT_TRUE(Meeting->Audio);
  // Out of the meeting, a change touches no controller.
  Cadencer->SetAudioVideoServerController(nullptr);
  Pactl("pactl unload-module " + Modules.Ids.back());
  // Taken off the list because the module is already unloaded; the destructor would otherwise try
  // it again.
  Modules.Ids.pop_back();
  Sim->Advance(1000);
  // The headset's sink is still loaded, so only the recording side has changed.
  EXPECT_EQ(Calls({"l.", "av."}), std::vector<std::string>{"l.RecordAudioChange"});
}

// An exception from a view ends the handling of the change before the listeners are told, but
// sending must come back, or the user would stay muted in the meeting.
TEST_F(DeviceCadencer, AViewThatRaisesStillLeavesSendingRestored) {
  Controller->AttachPlaybackConfigView(Ptr<IQ3XSoundPlaybackConfigView>(Playback));
  Playback->RaiseOnDevices = true;
  Listen();
  InMeeting(true, true);
  Log.Take();
  Modules.Load("module-null-sink sink_name=broken");
  Sim->Advance(1000);
  // No line starts with "l.", since the raise came before the listeners' turn; both kinds of
  // sending are restored to true.
  EXPECT_EQ(Calls({"l.", "av."}),
            (std::vector<std::string>{"av.Stopvideo", "av.StopAudio", "av.SetWantToSendVideo true",
                                      "av.SetWantToSendAudio true"}));
  EXPECT_TRUE(Meeting->Audio && Meeting->Video);
  // The ticks go on.
  Playback->RaiseOnDevices = false;
  // A second sink gives the next tick a change of its own, which shows that the earlier exception
  // did not end the checks.
  Modules.Load("module-null-sink sink_name=after");
  Sim->Advance(1000);
  EXPECT_EQ(Calls({"l."}), std::vector<std::string>{"l.PlaybackAudioChange"});
}

// A tick hands its check to the main thread and waits for it. If stopping waited for the tick in
// turn, the two would block each other for good.
TEST_F(DeviceCadencer, StoppingOnTheMainThreadDoesNotWaitForATickThatWaitsForIt) {
  // Ends the scheduled ticks, so the only ones from here on are those the test starts itself.
  Cadencer->AskToTerminate();
  Listen();
  Modules.Load("module-null-sink sink_name=late");
  // A tick on another thread; its check waits for the main thread, which
  // stops the cadencer meanwhile without waiting for the tick.
  const auto tickOnAThread = [this](std::atomic<bool>& AEnded) {
    return TQ3XJoinableThread([this, &AEnded] {
      try {
        Cadencer->CadencerEvent();
      } catch (...) {
      }
      // Set whichever way the tick ends; if an exception skipped it, the wait below would run to
      // its limit.
      AEnded = true;
    });
  };
  // The thread writes to this by reference, so it is declared before the thread and outlives it
  // through the join.
  std::atomic<bool> ended{false};
  TQ3XJoinableThread tick = tickOnAThread(ended);
  Cadencer->AskToTerminate();
  // The main thread has not run its queue since the tick began, so the check cannot have happened
  // yet.
  EXPECT_FALSE(ended.load()) << "the check runs on the main thread only";
  // Waits while running the main thread's queue, which is what lets the tick's check proceed; a
  // plain join here would never return.
  EXPECT_TRUE(WaitPumping([&] { return ended.load(); }, 20000));
  tick.Join();
  // Being asked to terminate does not cancel a tick already under way: its check still found the
  // new sink.
  EXPECT_EQ(Calls({"l."}), std::vector<std::string>{"l.PlaybackAudioChange"});

  // Finalized, a tick that still comes checks nothing and ends.
  Modules.Load("module-null-sink sink_name=later");
  std::atomic<bool> ended2{false};
  TQ3XJoinableThread tick2 = tickOnAThread(ended2);
  // Called before the queue is run again, so the waiting check finds the cadencer finalized and
  // reports nothing, while the tick still comes to an end.
  Cadencer->Finalize();
  EXPECT_TRUE(WaitPumping([&] { return ended2.load(); }, 20000));
  tick2.Join();
  EXPECT_TRUE(Calls({"l."}).empty());
  // Removing a listener that is not there does nothing.
  Cadencer->RemoveListener(Ptr<IQ3XDeviceCadencerListener>(Make<TFakeCadencerListener>(Log, "other")));
}

}  // namespace q3x::test::device_cadencer_test
