// The camera filter "MfVideoCapture" and the camera list over the camera
// library's synthetic cameras (a camera list file named by
// VEXLO_CAMERA_LIST): the list, capability choice, the pictures and their
// times, the camera quirks, the fall-back ladder, the debug switch and the
// start/stop cycles.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "Common/Media/Device/Q3XDeviceEnumerator.h"
#include "Common/Media/Device/impl/Q3XVideoDeviceEnumeratorImpl.h"
#include "Common/Media/MediaGraphEngine/Impl/Q3XMediaGraphEngineFactoryImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoCapture/Impl/Q3XVideoCaptureMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/Q3XMediaFilterTestKit.h"
#include "Common/Media/Q3XConferenceException.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Packages/MediaGraph/Q3XStreamClientLists.h"
#include "Packages/MediaGraph/QztVideoCapture/QztSyntheticPattern.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestEnv.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XWaitUntil.h"

namespace q3x {
namespace video_capture_filter_test {

using test::Bag;
using test::TLogCapture;
using test::TRecordingSink;

// Passes every call to a camera of the library and notes the starts and
// the log levels.
class TNotingCamera : public TInterfacedObject, public IQztVideoCapture {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQztVideoCapture)
  struct TStart {
    int32_t Width, Height, Rate;
    // Whole start lists are compared with EXPECT_EQ, so the order and the count of the starts
    // matter as well as their values.
    bool operator==(const TStart&) const = default;
  };
  int32_t StartCapture(const char* id, int32_t w, int32_t h, int32_t r, TQztVideoCaptureCallback cb,
                       void* data) override {
    {
      // The start is noted before it is passed on, so a start the library refuses is counted too.
      // The lock ends with its block and is not held during the library call.
      std::lock_guard g(FLock);
      Starts.push_back({w, h, r});
    }
    return FInner->StartCapture(id, w, h, r, cb, data);
  }
  void StopCapture() override { FInner->StopCapture(); }
  int32_t GetDeviceName(int32_t i, char* n, int32_t nl, char* id, int32_t il, char* p, int32_t pl) override {
    return FInner->GetDeviceName(i, n, nl, id, il, p, pl);
  }
  int32_t NumberOfDevices() override { return FInner->NumberOfDevices(); }
  int32_t GetBestMatchedCapability(const char* id, int32_t w, int32_t h, int32_t r, int32_t& ow, int32_t& oh,
                                   int32_t& orate, uint8_t& il) override {
    return FInner->GetBestMatchedCapability(id, w, h, r, ow, oh, orate, il);
  }
  int32_t DisplayCaptureSettingsDialogBox(const char* id, const char* t, void* p, int32_t x,
                                          int32_t y) override {
    return FInner->DisplayCaptureSettingsDialogBox(id, t, p, x, y);
  }
  void SetLogLevel(uint8_t level) override {
    // Written without the lock, unlike Starts. The debug switch test reads it on the thread that
    // made the filter, with no capture started.
    LogLevels.push_back(level);
    FInner->SetLogLevel(level);
  }
  std::vector<TStart> Taken() {
    // Returns a copy made under the lock, so the caller can compare it without holding anything.
    std::lock_guard g(FLock);
    return Starts;
  }
  std::vector<uint8_t> LogLevels;

 private:
  Ptr<IQztVideoCapture> FInner = CreateQztVideoCapture();
  std::mutex FLock;
  std::vector<TStart> Starts;
};

// A stopwatch the test sets.
class TFixedClock : public TInterfacedObject, public IQ3XChronometer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XChronometer)
  void Start() override {}
  uint32_t GetElapsedTime() override { return Elapsed.load(); }
  uint32_t Stop() override { return Elapsed.load(); }
  bool IsStopped() override { return Stopped.load(); }
  std::atomic<bool> Stopped{true};
  // Sample times come out as this value times 10000: an Elapsed of 1000 gives a sample time of
  // 10000000. Both fields are atomic, so a test may set them while another thread reads the clock.
  std::atomic<uint32_t> Elapsed{0};
};

using test::WaitUntil;

// Expected both when every size is refused at Start and when an unknown id is selected.
const std::string cUnavailable =
    "Please make sure the camera is plugged in and not already in use by another software.";

struct CameraFilter : ::testing::Test {
  // Declared before Env and so destroyed after it: the variable is restored before the directory
  // that holds the list goes away.
  test::TTempDir Dir;
  std::unique_ptr<test::TEnvGuard> Env;
  Ptr<TRecordingSink> Sink = Make<TRecordingSink>();

  void Cameras(const std::string& AList) {
    // The library reads the file again at every call.
    const std::string path = Dir.Write("cameras.txt", AList);
    // The variable is set once, with the path of the first call. Later calls must write the same
    // file name to be seen; that is how a test changes the cameras under an enumerator that
    // already exists.
    if (!Env) Env = std::make_unique<test::TEnvGuard>("VEXLO_CAMERA_LIST", path.c_str());
  }
  // Through the catalogue's factory, as an engine makes it.
  IQ3XMediaFilterPtr FromCatalogue(int32_t AWidth, int32_t AHeight) {
    TQ3XFilterCatalogueParts parts{MakeAs<IQ3XStreamServerFactory, TQ3XLocalStreamServerFactory>(), nullptr,
                                   Ptr<IQ3XApplicationContext>(Make<TQ3XApplicationContext>())};
    for (const TQ3XFilterCatalogueRow& row : FilterCatalogue())
      if (std::string(row.Name) == "MfVideoCapture") {
        IQ3XMediaFilterPtr f =
            row.MakeFactory(parts)->CreateFilter(Bag({{"Width", AWidth}, {"Height", AHeight}}));
        test::ConnectToSink(f, *Sink);
        return f;
      }
    // Reached when no row carries the name; the caller then gets null instead of a filter.
    return nullptr;
  }
  // Over a camera that notes its calls.
  Ptr<TQ3XVideoCaptureMediaFilter> Noted(const Ptr<TNotingCamera>& ACamera) {
    // The 320x240 given here is not what the tests expect to receive: the size picked by Select,
    // or by the fall-back at Start, is the one announced to the sink.
    auto f = Make<TQ3XVideoCaptureMediaFilter>(
        320, 240, Ptr<IQztVideoCapture>(ACamera),
        Ptr<IQ3XMediaSampleQueueFactory>(Make<TQ3XMediaSampleQueueFactory>()), CreateVideoDeviceEnumerator());
    f->SetOutput(0, Sink->GetInput(0));
    return f;
  }
  static void Select(const Ptr<IQ3XVideoCaptureMediaFilter>& AFilter, const std::string& AId, int32_t AW,
                     int32_t AH, int32_t ARate, int32_t& AOutW, int32_t& AOutH, int32_t& AOutRate) {
    // The interlaced answer is dropped, as no test looks at it. The other outputs carry the chosen
    // capability back to the test.
    bool interlaced = false;
    AFilter->SelectSettings(AId, AW, AH, ARate, AOutW, AOutH, AOutRate, interlaced);
  }
  std::vector<std::string> Warnings(TLogCapture& ALog) {
    std::vector<std::string> r;
    // Only the warning level is kept. Several tests compare the whole result, so one extra warning
    // from the filter or the enumerator makes them fail.
    for (const auto& l : ALog->Lines())
      if (l.Level == lvWarning) r.push_back(l.Text);
    return r;
  }
};

TEST_F(CameraFilter, TheCameraListLeavesOutEmptyNamesAndRepeatedIdsAndNamesCountCase) {
  // Four entries leave two names. The entry without a name goes without a warning, and the second
  // usb-unite is dropped with one, so the first name given to an id wins.
  Cameras(
      "camera usb-unite Unite 100\ncap 1280x720@30\n"
      "camera usb-wide Meeting pANAcAST 50\ncap 1280x720@30\n"
      "camera usb-blank\ncap 640x480@30\n"
      "camera usb-unite Another Name\n");
  TLogCapture log;
  auto list = CreateVideoDeviceEnumerator();
  const auto names = list->GetVideoInputDeviceNames();
  EXPECT_EQ(names->GetCount(), 2);
  EXPECT_EQ(names->GetItem("usb-unite"), "Unite 100");
  EXPECT_EQ(names->GetItem("usb-wide"), "Meeting pANAcAST 50");
  EXPECT_EQ(Warnings(log),
            std::vector<std::string>{"TQ3XVideoDeviceEnumerator: duplicate id=usb-unite name=Another "
                                     "Name; Skipping"});
  EXPECT_TRUE(list->HasInputDeviceID());

  auto f = Query<IQ3XVideoCaptureMediaFilter>(FromCatalogue(320, 240));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->GetVideoDeviceUniqueIdFromFriendlyName("Unite 100"), "usb-unite");
  // The lookup by name is exact in case, and a name that is not found gives an empty id instead of
  // an exception.
  EXPECT_EQ(f->GetVideoDeviceUniqueIdFromFriendlyName("unite 100"), "");

  // The count of -1 stands for a failing library. The same enumerator object must now give an
  // empty list and not the two names it returned before, so a result may not be kept from one call
  // to the next.
  Cameras("count -1\ncamera usb-unite Unite 100\n");
  TLogCapture failed;
  EXPECT_EQ(list->GetVideoInputDeviceNames()->GetCount(), 0);
  EXPECT_FALSE(list->HasInputDeviceID());
  // Among the lines logged meanwhile: a worker of an earlier suite (a timer's
  // last release) may log too.
  const auto lines = failed->Lines();
  const auto line = std::find_if(lines.begin(), lines.end(), [](const auto& ALine) {
    return ALine.Text == "TQ3XVideoDeviceEnumerator: NumberOfDevices failed -1";
  });
  // Must stop the test here, because the next line reads through the iterator.
  ASSERT_NE(line, lines.end());
  EXPECT_EQ(line->Level, lvError);
}

TEST_F(CameraFilter, StartDeliversPatternPicturesOfTheCapabilitySizeWithRisingTimes) {
  Cameras("camera usb-cam Studio Camera\ncap 320x180@30\ncap 640x360@30\n");
  IQ3XMediaFilterPtr filter = FromCatalogue(1280, 720);
  auto f = Query<IQ3XVideoCaptureMediaFilter>(filter);
  int32_t w = 0, h = 0, rate = 0;
  // The filter was made for 1280x720, yet the pictures have to follow this selection.
  Select(f, "usb-cam", 640, 360, 30, w, h, rate);
  EXPECT_EQ(std::vector<int32_t>({w, h, rate}), std::vector<int32_t>({640, 360, 30}));
  f->Start();
  // Three pictures give at least two pairs for the checks that times and counters rise.
  ASSERT_TRUE(WaitUntil([&] { return Sink->Samples().size() >= 3; }));
  f->Stop();
  const auto d = Sink->Descriptions().back();
  EXPECT_EQ(d->GetParam(RawByteString("Format")).ToInteger(), 7);
  EXPECT_EQ(d->GetParam(RawByteString("Width")).ToInteger(), 640);
  EXPECT_EQ(d->GetParam(RawByteString("Height")).ToInteger(), 360);
  // A picture is one full plane followed by two planes of half the width and half the height:
  // 230400 + 2 * 57600 = 345600 bytes.
  const size_t ySize = 640 * 360, cSize = 320 * 180;
  std::vector<uint8_t> want(ySize + 2 * cSize);
  // Below zero, so that a first picture at time 0 still counts as rising.
  int64_t last = -1;
  uint32_t lastCounter = 0;
  const auto samples = Sink->Samples();
  for (size_t i = 0; i < samples.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& s = samples[i];
    ASSERT_EQ(size_t(s->Length()), want.size());
    EXPECT_EQ(s->Flags(), msfSyncPoint);
    EXPECT_GT(s->SampleTime(), last);
    // The length of one frame at rate 30: 1000 / 30 cut to 33, times 10000.
    EXPECT_EQ(s->EndTime() - s->SampleTime(), 330000);
    last = s->SampleTime();
    // The counter is read back out of the picture itself and then used to draw the expected
    // picture again, so the test need not know which picture came first.
    const uint32_t counter = qzt_camera::SyntheticCounter(s->Buffer());
    if (i > 0) {
      // Strictly greater allows skipped pictures but no repeated or reordered ones.
      EXPECT_GT(counter, lastCounter);
    }
    lastCounter = counter;
    qzt_camera::FillSyntheticPicture(counter, 640, 360, want.data(), want.data() + ySize,
                                     want.data() + ySize + cSize);
    EXPECT_EQ(std::memcmp(s->Buffer(), want.data(), want.size()), 0);
  }
}

TEST_F(CameraFilter, DefaultFormatCamerasLetTheLibraryChooseUnlessFullHd) {
  // Want is what must reach the library's StartCapture. Three zeros leave the format to the
  // library; the lower-case "unite 100" shows that the name has to match in case to get them.
  struct TCase {
    const char* Name;
    const char* Cap;
    TNotingCamera::TStart Want;
  } cases[] = {
      {"Unite 100", "1280x720@30", {0, 0, 0}},       {"Unite 100", "1920x1080@30", {1920, 1080, 30}},
      {"unite 100", "1280x720@30", {1280, 720, 30}}, {"MINRRAY", "1280x720@30", {0, 0, 0}},
      {"Cyt-FX3", "640x360@25", {0, 0, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + " " + c.Cap);
    Cameras(std::string("camera usb-q ") + c.Name + "\ncap " + c.Cap + "\n");
    // A new camera for each case, as the starts would otherwise add up over the loop.
    auto camera = Make<TNotingCamera>();
    auto f = Noted(camera);
    int32_t w, h, rate;
    // The request is the same in each case, but the start follows the capability found. With only
    // 1920x1080@30 listed, asking for 1280x720 starts at 1920x1080.
    Select(f, "usb-q", 1280, 720, 30, w, h, rate);
    f->Start();
    f->Stop();
    // Exactly one start also shows that the zeros were accepted and no fall-back was tried.
    ASSERT_EQ(camera->Taken().size(), 1u);
    EXPECT_EQ(camera->Taken()[0], c.Want);
  }
}

TEST_F(CameraFilter, TheWideCameraStartsAt960x540AndAnnouncesTheSizeItGets) {
  Cameras("camera usb-wide Meeting pANAcAST 50\ncap 1280x720@30\n");
  auto camera = Make<TNotingCamera>();
  auto f = Noted(camera);
  int32_t w, h, rate;
  Select(f, "usb-wide", 1280, 720, 30, w, h, rate);
  // Opened after Select, so the warnings counted below come from the start and the capture alone.
  TLogCapture log;
  f->Start();
  ASSERT_TRUE(WaitUntil([&] { return !Sink->Samples().empty(); }));
  f->Stop();
  // The list offers only 1280x720, so 960x540 comes from the filter's rule for this camera name
  // and not from the capability match.
  EXPECT_EQ(camera->Taken(), std::vector<TNotingCamera::TStart>({{960, 540, 30}}));
  const auto warnings = Warnings(log);
  // Only the first two warnings are fixed; more may follow them.
  ASSERT_GE(warnings.size(), 2u);
  EXPECT_EQ(warnings[0], "Detected Jabra Panacast webcam, forcing 960x540");
  EXPECT_EQ(warnings[1],
            "TQ3XVideoCaptureMediaFilter Camera selected a different resolution: requested=1280x720 "
            "actual=960x540");
  EXPECT_EQ(Sink->Descriptions().back()->GetParam(RawByteString("Width")).ToInteger(), 960);
  EXPECT_EQ(Sink->Descriptions().back()->GetParam(RawByteString("Height")).ToInteger(), 540);
  // The buffer has the real size too, 960 * 540 * 3 / 2 = 777600 bytes, and not that of the
  // 1280x720 requested.
  EXPECT_EQ(Sink->Samples()[0]->Length(), 960 * 540 * 3 / 2);
}

TEST_F(CameraFilter, ARefusedStartClimbsTheLadderAndThenRaises) {
  const std::string caps =
      "cap 160x120@30\ncap 320x180@30\ncap 640x360@30\ncap 800x600@30\ncap 1280x720@30\ncap 1920x1080@30\n"
      "cap 4096x2160@30\n";
  using S = TNotingCamera::TStart;
  // From 640x360 the expected order moves outwards, one size down and one up in turn: 320x180,
  // 1280x720, 160x120, 1920x1080, and then 4096x2160 as nothing smaller is left. 800x600 is listed
  // by the camera but is not a step of the ladder, so it is tried only when selected, and the
  // ladder is then climbed from the bottom. No size is tried twice.
  struct TCase {
    int32_t W, H;
    const char* Refuse;
    std::vector<S> Want;
    bool Raises;
  } cases[] = {
      {640,
       360,
       "refuse all",
       {{640, 360, 30}, {320, 180, 30}, {1280, 720, 30}, {160, 120, 30}, {1920, 1080, 30}, {4096, 2160, 30}},
       true},
      {800,
       600,
       "refuse all",
       {{800, 600, 30},
        {160, 120, 30},
        {320, 180, 30},
        {640, 360, 30},
        {1280, 720, 30},
        {1920, 1080, 30},
        {4096, 2160, 30}},
       true},
      {640, 360, "refuse 640x360\nrefuse 320x180", {{640, 360, 30}, {320, 180, 30}, {1280, 720, 30}}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.W) + " " + c.Refuse);
    Cameras("camera usb-r Room Camera\n" + caps + c.Refuse + "\n");
    auto camera = Make<TNotingCamera>();
    auto f = Noted(camera);
    int32_t w, h, rate;
    Select(f, "usb-r", c.W, c.H, 30, w, h, rate);
    TLogCapture log;
    if (c.Raises) {
      try {
        f->Start();
        // Without this line a Start that returns normally would pass the case.
        ADD_FAILURE() << "no exception";
      } catch (const EQ3XConferenceException& e) {
        EXPECT_EQ(std::string(e.what()), cUnavailable);
      }
      // Each refused size may log, so only the last warning is compared.
      EXPECT_EQ(Warnings(log).back(), "StartCapture failed result=-2");
    } else {
      f->Start();
      // Read straight after Start with no wait: the size that was finally accepted has to be
      // announced before Start returns.
      EXPECT_EQ(Sink->Descriptions().back()->GetParam(RawByteString("Width")).ToInteger(), 1280);
    }
    // Also runs after a Start that raised, so Stop has to cope with a capture that never began.
    f->Stop();
    EXPECT_EQ(camera->Taken(), c.Want);
  }
}

TEST_F(CameraFilter, RateZeroIsThirtyAndTimesThatDoNotRiseAdvanceByAQuarterFrame) {
  Cameras("camera usb-z Zero Rate\ncap 320x180@0\n");
  auto f = Noted(Make<TNotingCamera>());
  TLogCapture log;
  int32_t w, h, rate;
  Select(f, "usb-z", 320, 180, 0, w, h, rate);
  // The replaced rate is reported back to the caller, and it also sets the frame length of 330000
  // checked below.
  EXPECT_EQ(rate, 30);
  EXPECT_EQ(Warnings(log),
            std::vector<std::string>{"TQ3XVideoCaptureMediaFilter Frame rate 0 <= 0 deviceId=usb-z"});
  // A stopped clock: a quarter frame after the last time, from 0 at Start.
  f->SetAudioClock(Ptr<IQ3XChronometer>(Make<TFixedClock>()));
  f->Start();
  ASSERT_TRUE(WaitUntil([&] { return Sink->Samples().size() >= 3; }));
  f->Stop();
  const auto stopped = Sink->Samples();
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // 330000 / 4 = 82500, so the times are 82500, 165000 and 247500. The end time still lies a
    // full frame after each start, so neighbouring pictures overlap.
    EXPECT_EQ(stopped[i]->SampleTime(), int64_t(i + 1) * 82500) << "a quarter of 330000 each";
    EXPECT_EQ(stopped[i]->EndTime() - stopped[i]->SampleTime(), 330000);
  }
}

TEST_F(CameraFilter, AStandingClockGivesItsTimeThenQuarterFrames) {
  Cameras("camera usb-c Clocked\ncap 320x180@30\n");
  auto f = Noted(Make<TNotingCamera>());
  int32_t w, h, rate;
  Select(f, "usb-c", 320, 180, 30, w, h, rate);
  auto clock = Make<TFixedClock>();
  clock->Elapsed = 1000;
  // This flag is the difference from the test above: a running clock is read, even though its
  // value stays at 1000.
  clock->Stopped = false;
  f->SetAudioClock(Ptr<IQ3XChronometer>(clock));
  f->Start();
  ASSERT_TRUE(WaitUntil([&] { return Sink->Samples().size() >= 3; }));
  f->Stop();
  const auto s = Sink->Samples();
  EXPECT_EQ(s[0]->SampleTime(), 10000000);
  // The clock gives 10000000 again, which is not later than the last time, so a quarter frame is
  // added to the last time instead.
  EXPECT_EQ(s[1]->SampleTime(), 10000000 + 82500);
  EXPECT_EQ(s[2]->SampleTime(), 10000000 + 2 * 82500);
}

TEST_F(CameraFilter, TheDebugSwitchSetsLevelZeroOnlyWhenItSaysOn) {
  Cameras("camera usb-d Debug\ncap 320x180@30\n");
  // The value must be the whole word in any mix of case: "onn" shows that a matching beginning is
  // not enough. The null pointer is the case of an unset variable.
  struct TCase {
    const char* Value;
    bool Sets;
  } cases[] = {{"on", true}, {"On", true},   {"ON", true},    {"off", false},
               {"", false},  {"onn", false}, {nullptr, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Value ? c.Value : "(unset)");
    // Has to be in place before the filter is made: nothing is started here, so the level can only
    // be set during construction.
    test::TEnvGuard env("VEXLO_VIDEO_CAPTURE_DEBUG", c.Value);
    auto camera = Make<TNotingCamera>();
    auto f = Noted(camera);
    EXPECT_EQ(camera->LogLevels, c.Sets ? std::vector<uint8_t>{0} : std::vector<uint8_t>{});
  }
}

TEST_F(CameraFilter, AnUnknownCameraAndAStartWithoutOneRaiseTheirTexts) {
  Cameras("camera usb-a A\ncap 320x180@30\n");
  IQ3XMediaFilterPtr filter = FromCatalogue(320, 240);
  auto f = Query<IQ3XVideoCaptureMediaFilter>(filter);
  try {
    f->Start();
    ADD_FAILURE() << "no exception";
  } catch (const EQ3XConferenceException& e) {
    EXPECT_EQ(std::string(e.what()), "There is no selected camera");
  }
  TLogCapture log;
  // Given values before the call because the selection is expected to raise and may leave them
  // untouched.
  int32_t w = -1, h = -1, rate = -1;
  try {
    Select(f, "usb-none", 320, 180, 30, w, h, rate);
    ADD_FAILURE() << "no exception";
  } catch (const EQ3XConferenceException& e) {
    EXPECT_EQ(std::string(e.what()), cUnavailable);
  }
  EXPECT_EQ(Warnings(log), std::vector<std::string>{"GetBestCap failed result=-1"});
  // A failed selection must not leave the unknown id behind as the selected camera.
  EXPECT_THROW(f->Start(), EQ3XConferenceException) << "nothing was selected";
  // The factory needs both sizes.
  TQ3XFilterCatalogueParts parts{MakeAs<IQ3XStreamServerFactory, TQ3XLocalStreamServerFactory>(), nullptr,
                                 Ptr<IQ3XApplicationContext>(Make<TQ3XApplicationContext>())};
  auto factory =
      MakeAs<IQ3XMediaFilterFactory, TQ3XVideoCaptureMediaFilterFactory>(parts.LocalStreamServerFactory);
  // Only the width is given, and the missing height has to raise instead of being replaced by a
  // default.
  EXPECT_ANY_THROW(factory->CreateFilter(Bag({{"Width", 320}})));
}

// The camera's frame thread against Start and Stop.
struct CameraCaptureConcurrency : CameraFilter {};

// Counts pictures that arrive while the test says the capture is stopped.
class TStopWatchingSink : public TQ3XWeakInterfacedObject, public IQ3XMediaStreamsReceiver {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XMediaStreamsReceiver)
  TStopWatchingSink() : FInput(Make<TQ3XStreamClient>(0, this)) {}
  // The input was given a plain pointer to this sink in the constructor, so it is disconnected
  // before the sink is gone.
  ~TStopWatchingSink() override { As<IQ3XConnectableStreamClient>(FInput)->Disconnect(); }
  bool ChangeMedia(int32_t, const Ptr<IQ3XProperties>&, const Ptr<IQ3XMediaSampleQueue>&) override {
    return true;
  }
  void Receive(int32_t, const Ptr<IQ3XMediaSample>&) override {
    ++Received;
    // Stopped is read at arrival, so a picture delivered after the test has set it counts as late.
    if (Stopped) ++Late;
  }
  Ptr<IQ3XStreamClient> GetInput(int32_t) override { return FInput; }
  // Starts as true, so a picture that came before the first Start would count as late as well.
  std::atomic<bool> Stopped{true};
  std::atomic<int> Received{0};
  std::atomic<int> Late{0};

 private:
  Ptr<IQ3XStreamClient> FInput;
};

TEST_F(CameraCaptureConcurrency, NoPictureArrivesAfterStopReturnsOverAThousandCycles) {
  // At rate 1000 a picture is due about every millisecond, which makes one likely to be on its way
  // when Stop is called.
  Cameras("camera usb-fast Fast\ncap 64x36@1000\n");
  auto sink = Make<TStopWatchingSink>();
  auto f = Make<TQ3XVideoCaptureMediaFilter>(
      64, 36, CreateQztVideoCapture(), Ptr<IQ3XMediaSampleQueueFactory>(Make<TQ3XMediaSampleQueueFactory>()),
      CreateVideoDeviceEnumerator());
  f->SetOutput(0, sink->GetInput(0));
  int32_t w, h, rate;
  Select(Ptr<IQ3XVideoCaptureMediaFilter>(f), "usb-fast", 64, 36, 1000, w, h, rate);
  for (int i = 0; i < 1000; ++i) {
    // Cleared before Start and set only after Stop has returned. In any other order, pictures that
    // are allowed to arrive would be counted as late.
    sink->Stopped = false;
    f->Start();
    // Most cycles stop at once, to hit the moment of starting. Every hundredth waits until the
    // total exceeds i / 100: above 0 at cycle 0, above 9 at cycle 900. The total runs over all
    // cycles, so the wait may end at once.
    if (i % 100 == 0) {
      ASSERT_TRUE(WaitUntil([&] { return sink->Received.load() > i / 100; }));
    }
    f->Stop();
    sink->Stopped = true;
  }
  // Follows from the wait at cycle 900, and shows that the zero below was not reached simply
  // because no pictures came.
  EXPECT_GE(sink->Received.load(), 10);
  EXPECT_EQ(sink->Late.load(), 0);
}

}  // namespace video_capture_filter_test
}  // namespace q3x
