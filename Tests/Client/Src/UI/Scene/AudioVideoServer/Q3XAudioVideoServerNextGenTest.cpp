// The local sender over the real conference sender filter of a site of the
// loopback meeting: what it publishes and a second site decodes, the
// settings it hands the filter (quality table, missing devices, the
// meeting-wide switches), a failed start, the fast restart that keeps the
// camera, and the camera chooser over synthetic cameras.
#include <gtest/gtest.h>

#include "Common/Q3XConfig.h"

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Client/Src/Q3XAudioVideoMeetingSettings.h"
#include "Client/Src/Q3XMeetingConnectionDoubles.h"
#include "Client/Src/UI/Scene/AudioVideoServer/Q3XAudioVideoServerTestKit.h"
#include "Client/Src/impl/Q3XAudioVideoServerNextGenImpl.h"
#include "Common/Media/Device/Q3XDeviceEnumerator.h"
#include "Common/Media/Device/impl/Q3XVideoInputDeviceChooserImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XCrossVideoRenderer.h"
#include "Common/Media/VideoRenderer/Q3XVideoRendererTestKit.h"
#include "Packages/Utils/Q3XSingleton.h"
#include "Support/Q3XMediaTestLeftovers.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestBugReport.h"
#include "Support/Q3XTestEnv.h"

namespace q3x::av_sender_test {

using test::TMediaSites;

constexpr const char* cTwoCameras =
    "camera synth0 Front Camera\ncap 1280x720@30\ncap 640x360@30\n"
    "camera synth1 Back Camera\ncap 1280x720@30\ncap 640x360@30\n";

// The settings come from a process-wide singleton, so a switch set in one test would still be set
// in the next. TearDown resets the Meeting scope for that reason. The tests change switches
// through this same instance and expect the sender to react.
Ptr<IQ3XAudioVideoMeetingSettings> Switches() {
  return Ptr<IQ3XAudioVideoMeetingSettings>(TQ3XSingleton<TQ3XAudioVideoMeetingSettings>::GetInstance());
}

// Each test gets its own sender over the filter of site 1, wrapped in a tap that logs the calls
// the sender makes. SetUp leaves the sender unmade, so a test can still change the settings or the
// camera list before calling MakeSender.
struct AudioVideoSender : ::testing::Test {
  void SetUp() override {
    // The preview renderer needs the toolkit.
    ASSERT_TRUE(Window.Start(true));
    ASSERT_TRUE(Texts.Loaded);
    Cameras(cTwoCameras);
    S1 = &Sites.Add(1);
    Engine = Make<test::TTapEngine>(S1->Engine);
    Settings->Reset();
    // The starting point for the tests is video only, quality 2 and camera synth0, which makes the
    // sender ask for 640x360 from synth0. Tests that need audio turn it on themselves.
    Settings->SetConfSendVideo(true);
    Settings->SetConfSendAudio(false);
    Settings->SetVideoQuality(2);
    Settings->SetVideoDevice("synth0");
  }
  void TearDown() override {
    // One test finalizes the sender itself, so the finalizing here is skipped when it has already
    // been done.
    if (Sender && !Sender->IsFinalized()) Sender->Finalize();
    Sender = nullptr;
    Receiver.Stop();
    Switches()->ResetScope(EQ3XAudioVideoMeetingSettingsScope::Meeting);
    // The condition is never true, so this pumps for the whole wait and gives work still queued by
    // the finalized sender a chance to run before the members go.
    TMediaSites::PumpUntil([] { return false; }, 50);
  }
  void Cameras(const std::string& AList) {
    // The old guard has to go first. A plain assignment would build the new guard and only then
    // destroy the old one, whose destructor would then have the last word on the variable.
    Env.reset();
    Env = std::make_unique<test::TEnvGuard>("VEXLO_CAMERA_LIST", Dir.Write("cameras.txt", AList).c_str());
  }
  void MakeSender() {
    Sender = Make<TQ3XAudioVideoServerNextGen>(
        Ptr<IQ3XMediaGraphEngine>(Engine),
        MakeAs<IQ3XPublishedOutPutNameManager, TQ3XPublishedOutputNameManager>(),
        Ptr<IQ3XDeviceChooser>(Microphone),
        CreateVideoInputDeviceChooser(Ptr<IQ3XAudioVideoSettings>(Settings)),
        Ptr<IQ3XAudioVideoSettings>(Settings));
    // Building the sender is what has to fill the tap, and the tests use Engine->Tap without
    // checking it again.
    ASSERT_TRUE(Engine->Tap);
    // Setting the observer already tells it once, so its count stands at 1 before any start. Later
    // checks therefore compare with a count taken just before the step.
    Sender->SetObserver(Ptr<IQ3XObserver>(Observer));
  }
  // Builds the text the tap is expected to log for one settings call. A medium that is off shows
  // as a dash: Select(false, true, "synth0", 640, 360, "") gives "SelectSettings(-, video, synth0,
  // 640x360, 30, , 2147483647)".
  std::string Select(bool AAudio, bool AVideo, const std::string& ACamera, int AW, int AH,
                     const std::string& AMicrophone) {
    return Format("SelectSettings(%s, %s, %s, %dx%d, 30, %s, 2147483647)", AAudio ? "audio" : "-",
                  AVideo ? "video" : "-", ACamera, AW, AH, AMicrophone);
  }

  test::RendererWindow Window;
  // Goes after everything below, before the window.
  test::TMediaTestLeftovers Leftovers;
  test::TEnglishTextsAndToasts Texts;
  test::TBugReportCapture BugReports;
  test::TTempDir Dir;
  // Declared after Dir and so destroyed before it: the guard goes before the directory holding the
  // file it names.
  std::unique_ptr<test::TEnvGuard> Env;
  TMediaSites Sites;
  // Points at the site that Sites hands out in SetUp; it is not owned here.
  test::TMediaSite* S1 = nullptr;
  Ptr<test::TTapEngine> Engine;
  Ptr<TQ3XAudioVideoSettings> Settings = Make<TQ3XAudioVideoSettings>(nullptr, nullptr);
  // The id the chooser gives out. A test clears it to stand for a machine without a microphone.
  Ptr<test::TFixedChooser> Microphone = Make<test::TFixedChooser>("vsine");
  Ptr<test::TCountingObserver> Observer = Make<test::TCountingObserver>();
  Ptr<TQ3XAudioVideoServerNextGen> Sender;
  test::TConferenceReceivingSite Receiver;
};

TEST_F(AudioVideoSender, SiteTwoDecodesThePublishedCameraAndTheFastRestartKeepsIt) {
  MakeSender();
  EXPECT_EQ(Observer->Updates.load(), 1) << "told at once when set";
  const TQ3XCommAddress address = Sender->GetCommAddress();
  EXPECT_EQ(Sender->PublishedName(), "VidConfSend_" + std::to_string(address.Value));
  EXPECT_EQ(address.SiteId(), S1->Site());
  Sender->Start(false);
  EXPECT_TRUE(Sender->ConferencePlaying());
  EXPECT_TRUE(Sender->PlayingVideo());
  EXPECT_FALSE(Sender->PlayingAudio());
  // A full start first stops the filter and frees the camera, then hands over the settings, then
  // starts. The other tests check against this same three-call pattern.
  EXPECT_EQ(Engine->Tap->Calls(),
            (std::vector<std::string>{"Stop(free)", Select(false, true, "synth0", 640, 360, ""), "Start"}));
  // Only a lower bound, because the preview may report its picture size at a moment the test does
  // not control.
  EXPECT_GE(Observer->Updates.load(), 2) << "told by the start (and by the preview's first picture size)";
  EXPECT_EQ(Microphone->Asked, 0) << "audio is not wanted";

  Receiver.Join(Sites, 2, *S1, Sender->PublishedName());
  ASSERT_TRUE(Receiver.KeyFetched);
  ASSERT_TRUE(Receiver.Decodes(10));

  // The fast restart keeps the camera's capture filter.
  IQ3XMediaFilterPtr capture = Engine->Tap->GetVideoCapture();
  ASSERT_TRUE(capture);
  // Emptied before the stop, so the log holds exactly one restart: the "Stop(keep)" comes from
  // Stop(true), and Start(true) must add no stop of its own.
  Engine->Tap->ClearCalls();
  Sender->Stop(true);
  EXPECT_FALSE(Sender->ConferencePlaying());
  EXPECT_FALSE(Sender->PlayingVideo());
  Sender->Start(true);
  // The restart's stop is not repeated by the start.
  EXPECT_EQ(Engine->Tap->Calls(),
            (std::vector<std::string>{"Stop(keep)", Select(false, true, "synth0", 640, 360, ""), "Start"}));
  EXPECT_EQ(Identity(Engine->Tap->GetVideoCapture()), Identity(capture));
  EXPECT_TRUE(Receiver.Decodes(10)) << "the stream goes on";

  // Finalized, the sender leaves the switches and frees the camera: its
  // capture filter goes and no picture comes from it any more.
  const Ptr<test::TCountingSink> pictures = test::WatchPictures(*S1, capture);
  // Only a weak reference is kept from here on. The test's own strong one is dropped on the next
  // line, as it would keep the filter alive and the release check after Finalize could not pass.
  const Ptr<IQ3XWeakRef> captureRef = WeakRef(capture);
  capture = nullptr;
  // Pictures must be seen arriving first; otherwise the later check that no more come would also
  // pass with a sink that never received one.
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return pictures->Received.load() >= 3; }));
  Engine->Tap->ClearCalls();
  Sender->Finalize();
  EXPECT_EQ(Engine->Tap->Calls(), (std::vector<std::string>{"Stop(free)"}));
  EXPECT_FALSE(Engine->Tap->GetVideoCapture());
  EXPECT_TRUE(test::Released(captureRef)) << "the camera's capture filter is gone";
  const int seen = pictures->Received.load();
  TMediaSites::PumpUntil([] { return false; }, 500);
  EXPECT_EQ(pictures->Received.load(), seen) << "the camera sends nothing more";
  const int updates = Observer->Updates.load();
  Switches()->ApplyNoSendVideoToMeeting(true);
  // The one call is the "Stop(free)" logged by Finalize, so a size of 1 means that the switch
  // added nothing.
  EXPECT_EQ(Engine->Tap->Calls().size(), 1u) << "the switches no longer reach it";
  EXPECT_EQ(Observer->Updates.load(), updates) << "nor does it tell its observer";
}

TEST_F(AudioVideoSender, TheQualityIndexGivesTheLargestPicture) {
  struct TCase {
    int32_t Quality, Width, Height;
  };
  // Indexes outside the table, here 7 and -1, give the same 320x180 as index 1.
  const TCase cases[] = {{0, 160, 120},   {1, 320, 180},   {2, 640, 360}, {3, 1280, 720},
                         {4, 1920, 1080}, {5, 4096, 2160}, {7, 320, 180}, {-1, 320, 180}};
  MakeSender();
  Engine->Tap->Forward = false;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Quality);
    Settings->SetVideoQuality(c.Quality);
    Engine->Tap->ClearCalls();
    // The sender is not stopped between the cases, so each later start runs on a started sender
    // and must still log all three calls with the new size.
    Sender->Start(false);
    const std::vector<std::string> calls = Engine->Tap->Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1], Select(false, true, "synth0", c.Width, c.Height, ""));
  }
}

TEST_F(AudioVideoSender, MissingDevicesAreToldOnceEachAndTheOtherMediumStillStarts) {
  Settings->SetConfSendAudio(true);
  Cameras("# no camera\n");
  MakeSender();
  Engine->Tap->Forward = false;
  Sender->Start(false);
  EXPECT_EQ(
      Texts.Toasts->Messages,
      (std::vector<std::string>{"There is no camera detected on your PC.\nPlease, check it is plugged."}));
  EXPECT_EQ(Texts.Toasts->Types,
            (std::vector<TQ3XVisualNotificationType>{TQ3XVisualNotificationType::vntInformation}));
  EXPECT_EQ(Texts.Toasts->Sounds, (std::vector<bool>{true}));
  EXPECT_EQ(Texts.Toasts->Titles, (std::vector<std::string>{""}));
  EXPECT_EQ(Engine->Tap->Calls(),
            (std::vector<std::string>{"Stop(free)", Select(true, false, "", 0, 0, "vsine"), "Start"}));
  EXPECT_TRUE(Sender->PlayingAudio());
  EXPECT_FALSE(Sender->PlayingVideo());

  // Neither device: both told, the filter untouched, the observer told.
  Sender->Stop(false);
  Microphone->Id.clear();
  // Cleared after the stop above, so that its call does not count and an empty log shows that the
  // failed start did not even stop the filter.
  Engine->Tap->ClearCalls();
  Texts.Toasts->Messages.clear();
  const int updates = Observer->Updates.load();
  Sender->Start(false);
  EXPECT_EQ(
      Texts.Toasts->Messages,
      (std::vector<std::string>{"There is no microphone detected on your PC.\nPlease, check it is plugged.",
                                "There is no camera detected on your PC.\nPlease, check it is plugged."}));
  EXPECT_TRUE(Engine->Tap->Calls().empty());
  EXPECT_FALSE(Sender->ConferencePlaying());
  EXPECT_EQ(Observer->Updates.load(), updates + 1);
}

TEST_F(AudioVideoSender, TheMeetingWideSwitchesKeepAMediumOffAndTheirChangeRestartsTheSender) {
  Settings->SetConfSendAudio(true);
  MakeSender();
  Engine->Tap->Forward = false;
  Switches()->SetNoSendAudio(EQ3XAudioVideoMeetingSettingsScope::Meeting, true);
  Sender->Start(false);
  EXPECT_EQ(Microphone->Asked, 0) << "the microphone is not asked";
  EXPECT_TRUE(Texts.Toasts->Messages.empty());
  EXPECT_EQ(Engine->Tap->Calls()[1], Select(false, true, "synth0", 640, 360, ""));
  // The meeting's no-send-video switch restarts the live sender without video.
  Switches()->SetNoSendAudio(EQ3XAudioVideoMeetingSettingsScope::Meeting, false);
  Engine->Tap->ClearCalls();
  // The restart happens within this call, which is why the log can be checked right after it.
  // Audio was allowed again just before, so the new settings carry the microphone and no camera.
  Switches()->ApplyNoSendVideoToMeeting(true);
  EXPECT_EQ(Engine->Tap->Calls(),
            (std::vector<std::string>{"Stop(free)", Select(true, false, "", 0, 0, "vsine"), "Start"}));
  EXPECT_TRUE(Sender->PlayingAudio());
  EXPECT_FALSE(Sender->PlayingVideo());
  // A wish set while started changes nothing until the next start.
  Sender->SetWantToSendAudio(false);
  // Still the three calls of the restart above, so the wish did not reach the filter.
  EXPECT_EQ(Engine->Tap->Calls().size(), 3u);
  EXPECT_FALSE(Sender->PlayingAudio()) << "the flags read the wish";
  EXPECT_TRUE(Sender->ConferencePlaying());
}

TEST_F(AudioVideoSender, AFilterThatFailsToStartIsShownOnceAndNothingLeavesStart) {
  MakeSender();
  Engine->Tap->Forward = false;
  Engine->Tap->StartError = "the camera is busy";
  EXPECT_NO_THROW(Sender->Start(false));
  EXPECT_EQ(Texts.Toasts->Messages,
            (std::vector<std::string>{"Unable to send your audio/video.\nthe camera is busy"}));
  EXPECT_EQ(BugReports->Messages(), (std::vector<std::string>{"the camera is busy"}));
  // The second "Stop(free)" is the sender clearing up after the failed start, so the camera is not
  // kept.
  EXPECT_EQ(Engine->Tap->Calls(),
            (std::vector<std::string>{"Stop(free)", Select(false, true, "synth0", 640, 360, ""), "Start",
                                      "Stop(free)"}));
  EXPECT_FALSE(Sender->ConferencePlaying());
  EXPECT_FALSE(Sender->PlayingVideo());
}

TEST_F(AudioVideoSender, APictureSizeReportedWhileAStartRebuildsTheGraphDoesNotWaitForTheStart) {
  MakeSender();
  Engine->Tap->Forward = false;
  const Ptr<IQ3XCrossVideoRenderer> renderer = Sender->GetVideoRenderer();
  bool reported = false;
  std::thread reporter;
  // The preview reports a new size from its streaming thread while the
  // start waits (a while) for that thread.
  Engine->Tap->OnSelect = [&] {
    // The promise is shared with the thread, so it stays alive for set_value even when the wait
    // below has timed out and this function has returned.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    reporter = std::thread([&renderer, done] {
      renderer->SetInputFrameSize(320, 180, TQ3XColorFormat::RGB32);
      done->set_value();
    });
    // The wait is bounded so that a report blocked by the running start makes the test fail
    // instead of hanging: after ten seconds the start goes on, the report can finish and the
    // thread can be joined.
    reported = finished.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  };
  const int before = Observer->Updates.load();
  Sender->Start(false);
  reporter.join();
  EXPECT_TRUE(reported) << "the report waited for the start";
  EXPECT_GE(Observer->Updates.load(), before + 2) << "told of the size and of the start";
  // The hook refers to local variables of this test, while the engine lives on into TearDown.
  Engine->Tap->OnSelect = nullptr;
}

TEST_F(AudioVideoSender, TheCameraChooserResolvesANameAndFallsBackToTheFirstCamera) {
  // Without a match the list's first entry in its own order.
  const auto entries = CreateVideoDeviceEnumerator()->GetVideoInputDeviceNames()->ToArray();
  ASSERT_EQ(entries.size(), 2u);
  // The expected fallback is read from the enumerator, so the test does not assume that cameras
  // are listed in the order of the file.
  const std::string first = entries.front().first;
  struct TCase {
    std::string Configured;
    const char* List;
    std::string Chosen;
  };
  const TCase cases[] = {
      {"synth1", cTwoCameras, "synth1"},       // an id
      {"Back Camera", cTwoCameras, "synth1"},  // a display name
      {"Front Camera", cTwoCameras, "synth0"},
      {"Side Camera", cTwoCameras, first},  // unknown
      {"", cTwoCameras, first},             // none configured
      {"synth1", "# none\n", ""},           // no camera at all
  };
  // One chooser serves all the cases, although the list and the configured name change after it is
  // made, so it must look both up again at each GetDeviceId.
  const Ptr<IQ3XDeviceChooser> chooser = CreateVideoInputDeviceChooser(Ptr<IQ3XAudioVideoSettings>(Settings));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Configured);
    Cameras(c.List);
    Settings->SetVideoDevice(c.Configured);
    EXPECT_EQ(chooser->GetDeviceId(), c.Chosen);
  }
}

}  // namespace q3x::av_sender_test
