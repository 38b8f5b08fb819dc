/*
 * Exercises background blurring and replacement from three sides: the binding to a segmentation
 * library loaded at run time, the engine that composes the frames, and the media filter working in
 * a local graph. The fixture points one shared engine at a library of its choice, and AddChain
 * then joins a source, a blur filter and a recording sink. A test announces a frame size, sends
 * samples and compares the bytes that arrive with those sent. The filters of a test share that
 * engine, so its size, levels, error count and on/off state carry over from one to the other. The
 * engine must be set before the first filter is made and taken away after the last one is gone.
 */
#include <dlfcn.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "Common/Media/MediaGraphEngine/MediaFilters/ImageBlurring/Q3XImageBlurringMediaFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/ImageBlurring/Q3XMediapipe.h"
#include "Common/Q3XApplicationContext.h"
#include "MediaGraph/Q3XMediaTestFilters.h"
#include "Packages/MediaGraph/Q3XMediaGraphEngine.h"
#include "Packages/MediaGraph/Q3XPublishedMediaFilterList.h"
#include "Packages/MediaGraph/Q3XStreamClientLists.h"
#include "Packages/MediaGraph/VexloSelfieSegmentation.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x {
namespace image_blurring_test {

using enum TQ3XColorFormat;
using test::TLogCapture;
using test::TTempDir;
using test::TTestSinkFilter;
using test::TTestSourceFilter;

// The mode is part of the file name. The modes used here are "ellipse", which yields an elliptical
// person, "nosend", which lacks a symbol, and "failing", whose frames end in an error.
std::string FakeLibrary(const char* AMode) {
  return GetProgramDir() + "/libvexlo_fake_segmentation_" + AMode + ".so";
}

// Counts the texts that contain the part, not its occurrences: a text that has it twice counts
// once. The search is case-sensitive.
int CountContaining(const std::vector<std::string>& ATexts, const std::string& APart) {
  return int(std::count_if(ATexts.begin(), ATexts.end(),
                           [&](const std::string& t) { return t.find(APart) != std::string::npos; }));
}

// An I420 frame: luma noise (the texture the blur must smooth), flat
// chroma.
std::vector<uint8_t> NoiseFrame(int32_t W, int32_t H, uint32_t ASeed = 7) {
  std::vector<uint8_t> f(I420ImageSize(uint32_t(W), uint32_t(H)), 128);
  std::mt19937 random(ASeed);
  // The luma lies between 40 and 215, and a given seed gives the same frame each time. Tests rely
  // on this when they compare the output with a frame made once.
  for (int32_t i = 0; i < W * H; ++i) f[size_t(i)] = uint8_t(40 + random() % 176);
  return f;
}

bool InEllipse(int32_t x, int32_t y, int32_t W, int32_t H, double AScale) {
  // The half-axes are a quarter of the width and 0.4 of the height, times the scale: 320 and 288
  // pixels for 1280 x 720 at scale 1. Adding 0.5 measures from the pixel's centre. Callers take a
  // scale below 1 to stay inside the person and one above 1 to stay clear of its edge.
  const double dx = (x + 0.5 - W / 2.0) / (W / 4.0 * AScale), dy = (y + 0.5 - H / 2.0) / (H * 0.4 * AScale);
  return dx * dx + dy * dy <= 1.0;
}

// Variance of the luma Laplacian over the pixels well outside the ellipse.
double BackgroundLaplacianVariance(const std::vector<uint8_t>& F, int32_t W, int32_t H) {
  double sum = 0, squares = 0;
  int64_t n = 0;
  // The outermost rows and columns are left out because the Laplacian reads all four neighbours.
  for (int32_t y = 1; y < H - 1; ++y)
    for (int32_t x = 1; x < W - 1; ++x) {
      // A scale of 1.3 also leaves out a rim around the person, where the mask's soft edge mixes
      // sharp and blurred pixels.
      if (InEllipse(x, y, W, H, 1.3)) continue;
      // Four times the pixel less its neighbours is 0 on a flat area and large on noise, so
      // blurring makes the variance fall.
      const double l = 4.0 * F[size_t(y * W + x)] - F[size_t(y * W + x - 1)] - F[size_t(y * W + x + 1)] -
                       F[size_t((y - 1) * W + x)] - F[size_t((y + 1) * W + x)];
      sum += l;
      squares += l * l;
      ++n;
    }
  const double mean = sum / double(n);
  // The variance as the mean of the squares less the square of the mean.
  return squares / double(n) - mean * mean;
}

// ---------------------------------------------------------------------------
// The library binding
// ---------------------------------------------------------------------------

TEST(SelfieSegmentationBinding, NoLibraryBesideTheProgramLogsOnce) {
  TLogCapture log;
  TSelfieSegmentationLibrary library(SelfieSegmentationLibraryPath());
  EXPECT_EQ(library.GetApi(), nullptr);
  auto texts = log->Texts();
  EXPECT_EQ(CountContaining(texts, "GetSelfieSegmentationApi"), 1);
  EXPECT_EQ(CountContaining(texts, "LoadSelfieSegmentationApi -> LibName=" + SelfieSegmentationLibraryPath()),
            1);
  EXPECT_EQ(CountContaining(texts, "LoadSelfieSegmentationApi -> Library \"" +
                                       SelfieSegmentationLibraryPath() + "\" does not exist, exiting"),
            1);
  // The failed load is remembered. The second call logs its own entry line and nothing about a
  // file, so the disk is not tried again.
  log->Reset();
  EXPECT_EQ(library.GetApi(), nullptr);
  EXPECT_EQ(log->Texts(), std::vector<std::string>{"GetSelfieSegmentationApi"});
}

TEST(SelfieSegmentationBinding, ALibraryWithoutAllSymbolsGivesNoBinding) {
  TLogCapture log;
  const std::string path = FakeLibrary("nosend");
  TSelfieSegmentationLibrary library(path);
  EXPECT_EQ(library.GetApi(), nullptr);
  const auto texts = log->Texts();
  EXPECT_EQ(CountContaining(
                texts, "LoadSelfieSegmentationApi: Symbol vexlo_send_frame not found in library " + path),
            1);
  // One missing symbol gives one such message. The closing line writes "symbols" with a small
  // letter and is therefore not counted.
  EXPECT_EQ(CountContaining(texts, "Symbol"), 1);
  EXPECT_EQ(CountContaining(texts, "LoadSelfieSegmentationApi -> Library \"" + path +
                                       "\" does not have all symbols, exiting"),
            1);
}

TEST(SelfieSegmentationBinding, CreateGraphHandsTheTextWithItsZero) {
  const std::string path = FakeLibrary("ellipse");
  TSelfieSegmentationLibrary library(path);
  // Two calls give two objects, each with a graph of its own: below, the first one's CreateGraph
  // leaves the second one's graph number at 0.
  const Ptr<ISelfieSegmentationApi> first = library.GetApi(), second = library.GetApi();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(first->GetGraphID(), 0u);
  EXPECT_EQ(first->CreateGraph(42, "abc"), 0);
  EXPECT_NE(first->GetGraphID(), 0u);
  EXPECT_EQ(second->GetGraphID(), 0u);
  // RTLD_NOLOAD loads nothing and gives a handle only if the library is already in the process.
  // The function found through it therefore reads the state of the very copy that the binding
  // used.
  void* handle = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  ASSERT_NE(handle, nullptr);
  using TLast = uint32_t (*)(char*, uint32_t, uint64_t*);
  auto last = reinterpret_cast<TLast>(::dlsym(handle, "vexlo_fake_last_configuration"));
  ASSERT_NE(last, nullptr);
  // Filled with ones, so that the zero found at the fourth place must have been written by the
  // call.
  char bytes[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  uint64_t instance = 0;
  // Three letters and the closing zero make 4 bytes; the text's length alone would be 3.
  EXPECT_EQ(last(bytes, sizeof bytes, &instance), 4u);
  EXPECT_EQ(std::string(bytes, 4), std::string("abc\0", 4));
  EXPECT_EQ(instance, 42u);
  const TGraphInformations info = first->GetGraphInformations();
  EXPECT_EQ(info.Width16x9, 256u);
  EXPECT_EQ(info.Height1x1, 160u);
  EXPECT_EQ(first->ReleaseGraph(), 0);
  ::dlclose(handle);
}

TEST(SelfieSegmentationBinding, ArgumentZeroDoesNotChooseTheLibrary) {
  TTempDir dir;
  std::error_code ec;
  // The link in /proc names the program that really runs, whatever its first argument says.
  const std::string program = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  std::filesystem::create_symlink(program, dir.File("vexlo_tests"));
  // A loadable library lies beside the link, so following the first argument would find it and
  // give a binding instead of null.
  std::filesystem::copy_file(FakeLibrary("ellipse"), dir.File(VEXLO_SEGMENTATION_LIBRARY));
  const std::string argv0 = dir.File("vexlo_tests");
  const char* argv[] = {argv0.c_str()};
  // From here the path manager has been told that the program is the link in the temporary folder.
  TQ3XPathManager::ClassCreate(1, argv);
  const std::string path = SelfieSegmentationLibraryPath();
  TSelfieSegmentationLibrary library(path);
  const Ptr<ISelfieSegmentationApi> api = library.GetApi();
  const char* real[] = {program.c_str()};
  // The path manager serves the whole process, so the real program is put back before the checks.
  // The path and the binding were fetched above, while the false one was in place.
  TQ3XPathManager::ClassCreate(1, real);
  EXPECT_EQ(path.find(dir.Path().string()), std::string::npos) << path;
  EXPECT_EQ(path, std::filesystem::path(program).parent_path().string() + "/" VEXLO_SEGMENTATION_LIBRARY);
  EXPECT_EQ(api, nullptr);
}

// ---------------------------------------------------------------------------
// The filter in a graph
// ---------------------------------------------------------------------------

struct TDescribedSink : TTestSinkFilter {
  bool ChangeMedia(int32_t AInputID, const Ptr<IQ3XProperties>& D,
                   const Ptr<IQ3XMediaSampleQueue>& Q) override {
    // Notes format, width and height, in this order, before the base class handles the change, and
    // returns the base class's answer.
    Sizes.push_back({D->GetParam(RawByteString("Format")).ToInteger(),
                     D->GetParam(RawByteString("Width")).ToInteger(),
                     D->GetParam(RawByteString("Height")).ToInteger()});
    return TTestSinkFilter::ChangeMedia(AInputID, D, Q);
  }
  std::vector<std::vector<int32_t>> Sizes;
};

Ptr<IQ3XProperties> Description(TQ3XColorFormat AFormat, int32_t AWidth, int32_t AHeight) {
  return TQ3XPropertiesHelper(TQ3XPropertiesFactory().CreateProperties())
      .Put(RawByteString("Format"), int32_t(AFormat))
      .Put(RawByteString("Width"), AWidth)
      .Put(RawByteString("Height"), AHeight)
      .FProperties;
}

// The stream servers hand a new client nothing before a sync point: the
// samples are sync points unless told otherwise.
Ptr<IQ3XMediaSample> Sample(const std::vector<uint8_t>& ABytes, int64_t ATime = 10000,
                            uint8_t AFlags = msfSyncPoint) {
  // Each sample lasts 400000 units of 100 ns, or 40 ms: one that starts at 5000 ends at 405000.
  auto s = TQ3XMediaSampleFactory().CreateMediaSample(int32_t(ABytes.size()), ATime, ATime + 400000, AFlags);
  std::copy(ABytes.begin(), ABytes.end(), s->Buffer());
  return s;
}

std::vector<uint8_t> Bytes(const Ptr<IQ3XMediaSample>& S) { return {S->Buffer(), S->Buffer() + S->Length()}; }

// Blur filters made by name through a local graph, each between a source
// and a sink, over the engine of the library given (nil: the program's
// folder, where none lies).
struct ImageBlurring : ::testing::Test {
  // Members are initialised in the order they are declared and before this body runs, so Library,
  // Bus, Servers and Filters exist when the body uses them.
  explicit ImageBlurring(const std::string& ALibrary = SelfieSegmentationLibraryPath()) : Library(ALibrary) {
    // This must come before the first filter is made, so that the filters find an engine over this
    // library. The engine gets the address of a member, which therefore has to outlive it.
    ResetMediapipeEngine(&Library);
    Filters->RegisterFactory("MfImageBlurring",
                             Make<TQ3XImageBlurringMediaFilterFactoryImpl>(Servers, Ptr<IQ3XBus>(Bus)));
  }
  ~ImageBlurring() override {
    // The filters go first, then the engine. Library is destroyed after this body as a member, so
    // it is still there for both.
    Chains.clear();
    ResetMediapipeEngine(nullptr);
  }

  struct TChain {
    Ptr<TTestSourceFilter> Source;
    IQ3XMediaFilterPtr Filter;
    Ptr<TDescribedSink> Sink;
    Ptr<IQ3XImageBlurringMediaFilter> Blur() const { return As<IQ3XImageBlurringMediaFilter>(Filter); }
    bool Announce(TQ3XColorFormat AFormat, int32_t AWidth, int32_t AHeight) const {
      // This calls the filter itself and not the source's output, so the filter's own answer,
      // accepted or refused, comes back to the test.
      return As<IQ3XMediaStreamsReceiver>(Filter)->ChangeMedia(0, Description(AFormat, AWidth, AHeight),
                                                               Make<TQ3XMediaSampleQueue>(nullptr));
    }
    // Samples take the real way through the source's output, which AddChain connected to the
    // filter.
    void Send(const Ptr<IQ3XMediaSample>& ASample) const { Source->GetOuput(0)->Receive(ASample); }
  };
  TChain& AddChain() {
    TChain c{Make<TTestSourceFilter>(Servers, 1),
             Engine->CreateFilter("MfImageBlurring", Description(I420, 640, 480)), Make<TDescribedSink>()};
    Engine->Connect(IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsSource>(c.Source)), 0, c.Filter, 0);
    Engine->Connect(c.Filter, 0, IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsReceiver>(c.Sink)), 0);
    Chains.push_back(c);
    return Chains.back();
  }
  std::shared_ptr<TMediapipe> Mediapipe() const { return MediapipeEngine(); }

  // Declared first, the capture is running while the other members are made and is the last of
  // them to go.
  TLogCapture Log;
  TSelfieSegmentationLibrary Library;
  Ptr<TQ3XBusSimpleImpl> Bus = Make<TQ3XBusSimpleImpl>();
  Ptr<IQ3XStreamServerFactory> Servers = Make<TQ3XLocalStreamServerFactory>();
  Ptr<TQ3XGenericMediaFilterFactory> Filters = Make<TQ3XGenericMediaFilterFactory>(Servers, nullptr);
  Ptr<IQ3XPublishedMediaFilterList> Local = Make<TQ3XPublishedMediaFilterListLocal>();
  Ptr<IQ3XMediaGraphEngine> Engine =
      Make<TQ3XMediaGraphEngine>(Ptr<IQ3XGenericMediaFilterFactory>(Filters),
                                 Ptr<IQ3XMediaFilterConnector>(Make<TQ3XMediaFilterConnector>(Local)), Local,
                                 Make<TQ3XPublishedMediaFilterListDummy>());
  std::deque<TChain> Chains;  // chains handed out stay where they are
};

struct ImageBlurringFake : ImageBlurring {
  ImageBlurringFake() : ImageBlurring(FakeLibrary("ellipse")) {}
};

// The segmentation library built with the program, on real frames.
struct ImageBlurringShipped : ImageBlurring {
  // This library is looked for one folder above the program's own, so the tests of a missing
  // library beside the program still hold.
  ImageBlurringShipped()
      : ImageBlurring(
            (std::filesystem::path(GetProgramDir()).parent_path() / VEXLO_SEGMENTATION_LIBRARY).string()) {}
};

TEST_F(ImageBlurring, WithoutTheLibraryFramesPassByteIdentical) {
  TChain& c = AddChain();
  ASSERT_TRUE(c.Announce(I420, 640, 480));
  const auto frame = NoiseFrame(640, 480);
  c.Send(Sample(frame));
  // The first sample, a sync point, opened the stream. This one has no flag and another time, to
  // show what the filter copies and what it sets itself.
  c.Send(Sample(frame, 5000, 0));
  ASSERT_EQ(c.Sink->Samples.size(), 2u);
  const Ptr<IQ3XMediaSample>& out = c.Sink->Samples[1];
  EXPECT_EQ(Bytes(out), frame);
  EXPECT_EQ(out->SampleTime(), 5000);
  EXPECT_EQ(out->EndTime(), 405000);
  // The sample went in without the flag and comes out as a sync point, while its times are kept.
  EXPECT_EQ(out->Flags() & msfSyncPoint, msfSyncPoint);
  // The library cannot be switched on over the bus.
  Bus->Send(cBusChannel_Mediafilter_Blurring_Active, Ptr<IQ3XBoolean>(Make<TQ3XBoolean>(true)));
  // The message asks for the filter to be active, but without a library it must stay inactive.
  EXPECT_FALSE(c.Blur()->GetActiveFilter());
  c.Send(Sample(frame));
  ASSERT_EQ(c.Sink->Samples.size(), 3u);
  EXPECT_EQ(Bytes(c.Sink->Samples[2]), frame);
  // Once over the whole test: neither the frames nor the bus message make the library be looked
  // for again.
  EXPECT_EQ(CountContaining(Log->Texts(), "does not exist"), 1);
}

TEST_F(ImageBlurring, NegotiatesI420AndHandsInactiveSamplesOn) {
  TChain& c = AddChain();
  EXPECT_FALSE(c.Announce(RGB24, 640, 480));
  EXPECT_EQ(CountContaining(Log->Texts(), "TQ3XImageBlurringMediaFilter input must be I420"), 1);
  EXPECT_EQ(CountContaining(Log->Texts(), "wrong image format =RGB24"), 1);
  // Connecting the chain may already have announced something, so the test counts from here.
  const size_t before = c.Sink->Sizes.size();
  EXPECT_TRUE(c.Announce(I420, 1280, 720));
  EXPECT_TRUE(c.Announce(I420, 1280, 720));
  // Announcing the same size twice gives two descriptions downstream: a repeat is not swallowed.
  ASSERT_EQ(c.Sink->Sizes.size(), before + 2);
  EXPECT_EQ(c.Sink->Sizes.back(), (std::vector<int32_t>{7, 1280, 720}));
  c.Blur()->SetActiveFilter(false);
  const Ptr<IQ3XMediaSample> in = Sample(NoiseFrame(1280, 720));
  c.Send(in);
  ASSERT_EQ(c.Sink->Samples.size(), 1u);
  // An inactive filter hands on the same sample object and does not copy it.
  EXPECT_EQ(c.Sink->Samples[0].get(), in.get());
  // A longer sample is copied only up to the negotiated frame size.
  c.Blur()->SetActiveFilter(true);
  auto longer = NoiseFrame(1280, 720);
  // The 100 extra bytes have the value 9, unlike the chroma of 128 before them, so a wrong cut
  // would show.
  longer.resize(longer.size() + 100, 9);
  c.Send(Sample(longer));
  ASSERT_EQ(c.Sink->Samples.size(), 2u);
  EXPECT_EQ(c.Sink->Samples[1]->Length(), int32_t(I420ImageSize(1280, 720)));
  // Cut back to the frame size, the input is what must come out; without a library the frame
  // itself is not changed.
  longer.resize(I420ImageSize(1280, 720));
  EXPECT_EQ(Bytes(c.Sink->Samples[1]), longer);
}

TEST_F(ImageBlurringFake, BlurKeepsThePersonAndSmoothsTheBackgroundWritingNoFile) {
  TTempDir work;
  const std::filesystem::path previous = std::filesystem::current_path();
  // In an empty working folder, a file written under a relative name, such as a debug picture,
  // would be found by the check at the end.
  std::filesystem::current_path(work.Path());
  TChain& c = AddChain();
  ASSERT_TRUE(Mediapipe()->BlurringFilterIsReady());
  ASSERT_TRUE(c.Announce(I420, 1280, 720));
  const auto frame = NoiseFrame(1280, 720);
  for (int i = 0; i < 3; ++i) c.Send(Sample(frame));
  std::filesystem::current_path(previous);
  ASSERT_EQ(c.Sink->Samples.size(), 3u);
  const auto out = Bytes(c.Sink->Samples.back());
  ASSERT_EQ(out.size(), frame.size());
  int32_t worst = 0;
  for (int32_t y = 0; y < 720; ++y)
    for (int32_t x = 0; x < 1280; ++x)
      if (InEllipse(x, y, 1280, 720, 0.9))
        worst = std::max(worst,
                         std::abs(int32_t(out[size_t(y * 1280 + x)]) - int32_t(frame[size_t(y * 1280 + x)])));
  EXPECT_LE(worst, 1);
  const double before = BackgroundLaplacianVariance(frame, 1280, 720);
  const double after = BackgroundLaplacianVariance(out, 1280, 720);
  // At least 70 percent of the texture's variance must be gone outside the person.
  EXPECT_LE(after, 0.3 * before) << before << " -> " << after;
  EXPECT_TRUE(std::filesystem::is_empty(work.Path()));
  EXPECT_EQ(Mediapipe()->NumberOfErrors(), 0);
}

// A PNG of W x H: the rows from ABandTop to ABandBottom blue, the rest red.
std::string BandPicture(const TTempDir& ADir, int32_t W, int32_t H, int32_t ABandTop, int32_t ABandBottom) {
  GdkPixbuf* p = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, W, H);
  guint8* px = gdk_pixbuf_get_pixels(p);
  const int stride = gdk_pixbuf_get_rowstride(p);
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x) {
      // Rows are addressed by the stride, since GdkPixbuf may pad them beyond 3 bytes a pixel.
      guint8* q = px + y * stride + x * 3;
      const bool band = y >= ABandTop && y < ABandBottom;
      q[0] = band ? 0 : 255;
      q[1] = 0;
      q[2] = band ? 255 : 0;
    }
  // The name is fixed, so a second picture in the same folder replaces the first.
  const std::string file = ADir.File("band.png");
  gdk_pixbuf_save(p, file.c_str(), "png", nullptr, nullptr);
  g_object_unref(p);
  return file;
}

TEST_F(ImageBlurringFake, ReplacementFitsThePictureToTheFrame) {
  TTempDir dir;
  // The blue band is exactly the part that fits a 16:9 frame: 1000 x 720 / 1280 gives 562 whole
  // rows, (1000 - 562) / 2 = 219 lie above them, and 219 + 562 = 781 ends them. A fit that is off
  // by a few rows lets red in at the edge.
  const std::string file = BandPicture(dir, 1000, 1000, 219, 781);
  TChain& c = AddChain();
  ASSERT_TRUE(c.Announce(I420, 1280, 720));
  // Mode false replaces the background with the picture instead of blurring it.
  c.Blur()->SetBlurringMode(false);
  c.Blur()->SetBackgroundFile(file);
  EXPECT_EQ(c.Blur()->GetBackgroundFile(), file);
  EXPECT_EQ(CountContaining(Log->Texts(),
                            "SetBackgroundImage OriginalSize=(1000,1000) SourcRect=(0,219,1000,562) "
                            "DestRect=(0,0,1280,720)"),
            1);
  const auto frame = NoiseFrame(1280, 720);
  c.Send(Sample(frame));
  ASSERT_EQ(c.Sink->Samples.size(), 1u);
  const auto out = Bytes(c.Sink->Samples[0]);
  // Background corners show the blue band (U high, V low), also near the
  // top and bottom rows, which the fit cut away from the red.
  const size_t u = 1280 * 720, v = u + 640 * 360;
  // Positions in the chroma planes, which are 640 x 360 for this frame. Blue has U near 240 and V
  // near 110, red about 90 and 240, so the limits of 200 and 140 tell them apart with room for
  // rounding.
  for (const auto& [cx, cy] : std::vector<std::pair<int, int>>{{5, 2}, {630, 2}, {5, 357}, {630, 357}}) {
    EXPECT_GT(out[u + size_t(cy * 640 + cx)], 200) << cx << "," << cy;
    EXPECT_LT(out[v + size_t(cy * 640 + cx)], 140) << cx << "," << cy;
  }
  // The person is the input.
  EXPECT_EQ(out[size_t(360 * 1280 + 640)], frame[size_t(360 * 1280 + 640)]);
  // The options keep the picture when theirs does not exist; the engine's
  // own call with a missing file clears it.
  c.Blur()->SetBluringOption(true, false, 3, dir.File("none.png"), 150, 17, 150, 17);
  EXPECT_EQ(c.Blur()->GetBackgroundFile(), file);
  c.Blur()->SetBackgroundFile(dir.File("none.png"));
  EXPECT_EQ(c.Blur()->GetBackgroundFile(), "");
}

// A PNG whose header announces W x H, with hardly any pixel data.
std::string PngHeaderOnly(const TTempDir& ADir, uint32_t W, uint32_t H) {
  // The CRC-32 that PNG requires, taken bit by bit. It covers a chunk's type and data but not its
  // length, which is why the type names are part of the strings below.
  auto crc = [](const std::string& ABytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : ABytes) {
      c ^= b;
      // 0 - (c & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
      // applied without a branch.
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
  };
  // PNG stores its numbers with the highest byte first.
  auto be32 = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
  // 8 bits a channel and colour type 2, which is RGB; the three zeros are the standard
  // compression, filter and no interlacing.
  const std::string ihdr = "IHDR" + be32(W) + be32(H) + std::string{8, 2, 0, 0, 0};
  // The start of a pixel stream: the decoder reports the size when it
  // reaches it, long before the 1.6 GB it announces.
  const std::string idat = "IDAT" + std::string("\x78\x9c\x01\x00\x00\xff\xff", 7);
  const std::string iend = "IEND";
  std::string png = "\x89PNG\r\n\x1a\n";
  // The length counts the data alone: two sizes of 4 bytes and five single bytes make 13.
  png += be32(13) + ihdr + be32(crc(ihdr));
  png += be32(7) + idat + be32(crc(idat));
  png += be32(0) + iend + be32(crc(iend));
  return ADir.Write("huge.png", png);
}

TEST_F(ImageBlurringFake, AHugeBackgroundIsRefusedBeforeDecoding) {
  TTempDir dir;
  TChain& c = AddChain();
  ASSERT_TRUE(c.Announce(I420, 640, 480));
  c.Blur()->SetBackgroundFile(PngHeaderOnly(dir, 20000, 20000));
  // The refused file is not remembered, and the next check shows that the filter goes on blurring.
  EXPECT_EQ(c.Blur()->GetBackgroundFile(), "");
  EXPECT_TRUE(c.Blur()->GetBlurringMode());
  bool warned = false;
  for (const auto& l : Log->Lines())
    warned |= l.Level == lvWarning && l.Text.find("20000x20000 refused") != std::string::npos;
  EXPECT_TRUE(warned);
}

TEST_F(ImageBlurringFake, TheModelAndSegmentationSizeFollowTheFrameRatio) {
  TChain& c = AddChain();
  const auto engine = Mediapipe();
  int32_t w = 0, h = 0;
  ASSERT_TRUE(c.Announce(I420, 1280, 720));
  engine->SegmentationSize(w, h);
  EXPECT_EQ(engine->ActualModel(), mmLandscape);
  // A 16:9 frame takes the landscape model at 256 x 144; the 4:3 frame below takes the normal one
  // at 160 x 160.
  EXPECT_EQ((std::vector<int32_t>{w, h}), (std::vector<int32_t>{256, 144}));
  EXPECT_TRUE(engine->UseDirectBlend());
  ASSERT_TRUE(c.Announce(I420, 640, 480));
  engine->SegmentationSize(w, h);
  EXPECT_EQ(engine->ActualModel(), mmNormal);
  EXPECT_EQ((std::vector<int32_t>{w, h}), (std::vector<int32_t>{160, 160}));
  // Direct blending was chosen with the 720-row frame and stays on when the size drops to 480
  // rows.
  EXPECT_TRUE(engine->UseDirectBlend());
  // Forty sizes in a row: conversion buffers of old sizes never fill their
  // pool, so every frame keeps being composed.
  for (int32_t i = 0; i < 40; ++i) {
    // The widths run from 320 to 632 in steps of 8, so no two frames of the loop share a buffer
    // size.
    const int32_t width = 320 + 8 * i;
    ASSERT_TRUE(c.Announce(I420, width, 240));
    c.Send(Sample(NoiseFrame(width, 240)));
  }
  EXPECT_EQ(engine->NumberOfErrors(), 0);
  EXPECT_TRUE(engine->Enabled());
  // After forty sizes at most four buffers may be left in the pool: those of old sizes are let go.
  EXPECT_LE(engine->ColorConversionBuffersPooled(), 4);
}

// The box blur's running sums are sized by the radius the pixel library
// really uses: a radius far above the small picture's stays within them,
// in blur mode and for the colour mask's own blur.
TEST_F(ImageBlurringFake, LargeRadiiAndTheColourMaskStayWithinTheirBuffers) {
  TChain& c = AddChain();
  ASSERT_TRUE(c.Announce(I420, 640, 480));
  // A radius of 500 exceeds the 480 rows of the picture, and far more so those of the smaller
  // mask.
  Bus->Send(cBusChannel_Mediafilter_Blurring_Radius, Ptr<IQ3XInteger>(Make<TQ3XInteger>(500)));
  const auto frame = NoiseFrame(640, 480);
  c.Send(Sample(frame));
  // A negative radius must be coped with as well: the frame still arrives and no error is counted.
  c.Blur()->SetBlurringRadius(-4);
  c.Send(Sample(frame));
  ASSERT_EQ(c.Sink->Samples.size(), 2u);
  EXPECT_EQ(Mediapipe()->NumberOfErrors(), 0);

  // This engine is the test's own and not the shared one, so its configuration touches no filter.
  // The library is declared before the engine that holds its address and so outlives it.
  TSelfieSegmentationLibrary library(FakeLibrary("ellipse"));
  TMediaPipeConfig config = TMediaPipeConfig::Create();
  // This turns the grey mask off, so the colour mask and its own blur are used.
  config.MaskGrayScaleEnabled = false;
  TMediapipe engine(config, &library);
  for (const auto& [w, h] : std::vector<std::pair<int32_t, int32_t>>{{640, 480}, {1280, 720}}) {
    engine.SetSize(w, h);
    const auto in = NoiseFrame(w, h);
    std::vector<uint8_t> out(in.size(), 0);
    engine.Process(in.data(), out.data(), int32_t(in.size()), int32_t(out.size()), 0);
    // The centre of the ellipse is the person.
    EXPECT_EQ(out[size_t(h / 2 * w + w / 2)], in[size_t(h / 2 * w + w / 2)]) << w;
  }
  EXPECT_EQ(engine.NumberOfErrors(), 0);
}

TEST_F(ImageBlurringFake, TenFailingFramesSwitchTheEngineOff) {
  TChain& c = AddChain();
  ASSERT_TRUE(c.Announce(I420, 640, 480));
  auto shorter = NoiseFrame(640, 480);
  // One byte short: 640 x 480 x 3 / 2 = 460800, so the frame is 460799 bytes long and fails the
  // length check.
  shorter.pop_back();
  for (int i = 0; i < 10; ++i) {
    // Checked before each of the ten frames: after nine errors the engine is still on, and the
    // tenth switches it off.
    EXPECT_TRUE(Mediapipe()->Enabled()) << i;
    c.Send(Sample(shorter));
  }
  EXPECT_FALSE(Mediapipe()->Enabled());
  EXPECT_EQ(Mediapipe()->NumberOfErrors(), 10);
  EXPECT_EQ(CountContaining(Log->Texts(),
                            "TMediapipe.Process-> Error Exception message = Image length 460799 differs "
                            "from calculated length (460800) for size 640x480 Code :"),
            10);
  // Each line ends with the trace from the frame routine that caught it on
  // (it and the filter's and stream server's frames are the program's), an
  // address in its module a frame.
  for (const std::string& t : Log->Texts())
    if (t.find(" Code :") != std::string::npos) {
      // 7 is the length of " Code :", so the trace starts right behind it.
      std::istringstream trace(t.substr(t.find(" Code :") + 7));
      std::vector<std::string> frames;
      for (std::string line; std::getline(trace, line);) frames.push_back(line);
      ASSERT_GE(frames.size(), 3u) << t;
      for (size_t i = 0; i < 3; ++i) {
        // rfind from position 0 finds the text only at the very start, which makes this a test of
        // the prefix.
        EXPECT_EQ(frames[i].rfind("--- in ", 0), 0u) << frames[i];
        EXPECT_NE(frames[i].find(" at 0x"), std::string::npos) << frames[i];
        EXPECT_NE(frames[i].find(" of ./"), std::string::npos) << frames[i];
      }
    }
  const auto frame = NoiseFrame(640, 480, 3);
  c.Send(Sample(frame));
  // The ten failing frames were delivered too: an error costs the effect, not the picture.
  ASSERT_EQ(c.Sink->Samples.size(), 11u);
  // With the engine off, a correct frame comes out unchanged.
  EXPECT_EQ(Bytes(c.Sink->Samples.back()), frame);
}

struct ImageBlurringFailing : ImageBlurring {
  ImageBlurringFailing() : ImageBlurring(FakeLibrary("failing")) {}
};

TEST_F(ImageBlurringFailing, ALibraryErrorRestartsTheGraphAndCopiesTheFrame) {
  TChain& c = AddChain();
  ASSERT_TRUE(c.Announce(I420, 640, 480));
  // Kept to see below that the restart made a new graph and did not go on with the old one.
  const uint64_t graph = Mediapipe()->GraphID();
  const auto frame = NoiseFrame(640, 480);
  c.Send(Sample(frame));
  ASSERT_EQ(c.Sink->Samples.size(), 1u);
  EXPECT_EQ(Bytes(c.Sink->Samples[0]), frame);
  EXPECT_EQ(CountContaining(Log->Texts(), "TMediapipe.Process-> mediapipe error -3, restarting graph"), 1);
  EXPECT_NE(Mediapipe()->GraphID(), graph);
  // An error reported by the library is not counted among the ten that switch the engine off; the
  // restart deals with it.
  EXPECT_EQ(Mediapipe()->NumberOfErrors(), 0);
}

TEST_F(ImageBlurringFake, SettingsActOnEveryFilterAndDestroyingOneStopsTheOther) {
  TChain& left = AddChain();
  // A second filter (a preview), held only here.
  auto preview = Make<TQ3XImageBlurringMediaFilter>(
      Ptr<ILibYuvWrapper>(Make<TLibYuvWrapper>()),
      Ptr<IQ3XMediaSampleFactory>(Make<TQ3XMediaSampleFactory>()),
      Ptr<IQ3XMediaSampleQueueFactory>(Make<TQ3XMediaSampleQueueFactory>()), Ptr<IQ3XBus>(Bus),
      TMediaPipeConfig::Create());
  preview->SubscribeBus();
  // The preview was not made through the graph and yet uses the same engine as the chain's filter.
  EXPECT_EQ(preview->Engine(), Mediapipe());
  Bus->Send(cBusChannel_Mediafilter_Blurring_Mode, Ptr<IQ3XBoolean>(Make<TQ3XBoolean>(false)));
  EXPECT_FALSE(left.Blur()->GetBlurringMode());
  EXPECT_FALSE(preview->GetBlurringMode());
  Bus->Send(cBusChannel_Mediafilter_Blurring_Radius, Ptr<IQ3XInteger>(Make<TQ3XInteger>(7)));
  EXPECT_EQ(preview->GetBlurringRadius(), 7);
  // Light blurring levels at radius exactly 3, the others elsewhere.
  left.Blur()->SetBluringOption(true, true, 3, "", 140, 20, 160, 10);
  EXPECT_EQ(Mediapipe()->LevelForceBlack(), 10);
  EXPECT_EQ(Mediapipe()->LevelForceWhite(), 160);
  left.Blur()->SetBlurringRadius(4);
  EXPECT_EQ(Mediapipe()->LevelForceBlack(), 20);
  EXPECT_EQ(Mediapipe()->LevelForceWhite(), 140);

  // The bus does not keep the preview alive: dropping it destroys it.
  const Ptr<IQ3XWeakRef> weak = preview->GetWeakRef(true);
  preview = nullptr;
  Ptr<IQ3XImageBlurringMediaFilter> gone;
  EXPECT_FALSE(WeakRefGetAs(weak, gone));
  // Destroying one filter switches off the engine that the other still uses, so the frame sent
  // next comes out unblurred.
  EXPECT_FALSE(Mediapipe()->Enabled());
  ASSERT_TRUE(left.Announce(I420, 640, 480));
  const auto frame = NoiseFrame(640, 480);
  left.Send(Sample(frame));
  ASSERT_EQ(left.Sink->Samples.size(), 1u);
  EXPECT_EQ(Bytes(left.Sink->Samples[0]), frame);
  // Until something enables it again; later messages reach only the live
  // filter.
  left.Blur()->SetActiveFilter(true);
  EXPECT_TRUE(Mediapipe()->Enabled());
  Bus->Send(cBusChannel_Mediafilter_Blurring_Mode, Ptr<IQ3XBoolean>(Make<TQ3XBoolean>(true)));
  EXPECT_TRUE(left.Blur()->GetBlurringMode());
}

// A photograph of the documentation as an I420 frame of W x H (empty when
// it is not installed).
std::vector<uint8_t> PhotoFrame(int32_t W, int32_t H) {
  GdkPixbuf* photo = gdk_pixbuf_new_from_file("/usr/share/doc/opencv-doc/examples/data/messi5.jpg", nullptr);
  // Callers take the empty result as a reason to skip their test.
  if (!photo) return {};
  GdkPixbuf* scaled = gdk_pixbuf_scale_simple(photo, W, H, GDK_INTERP_BILINEAR);
  g_object_unref(photo);
  const guint8* px = gdk_pixbuf_read_pixels(scaled);
  const int stride = gdk_pixbuf_get_rowstride(scaled), channels = gdk_pixbuf_get_n_channels(scaled);
  std::vector<uint8_t> f(I420ImageSize(uint32_t(W), uint32_t(H)));
  uint8_t* u = f.data() + size_t(W) * size_t(H);
  // The planes follow each other, Y, then U, then V, the last two at half width and half height. W
  // and H must be even for the sizes to add up.
  uint8_t* v = u + size_t(W / 2) * size_t(H / 2);
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x) {
      const guint8* p = px + y * stride + x * channels;
      const int r = p[0], g = p[1], b = p[2];
      // Integer conversion to limited range: black gives 16, and white gives (220 x 255 + 128) >>
      // 8 = 219, plus 16 = 235. Adding 128 before the shift rounds to the nearest value.
      f[size_t(y * W + x)] = uint8_t(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
      // One chroma pair is taken for each 2 x 2 block, from its upper left pixel and without
      // averaging.
      if (y % 2 == 0 && x % 2 == 0) {
        u[size_t(y / 2 * (W / 2) + x / 2)] = uint8_t(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
        v[size_t(y / 2 * (W / 2) + x / 2)] = uint8_t(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
      }
    }
  g_object_unref(scaled);
  return f;
}

// Luma bytes that differ by more than 2 between two frames of W x H.
int64_t LumaChanged(const std::vector<uint8_t>& A, const std::vector<uint8_t>& B, int32_t W, int32_t H) {
  int64_t n = 0;
  // The comparison counts as 0 or 1. Differences of up to 2 pass as rounding and not as blur.
  for (size_t i = 0; i < size_t(W) * size_t(H); ++i) n += std::abs(int32_t(A[i]) - int32_t(B[i])) > 2;
  return n;
}

TEST_F(ImageBlurringShipped, AFilterOfAnotherSizeLeavesTheFirstOnesFramesBlurred) {
  const auto meetingFrame = PhotoFrame(1280, 720), previewFrame = PhotoFrame(640, 480);
  if (meetingFrame.empty()) GTEST_SKIP() << "opencv-doc is not installed";
  TChain& meeting = AddChain();
  ASSERT_TRUE(Mediapipe()->BlurringFilterIsReady());
  ASSERT_TRUE(meeting.Announce(I420, 1280, 720));
  meeting.Send(Sample(meetingFrame));
  // A device preview opens: its filter sets the shared engine to its size,
  // and its frames come between the meeting's.
  TChain& preview = AddChain();
  ASSERT_TRUE(preview.Announce(I420, 640, 480));
  // Sets the shared engine to the preview's size while the meeting's frames keep coming at theirs.
  // The engine has to change over for each frame instead of passing one of the wrong size through
  // unblurred.
  preview.Blur()->SetSize(640, 480);
  for (int i = 0; i < 10; ++i) {
    meeting.Send(Sample(meetingFrame, 10000 * (i + 2)));
    // True for 0, 3, 6 and 9, which gives the four preview samples expected below.
    if (i % 3 == 0) preview.Send(Sample(previewFrame, 10000 * (i + 2)));
  }
  ASSERT_EQ(meeting.Sink->Samples.size(), 11u);
  // Starts at 1 because sample 0 was sent before the preview opened. At least a tenth of the luma,
  // 92160 bytes, must have changed; a frame passed through would show no change.
  for (size_t i = 1; i < 11; ++i)
    EXPECT_GT(LumaChanged(Bytes(meeting.Sink->Samples[i]), meetingFrame, 1280, 720), 1280 * 720 / 10) << i;
  ASSERT_EQ(preview.Sink->Samples.size(), 4u);
  for (const auto& out : preview.Sink->Samples)
    EXPECT_GT(LumaChanged(Bytes(out), previewFrame, 640, 480), 640 * 480 / 10);
  EXPECT_EQ(Mediapipe()->NumberOfErrors(), 0);
}

// The photograph's frames over the ellipse mask, which takes little time a
// frame: many frames come while the picture loads.
TEST_F(ImageBlurringFake, FramesStayComposedWhileALargeBackgroundLoads) {
  const auto frame = PhotoFrame(1280, 720);
  if (frame.empty()) GTEST_SKIP() << "opencv-doc is not installed";
  TTempDir dir;
  // A picture of 7680 x 2160: green with grey rows.
  GdkPixbuf* big = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 7680, 2160);
  guint8* px = gdk_pixbuf_get_pixels(big);
  const int stride = gdk_pixbuf_get_rowstride(big);
  for (int x = 0; x < 7680; ++x) std::memcpy(px + x * 3, "\x20\xd0\x20", 3);
  for (int y = 1; y < 2160; ++y) {
    // Row 0 was filled pixel by pixel and is copied to each later row; every sixteenth is then
    // overwritten with grey.
    std::memcpy(px + y * stride, px, size_t(7680 * 3));
    if (y % 16 == 0) std::memset(px + y * stride, 128, size_t(7680 * 3));
  }
  const std::string bigFile = dir.File("big.png");
  // The lowest compression level keeps the writing of this large file short.
  ASSERT_TRUE(gdk_pixbuf_save(big, bigFile.c_str(), "png", nullptr, "compression", "1", nullptr));
  g_object_unref(big);

  TChain& c = AddChain();
  ASSERT_TRUE(c.Announce(I420, 1280, 720));
  c.Blur()->SetBlurringMode(false);
  // A first picture is in place before the loading starts, so the frames sent meanwhile have a
  // background to be composed with.
  c.Blur()->SetBackgroundFile(BandPicture(dir, 1000, 1000, 219, 781));
  c.Send(Sample(frame));
  // The settings scene's message, on its own thread, while frames go on.
  std::atomic<bool> loaded{false};
  std::thread loader([&] {
    // The picture is loaded on this thread within Send, so loaded turns true only after it is
    // finished.
    Bus->Send(cBusChannel_Mediafilter_Blurring_Background, Ptr<IQ3XString>(Make<TQ3XString>(bigFile)));
    loaded = true;
  });
  size_t during = 0;
  for (int64_t t = 2; !loaded; ++t) {
    c.Send(Sample(frame, 10000 * t));
    // Counts just the frames that were back before the load ended. One that the loading held up
    // until its end adds nothing.
    during += !loaded;
  }
  loader.join();
  // Sent after the join, so this frame is sure to have the new picture behind it.
  c.Send(Sample(frame, 0));
  // Guards the meaning of the test: with fewer than two frames during the load, the checks below
  // would show nothing about it.
  EXPECT_GE(during, 2u) << "the picture loaded before frames could come meanwhile";
  for (size_t i = 0; i < c.Sink->Samples.size(); ++i)
    EXPECT_GT(LumaChanged(Bytes(c.Sink->Samples[i]), frame, 1280, 720), 1280 * 720 / 10) << i;
  // The new picture is the background from then on: its green in the corner.
  EXPECT_EQ(c.Blur()->GetBackgroundFile(), bigFile);
  const auto last = Bytes(c.Sink->Samples.back());
  // Position 2 in the first row of U, and on the next line of V. The new green has both well below
  // 100, whereas the band picture's blue has a U near 240, so the old background would fail here.
  EXPECT_LT(last[1280 * 720 + 2], 100);
  EXPECT_LT(last[1280 * 720 + 640 * 360 + 2], 100);
  EXPECT_EQ(Mediapipe()->NumberOfErrors(), 0);
}

}  // namespace image_blurring_test
}  // namespace q3x
