// The conference sender, relay and receiver: the bitrate split, the
// sender's graph (preview wiring, camera reuse, settings while started, a
// camera error), the receiver's graph from its relay's descriptions, and
// both ends between two sites of one meeting as the in-meeting experience
// builds them: a synthetic 720p camera and the "vsine" microphone on site
// 1; relay and receiver on site 2, whose voice engine plays to "vtest",
// in the test's process or in a process of its own.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Common/Media/MediaGraphEngine/MediaFilters/ImageBlurring/Q3XImageBlurringMediaFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/SVCVP8Coder/Q3XSvcVp8EncoderMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoConferenceReceiver/Q3XVideoConferenceReceiverMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoConferenceRelay/Q3XVideoConferenceRelayMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoConferenceSender/Q3XVideoConferenceSenderMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XCrossVideoRenderer.h"
#include "Common/Media/Q3XConferenceException.h"
#include "Common/Media/VideoRenderer/Q3XVideoRendererTestKit.h"
#include "Common/Media/VoiceEngine/Q3XVoiceEngineSingleton.h"
#include "Fixtures/MeetingServer/Q3XMeetingServerFrontEnds.h"
#include "Fixtures/Q3XMediaSites.h"
#include "Packages/MediaGraph/Q3XVP8Filters.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "Support/Q3XMediaTestLeftovers.h"
#include "Support/Q3XPipedChild.h"
#include "Support/Q3XSteadySine.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestEnv.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XTestPulseAudio.h"
#include "Support/Q3XVoiceTestSupport.h"

namespace q3x::video_conference_test {

using test::TLogCapture;
using test::TMediaSite;
using test::TMediaSites;

Ptr<IQ3XProperties> ConfBag(std::initializer_list<std::pair<const char*, TQ3XVariant>> AValues = {}) {
  auto p = MakeAs<IQ3XProperties, TQ3XProperties>();
  for (const auto& [k, v] : AValues) p->SetParam(RawByteString(k), v);
  return p;
}

IQ3XMediaFilterPtr AsFilter(const Ptr<IQ3XMediaStreamsReceiver>& AReceiver) {
  return IQ3XMediaFilterPtr(AReceiver);
}

// Counts what reaches its input and keeps the last description; keeps no
// picture.
class TWatchSink : public TQ3XWeakInterfacedObject, public IQ3XMediaStreamsReceiver {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XMediaStreamsReceiver)
  TWatchSink() : FInput(Make<TQ3XStreamClient>(0, this)) {}
  ~TWatchSink() override { As<IQ3XConnectableStreamClient>(FInput)->Disconnect(); }
  bool ChangeMedia(int32_t, const Ptr<IQ3XProperties>& ADescription,
                   const Ptr<IQ3XMediaSampleQueue>&) override {
    {
      std::lock_guard g(FLock);
      FLast = ADescription;
    }
    ++Changes;
    WakeMainThread();
    return true;
  }
  void Receive(int32_t, const Ptr<IQ3XMediaSample>&) override {
    ++Received;
    WakeMainThread();
  }
  Ptr<IQ3XStreamClient> GetInput(int32_t) override { return FInput; }
  Ptr<IQ3XProperties> Last() {
    std::lock_guard g(FLock);
    return FLast;
  }
  // The sorted keys of the last description.
  std::vector<std::string> Keys() {
    const Ptr<IQ3XProperties> d = Last();
    std::vector<std::string> k = d ? d->GetParams() : std::vector<std::string>{};
    std::sort(k.begin(), k.end());
    return k;
  }
  std::string Text(const char* AKey) {
    const Ptr<IQ3XProperties> d = Last();
    return d && d->ContainsParam(RawByteString(AKey)) ? d->GetParam(RawByteString(AKey)).ToString() : "";
  }
  bool Flag(const char* AKey) {
    const Ptr<IQ3XProperties> d = Last();
    return d && d->ContainsParam(RawByteString(AKey)) && d->GetParam(RawByteString(AKey)).ToBoolean();
  }
  std::atomic<int> Changes{0}, Received{0};

 private:
  Ptr<IQ3XStreamClient> FInput;
  std::mutex FLock;
  Ptr<IQ3XProperties> FLast;
};

// Notes every ceiling it is offered and answers a fixed use.
class TNotedLimiter : public TInterfacedObject, public IQ3XBitrateLimiter {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBitrateLimiter)
  int32_t LimitBitrate(int32_t AMaxBitrate) override {
    Offered.push_back(AMaxBitrate);
    return 7;
  }
  std::vector<int32_t> Offered;
};

TEST(ConferenceBitrate, AudioCountsSixtyFourAndTheVideoLimiterGetsTheRestAtLeastOne) {
  struct TCase {
    int32_t Ceiling;
    bool Audio, Video;
    int32_t Result;
    std::vector<int32_t> Offered;
  };
  const std::vector<TCase> cases = {
      {100, true, false, 64, {}},     // audio only: no video limiter asked
      {50, true, true, 64 + 7, {1}},  // the video budget never falls under 1
      {64, true, true, 64 + 7, {1}},  // exactly the audio
      {1000, true, true, 64 + 7, {936}},
      {1000, false, true, 7, {1000}},  // video alone gets the whole ceiling
      {30, true, false, 64, {}},       // audio is counted above the ceiling
      {500, false, false, 0, {}},      // neither
      {INT32_MIN, true, true, 64 + 7, {1}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Ceiling << " audio " << c.Audio << " video " << c.Video);
    auto limiter = Make<TNotedLimiter>();
    EXPECT_EQ(ConferenceBitrate(c.Ceiling, c.Audio, c.Video, Ptr<IQ3XBitrateLimiter>(limiter)), c.Result);
    EXPECT_EQ(limiter->Offered, c.Offered);
  }
  // Video without a limiter counts nothing.
  EXPECT_EQ(ConferenceBitrate(500, true, true, nullptr), 64);
  EXPECT_EQ(PlatformRGBColorFormat(), TQ3XColorFormat::RGB32);
}

// A blur filter whose blur-before-crop answer the test chooses; its
// pictures pass unchanged through an inner by-pass.
class TChosenBlur : public TInterfacedObject,
                    public IQ3XImageBlurringMediaFilter,
                    public IQ3XMediaStreamsSource,
                    public IQ3XMediaStreamsReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XImageBlurringMediaFilter, IQ3XMediaStreamSource,
                 IQ3XMediaStreamsSource, IQ3XMediaStreamsReceiver)
  TChosenBlur(IQ3XMediaFilterPtr AInner, bool ABlurBeforeCrop)
      : FInner(std::move(AInner)), FBlurBeforeCrop(ABlurBeforeCrop) {}
  void SetBluringOption(bool, bool, int32_t, const std::string&, int32_t, int32_t, int32_t,
                        int32_t) override {
    ++Options;
  }
  void SetSize(int32_t AWidth, int32_t AHeight) override { Size = {AWidth, AHeight}; }
  bool GetActiveFilter() override { return false; }
  void SetActiveFilter(bool) override {}
  bool GetBlurringMode() override { return false; }
  void SetBlurringMode(bool) override {}
  int32_t GetBlurringRadius() override { return 0; }
  void SetBlurringRadius(int32_t) override {}
  std::string GetBackgroundFile() override { return {}; }
  void SetBackgroundFile(const std::string&) override {}
  bool GetBlurBeforeCrop() override { return FBlurBeforeCrop; }
  void UnsubscribeBus() override {}

  void AskSyncPoint(int32_t AOutputId) override {
    As<IQ3XMediaStreamsSource>(FInner)->AskSyncPoint(AOutputId);
  }
  int32_t GetOutputCount() override { return 1; }
  Ptr<IQ3XStreamClient> GetOuput(int32_t AOutputId) override {
    return As<IQ3XMediaStreamsSource>(FInner)->GetOuput(AOutputId);
  }
  void SetOutput(int32_t AOutputId, const Ptr<IQ3XStreamClient>& AOutput) override {
    As<IQ3XMediaStreamsSource>(FInner)->SetOutput(AOutputId, AOutput);
  }
  bool ChangeMedia(int32_t AInputID, const Ptr<IQ3XProperties>& ADescription,
                   const Ptr<IQ3XMediaSampleQueue>& AQueue) override {
    return As<IQ3XMediaStreamsReceiver>(FInner)->ChangeMedia(AInputID, ADescription, AQueue);
  }
  void Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& ASample) override {
    As<IQ3XMediaStreamsReceiver>(FInner)->Receive(AInputID, ASample);
  }
  Ptr<IQ3XStreamClient> GetInput(int32_t AInputID) override {
    return As<IQ3XMediaStreamsReceiver>(FInner)->GetInput(AInputID);
  }
  int Options = 0;
  std::pair<int32_t, int32_t> Size{0, 0};

 private:
  IQ3XMediaFilterPtr FInner;
  bool FBlurBeforeCrop;
};

// A site's engine seen through: notes what is made by name and which
// output-to-input links stand; "MfImageBlurring" may be replaced.
class TNotingEngine : public TInterfacedObject, public IQ3XMediaGraphEngine {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMediaFilterConnector, IQ3XMediaGraphEngine)
  explicit TNotingEngine(Ptr<IQ3XMediaGraphEngine> AInner) : FInner(std::move(AInner)) {}

  void Connect(const IQ3XMediaFilterPtr& AFrom, int32_t AOut, const IQ3XMediaFilterPtr& ATo,
               int32_t AIn) override {
    FInner->Connect(AFrom, AOut, ATo, AIn);
    std::lock_guard g(FLock);
    FLinks.insert({Identity(AFrom).get(), Identity(ATo).get()});
  }
  void Connect(const std::string& AName, const IQ3XMediaFilterPtr& ATo, int32_t AIn) override {
    FInner->Connect(AName, ATo, AIn);
  }
  void ConnectAsync(const std::string& AName, const IQ3XMediaFilterPtr& ATo, int32_t AIn) override {
    FInner->ConnectAsync(AName, ATo, AIn);
  }
  void Disconnect(const IQ3XMediaFilterPtr& AFrom, int32_t AOut, const IQ3XMediaFilterPtr& ATo,
                  int32_t AIn) override {
    FInner->Disconnect(AFrom, AOut, ATo, AIn);
    std::lock_guard g(FLock);
    FLinks.erase({Identity(AFrom).get(), Identity(ATo).get()});
  }
  void Disconnect(const std::string& AName, const IQ3XMediaFilterPtr& ATo, int32_t AIn) override {
    FInner->Disconnect(AName, ATo, AIn);
  }
  void DisconnectSafe(const std::string& AName, const IQ3XMediaFilterPtr& ATo, int32_t AIn) override {
    FInner->DisconnectSafe(AName, ATo, AIn);
  }
  IQ3XMediaFilterPtr CreateFilter(const std::string& AName,
                                  const Ptr<IQ3XProperties>& ADescription) override {
    {
      std::lock_guard g(FLock);
      ++FMade[AName];
    }
    if (AName == "MfImageBlurring" && BlurBeforeCrop.has_value()) {
      Blur = Make<TChosenBlur>(FInner->CreateFilter("MfByPass", ConfBag()), *BlurBeforeCrop);
      return IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsSource>(Blur));
    }
    return FInner->CreateFilter(AName, ADescription);
  }
  IQ3XMediaFilterPtr CreateRemoteFilter(const std::string& AName, const Ptr<IQ3XProperties>& ADescription,
                                        TQ3XMsgPriority APriority) override {
    {
      std::lock_guard g(FLock);
      ++FMade[AName];
    }
    return FInner->CreateRemoteFilter(AName, ADescription, APriority);
  }
  void PublishLocal(const IQ3XMediaFilterPtr& AFilter, int32_t AOut, const std::string& AName) override {
    FInner->PublishLocal(AFilter, AOut, AName);
  }
  std::string PublishRemote(const IQ3XMediaFilterPtr& AFilter, int32_t AOut,
                            const std::string& ABase) override {
    return FInner->PublishRemote(AFilter, AOut, ABase);
  }

  bool Linked(const IQ3XMediaFilterPtr& AFrom, const IQ3XMediaFilterPtr& ATo) {
    std::lock_guard g(FLock);
    return FLinks.count({Identity(AFrom).get(), Identity(ATo).get()}) != 0;
  }
  size_t LinkCount() {
    std::lock_guard g(FLock);
    return FLinks.size();
  }
  int Made(const std::string& AName) {
    std::lock_guard g(FLock);
    return FMade[AName];
  }

  std::optional<bool> BlurBeforeCrop;
  Ptr<TChosenBlur> Blur;

 private:
  Ptr<IQ3XMediaGraphEngine> FInner;
  std::mutex FLock;
  std::set<std::pair<const IInterface*, const IInterface*>> FLinks;
  std::map<std::string, int> FMade;
};

constexpr int32_t cWidth = 1280, cHeight = 720;
constexpr const char* cCameraList = "camera synth0 Synthetic Camera\ncap 1280x720@30\ncap 640x360@30\n";

// The sender and its descriptions on one site, made directly over a
// noting engine; video only unless a test asks for audio (which needs the
// sound server).
struct ConferenceSender : ::testing::Test {
  void SetUp() override {
    // The preview renderer needs the toolkit.
    ASSERT_TRUE(Window.Start(true));
    Env =
        std::make_unique<test::TEnvGuard>("VEXLO_CAMERA_LIST", Dir.Write("cameras.txt", cCameraList).c_str());
    Site = &Sites.Add(1);
    Engine = Make<TNotingEngine>(Site->Engine);
    Sender = Make<TQ3XVideoConferenceSenderMediaFilter>(
        MakeAs<IQ3XMediaSampleQueueFactory, TQ3XMediaSampleQueueFactory>(), Ptr<IQ3XMediaGraphEngine>(Engine),
        Site->CPUUsageManager, Site->Context);
    Sender->SetOutput(0, As<IQ3XStreamClient>(TQ3XLocalStreamServerFactory().CreateStreamServer(
                             0, Ptr<IQ3XMediaStreamsSource>(Sender))));
    Site->Engine->Connect(IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsSource>(Sender)), 0,
                          AsFilter(Ptr<IQ3XMediaStreamsReceiver>(Descriptions)), 0);
  }
  void TearDown() override {
    if (Sender) Sender->Stop(true);
    Sender = nullptr;
  }
  void Camera(int32_t AMaxBitrate = INT32_MAX) {
    Sender->SelectSettings(false, true, "synth0", cWidth, cHeight, 30, "", AMaxBitrate, vcuWebConf, nullptr);
  }
  // The encoder's input sees pictures arrive.
  void ExpectPicturesReachTheEncoder() {
    auto probe = Make<TWatchSink>();
    Site->Engine->Connect(Sender->ImageCropper(), 0, AsFilter(Ptr<IQ3XMediaStreamsReceiver>(probe)), 0);
    EXPECT_TRUE(TMediaSites::PumpUntil([&] { return probe->Received.load() >= 3; }));
    Site->Engine->Disconnect(Sender->ImageCropper(), 0, AsFilter(Ptr<IQ3XMediaStreamsReceiver>(probe)), 0);
  }

  test::RendererWindow Window;
  // Goes after everything below, before the window.
  test::TMediaTestLeftovers Leftovers;
  test::TTempDir Dir;
  std::unique_ptr<test::TEnvGuard> Env;
  TMediaSites Sites;
  TMediaSite* Site = nullptr;
  Ptr<TNotingEngine> Engine;
  Ptr<TQ3XVideoConferenceSenderMediaFilter> Sender;
  Ptr<TWatchSink> Descriptions = Make<TWatchSink>();
};

TEST_F(ConferenceSender, ThePreviewIsFedFromTheLastOfBlurAndCropAndTheEncoderFromTheSame) {
  for (const bool before : {true, false}) {
    SCOPED_TRACE(before ? "blur before crop" : "blur after crop");
    Engine->BlurBeforeCrop = before;
    Camera();
    Sender->Start();
    const IQ3XMediaFilterPtr capture = Sender->GetVideoCapture();
    const IQ3XMediaFilterPtr blur = Sender->GetBlurringFilter();
    const IQ3XMediaFilterPtr crop = Sender->ImageCropper();
    const IQ3XMediaFilterPtr encoder = Sender->SvcVp8Coder();
    const IQ3XMediaFilterPtr preview = Sender->PreviewAsyncFilter();
    ASSERT_TRUE(blur && crop && encoder && preview);
    EXPECT_EQ(Identity(blur), Identity(IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsSource>(Engine->Blur))));
    const IQ3XMediaFilterPtr first = before ? blur : crop, last = before ? crop : blur;
    EXPECT_TRUE(Engine->Linked(capture, first));
    EXPECT_TRUE(Engine->Linked(first, last));
    EXPECT_TRUE(Engine->Linked(last, encoder));
    EXPECT_TRUE(Engine->Linked(last, preview));
    EXPECT_FALSE(Engine->Linked(first, preview));
    EXPECT_FALSE(Engine->Linked(first, encoder));
    EXPECT_TRUE(Engine->Linked(preview, nullptr) == false);
    EXPECT_EQ(Engine->Blur->Options, 1);
    EXPECT_EQ(Engine->Blur->Size, std::make_pair(cWidth, cHeight));
    ExpectPicturesReachTheEncoder();
    // The description names the published encoder; no audio.
    EXPECT_TRUE(Descriptions->Flag("VideoEnabled"));
    EXPECT_FALSE(Descriptions->Flag("AudioEnabled"));
    EXPECT_TRUE(Descriptions->Text("outputVideo").starts_with("SvcVp8Coder_"));
    EXPECT_EQ(Descriptions->Text("outputAudio"), "");
    Sender->Stop(true);
    // Every link made is gone; the preview renderer stays.
    EXPECT_EQ(Engine->LinkCount(), 0u);
    EXPECT_FALSE(Sender->GetVideoCapture());
    EXPECT_TRUE(Sender->GetLocalPreviewRenderer());
    EXPECT_FALSE(Descriptions->Flag("VideoEnabled"));
    EXPECT_EQ(Descriptions->Text("outputVideo"), "");
  }
}

TEST_F(ConferenceSender, StopKeepingTheCameraThenStartReusesItAndOnlyTheRestIsNew) {
  Camera();
  Sender->Start();
  const IQ3XMediaFilterPtr camera = Sender->GetVideoCapture();
  const IQ3XMediaFilterPtr encoder = Sender->SvcVp8Coder();
  const std::string firstName = Descriptions->Text("outputVideo");
  ASSERT_TRUE(camera);
  Sender->Stop(false);
  EXPECT_EQ(Identity(Sender->GetVideoCapture()), Identity(camera));
  // The kept camera goes on capturing while stopped.
  auto probe = Make<TWatchSink>();
  Site->Engine->Connect(camera, 0, AsFilter(Ptr<IQ3XMediaStreamsReceiver>(probe)), 0);
  EXPECT_TRUE(TMediaSites::PumpUntil([&] { return probe->Received.load() >= 3; }));
  Site->Engine->Disconnect(camera, 0, AsFilter(Ptr<IQ3XMediaStreamsReceiver>(probe)), 0);
  Sender->Start();
  EXPECT_EQ(Identity(Sender->GetVideoCapture()), Identity(camera));
  EXPECT_EQ(Engine->Made("MfVideoCapture"), 1);
  EXPECT_EQ(Engine->Made("MfSvcVp8Encoder"), 2);
  EXPECT_NE(Identity(Sender->SvcVp8Coder()), Identity(encoder));
  // Each start publishes anew.
  EXPECT_NE(Descriptions->Text("outputVideo"), firstName);
  ExpectPicturesReachTheEncoder();
  // The camera can be handed on.
  Sender->Stop(false);
  EXPECT_EQ(Identity(Sender->ExtractVideoCapture()), Identity(camera));
  EXPECT_FALSE(Sender->GetVideoCapture());
}

TEST_F(ConferenceSender, SettingsWhileStartedAssertAndTheGraphRunsOn) {
  Camera();
  Sender->Start();
  const IQ3XMediaFilterPtr encoder = Sender->SvcVp8Coder();
  TLogCapture log;
  EXPECT_ANY_THROW(
      Sender->SelectSettings(false, true, "other", 640, 360, 15, "", 500, vcuSharingDevice, nullptr));
  EXPECT_TRUE(test::LoggedAssert(log, "You must stop before changing settings"));
  EXPECT_EQ(Identity(Sender->SvcVp8Coder()), Identity(encoder));
  ExpectPicturesReachTheEncoder();
  // The settings stayed: the next start opens the same camera at 720p.
  Sender->Stop(true);
  Sender->Start();
  EXPECT_TRUE(Sender->GetBlurringFilter()) << "still the camera usage";
  EXPECT_EQ(Engine->Made("MfVideoCapture"), 2);
}

TEST_F(ConferenceSender, ACameraErrorReachesTheCallerOfStartAndStopCleansUp) {
  // A camera filter nobody chose a camera for, handed in as the source.
  const IQ3XMediaFilterPtr unselected =
      Site->Engine->CreateFilter("MfVideoCapture", ConfBag({{"Width", 640}, {"Height", 360}}));
  ASSERT_TRUE(unselected);
  Sender->SelectSettings(false, true, "synth0", 640, 360, 30, "", INT32_MAX, vcuWebConf, unselected);
  try {
    Sender->Start();
    ADD_FAILURE() << "Start did not fail";
  } catch (const EQ3XConferenceException& e) {
    EXPECT_EQ(std::string(e.what()), "There is no selected camera");
  }
  // Nothing was described as sent; Stop removes what was built.
  EXPECT_FALSE(Descriptions->Flag("VideoEnabled"));
  Sender->Stop(true);
  EXPECT_EQ(Engine->LinkCount(), 0u);
  // An unknown camera is the other error text.
  Sender->SelectSettings(false, true, "no-such-camera", 640, 360, 30, "", INT32_MAX, vcuWebConf, nullptr);
  EXPECT_THROW(Sender->Start(), EQ3XConferenceException);
  Sender->Stop(true);
}

TEST_F(ConferenceSender, NeitherAudioNorVideoBuildsNothingAndCountsNothing) {
  TLogCapture log;
  Sender->SelectSettings(false, false, "", 0, 0, 0, "", 500, vcuWebConf, nullptr);
  Sender->Start();
  EXPECT_EQ(Sender->LimitBitrate(500), 0);
  EXPECT_EQ(Engine->LinkCount(), 0u);
  EXPECT_EQ(Engine->Made("MfSvcVp8Encoder") + Engine->Made("MfVoiceEngineSender"), 0);
  EXPECT_EQ(Descriptions->Keys(), (std::vector<std::string>{"AudioEnabled", "Format", "VideoEnabled"}));
  EXPECT_FALSE(Descriptions->Flag("AudioEnabled"));
  EXPECT_FALSE(Descriptions->Flag("VideoEnabled"));
  bool logged = false;
  for (const std::string& t : log->Texts())
    logged = logged ||
             t == "SHARING - VideoConferenceSenderMediaFilter.setUpGraph : Video : False  | Audio : False";
  EXPECT_TRUE(logged);
}

// ---------------------------------------------------------------------------
// The receiver, fed by the test as its relay would
// ---------------------------------------------------------------------------

class TCountingObserver : public TInterfacedObject, public IQ3XObserver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XObserver)
  void Update(const IInterfacePtr&) override { ++Updates; }
  int Updates = 0;
};

struct ConferenceReceiver : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(Window.Start(true));
    Site = &Sites.Add(1);
    Filter = Site->Engine->CreateFilter("MfVideoConfReceiver", ConfBag());
    ASSERT_TRUE(Filter);
    Receiver =
        dynamic_cast<TQ3XVideoConferenceReceiverMediaFilter*>(As<IQ3XMediaStreamsReceiver>(Filter).get());
    ASSERT_NE(Receiver, nullptr);
  }
  void TearDown() override {
    if (Receiver) Receiver->Stop();
  }
  bool Describe(bool AAudio, bool AVideo, int32_t ASite = 2) {
    Ptr<IQ3XProperties> d = ConfBag({{"Format", "VidConfVP8"},
                                     {"AudioEnabled", AAudio},
                                     {"VideoEnabled", AVideo},
                                     {"SiteID", AAudio || AVideo ? ASite : -1}});
    if (AAudio)
      d->SetParam(RawByteString("outputAudio"),
                  "voiceEngineSender_" + std::to_string(int64_t(MakeCommAddress(ASite, 9))));
    if (AVideo)
      d->SetParam(RawByteString("outputVideo"),
                  "SvcVp8BrAdjuster_" + std::to_string(int64_t(MakeCommAddress(1, 9))));
    return Receiver->ChangeMedia(0, d, Make<TQ3XMediaSampleQueue>(nullptr));
  }

  test::RendererWindow Window;
  TMediaSites Sites;
  TMediaSite* Site = nullptr;
  IQ3XMediaFilterPtr Filter;
  TQ3XVideoConferenceReceiverMediaFilter* Receiver = nullptr;
};

TEST_F(ConferenceReceiver, IgnoredAudioLeavesTheVideoChainWithoutSynchroniser) {
  Receiver->SelectSettings(true, false);
  ASSERT_TRUE(Describe(true, true));
  Receiver->Start();
  EXPECT_FALSE(Receiver->AVSynchronizer());
  ASSERT_TRUE(Receiver->VP8Decoder());
  // The decryption output reaches the decoder itself.
  EXPECT_TRUE(
      As<IQ3XLocalStreamServer>(As<IQ3XMediaStreamsSource>(Receiver->VideoDecryptionFilter())->GetOuput(0))
          ->HasRegisteredClient());
  EXPECT_FALSE(Receiver->IsPlayingAudio());
  EXPECT_TRUE(Receiver->IsPlayingVideo());
  EXPECT_TRUE(Receiver->IsIgnoreAudio());
  // Settings only change while stopped.
  TLogCapture log;
  EXPECT_ANY_THROW(Receiver->SelectSettings(false, false));
  EXPECT_TRUE(test::LoggedAssert(log, "Filter must be stopped to change settings"));
  EXPECT_TRUE(Receiver->IsIgnoreAudio());
}

TEST_F(ConferenceReceiver, ADescriptionWithNothingWhileStartedRebuildsAnEmptyGraphAndTellsTheObserver) {
  auto observer = Make<TCountingObserver>();
  Receiver->SetObserver(Ptr<IQ3XObserver>(observer));
  Receiver->SelectSettings(true, false);
  ASSERT_TRUE(Describe(false, true));
  EXPECT_EQ(observer->Updates, 0) << "not started: only stored";
  Receiver->Start();
  ASSERT_TRUE(Receiver->VP8Decoder());
  const IQ3XMediaFilterPtr renderer = Receiver->GetVideoRenderer();
  ASSERT_TRUE(Describe(false, false));
  EXPECT_EQ(observer->Updates, 1);
  EXPECT_FALSE(Receiver->VP8Decoder());
  EXPECT_FALSE(Receiver->IsPlayingVideo());
  EXPECT_TRUE(Receiver->IsStarted());
  // A description of another kind changes nothing.
  TLogCapture log;
  EXPECT_FALSE(
      Receiver->ChangeMedia(0, ConfBag({{"Format", "VidConfSVC"}}), Make<TQ3XMediaSampleQueue>(nullptr)));
  EXPECT_EQ(log->Texts().front(), "TQ3XVideoConferenceReceiverMediaFilter input must be VidConfVP8");
  EXPECT_EQ(observer->Updates, 1);
  // The renderer is the same object across Stop and Start.
  Receiver->Stop();
  ASSERT_TRUE(Describe(false, true));
  Receiver->Start();
  EXPECT_TRUE(Receiver->VP8Decoder());
  EXPECT_EQ(Identity(Receiver->GetVideoRenderer()), Identity(renderer));
}

TEST_F(ConferenceReceiver, AudioForSharingStaysOnceSeen) {
  Ptr<IQ3XProperties> d = ConfBag({{"Format", "VidConfVP8"},
                                   {"AudioEnabled", false},
                                   {"VideoEnabled", false},
                                   {"SiteID", -1},
                                   {"audioForSharing", "Mic"}});
  ASSERT_TRUE(Receiver->ChangeMedia(0, d, Make<TQ3XMediaSampleQueue>(nullptr)));
  ASSERT_TRUE(Describe(false, false));
  EXPECT_TRUE(Receiver->IsPlayingAudioFromSharingDoc());
  // Started before any site is known: nothing to build, no assertion.
  Receiver->Start();
  EXPECT_FALSE(Receiver->VP8Decoder());
}

// ---------------------------------------------------------------------------
// The relay, fed by the test as site 1's sender would
// ---------------------------------------------------------------------------

TEST(ConferenceRelay, ItRelaysItsParticipantsNamesWithItsOwnAdjusterAndSplitsTheBitrate) {
  TMediaSites sites;
  TMediaSite& site = sites.Add(2);
  // The participant's site is required.
  TLogCapture log;
  EXPECT_ANY_THROW(site.Engine->CreateFilter("MfVideoConfRelay", ConfBag()));
  EXPECT_TRUE(test::LoggedAssert(log, "SiteID"));
  const IQ3XMediaFilterPtr filter = site.Engine->CreateFilter("MfVideoConfRelay", ConfBag({{"SiteID", 1}}));
  ASSERT_TRUE(filter);
  auto* relay =
      dynamic_cast<TQ3XVideoConferenceRelayMediaFilter*>(As<IQ3XMediaStreamsReceiver>(filter).get());
  ASSERT_NE(relay, nullptr);
  auto out = Make<TWatchSink>();
  site.Engine->Connect(filter, 0, AsFilter(Ptr<IQ3XMediaStreamsReceiver>(out)), 0);
  // The first description, before any input.
  EXPECT_EQ(out->Text("SiteID"), "-1");
  EXPECT_FALSE(out->Flag("AudioEnabled"));
  relay->VideoRendererSizeChanged(640, 360);  // no adjuster yet: nothing
  const std::string audio = "voiceEngineSender_" + std::to_string(int64_t(MakeCommAddress(1, 40)));
  const std::string video = "SvcVp8Coder_" + std::to_string(int64_t(MakeCommAddress(1, 41)));
  auto describe = [&](bool AAudio, bool AVideo) {
    Ptr<IQ3XProperties> d =
        ConfBag({{"Format", "VidConfSVC"}, {"AudioEnabled", AAudio}, {"VideoEnabled", AVideo}});
    if (AAudio) d->SetParam(RawByteString("outputAudio"), audio);
    if (AVideo) d->SetParam(RawByteString("outputVideo"), video);
    return relay->ChangeMedia(0, d, Make<TQ3XMediaSampleQueue>(nullptr));
  };
  // Audio only: the site from the audio name, no adjuster, 64 counted.
  ASSERT_TRUE(describe(true, false));
  EXPECT_EQ(out->Text("SiteID"), "1");
  EXPECT_EQ(out->Text("outputAudio"), audio);
  EXPECT_EQ(out->Text("outputVideo"), "");
  EXPECT_FALSE(relay->BitrateAdjuster());
  EXPECT_EQ(relay->LimitBitrate(500), 64);
  // Video only: the adjuster's own published name is given on, never the sender's.
  ASSERT_TRUE(describe(false, true));
  const IQ3XMediaFilterPtr first = relay->BitrateAdjuster();
  ASSERT_TRUE(first);
  EXPECT_EQ(out->Text("SiteID"), "1");
  EXPECT_TRUE(out->Text("outputVideo").starts_with("SvcVp8BrAdjuster_"));
  EXPECT_EQ(out->Text("outputAudio"), "");
  // Each description with video makes a new adjuster; the one before is
  // finalized, so that it follows no layer beside the new one.
  EXPECT_FALSE(IsIntfFinalized(first));
  ASSERT_TRUE(describe(true, true));
  EXPECT_NE(Identity(relay->BitrateAdjuster()), Identity(first));
  EXPECT_TRUE(IsIntfFinalized(first));
  EXPECT_FALSE(IsIntfFinalized(relay->BitrateAdjuster()));
  // Neither: the site is unknown again, the adjuster stays.
  ASSERT_TRUE(describe(false, false));
  EXPECT_EQ(out->Text("SiteID"), "-1");
  EXPECT_TRUE(relay->BitrateAdjuster());
  EXPECT_EQ(relay->LimitBitrate(500), 0);
}

TEST(ConferenceRelay, ItsAdjusterTakesLayerTablesOfItsParticipantOnly) {
  TMediaSites sites;
  TMediaSite& site = sites.Add(2);
  const IQ3XMediaFilterPtr filter = site.Engine->CreateFilter("MfVideoConfRelay", ConfBag({{"SiteID", 1}}));
  auto* relay =
      dynamic_cast<TQ3XVideoConferenceRelayMediaFilter*>(As<IQ3XMediaStreamsReceiver>(filter).get());
  ASSERT_NE(relay, nullptr);
  Ptr<IQ3XProperties> d =
      ConfBag({{"Format", "VidConfSVC"}, {"AudioEnabled", false}, {"VideoEnabled", true}});
  d->SetParam(RawByteString("outputVideo"), "SvcVp8Coder_" + std::to_string(int64_t(MakeCommAddress(1, 41))));
  ASSERT_TRUE(relay->ChangeMedia(0, d, Make<TQ3XMediaSampleQueue>(nullptr)));
  const auto adjuster = As<IQ3XMediaStreamsReceiver>(relay->BitrateAdjuster());
  const auto table = [](int32_t ASite) {
    return ConfBag(
        {{"Format", "SVC_VP8"},
         {"NbLayers", 1},
         {"outputVP8Layer_0", "SvcVP8Layer0_" + std::to_string(int64_t(MakeCommAddress(ASite, 42)))},
         {"bitrateVP8Layer_0", 150},
         {"pixelCountVP8Layer_0", 57600},
         {"isEnabledVP8Layer_0", true}});
  };
  TLogCapture log;
  EXPECT_FALSE(adjuster->ChangeMedia(0, table(3), Make<TQ3XMediaSampleQueue>(nullptr)));
  EXPECT_TRUE(adjuster->ChangeMedia(0, table(1), Make<TQ3XMediaSampleQueue>(nullptr)));
}

// ---------------------------------------------------------------------------
// Both ends between two sites
// ---------------------------------------------------------------------------

// Notes the decoder's output sizes.
class TSizeNotes : public TInterfacedObject, public IQ3XOutputSizeChangeListener {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XOutputSizeChangeListener)
  void SetOutputSize(int32_t AWidth, int32_t AHeight) override {
    std::lock_guard g(FLock);
    FSizes.push_back({AWidth, AHeight});
    WakeMainThread();
  }
  std::vector<std::pair<int32_t, int32_t>> Sizes() {
    std::lock_guard g(FLock);
    return FSizes;
  }

 private:
  std::mutex FLock;
  std::vector<std::pair<int32_t, int32_t>> FSizes;
};

// Site 1 sends its camera (and, when asked, the "vsine" microphone) through
// a conference sender made by name and published as "VidConfSend"; a
// receiving site has a relay for site 1 and a receiver behind it.
struct ConferenceSites : ::testing::Test {
  struct TReceivingSite {
    TMediaSite* Site = nullptr;
    IQ3XMediaFilterPtr Relay, ReceiverFilter;
    TQ3XVideoConferenceRelayMediaFilter* RelayImpl = nullptr;
    TQ3XVideoConferenceReceiverMediaFilter* Receiver = nullptr;
    Ptr<TWatchSink> RelayOut = Make<TWatchSink>();
  };

  void StartSending(bool AAudio) {
    ASSERT_TRUE(Window.Start(true));
    if (AAudio) {
      ASSERT_TRUE(test::TestPulseAudio().Running());
      Sine = std::make_unique<test::TSteadySine>();
      ASSERT_TRUE(Sine->Loaded);
      ReleaseVoiceEngine();
      SetVoiceEngineApplicationContext(nullptr);
      ASSERT_EQ(GetVoiceEngine()->SetPlayDevice("vtest"), 0);
    }
    Env =
        std::make_unique<test::TEnvGuard>("VEXLO_CAMERA_LIST", Dir.Write("cameras.txt", cCameraList).c_str());
    S1 = &Sites.Add(1);
    Sender = S1->Engine->CreateRemoteFilter("MfVideoConfSender", ConfBag(), mpHigh);
    ASSERT_TRUE(Sender);
    S1->Engine->Connect(Sender, 0, AsFilter(Ptr<IQ3XMediaStreamsReceiver>(SenderOut)), 0);
    SendName = S1->Publish(Sender, 0, "VidConfSend");
    As<IQ3XVideoConferenceSenderMediaFilter>(Sender)->SelectSettings(
        AAudio, true, "synth0", cWidth, cHeight, 30, AAudio ? "vsine" : "", INT32_MAX, vcuWebConf, nullptr);
    As<IQ3XVideoConferenceSenderMediaFilter>(Sender)->Start();
  }
  // A site that joins, relays site 1 and plays it.
  void Receive(TReceivingSite& AR, int32_t ASite) {
    AR.Site = &Sites.Add(ASite);
    ASSERT_TRUE(AR.Site->FetchKeyOf(*S1));
    AR.Relay = AR.Site->Engine->CreateFilter("MfVideoConfRelay", ConfBag({{"SiteID", S1->Site()}}));
    ASSERT_TRUE(AR.Relay);
    AR.RelayImpl =
        dynamic_cast<TQ3XVideoConferenceRelayMediaFilter*>(As<IQ3XMediaStreamsReceiver>(AR.Relay).get());
    AR.ReceiverFilter = AR.Site->Engine->CreateFilter("MfVideoConfReceiver", ConfBag());
    AR.Receiver = dynamic_cast<TQ3XVideoConferenceReceiverMediaFilter*>(
        As<IQ3XMediaStreamsReceiver>(AR.ReceiverFilter).get());
    ASSERT_TRUE(AR.RelayImpl && AR.Receiver);
    AR.Site->Engine->Connect(AR.Relay, 0, AsFilter(Ptr<IQ3XMediaStreamsReceiver>(AR.RelayOut)), 0);
    AR.Site->Engine->Connect(AR.Relay, 0, AR.ReceiverFilter, 0);
    AR.Receiver->SelectSettings(false, false);
    AR.Receiver->Start();
    AR.Site->ConnectByName(SendName, AR.Relay, 0);
  }
  // Waits until the receiver decodes; a watch on its decoder counts. Each
  // description the relay passes on rebuilds the receiver's graph: the
  // watch follows the current decoder. As the tile's renderer notifier
  // does, the shown size is reported to the relay meanwhile: the adjuster
  // chooses its layer when told a size or a budget.
  Ptr<TWatchSink> WaitDecoding(TReceivingSite& AR) {
    EXPECT_TRUE(TMediaSites::PumpUntil([&] { return AR.RelayOut->Flag("VideoEnabled"); }, 30000));
    Ptr<TWatchSink> decoded;
    IQ3XMediaFilterPtr watched;
    EXPECT_TRUE(TMediaSites::PumpUntil(
        [&] {
          const IQ3XMediaFilterPtr decoder = AR.Receiver->VP8Decoder();
          if (decoder && Identity(decoder) != Identity(watched)) {
            watched = decoder;
            decoded = Make<TWatchSink>();
            AR.Site->Engine->Connect(decoder, 0, AsFilter(Ptr<IQ3XMediaStreamsReceiver>(decoded)), 0);
          }
          AR.RelayImpl->VideoRendererSizeChanged(320, 240);
          return decoded && decoded->Received.load() >= 10;
        },
        60000));
    return decoded ? decoded : Make<TWatchSink>();
  }
  void TearDown() override {
    for (TReceivingSite* r : {&R2}) {
      if (r->Receiver) r->Receiver->Stop();
    }
    if (Sender) As<IQ3XVideoConferenceSenderMediaFilter>(Sender)->Stop(true);
    TMediaSites::PumpUntil([] { return false; }, 50);
    if (Sine) ReleaseVoiceEngine();
  }
  // Sends a description on site 1's conference output, as a hostile site 1
  // would.
  void SendFromSite1(const Ptr<IQ3XProperties>& ADescription) {
    As<IQ3XMediaStreamsSource>(Sender)->GetOuput(0)->ChangeMedia(ADescription,
                                                                 Make<TQ3XMediaSampleQueue>(nullptr));
  }

  test::RendererWindow Window;
  // Goes after everything below, before the window.
  test::TMediaTestLeftovers Leftovers;
  test::TTempDir Dir;
  std::unique_ptr<test::TEnvGuard> Env;
  std::unique_ptr<test::TSteadySine> Sine;
  TMediaSites Sites;
  TMediaSite* S1 = nullptr;
  IQ3XMediaFilterPtr Sender;
  Ptr<TWatchSink> SenderOut = Make<TWatchSink>();
  std::string SendName;
  TReceivingSite R2;
};

// A receiving site in a process of its own (vexlo_conference_site), which
// reaches the meeting through the server's TCP front end and reports on
// its standard output.
struct TSiteProcess {
  test::TPipedChild Child;
  // The words after AKey in its last report of AKey.
  std::vector<std::string> Last(const std::string& AKey) const {
    const std::string& out = Child.OutText;
    size_t at = out.rfind("\n" + AKey + " ");
    if (at == std::string::npos) return {};
    const size_t end = out.find('\n', at + 1);
    if (end == std::string::npos) {
      // The last line is not complete yet: the one before.
      at = at == 0 ? std::string::npos : out.rfind("\n" + AKey + " ", at - 1);
      if (at == std::string::npos) return {};
    }
    std::istringstream in(out.substr(at + AKey.size() + 2, out.find('\n', at + 1) - at - AKey.size() - 2));
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
  }
  int Number(const std::string& AKey, size_t AWord = 0) const {
    const std::vector<std::string> w = Last(AKey);
    return w.size() > AWord ? std::atoi(w[AWord].c_str()) : 0;
  }
  // Pumps this process's main thread while the child's reports are read.
  bool WaitFor(const std::function<bool()>& ADone, uint32_t AMs) {
    return TMediaSites::PumpUntil(
        [&] {
          Child.WaitForOutput("\x01", 5);
          return ADone();
        },
        AMs);
  }
  bool WaitDecoding(int APictures = 10) {
    return WaitFor(
        [&] {
          return Number("decoded") >= APictures && Last("decoded").size() == 2 && Last("decoded")[1] != "0x0";
        },
        90000);
  }
};

struct ConferenceSiteProcesses : ConferenceSites {
  void Listen() {
    Front = std::make_unique<meetingserver::TMeetingServerTcpFrontEnd>(Sites.Server, "127.0.1.70", 0);
  }
  // Starts a receiving site of the number given, relaying site 1.
  void StartSite(TSiteProcess& AP, int32_t ASite) {
    // Its voice engine is a client of the test's sound server (PULSE_SERVER
    // is inherited), never of the session's.
    ASSERT_TRUE(test::TestPulseAudio().Running());
    Sites.Server->SetNextSessionId(ASite);
    ASSERT_TRUE(AP.Child.Start(
        {GetProgramDir() + "/vexlo_conference_site", Front->Address(), std::to_string(ASite),
         std::to_string(S1->Site()), std::to_string(int64_t(S1->ServerKeyAddress())), SendName, "vtest"},
        {}, true));
    ASSERT_TRUE(AP.WaitFor([&] { return AP.Child.OutText.find("joined ") != std::string::npos; }, 60000))
        << AP.Child.ErrText;
  }
  bool SiteInMeeting(int32_t ASite) {
    const std::vector<int32_t> sites = Sites.Server->Sites();
    return std::find(sites.begin(), sites.end(), ASite) != sites.end();
  }
  TSiteProcess& NewSite() { return *Children.emplace_back(std::make_unique<TSiteProcess>()); }
  void TearDown() override {
    // The children end before site 1 does.
    for (const auto& p : Children) {
      p->Child.CloseInput();
      int status = 0;
      if (p->Child.Child.Pid() > 0 && !p->Child.Child.WaitFor(20000, status)) p->Child.Child.Stop();
    }
    ConferenceSites::TearDown();
    if (Front) Front->Stop();
  }
  std::unique_ptr<meetingserver::TMeetingServerTcpFrontEnd> Front;
  std::vector<std::unique_ptr<TSiteProcess>> Children;
};

TEST_F(ConferenceSiteProcesses, SiteTwoInAProcessOfItsOwnDecodesPlaysTheToneAndKeepsTheVideoInStep) {
  StartSending(true);
  Listen();
  TSiteProcess& p2 = NewSite();
  StartSite(p2, 2);
  ASSERT_TRUE(p2.WaitDecoding()) << p2.Child.OutText << p2.Child.ErrText;
  EXPECT_EQ(p2.Number("audio"), 1);
  EXPECT_EQ(p2.Number("video"), 1);
  // The tone on site 2's speaker, played by its own voice engine.
  const std::vector<int16_t> pcm = test::RecordSinkMonitor("vtest");
  ASSERT_GE(pcm.size(), 96000u);
  const double tone = test::Goertzel(pcm, 440);
  EXPECT_GT(tone, 10 * test::Goertzel(pcm, 300));
  EXPECT_GT(tone, 10 * test::Goertzel(pcm, 600));
  // The video leaves site 2's synchroniser between 80 ms before and 40 ms
  // after its audio plays, nearly always (a busy machine's stalls aside).
  ASSERT_TRUE(p2.WaitFor([&] { return p2.Number("sync") >= 150; }, 90000)) << p2.Child.OutText;
  // A stall puts a burst of frames out of step at once: the count goes on,
  // up to 600 frames, until the share in step is back.
  p2.WaitFor(
      [&] {
        const int c = p2.Number("sync"), s = p2.Number("sync", 1);
        return s * 10 >= c * 9 || c >= 600;
      },
      90000);
  const int checked = p2.Number("sync"), inStep = p2.Number("sync", 1);
  EXPECT_GE(inStep * 10, checked * 9)
      << inStep << " of " << checked << ", median offset " << p2.Number("sync", 2) << " ms";
  RecordProperty("frames_in_step", std::to_string(inStep) + "/" + std::to_string(checked));
}

TEST_F(ConferenceSiteProcesses, ASiteKilledMidStreamLeavesSiteOneSendingAndANewSitePlays) {
  StartSending(false);
  Listen();
  TSiteProcess& p2 = NewSite();
  StartSite(p2, 2);
  ASSERT_TRUE(p2.WaitDecoding()) << p2.Child.OutText << p2.Child.ErrText;
  // A watch on site 1 of its smallest layer's encrypted frames.
  auto* sender =
      dynamic_cast<TQ3XVideoConferenceSenderMediaFilter*>(As<IQ3XMediaStreamsSource>(Sender).get());
  ASSERT_NE(sender, nullptr);
  auto* svc =
      dynamic_cast<TQ3XSvcVp8EncoderMediaFilter*>(As<IQ3XMediaStreamsReceiver>(sender->SvcVp8Coder()).get());
  ASSERT_TRUE(svc && !svc->Layers().empty());
  const std::string layer = svc->Layers().back()->GetPublishedOutputName().str();
  auto encoded = Make<TWatchSink>();
  S1->Engine->Connect(layer, AsFilter(Ptr<IQ3XMediaStreamsReceiver>(encoded)), 0);
  ASSERT_EQ(kill(p2.Child.Child.Pid(), SIGKILL), 0);
  int status = 0;
  ASSERT_TRUE(p2.Child.Child.WaitFor(20000, status));
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  // The server sees the connection end; site 1's participant list then
  // tells its listeners.
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return !SiteInMeeting(2); }, 30000));
  S1->Users->UserDisconnected(2);
  // Site 1 sends on.
  const int before = encoded->Received.load();
  EXPECT_TRUE(TMediaSites::PumpUntil([&] { return encoded->Received.load() >= before + 10; }, 30000));
  // A new site joins and plays.
  TSiteProcess& p3 = NewSite();
  StartSite(p3, 3);
  EXPECT_TRUE(p3.WaitDecoding()) << p3.Child.OutText << p3.Child.ErrText;
  S1->Engine->Disconnect(layer, AsFilter(Ptr<IQ3XMediaStreamsReceiver>(encoded)), 0);
}

TEST_F(ConferenceSites, SiteTwoDecodesTheCameraAndPlaysTheToneOfSiteOne) {
  StartSending(true);
  Receive(R2, 2);
  const Ptr<TWatchSink> decoded = WaitDecoding(R2);
  // What the two ends describe.
  EXPECT_EQ(SenderOut->Keys(), (std::vector<std::string>{"AudioEnabled", "Format", "VideoEnabled",
                                                         "audioForSharing", "outputAudio", "outputVideo"}));
  EXPECT_EQ(SenderOut->Text("Format"), "VidConfSVC");
  EXPECT_EQ(SenderOut->Text("audioForSharing"), "vsine");
  EXPECT_EQ(R2.RelayOut->Keys(), (std::vector<std::string>{"AudioEnabled", "Format", "SiteID", "VideoEnabled",
                                                           "audioForSharing", "outputAudio", "outputVideo"}));
  EXPECT_EQ(R2.RelayOut->Text("Format"), "VidConfVP8");
  EXPECT_EQ(R2.RelayOut->Text("SiteID"), "1");
  EXPECT_EQ(R2.RelayOut->Text("outputAudio"), SenderOut->Text("outputAudio"));
  EXPECT_TRUE(R2.RelayOut->Text("outputVideo").starts_with("SvcVp8BrAdjuster_"));
  EXPECT_TRUE(R2.Receiver->IsPlayingAudio());
  EXPECT_TRUE(R2.Receiver->IsPlayingVideo());
  EXPECT_TRUE(R2.Receiver->AVSynchronizer()) << "audio plays: the video waits for it";
  // The tone on site 2's speaker.
  const std::vector<int16_t> pcm = test::RecordSinkMonitor("vtest");
  ASSERT_GE(pcm.size(), 96000u);
  const double tone = test::Goertzel(pcm, 440);
  EXPECT_GT(tone, 10 * test::Goertzel(pcm, 300));
  EXPECT_GT(tone, 10 * test::Goertzel(pcm, 600));
  // The renderer got the decoded pictures' size.
  int32_t w = 0, h = 0;
  ASSERT_TRUE(TMediaSites::PumpUntil([&] {
    As<IQ3XCrossVideoRenderer>(R2.Receiver->GetVideoRenderer())->GetInputFrameSize(w, h);
    return w * h > 0;
  }));
  // Audio and video both go: 64 for the audio, the rest to the adjuster.
  EXPECT_GT(R2.RelayImpl->LimitBitrate(5000), 64);
  EXPECT_GE(decoded->Received.load(), 10);
}

TEST_F(ConferenceSites, TheViewSizeOnTheRelayMakesItsAdjusterFollowAnotherLayer) {
  StartSending(false);
  Receive(R2, 2);
  WaitDecoding(R2);
  auto sizes = Make<TSizeNotes>();
  As<IQ3XVP8DecoderMediaFilter>(R2.Receiver->VP8Decoder())
      ->SetOuputSizeChangeListener(Ptr<IQ3XOutputSizeChangeListener>(sizes));
  auto decodedAt = [&](int32_t AWidth, int32_t AHeight) {
    for (const auto& s : sizes->Sizes())
      if (s == std::make_pair(AWidth, AHeight)) return true;
    return false;
  };
  R2.RelayImpl->VideoRendererSizeChanged(cWidth, cHeight);
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return decodedAt(cWidth, cHeight); }, 30000));
  R2.RelayImpl->VideoRendererSizeChanged(320, 180);
  EXPECT_TRUE(TMediaSites::PumpUntil([&] { return decodedAt(320, 180); }, 30000));
  EXPECT_EQ(sizes->Sizes().back(), std::make_pair(320, 180));
}

TEST_F(ConferenceSites, HostileDescriptionsOfSiteOneAreRefusedAndSiteOneGoesOnPlaying) {
  StartSending(false);
  Receive(R2, 2);
  WaitDecoding(R2);
  auto describe = [&](const std::string& AName, bool AAudio) {
    return ConfBag({{"Format", "VidConfSVC"},
                    {"AudioEnabled", AAudio},
                    {"VideoEnabled", !AAudio},
                    {AAudio ? "outputAudio" : "outputVideo", AName}});
  };
  const std::string site3 = std::to_string(int64_t(MakeCommAddress(3, 200)));
  struct TCase {
    const char* What;
    Ptr<IQ3XProperties> Description;
    std::string Warning;
  };
  const std::vector<TCase> cases = {
      {"video of site 3", describe("SvcVp8Coder_" + site3, false), "of site 3, not of site 1"},
      {"audio of site 3", describe("voiceEngineSender_" + site3, true), "of site 3, not of site 1"},
      {"no address", describe("SvcVp8Coder", false), "of site 0, not of site 1"},
      {"not a number", describe("SvcVp8Coder_12ab", false), "no address in the name"},
      {"past 64 bits", describe("SvcVp8Coder_99999999999999999999", false), "no address in the name"},
      {"enabled without a name", ConfBag({{"Format", "VidConfSVC"}, {"AudioEnabled", true}}),
       "missing or bad value"},
      {"another format", ConfBag({{"Format", "VidConfVP8"}}), "input must be VidConfSVC"},
  };
  auto warned = [](TLogCapture& ALog, const std::string& AText) {
    int n = 0;
    for (const test::TLoggedLine& l : ALog->Lines())
      n += l.Level == TQ3XLogLevel::lvWarning && l.Text.find(AText) != std::string::npos;
    return n;
  };
  // A relay that refuses a description is cut off the sender's output by
  // its input (a stream client drops the server whose description it
  // refused): each case gets a relay of its own, connected while site 1's
  // last description is its true one. The receiver that plays site 1 does
  // not need its relay's input once built, and plays on.
  const Ptr<IQ3XProperties> truth = SenderOut->Last();
  std::vector<IQ3XMediaFilterPtr> relays;
  auto freshRelay = [&] {
    SendFromSite1(truth);
    IQ3XMediaFilterPtr relay =
        R2.Site->Engine->CreateFilter("MfVideoConfRelay", ConfBag({{"SiteID", S1->Site()}}));
    auto out = Make<TWatchSink>();
    R2.Site->Engine->Connect(relay, 0, AsFilter(Ptr<IQ3XMediaStreamsReceiver>(out)), 0);
    R2.Site->ConnectByName(SendName, relay, 0);
    EXPECT_TRUE(TMediaSites::PumpUntil([&] { return out->Flag("VideoEnabled"); }, 30000));
    relays.push_back(relay);
    return out;
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const Ptr<TWatchSink> out = freshRelay();
    const int passed = out->Changes.load();
    TLogCapture log;
    SendFromSite1(c.Description);
    EXPECT_TRUE(TMediaSites::PumpUntil([&] { return warned(log, c.Warning) > 0; }));
    // Nothing was passed on.
    EXPECT_EQ(out->Changes.load(), passed);
    EXPECT_EQ(out->Text("SiteID"), "1");
  }
  // 10000 in a burst: each warned of at most once, none passed on.
  const Ptr<TWatchSink> out = freshRelay();
  const int passed = out->Changes.load();
  {
    TLogCapture log;
    for (int i = 0; i < 10000; ++i) SendFromSite1(describe("SvcVp8Coder_" + site3, i % 2 == 0));
    EXPECT_TRUE(TMediaSites::PumpUntil([&] { return warned(log, "not of site 1") > 0; }));
    TMediaSites::PumpUntil([] { return false; }, 2000);
    EXPECT_LE(warned(log, "not of site 1"), 10000);
  }
  EXPECT_EQ(out->Changes.load(), passed);
  EXPECT_EQ(out->Text("SiteID"), "1");
  // Site 2 still plays site 1, as its relay last described it (the true
  // descriptions sent again between the cases rebuild its graph).
  EXPECT_EQ(R2.RelayOut->Text("SiteID"), "1");
  EXPECT_EQ(R2.RelayOut->Text("outputAudio"), "");
  WaitDecoding(R2);
  EXPECT_TRUE(R2.Receiver->IsPlayingVideo());
}

TEST_F(ConferenceSites, AReceivingSiteThatLeavesIsForgottenAndANewOnePlays) {
  StartSending(false);
  Receive(R2, 2);
  WaitDecoding(R2);
  R2.Receiver->Stop();
  R2 = TReceivingSite();
  Sites.Leave(Sites[1]);
  // Site 1 sends on, and a new site plays it.
  TReceivingSite r3;
  Receive(r3, 3);
  WaitDecoding(r3);
  EXPECT_EQ(r3.RelayOut->Text("SiteID"), "1");
  r3.Receiver->Stop();
}

}  // namespace q3x::video_conference_test
