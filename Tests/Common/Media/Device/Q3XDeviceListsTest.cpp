// The device lists, the choosers and the device manager: their rules over a
// scripted device query, and the real voice engine against the test's
// PulseAudio daemon (null sinks "alpha" and "beta", described "Alpha" and
// "Beta").
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "Common/Media/Device/impl/Q3XAudioDeviceChooserImpl.h"
#include "Common/Media/Device/impl/Q3XAudioDeviceEnumeratorImpl.h"
#include "Common/Media/Device/impl/Q3XCrossDeviceAudioFactory.h"
#include "Common/Media/Device/impl/Q3XDevice.h"
#include "Common/Media/Device/impl/Q3XDeviceChooserStrategyImpl.h"
#include "Common/Media/Device/impl/Q3XDeviceManager.h"
#include "Common/Media/Device/impl/Q3XGatewayAudioDeviceEnumeratorImpl.h"
#include "Common/Media/VoiceEngine/Q3XVoiceEngineSingleton.h"
#include "Common/Media/impl/Q3XVoiceEnginePlayDeviceSelectorImpl.h"
#include "Common/Q3XConfig.h"
#include "Packages/Utils/Q3XDeviceTools.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XInvokeRegistry.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "Support/Q3XRunCommand.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XTestPulseAudio.h"
#include "Support/Q3XWaitUntil.h"

namespace q3x::test::device_lists_test {

using TPairs = std::vector<std::pair<std::string, std::string>>;  // (name, id) in index order

// A device query that answers the lists the test sets.
class TScriptedDevices : public TInterfacedObject, public IQztVoiceEngineThread {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQztVoiceEngineThread)
  int32_t GetDevicesCount(TDeviceType AType) override {
    // FLock covers one call, not a whole listing: Set may replace the list between the count and
    // the names, which is why GetDeviceName checks the index again.
    std::lock_guard g(FLock);
    return int32_t(Of(AType).size());
  }
  // An index at or past the end gives an empty name and id instead of reading outside the list.
  // AIndex must not be negative.
  void GetDeviceName(TDeviceType AType, int32_t AIndex, std::string& AName, std::string& AId) override {
    std::lock_guard g(FLock);
    const TPairs& l = Of(AType);
    AName = AIndex < int32_t(l.size()) ? l[size_t(AIndex)].first : "";
    AId = AIndex < int32_t(l.size()) ? l[size_t(AIndex)].second : "";
  }
  // Replaces the whole list of one direction; the enumerator sees it the next time it asks. Types
  // other than dtPlay go to the recording list.
  void Set(TDeviceType AType, TPairs AList) {
    std::lock_guard g(FLock);
    (AType == dtPlay ? FPlay : FRecord) = std::move(AList);
  }

 private:
  // Returns a reference into the guarded lists, so the caller must hold FLock for as long as it
  // uses the result.
  TPairs& Of(TDeviceType AType) { return AType == dtPlay ? FPlay : FRecord; }
  std::mutex FLock;
  TPairs FPlay, FRecord;
};

// Turns an (id, name) list into an ordered map, so that comparisons do not depend on the order in
// which the list yields its entries.
std::map<std::string, std::string> AsMap(const IQ3XDictionaryPtr<std::string, std::string>& AList) {
  std::map<std::string, std::string> r;
  for (const auto& [id, name] : AList->ToArray()) r[id] = name;
  return r;
}

// Copies the names between LockList and UnlockList and sorts the copy afterwards, so the list is
// locked no longer than the copy takes. Sorting makes the result comparable whatever the list's
// own order.
std::vector<std::string> Sorted(const Ptr<IQztList<std::string>>& AList) {
  std::vector<std::string> r = AList->LockList();
  AList->UnlockList();
  std::sort(r.begin(), r.end());
  return r;
}

// The flags are static and so outlive each enumerator. Without this reset, a test that counts log
// lines would depend on which tests ran before it in the same process.
void ClearLogFlags() {
  for (TDeviceType t : {dtPlay, dtRecord}) {
    TQ3XAudioDeviceEnumerator::SetLogDone(t, false);
    TQ3XAudioDeviceEnumerator::SetDefaultLogDone(t, false);
    TQ3XGatewayAudioDeviceEnumerator::SetLogDone(t, false);
  }
}

// Keeps the info lines in logged order and drops the other levels, so tests can compare exact
// device lines without tracing output among them.
std::vector<std::string> InfoLines(TLogCapture& ALog) {
  std::vector<std::string> r;
  for (const TLoggedLine& l : ALog->Lines())
    if (l.Level == lvInfo) r.push_back(l.Text);
  return r;
}

// The microphone comes first and the speaker second. Both are plain strings, so swapped arguments
// would still compile.
Ptr<IQ3XAudioVideoSettings> Settings(const std::string& AMicrophone, const std::string& ASpeaker) {
  auto s = MakeAs<IQ3XAudioVideoSettings, TQ3XAudioVideoSettings>(nullptr, nullptr);
  s->SetAudioDevice(AMicrophone);
  s->SetSpeakerDevice(ASpeaker);
  return s;
}

// ---------------------------------------------------------------------------
// Enumerators
// ---------------------------------------------------------------------------

TEST(AudioDeviceLists, DuplicatesEmptiesAndSeveralDefaultsFollowTheirRules) {
  ClearLogFlags();
  auto devices = Make<TScriptedDevices>();
  // Six entries become three. Index 1 has no name and index 3 no id, so both are dropped; index 4
  // repeats the id a and replaces Alpha by Renamed. Indexes 2 and 5 both count as defaults, the
  // second in spite of its capitals.
  devices->Set(dtPlay, {{"Alpha", "a"},
                        {"", "noname"},
                        {"Default Alpha", "default_a"},
                        {"Beta", ""},
                        {"Renamed", "a"},
                        {"DEFAULT later", "default_b"}});
  auto e = Make<TQ3XAudioDeviceEnumerator>(Ptr<IQztVoiceEngineThread>(devices), nullptr);
  TLogCapture log;
  EXPECT_EQ(AsMap(e->GetAudioRenderersNames()),
            (std::map<std::string, std::string>{
                {"a", "Renamed"}, {"default_a", "Default Alpha"}, {"default_b", "DEFAULT later"}}));
  EXPECT_EQ(e->GetDefaultOutputDeviceID(), "default_b") << "the last default in index order";
  // No recording list was asked for, so there is no input default; the two directions are kept
  // apart.
  EXPECT_EQ(e->GetDefaultInputDeviceID(), "");
  const auto texts = log->Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(),
                      "TQ3XAudioDeviceEnumerator: duplicated index=4 id=a name=Renamed"),
            texts.end());
  // Names ignore case in audio lists.
  EXPECT_TRUE(e->IsAudioRenderDevicePresent("renamed"));
  EXPECT_FALSE(e->IsAudioInputDevicePresent("renamed"));
  // A list without default forgets the previous default.
  devices->Set(dtPlay, {{"Alpha", "a"}});
  // The default id is renewed when a list is made, so the list has to be requested again before
  // the default is read.
  e->GetAudioRenderersNames();
  EXPECT_EQ(e->GetDefaultOutputDeviceID(), "");
}

TEST(AudioDeviceLists, SilentModeListsExactlyTheConfiguredDevicesOnEveryCall) {
  ClearLogFlags();
  // In silent mode no voice engine is needed, hence the null. The third argument is the microphone
  // and the fourth the speaker; each serves as both id and name.
  Ptr<IQ3XAudioDeviceEnumerator> e = CreateAudioDeviceEnumerator(nullptr, true, "", "Gateway Out");
  TLogCapture log;
  // An empty configured name still gives one entry, with empty id and name, not an empty list.
  EXPECT_EQ(AsMap(e->GetAudioInputDeviceNames()), (std::map<std::string, std::string>{{"", ""}}));
  EXPECT_EQ(e->GetDefaultInputDeviceID(), "");
  EXPECT_EQ(AsMap(e->GetAudioRenderersNames()),
            (std::map<std::string, std::string>{{"Gateway Out", "Gateway Out"}}));
  EXPECT_EQ(e->GetDefaultOutputDeviceID(), "Gateway Out");
  e->GetAudioRenderersNames();
  // Three calls give five lines: the restriction is logged on each call, but the device line once
  // per direction. The second speaker call therefore adds the restriction line alone.
  EXPECT_EQ(InfoLines(log), (std::vector<std::string>{"Audio device enumerator is restricted to config.",
                                                      "device: \"\" / \"\"",
                                                      "Audio device enumerator is restricted to config.",
                                                      "device: \"Gateway Out\" / \"Gateway Out\"",
                                                      "Audio device enumerator is restricted to config."}));
}

// Runs tests on the real voice engine and the test's daemon. The engine is shared by the process,
// so it is released both before and after each test to keep one test's channels and chosen device
// from reaching the next.
struct RealAudioDevices : ::testing::Test {
  void SetUp() override {
    // A fatal failure in SetUp makes the framework skip the test body, so nothing runs against a
    // daemon that is not there.
    ASSERT_TRUE(TestPulseAudio().Running());
    ReleaseVoiceEngine();
    SetVoiceEngineApplicationContext(nullptr);
    ClearLogFlags();
  }
  void TearDown() override { ReleaseVoiceEngine(); }
  // Runs a command that has to succeed and trims trailing newlines and spaces. The trimmed text of
  // a load-module command is the module's number, ready to be put into the matching unload-module
  // command. A failure is recorded, yet the output is still returned.
  static std::string Run(const std::string& ACommand) {
    int rc = 1;
    std::string out = RunCommand(ACommand, &rc);
    EXPECT_EQ(rc, 0) << ACommand;
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
  }
  // The sinks on which the program's playback streams play.
  static std::vector<std::string> PlaybackSinks() {
    // Two listings are joined, as a playback stream names its sink by index. A sink row starting
    // "3 beta" and a stream row starting "7 3" give beta.
    std::map<std::string, std::string> sinks;
    // The C locale keeps the program's text independent of the machine's language settings.
    std::istringstream s(RunCommand("LC_ALL=C pactl list short sinks"));
    for (std::string line; std::getline(s, line);) {
      std::istringstream f(line);
      std::string index, name;
      f >> index >> name;
      sinks[index] = name;
    }
    std::vector<std::string> r;
    std::istringstream in(RunCommand("LC_ALL=C pactl list short sink-inputs"));
    for (std::string line; std::getline(in, line);) {
      std::istringstream f(line);
      std::string index, sink;
      f >> index >> sink;
      // One entry per stream, so two streams on one sink give its name twice. An index not in the
      // first listing gives an empty name, which matches no expected sink, and a caller that polls
      // simply tries again.
      r.push_back(sinks[sink]);
    }
    return r;
  }
};

TEST_F(RealAudioDevices, SpeakersHoldBothSinksAndOneDefaultLoggedOnce) {
  Ptr<IQ3XAudioDeviceEnumerator> e = CreateAudioDeviceEnumerator(nullptr, false, "", "");
  // Creating the enumerator queries nothing for the default; it becomes known with the first list.
  EXPECT_EQ(e->GetDefaultOutputDeviceID(), "") << "no list made yet";
  TLogCapture log;
  const auto speakers = AsMap(e->GetAudioRenderersNames());
  EXPECT_EQ(speakers.at("alpha"), "Alpha");
  EXPECT_EQ(speakers.at("beta"), "Beta");
  // Collects the entries marked as default by their name; there has to be exactly one, and its id
  // must be the one the enumerator reports.
  std::vector<std::string> defaults;
  for (const auto& [id, name] : speakers)
    if (IsDefaultDeviceName(name)) defaults.push_back(id);
  ASSERT_EQ(defaults.size(), 1u);
  EXPECT_EQ(e->GetDefaultOutputDeviceID(), defaults[0]);
  // One line per device and the default line; the second list logs nothing.
  const auto first = InfoLines(log);
  // The default is an entry of its own beside alpha and beta. With just these three entries, four
  // lines are expected: three for the devices and one for the default.
  EXPECT_EQ(first.size(), speakers.size() + 1);
  EXPECT_NE(std::find(first.begin(), first.end(), "device: \"beta\" / \"Beta\""), first.end());
  EXPECT_NE(std::find(first.begin(), first.end(),
                      "device default : \"" + defaults[0] + "\" / \"" + speakers.at(defaults[0]) + "\""),
            first.end());
  // Empties the capture so that the next check sees the second listing alone.
  log->Reset();
  e->GetAudioRenderersNames();
  EXPECT_TRUE(InfoLines(log).empty());
  // Cleared flags log the list again.
  TQ3XAudioDeviceEnumerator::SetLogDone(dtPlay, false);
  // The flag for the default line was not cleared, so this time the count is the number of devices
  // without the extra one.
  e->GetAudioRenderersNames();
  EXPECT_EQ(InfoLines(log).size(), speakers.size());
}

// ---------------------------------------------------------------------------
// Choosers
// ---------------------------------------------------------------------------

TEST(DeviceChooserStrategy, PrefersIdThenNameThenDefaultThenFirstId) {
  // The argument decides whether names are compared with case: maps made with false find "usb mic"
  // for USB Mic, those made with true do not find "webcam" for Webcam.
  auto audio = NewUStrUStrMap(false);
  audio->Add("mic1", "Headset");
  audio->Add("Headset", "USB Mic");  // an id equal to another device's name
  auto camera = NewUStrUStrMap(true);
  camera->Add("cam1", "Webcam");
  auto empty = NewUStrUStrMap(false);
  // Asks the list itself for its first entry, so the expected value does not rest on an assumed
  // order of the two audio devices.
  const auto first = [](const IQ3XDictionaryPtr<std::string, std::string>& l) {
    return l->ToArray().front().first;
  };
  struct TCase {
    const char* What;
    IQ3XDictionaryPtr<std::string, std::string> List;
    std::string Wanted, Default, Expected;
  };
  // The cases walk down the order of choice. Headset is the id of one device and the name of mic1,
  // and the id wins. "gone" matches nothing, so the default decides: mic1 is an id and is
  // returned, and USB Mic is a name and is returned unchanged, not turned into the id Headset. The
  // default "other" is unknown, so the first id is taken. An empty list gives an empty id even
  // when a default is passed.
  const TCase cases[] = {
      {"an id wins over an equal name", audio, "Headset", "", "Headset"},
      {"a name gives its id", audio, "USB Mic", "", "Headset"},
      {"an audio name in other case", audio, "usb mic", "", "Headset"},
      {"a camera name in other case falls back", camera, "webcam", "", "cam1"},
      {"the default id", audio, "gone", "mic1", "mic1"},
      {"the default given as a name stays a name", audio, "gone", "USB Mic", "USB Mic"},
      {"an unknown default gives the first id", audio, "gone", "other", first(audio)},
      {"an empty list", empty, "gone", "mic1", ""},
  };
  TQ3XDeviceChooserStrategy strategy;
  for (const TCase& c : cases)
    EXPECT_EQ(strategy.GetDeviceIdFromListOrDefault(c.Wanted, c.List, c.Default), c.Expected) << c.What;
}

TEST(DeviceChooserStrategy, InterfacesAreInTheInvokeRegistry) {
  // Filled by the lookups but not examined; the test asks just whether both interfaces are
  // registered.
  TInterfaceTypeInfo info;
  EXPECT_TRUE(InvokeRegistry().GetInterfaceTypeInfo(IQ3XDeviceChooser::IID, info));
  EXPECT_TRUE(InvokeRegistry().GetInterfaceTypeInfo(IQ3XDeviceChooserStrategy::IID, info));
}

TEST(AudioDeviceChooser, LogsTheWantedAndTheChosenDevice) {
  auto devices = Make<TScriptedDevices>();
  // The wanted name Unplugged matches neither entry, so the choice must fall to default_m1.
  devices->Set(dtRecord, {{"Mic", "m1"}, {"default Mic", "default_m1"}});
  auto e = MakeAs<IQ3XAudioDeviceEnumerator, TQ3XAudioDeviceEnumerator>(Ptr<IQztVoiceEngineThread>(devices),
                                                                        nullptr);
  auto chooser = Make<TQ3XAudioInputDeviceChooser>(
      Settings("Unplugged", ""), MakeAs<IQ3XDeviceChooserStrategy, TQ3XDeviceChooserStrategy>(), e);
  TLogCapture log;
  // Nothing has listed the devices yet, so this call must both build the list and find the default
  // in it.
  EXPECT_EQ(chooser->GetDeviceId(), "default_m1");
  // The selection is the last info line; the lines logged while listing the devices come before
  // it.
  EXPECT_EQ(InfoLines(log).back(),
            "TQ3XAudioInputDeviceChooser Selected device name=default Mic id=default_m1");
  EXPECT_NE(std::find(log->Texts().begin(), log->Texts().end(),
                      "Before select media \"TQ3XAudioInputDeviceChooser\" Device Id Or Name \"Unplugged\" , "
                      "default device \"default_m1\""),
            log->Texts().end());
  // Silent mode: the configured devices are chosen.
  EXPECT_EQ(CreateAudioInputDeviceChooser(nullptr, true, Settings("Line In", "Line Out"))->GetDeviceId(),
            "Line In");
  EXPECT_EQ(CreateAudioOutputDeviceChooser(nullptr, true, Settings("Line In", "Line Out"))->GetDeviceId(),
            "Line Out");
}

TEST_F(RealAudioDevices, PlayDeviceFollowsTheSpeakerSettingAndFallsBackToTheDefault) {
  Ptr<IQztVoiceEngine> engine = GetVoiceEngine();
  // Playback needs a channel: without a playback stream PlaybackSinks would stay empty and the
  // waits below would run out.
  ASSERT_GE(engine->AddInputChannel(), 0);
  // The setting holds the description Beta, while the sink is called beta, so the chooser has to
  // translate a name into an id.
  const Ptr<IQ3XAudioVideoSettings> settings = Settings("", "Beta");
  auto selector =
      Make<TQ3XVoiceEnginePlayDeviceSelector>(CreateAudioOutputDeviceChooser(nullptr, false, settings));
  TLogCapture log;
  // The argument plays no part in the choice. The selector asks its chooser, which reads the
  // settings, and so picks Beta.
  selector->SpeakerDeviceChanged("ignored");
  // The stream's move shows up in the daemon with some delay, so the state is polled. Comparing
  // the whole vector also requires that there is exactly one stream.
  EXPECT_TRUE(WaitUntil([] { return PlaybackSinks() == std::vector<std::string>{"beta"}; }))
      << "the engine's playback stream plays on beta";

  // The speaker gone: the default entry is chosen, without its prefix.
  const std::string module =
      Run("pactl load-module module-null-sink sink_name=gamma "
          "sink_properties=device.description=Gamma");
  // The settings object is shared with the chooser, so the selector made earlier picks up the new
  // name without being rebuilt.
  settings->SetSpeakerDevice("Gamma");
  selector->SpeakerDeviceChanged("Gamma");
  EXPECT_TRUE(WaitUntil([] { return PlaybackSinks() == std::vector<std::string>{"gamma"}; }));
  Run("pactl unload-module " + module);
  // The setting still says Gamma, but its sink is gone, so the same call now has to end at the
  // default.
  selector->SpeakerDeviceChanged("Gamma");
  Ptr<IQ3XAudioDeviceEnumerator> e = CreateAudioDeviceEnumerator(nullptr, false, "", "");
  // A separate enumerator finds out which sink is the default; the list must be made first, or the
  // id would be empty.
  e->GetAudioRenderersNames();
  ASSERT_TRUE(IsDefaultPrefixedDeviceName(e->GetDefaultOutputDeviceID()));
  // The listed default id carries a prefix that the daemon's sink name lacks. An id such as
  // default_alpha has to be compared as alpha.
  const std::string chosenDefault = RemoveDefaultDevicePrefix(e->GetDefaultOutputDeviceID());
  EXPECT_TRUE(WaitUntil([&] { return PlaybackSinks() == std::vector<std::string>{chosenDefault}; }))
      << chosenDefault;
  // Checked before the refused device below, which logs this very message on purpose.
  for (const std::string& t : log->Texts())
    EXPECT_EQ(t.find("failed to set play device"), std::string::npos) << t;

  // A device the engine refuses is warned about.
  auto refused = Make<TQ3XVoiceEnginePlayDeviceSelector>(
      CreateAudioOutputDeviceChooser(nullptr, true, Settings("", "Nope")));
  // Silent mode passes on Nope without looking for it, so it is the engine that meets the unknown
  // id and refuses it.
  refused->SpeakerDeviceChanged("Nope");
  const auto texts = log->Texts();
  // The sign of the result is checked, not its value: "r=-" accepts any negative code.
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& t) {
    return t.starts_with("TQ3XVoiceEnginePlayDeviceSelector failed to set play device r=-") &&
           t.ends_with(" id=Nope");
  }));
  engine->RemoveInputChannel(0);
}

// ---------------------------------------------------------------------------
// Device manager
// ---------------------------------------------------------------------------

// A camera list the test sets.
class TScriptedCameras : public TInterfacedObject, public IQ3XVideoDeviceEnumerator {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XVideoDeviceEnumerator)
  IQ3XDictionaryPtr<std::string, std::string> GetVideoInputDeviceNames() override {
    // Makes a new map on each call, so a map handed out earlier does not change when the test
    // edits Cameras.
    auto m = NewUStrUStrMap(true);
    for (const auto& [id, name] : Cameras) m->Add(id, name);
    return m;
  }
  bool HasInputDeviceID() override { return !Cameras.empty(); }
  // Keyed by id with the name as value. Tests change it directly and there is no lock, so it must
  // not be edited while another thread lists the cameras.
  std::map<std::string, std::string> Cameras;
};

// A camera object that notes its finalization.
class TNotedCamera : public TQ3XDevice, public virtual IQ3XDeviceVideo, public IQ3XFinalizable {
 public:
  Q3X_IMPLEMENTS(TQ3XDevice, IQ3XDeviceVideo, IQ3XFinalizable)
  TNotedCamera(const std::string& AName, const std::string& AId, int* AFinalized)
      : TQ3XDevice(AName, AId), FFinalized(AFinalized) {}
  // Counts calls instead of freeing anything, so a test can tell finalization by the manager from
  // the mere release of a reference.
  void Finalize() override { ++*FFinalized; }
  void StartVideo() override {}
  void StopVideo() override {}
  Ptr<IQ3XCrossVideoRendererMediaFilter> GetVideoRenderer() override { return nullptr; }

 private:
  // Points at the counter inside the factory and is not owned, so the factory must outlive each
  // camera it made.
  int* FFinalized;
};

class TNotedCameraFactory : public TInterfacedObject, public IQ3XDeviceFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XDeviceFactory)
  Ptr<IQ3XDevice> CreateDevice(const std::string& AName, const std::string& AId) override {
    // Records each creation as name=id in order; the size of Made tells how many objects were
    // built and its last entry which one came last.
    Made.push_back(AName + "=" + AId);
    return MakeAs<IQ3XDevice, TNotedCamera>(AName, AId, &Finalized);
  }
  std::vector<std::string> Made;
  // One total for all cameras of this factory, whichever of them was finalized.
  int Finalized = 0;
};

class TNotedObserver : public TQ3XWeakInterfacedObject, public IQ3XDeviceObserver {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XDeviceObserver)
  void OnError(const Ptr<IQ3XDevice>& ASender, TQ3XDeviceError AError) override {
    // Joins the sender's name and the error into one entry, for example "Webcam deAlreadyInUse",
    // so one comparison checks both.
    Errors.push_back(ASender->GetFriendlyName() + " " + DeviceErrorName(AError));
  }
  std::vector<std::string> Errors;
};

// A manager over scripted lists. The tests keep the concrete pointers and change the devices
// behind the manager, which learns of it at a refresh or a check.
struct DeviceManager : ::testing::Test {
  Ptr<TScriptedDevices> Devices = Make<TScriptedDevices>();
  Ptr<TScriptedCameras> Cameras = Make<TScriptedCameras>();
  Ptr<TNotedCameraFactory> CameraFactory = Make<TNotedCameraFactory>();
  // Declared last: it is built from the members above and destroyed before them, so the counter in
  // CameraFactory still exists when the manager lets go of its cameras.
  Ptr<TQ3XDeviceManager> Manager = Make<TQ3XDeviceManager>(
      MakeAs<IQ3XAudioDeviceEnumerator, TQ3XAudioDeviceEnumerator>(Ptr<IQztVoiceEngineThread>(Devices),
                                                                   nullptr),
      Ptr<IQ3XVideoDeviceEnumerator>(Cameras), MakeAs<IQ3XDeviceFactory, TQ3XDeviceAudioInputFactory>(),
      MakeAs<IQ3XDeviceFactory, TQ3XDeviceAudioOutputFactory>(), Ptr<IQ3XDeviceFactory>(CameraFactory));
};

TEST_F(DeviceManager, ListsFollowRefreshesAndOnlyNewIdsAreChanges) {
  Devices->Set(dtPlay, {{"Speaker", "s1"}, {"default Speaker", "default_s1"}});
  // Two ids under one name: the enumerator keeps both, while the manager's list of names holds Mic
  // once.
  Devices->Set(dtRecord, {{"Mic", "m1"}, {"Mic", "m2"}});
  Cameras->Cameras = {{"cam1", "Webcam"}};
  // Until the first Refresh the manager answers with empty lists, not null, and knows no device
  // and no default.
  EXPECT_EQ(Manager->GetAudioOutputDevices()->Size(), 0);
  EXPECT_EQ(Manager->GetVideoDevices()->Size(), 0);
  EXPECT_FALSE(Manager->Exists(dtAudioOutputDevice, "Speaker"));
  EXPECT_EQ(Manager->GetDefaultAudioOutputDeviceID(), "");

  Manager->Refresh();
  EXPECT_EQ(Sorted(Manager->GetAudioOutputDevices()),
            (std::vector<std::string>{"Speaker", "default Speaker"}));
  EXPECT_EQ(Sorted(Manager->GetAudioInputDevices()), (std::vector<std::string>{"Mic"}))
      << "one name, one entry";
  EXPECT_EQ(Sorted(Manager->GetVideoDevices()), (std::vector<std::string>{"Webcam"}));
  EXPECT_EQ(Manager->GetDefaultAudioOutputDeviceID(), "default_s1");
  EXPECT_TRUE(Manager->Exists(dtVideoDevice, "Webcam"));
  // Camera names are compared with case, unlike those in the audio lists.
  EXPECT_FALSE(Manager->Exists(dtVideoDevice, "webcam"));
  EXPECT_EQ(Manager->GetAudioInputDevice("Mic"), nullptr) << "audio entries hold no object";
  EXPECT_NE(Manager->GetVideoDevice("Webcam"), nullptr);
  EXPECT_TRUE(Manager->GetHasVideoInputDeviceID());

  // Refresh has just stored the ids, so a check over unchanged devices reports nothing.
  EXPECT_FALSE(Manager->CheckAudioOutputList());
  // The same ids in another order under new names are no change.
  Devices->Set(dtPlay, {{"default Renamed", "default_s1"}, {"Renamed", "s1"}});
  EXPECT_FALSE(Manager->CheckAudioOutputList());
  // Another id is, once.
  Devices->Set(dtPlay, {{"Speaker", "s1"}, {"Other", "s2"}});
  // The ids go from s1 and default_s1 to s1 and s2. The check that reports this also stores the
  // new set, so the next one gives false, and the names below are current without a Refresh.
  EXPECT_TRUE(Manager->CheckAudioOutputList());
  EXPECT_FALSE(Manager->CheckAudioOutputList());
  EXPECT_EQ(Sorted(Manager->GetAudioOutputDevices()), (std::vector<std::string>{"Other", "Speaker"}));
  EXPECT_FALSE(Manager->CheckAudioInputList());
}

TEST_F(DeviceManager, ARemovedCameraIsFinalizedAndComesBackAsANewObject) {
  Cameras->Cameras = {{"cam1", "Webcam"}, {"cam2", "Capture card"}};
  Manager->Refresh();
  // Holding the old object keeps its address in use, so the camera made later cannot land on the
  // same one and the last comparison is meaningful.
  Ptr<IQ3XDevice> before = Query<IQ3XDevice>(IInterfacePtr(Manager->GetVideoDevice("Webcam")));
  // Same cameras again: none may be finalized and none rebuilt, so Made stays at two entries.
  Manager->Refresh();
  EXPECT_EQ(CameraFactory->Finalized, 0);
  EXPECT_EQ(CameraFactory->Made.size(), 2u) << "objects live while their names stay listed";

  Cameras->Cameras = {{"cam2", "Capture card"}};
  Manager->Refresh();
  // The count is one although the test still holds the camera, so it is the manager that finalizes
  // it on removal, not the release of the last reference.
  EXPECT_EQ(CameraFactory->Finalized, 1);
  EXPECT_EQ(Manager->GetVideoDevice("Webcam"), nullptr);
  Cameras->Cameras = {{"cam1", "Webcam"}, {"cam2", "Capture card"}};
  Manager->Refresh();
  // Capture card stayed listed throughout, so Webcam is the one camera to be built again, and its
  // entry is the last.
  EXPECT_EQ(CameraFactory->Made.back(), "Webcam=cam1");
  EXPECT_NE(Query<IQ3XDevice>(IInterfacePtr(Manager->GetVideoDevice("Webcam"))), before);
}

TEST(Device, AnErrorIsLoggedKeptAndToldToEachLiveObserverOnce) {
  auto device = Make<TQ3XDevice>("Webcam", "cam1");
  auto first = Make<TNotedObserver>();
  auto second = Make<TNotedObserver>();
  {
    // This observer's last reference held by the test ends with the block, before any error is
    // raised; the device must cope with it being gone.
    auto gone = Make<TNotedObserver>();
    device->AddDeviceObserver(Ptr<IQ3XDeviceObserver>(gone));
  }
  device->AddDeviceObserver(Ptr<IQ3XDeviceObserver>(first));
  device->AddDeviceObserver(Ptr<IQ3XDeviceObserver>(second));
  // A null observer must be accepted here and must not disturb the notifications below.
  device->AddDeviceObserver(nullptr);
  TLogCapture log;
  device->DeviceError(deVideoCannotStart);
  EXPECT_EQ(device->GetError(), deVideoCannotStart);
  EXPECT_EQ(first->Errors, (std::vector<std::string>{"Webcam deVideoCannotStart"}));
  EXPECT_EQ(second->Errors, (std::vector<std::string>{"Webcam deVideoCannotStart"}));
  ASSERT_FALSE(log->Lines().empty());
  // The warning is the first line captured, so nothing may be logged ahead of it from the start of
  // the capture.
  EXPECT_EQ(log->Lines()[0].Level, lvWarning);
  EXPECT_EQ(log->Lines()[0].Text, "DeviceError ADeviceError=deVideoCannotStart");
  // After the removal the second observer stays at its one entry, while the first goes on to
  // receive the next error.
  device->RemoveDeviceObserver(Ptr<IQ3XDeviceObserver>(second));
  device->DeviceError(deAlreadyInUse);
  EXPECT_EQ(second->Errors.size(), 1u);
  EXPECT_EQ(first->Errors.back(), "Webcam deAlreadyInUse");
}

TEST_F(RealAudioDevices, AManagerOverTheDaemonSeesSinksComeAndGo) {
  // The camera list is empty, so the last factory is given no camera to make and an audio factory
  // can fill its place.
  Ptr<IQ3XDeviceManager> manager =
      MakeAs<IQ3XDeviceManager, TQ3XDeviceManager>(CreateAudioDeviceEnumerator(nullptr, false, "", ""),
                                                   Ptr<IQ3XVideoDeviceEnumerator>(Make<TScriptedCameras>()),
                                                   MakeAs<IQ3XDeviceFactory, TQ3XDeviceAudioInputFactory>(),
                                                   MakeAs<IQ3XDeviceFactory, TQ3XDeviceAudioOutputFactory>(),
                                                   MakeAs<IQ3XDeviceFactory, TQ3XDeviceAudioOutputFactory>());
  manager->Refresh();
  // Taken right after the first refresh, this is the state that the lists must return to at the
  // end.
  const std::vector<std::string> start = Sorted(manager->GetAudioOutputDevices());
  EXPECT_NE(std::find(start.begin(), start.end(), "Beta"), start.end());

  const std::string one = Run("pactl load-module module-null-sink sink_name=delta");
  // The check itself queries the daemon and stores the result, so the second check finds nothing
  // new.
  EXPECT_TRUE(manager->CheckAudioOutputList());
  EXPECT_FALSE(manager->CheckAudioOutputList());
  // The manager still lists delta after this, until the next check compares the ids again.
  Run("pactl unload-module " + one);

  // Many sinks loaded and unloaded again leave the lists as they began.
  std::vector<std::string> modules;
  for (int i = 0; i < 100; ++i)
    modules.push_back(Run("pactl load-module module-null-sink sink_name=many" + std::to_string(i) +
                          " sink_properties=device.description=Many" + std::to_string(i)));
  EXPECT_TRUE(manager->CheckAudioOutputList());
  // That one check took in both the loss of delta and the 100 new sinks, so the size is the
  // starting count plus exactly 100. Each sink has its own description, as equal names would share
  // one entry.
  EXPECT_EQ(manager->GetAudioOutputDevices()->Size(), int32_t(start.size()) + 100);
  for (const std::string& m : modules) Run("pactl unload-module " + m);
  // A single check has to notice that all 100 are gone: removed ids count as a change just as new
  // ones do.
  EXPECT_TRUE(manager->CheckAudioOutputList());
  EXPECT_EQ(Sorted(manager->GetAudioOutputDevices()), start);
  for (const std::string& name : start) EXPECT_EQ(manager->GetAudioOutputDevice(name), nullptr);
}

}  // namespace q3x::test::device_lists_test
