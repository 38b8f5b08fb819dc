/*
 * Runs the converter, cropper and grey filters inside a small local graph and checks what comes
 * out at the far end. A test source feeds the filter through a stream server, and a sink records
 * the descriptions and samples that arrive. A test first builds and connects the filter, then
 * usually announces an input format, then sends pictures, since the announced geometry decides how
 * many bytes a picture needs. Expected pixels come from calling libyuv directly or from the
 * input's own rows. Failures are forced with a pixel library that returns errors, and log captures
 * show what was reported.
 */
#include <gtest/gtest.h>
#include <libyuv.h>

#include "Packages/MediaGraph/Q3XMediaGraphEngine.h"
#include "Packages/MediaGraph/Q3XPublishedMediaFilterList.h"
#include "Packages/MediaGraph/Q3XStreamClientLists.h"
#include "Packages/MediaGraph/Q3XVideoFilters.h"
#include "Q3XMediaTestFilters.h"
#include "Q3XVideoTestPictures.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x {
namespace video_filters_test {

using enum TQ3XColorFormat;
using test::LoggedAssert;
using test::TLogCapture;
using test::TTestSourceFilter;

// One announced format in plain numbers, so that a whole description can be compared at once. In
// the expectations below Format is 7 for I420 and 1 for RGB32.
struct TDescription {
  int32_t Format, Width, Height;
  friend bool operator==(const TDescription&, const TDescription&) = default;
};

// Records the descriptions and samples that reach its input.
class TVideoSink : public TQ3XWeakInterfacedObject, public IQ3XMediaStreamsReceiver {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XMediaStreamsReceiver)
  TVideoSink() { FInput = Make<TQ3XStreamClient>(0, this); }
  // The input client was built on this sink's raw pointer, so the connection is cut while the sink
  // still exists.
  ~TVideoSink() override { As<IQ3XConnectableStreamClient>(FInput)->Disconnect(); }
  // Accepts whatever is announced, so a refusal seen in a test comes from the filter and not from
  // the sink.
  bool ChangeMedia(int32_t, const Ptr<IQ3XProperties>& D, const Ptr<IQ3XMediaSampleQueue>&) override {
    Descriptions.push_back({D->GetParam(RawByteString("Format")).ToInteger(),
                            D->GetParam(RawByteString("Width")).ToInteger(),
                            D->GetParam(RawByteString("Height")).ToInteger()});
    return true;
  }
  // Keeps a reference and makes no copy, which lets tests check by pointer whether a filter passed
  // the very same sample on.
  void Receive(int32_t, const Ptr<IQ3XMediaSample>& S) override { Samples.push_back(S); }
  Ptr<IQ3XStreamClient> GetInput(int32_t) override { return FInput; }

  std::vector<TDescription> Descriptions;
  std::vector<Ptr<IQ3XMediaSample>> Samples;

 private:
  Ptr<IQ3XStreamClient> FInput;
};

class TCountingCallback : public TInterfacedObject, public IQ3XSampleGeneratedCallback {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSampleGeneratedCallback)
  void SampleGenerated() override { ++Calls; }
  int Calls = 0;
};

// The pixel library whose crop and grey conversion fail.
class TFailingLibYuv : public TLibYuvWrapper {
 public:
  // A result other than 0 is libyuv's sign of failure. The rest of the wrapper keeps its real
  // behaviour, so a filter gets as far as the conversion before it fails.
  int32_t ConvertToI420(const uint8_t*, int32_t, uint8_t*, int32_t, uint8_t*, int32_t, uint8_t*, int32_t,
                        int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t) override {
    return -1;
  }
  int32_t ARGBGrayTo(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t, int32_t) override { return -1; }
};

Ptr<IQ3XProperties> Props() { return TQ3XPropertiesFactory().CreateProperties(); }

Ptr<IQ3XProperties> Description(TQ3XColorFormat AFormat, int32_t AWidth, int32_t AHeight) {
  return TQ3XPropertiesHelper(Props())
      .Put(RawByteString("Format"), int32_t(AFormat))
      .Put(RawByteString("Width"), AWidth)
      .Put(RawByteString("Height"), AHeight)
      .FProperties;
}

// The sample ends 400000 after its start. The default flag 1 marks a sync point, without which the
// stream server holds pictures back at the start of a stream.
Ptr<IQ3XMediaSample> Picture(const std::vector<uint8_t>& ABytes, int64_t ATime = 10000, uint8_t AFlags = 1) {
  auto s = TQ3XMediaSampleFactory().CreateMediaSample(int32_t(ABytes.size()), ATime, ATime + 400000, AFlags);
  std::copy(ABytes.begin(), ABytes.end(), s->Buffer());
  return s;
}

std::vector<uint8_t> Bytes(const Ptr<IQ3XMediaSample>& S) { return {S->Buffer(), S->Buffer() + S->Length()}; }

// A source, the filter under test made by name on a local engine, and a
// sink, connected source -> filter -> sink.
struct VideoFilters : ::testing::Test, test::TLocalMediaGraph {
  Ptr<TTestSourceFilter> Source = Make<TTestSourceFilter>(Servers, 1);
  Ptr<TVideoSink> Sink = Make<TVideoSink>();
  IQ3XMediaFilterPtr Filter;

  VideoFilters() { RegisterVideoFilterFactories(Filters, Servers); }

  IQ3XMediaFilterPtr Build(const std::string& AName, const Ptr<IQ3XProperties>& AProperties) {
    Filter = Engine->CreateFilter(AName, AProperties);
    Connect(Filter);
    return Filter;
  }
  // Also used alone for filters a test has made by hand. Connecting the sink already brings it the
  // filter's current description, so tests can read Descriptions.back() before any input is
  // announced.
  void Connect(const IQ3XMediaFilterPtr& AFilter) {
    Filter = AFilter;
    Engine->Connect(IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsSource>(Source)), 0, Filter, 0);
    Engine->Connect(Filter, 0, IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsReceiver>(Sink)), 0);
  }
  // Calls the filter directly, not through the source, so the returned value is the filter's own
  // answer.
  bool Announce(TQ3XColorFormat AFormat, int32_t AWidth, int32_t AHeight) {
    return As<IQ3XMediaStreamsReceiver>(Filter)->ChangeMedia(0, Description(AFormat, AWidth, AHeight),
                                                             Make<TQ3XMediaSampleQueue>(nullptr));
  }
  // Goes through the source's output, so the stream server's rule about sync points applies to
  // these pictures.
  void Send(const Ptr<IQ3XMediaSample>& ASample) { Source->GetOuput(0)->Receive(ASample); }
};

Ptr<IQ3XProperties> ConverterProps(TQ3XColorFormat AFormat, int32_t AWidth, int32_t AHeight,
                                   bool AFlip = false) {
  return TQ3XPropertiesHelper(Description(AFormat, AWidth, AHeight))
      .Put(RawByteString("FilterMode"), int32_t(TQ3XImgFilterMode::Bilinear))
      .Put(RawByteString("VertFlip"), AFlip)
      .FProperties;
}

TEST_F(VideoFilters, ConverterLetterboxesRGB32IntoI420WithTheSyncFlag) {
  Build("MfConverterResizer", ConverterProps(I420, 640, 480));
  EXPECT_EQ(Sink->Descriptions.back(), (TDescription{7, 640, 480}));
  ASSERT_TRUE(Announce(RGB32, 1280, 720));
  const auto in = test::PatternRGB32(1280, 720);
  Send(Picture(in, 10000, 1));
  Send(Picture(in, 20000, 4));
  ASSERT_EQ(Sink->Samples.size(), 2u);
  for (auto& s : Sink->Samples) {
    // 640 * 480 * 3 / 2 bytes of I420.
    EXPECT_EQ(s->Length(), 460800);
    EXPECT_TRUE(s->IsSyncPoint());
  }
  // The second picture came with flag 4 and no sync mark; the converter adds 1 to it and keeps the
  // 4.
  EXPECT_EQ(Sink->Samples[1]->Flags(), 5);
  EXPECT_EQ(Sink->Samples[1]->SampleTime(), 20000);
  EXPECT_EQ(Sink->Samples[1]->EndTime(), 420000);

  // The picture: the library's own conversion and scale into rows 60..419.
  std::vector<uint8_t> i420(I420ImageSize(1280, 720)), y(640 * 360), u(320 * 180), v(320 * 180);
  ASSERT_EQ(libyuv::ARGBToI420(in.data(), 1280 * 4, i420.data(), 1280, i420.data() + 1280 * 720, 640,
                               i420.data() + 1280 * 720 + 640 * 360, 640, 1280, 720),
            0);
  // 1280 x 720 fits into 640 x 480 as 640 x 360, which leaves 480 - 360 = 120 rows, 60 above and
  // 60 below.
  ASSERT_EQ(libyuv::I420Scale(i420.data(), 1280, i420.data() + 1280 * 720, 640,
                              i420.data() + 1280 * 720 + 640 * 360, 640, 1280, 720, y.data(), 640, u.data(),
                              320, v.data(), 320, 640, 360, libyuv::kFilterBilinear),
            0);
  const auto out = Bytes(Sink->Samples[0]);
  EXPECT_TRUE(std::equal(y.begin(), y.end(), out.begin() + 60 * 640));
  // Chroma has half the rows, so its bar is 30 rows high: the U picture starts at 307200 + 30 *
  // 320 = 316800.
  EXPECT_TRUE(std::equal(u.begin(), u.end(), out.begin() + 640 * 480 + 30 * 320));
  // These are the outermost rows of both bars, so an offset wrong by a single row shows up. 16 is
  // black in limited-range luma.
  for (int row : {0, 59, 420, 479}) EXPECT_EQ(out[row * 640 + 320], 16) << row;
}

TEST_F(VideoFilters, ConverterPassesTheSameSampleWhenNothingChanges) {
  Build("MfConverterResizer", ConverterProps(RGB32, 64, 48));
  ASSERT_TRUE(Announce(RGB32, 64, 48));
  auto sample = Picture(test::PatternRGB32(64, 48));
  Send(sample);
  ASSERT_EQ(Sink->Samples.size(), 1u);
  // Same format and size means no conversion: the pointer has to match, not just the bytes.
  EXPECT_EQ(Sink->Samples[0].get(), sample.get());
}

TEST_F(VideoFilters, ConverterOutputSizeFollowsTheInputWhenResizingIsOffAndIsReannounced) {
  Build("MfConverterResizer", ConverterProps(I420, 640, 480));
  auto control = As<IQ3XImageConverterResizerMediaFilter>(Filter);
  const size_t before = Sink->Descriptions.size();
  control->SetOutputSize(640, 480, TQ3XImgFilterMode::Bilinear, false);
  ASSERT_EQ(Sink->Descriptions.size(), before + 1);  // unchanged, announced again
  // With resizing off the configured 640 x 480 no longer counts, and the next accepted input sets
  // the output size.
  control->SetResizeEnabled(false);
  ASSERT_TRUE(Announce(I420, 320, 240));
  EXPECT_EQ(Sink->Descriptions.back(), (TDescription{7, 320, 240}));
  // A refused size changes nothing and announces nothing.
  control->SetResizeEnabled(true);
  TLogCapture log;
  control->SetOutputSize(0, 240, TQ3XImgFilterMode::None, true);
  EXPECT_EQ(Sink->Descriptions.back(), (TDescription{7, 320, 240}));
  control->SetOutputSize(160, 120, TQ3XImgFilterMode::None, false);
  EXPECT_EQ(Sink->Descriptions.back(), (TDescription{7, 160, 120}));
  Send(Picture(test::PatternI420(320, 240)));
  ASSERT_EQ(Sink->Samples.size(), 1u);
  // 160 * 120 * 3 / 2 = 28800 bytes, so the picture really was scaled to the announced size.
  EXPECT_EQ(Sink->Samples[0]->Length(), int32_t(I420ImageSize(160, 120)));
}

TEST_F(VideoFilters, ConverterDropsPicturesAfterARefusedMediaChangeUntilOneIsAccepted) {
  Build("MfConverterResizer", ConverterProps(ABGR, 64, 48));
  // Connecting has already added descriptions, so the count is noted here and compared after the
  // refusal.
  const size_t before = Sink->Descriptions.size();
  TLogCapture log;
  EXPECT_FALSE(Announce(YUY2, 64, 48));
  EXPECT_EQ(log->Texts().at(0),
            "TQ3XImageConverterResizer: Failed to initialize format: 4 -> 2 size: 64x48 -> 64x48");
  // 6144 bytes is the right length for 64 x 48 at two bytes per pixel. The drop therefore comes
  // from the refused change and not from a short picture.
  Send(Picture(std::vector<uint8_t>(64 * 48 * 2)));
  Send(Picture(std::vector<uint8_t>(64 * 48 * 2)));
  EXPECT_TRUE(Sink->Samples.empty());
  EXPECT_EQ(log->Lines().size(), 2u);  // one warning for all the dropped pictures
  EXPECT_EQ(log->Texts().at(1),
            "TQ3XImageConverterResizerMediaFilter: pictures dropped until a media change is "
            "accepted");
  // A refused change must not reach the next filter, which would otherwise expect a format that
  // never comes.
  EXPECT_EQ(Sink->Descriptions.size(), before);
  // A 16384 x 16 description from another site is refused as well.
  EXPECT_FALSE(Announce(I420, 16384, 16));
  ASSERT_TRUE(Announce(I420, 32, 24));
  Send(Picture(test::PatternI420(32, 24)));
  ASSERT_EQ(Sink->Samples.size(), 1u);
  // The 32 x 24 input is scaled up to the configured 64 x 48 at four bytes per pixel, 12288 bytes.
  EXPECT_EQ(Sink->Samples[0]->Length(), 64 * 48 * 4);
}

TEST_F(VideoFilters, ConverterDecodesAJpegAndDropsATruncatedOne) {
  test::TTempDir dir;
  const std::string jpeg = test::MakeJpeg(dir, 64, 48);
  ASSERT_FALSE(jpeg.empty()) << "cjpeg (libjpeg-turbo-progs) is needed";
  Build("MfConverterResizer", ConverterProps(I420, 64, 48));
  ASSERT_TRUE(Announce(MJPG, 64, 48));
  const std::vector<uint8_t> whole(jpeg.begin(), jpeg.end());
  Send(Picture(whole));
  ASSERT_EQ(Sink->Samples.size(), 1u);
  EXPECT_EQ(Sink->Samples[0]->Length(), int32_t(I420ImageSize(64, 48)));
  TLogCapture log;
  // Half the file still starts as a valid JPEG, so the damage shows only in decoding. Unlike a
  // short raw picture, it raises EAbort through a logged assertion.
  EXPECT_THROW(Send(Picture({whole.begin(), whole.begin() + long(whole.size() / 2)})), EAbort);
  EXPECT_TRUE(LoggedAssert(log, "cv"));
  EXPECT_EQ(Sink->Samples.size(), 1u);
}

TEST_F(VideoFilters, ShortPicturesAreDroppedWithOneWarningPerGeometry) {
  struct {
    const char* Name;
    Ptr<IQ3XProperties> Properties;
    TQ3XColorFormat In;
  } cases[] = {{"MfConverterResizer", ConverterProps(I420, 32, 24), RGB32},
               {"MfImageCropper", Props(), I420},
               {"MfImageToGray", Description(RGB32, 0, 0), RGB32}};
  for (auto& c : cases) {
    // A fresh source and sink per case keep the sample counts of one filter out of the next.
    Source = Make<TTestSourceFilter>(Servers, 1);
    Sink = Make<TVideoSink>();
    Build(c.Name, c.Properties);
    // The query gives null for the other two filters. The cropper needs ratios that match 64 x 48,
    // which is 4:3, or it would have nothing to cut.
    if (auto cropper = Query<IQ3XImageCropperMediaFilter>(Filter))
      cropper->SetAspectRatios(4.0f / 3, 16.0f / 9);
    ASSERT_TRUE(Announce(c.In, 64, 48)) << c.Name;
    TLogCapture log;
    // 64 * 48 * 4 = 12288 bytes for RGB32 and 64 * 48 * 3 / 2 = 4608 for I420; one byte less must
    // already be refused.
    const int32_t full = int32_t(ColorFormatImageSize(c.In, 64, 48));
    Send(Picture(std::vector<uint8_t>(size_t(full - 1))));
    Send(Picture(std::vector<uint8_t>(1)));
    EXPECT_TRUE(Sink->Samples.empty()) << c.Name;
    // Two pictures were dropped but one line logged, and it names the length of the first. The
    // capture starts after the announcement, so that cannot add lines here.
    ASSERT_EQ(log->Lines().size(), 1u) << c.Name;
    EXPECT_EQ(log->Lines()[0].Level, lvWarning);
    EXPECT_NE(log->Texts()[0].find(Format("picture of %d bytes dropped", full - 1)), std::string::npos)
        << log->Texts()[0];
    // A full picture passes right after the drops, so a short one does not block the stream.
    Send(Picture(std::vector<uint8_t>(size_t(full))));
    EXPECT_EQ(Sink->Samples.size(), 1u) << c.Name;
  }
}

TEST_F(VideoFilters, CropperCutsPicturesOfTheRatioToCorrectAndKeepsTheTopRows) {
  Build("MfImageCropper", Props());
  EXPECT_EQ(Sink->Descriptions.back(), (TDescription{7, 640, 480}));
  As<IQ3XImageCropperMediaFilter>(Filter)->SetAspectRatios(4.0f / 3.0f, 16.0f / 9.0f);
  // The new height follows from the width: 640 * 9 / 16 = 360. Setting the ratios announces it
  // without waiting for a picture.
  EXPECT_EQ(Sink->Descriptions.back(), (TDescription{7, 640, 360}));
  struct {
    int W, H, OutH;
  } cases[] = {{1280, 960, 720}, {800, 600, 450},  {641, 481, 361}, {720, 576, 405},
               {352, 288, 288},  {1280, 720, 720}, {640, 480, 360}};
  // Input ratios match 4:3 with some tolerance: 720 x 576 (1.25) is still cut, 352 x 288 (about
  // 1.22) is not. Heights are rounded: 641 * 9 / 16 = 360.56 gives 361.
  for (auto& c : cases) {
    Sink->Samples.clear();
    ASSERT_TRUE(Announce(I420, c.W, c.H));
    EXPECT_EQ(Sink->Descriptions.back(), (TDescription{7, c.W, c.OutH})) << c.W << "x" << c.H;
    const auto in = test::PatternI420(c.W, c.H);
    // Sent without the sync flag, so the flag on a cropped result must have been set by the
    // cropper.
    auto sample = Picture(in, 5, 0);
    Send(Picture(in));  // a sync point first, for the stream server
    Send(sample);
    ASSERT_EQ(Sink->Samples.size(), 2u);
    const auto& out = Sink->Samples[1];
    // Nothing to cut: the cropper hands on the same sample and leaves its flags alone.
    if (c.OutH == c.H) {
      EXPECT_EQ(out.get(), sample.get()) << c.W << "x" << c.H;
      continue;
    }
    ASSERT_EQ(out->Length(), int32_t(I420ImageSize(c.W, c.OutH)));
    EXPECT_TRUE(out->IsSyncPoint());
    // Odd sides round up. For 641 x 481 cut to 361 rows, chroma is 321 wide, with 241 rows in the
    // input and 181 in the output.
    const int hw = (c.W + 1) / 2, inHalfH = (c.H + 1) / 2, outHalfH = (c.OutH + 1) / 2;
    const uint8_t* o = out->Buffer();
    EXPECT_TRUE(std::equal(in.begin(), in.begin() + c.W * c.OutH, o));
    const uint8_t* inU = in.data() + c.W * c.H;
    EXPECT_TRUE(std::equal(inU, inU + hw * outHalfH, o + c.W * c.OutH));
    // The input's V plane starts after all of its U rows, while in the output it follows the
    // shortened U plane. Using one height for both would shift the colours.
    const uint8_t* inV = inU + hw * inHalfH;
    EXPECT_TRUE(std::equal(inV, inV + hw * outHalfH, o + c.W * c.OutH + hw * outHalfH));
  }
  // The current size again: accepted, nothing announced.
  const size_t announced = Sink->Descriptions.size();
  EXPECT_TRUE(Announce(I420, 640, 480));
  EXPECT_EQ(Sink->Descriptions.size(), announced);
}

TEST_F(VideoFilters, CropperRefusesOtherFormatsAndRatiosItCannotCropTo) {
  Build("MfImageCropper", Props());
  auto cropper = As<IQ3XImageCropperMediaFilter>(Filter);
  TLogCapture log;
  EXPECT_FALSE(Announce(RGB32, 640, 480));
  EXPECT_EQ(log->Texts().at(0), "TQ3XImageCropperMediaFilter input must be I420");
  // The cropper removes rows, which can only make a picture wider in ratio. Going from 16:9 to 4:3
  // would mean removing columns, and equal ratios leave nothing to remove, so both pairs pass
  // pictures unchanged.
  for (auto [toCorrect, desired] : {std::pair{16.0f / 9, 16.0f / 9}, {16.0f / 9, 4.0f / 3}}) {
    cropper->SetAspectRatios(toCorrect, desired);
    ASSERT_TRUE(Announce(I420, 1280, 720));
    EXPECT_EQ(Sink->Descriptions.back(), (TDescription{7, 1280, 720}));
    ASSERT_TRUE(Announce(I420, 640, 480));
    EXPECT_EQ(Sink->Descriptions.back(), (TDescription{7, 640, 480}));
  }
  EXPECT_EQ(log->Lines().back().Level, lvWarning);
  EXPECT_NE(log->Texts().back().find("pictures pass unchanged"), std::string::npos);
}

TEST_F(VideoFilters, CropperDropsAPictureTheLibraryCouldNotCopy) {
  // The filter is wired by hand because the engine offers no way here to pass in the failing
  // library. Input, output and ratios are set before Connect joins it to the source and sink.
  Connect(IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsSource>([&] {
    auto f = Make<TQ3XImageCropperMediaFilter>(
        Ptr<ILibYuvWrapper>(Make<TFailingLibYuv>()),
        Ptr<IQ3XMediaSampleFactory>(Make<TQ3XMediaSampleFactory>()),
        Ptr<IQ3XMediaSampleQueueFactory>(Make<TQ3XMediaSampleQueueFactory>()));
    f->SetInput(Make<TQ3XStreamClient>(0, Ptr<IQ3XMediaStreamsReceiver>(f)));
    f->SetOutput(0, As<IQ3XStreamClient>(Servers->CreateStreamServer(0, Ptr<IQ3XMediaStreamsSource>(f))));
    f->SetAspectRatios(4.0f / 3, 16.0f / 9);
    return f;
  }())));
  TLogCapture log;
  // No announcement is needed: the cropper starts out at 640 x 480, which is 4:3, so this picture
  // has the expected length and reaches the failing crop.
  Send(Picture(test::PatternI420(640, 480)));
  EXPECT_TRUE(Sink->Samples.empty());
  EXPECT_EQ(log->Texts().at(0), "TQ3XImageCropperMediaFilter: could not crop the picture: -1");
}

TEST_F(VideoFilters, GreyFilterTurnsEachPictureGreyAndTellsItsListener) {
  Build("MfImageToGray", Description(RGB32, 0, 0));
  // The 0 x 0 from the properties is not used; the filter starts at 320 x 200 until an input is
  // announced.
  EXPECT_EQ(Sink->Descriptions.back(), (TDescription{1, 320, 200}));
  auto callback = Make<TCountingCallback>();
  As<IQ3XImageToGrayMediaFilter>(Filter)->SetCallback(callback);
  ASSERT_TRUE(Announce(RGB32, 640, 480));
  EXPECT_EQ(Sink->Descriptions.back(), (TDescription{1, 640, 480}));
  const auto in = test::PatternRGB32(640, 480);
  for (int i = 0; i < 3; ++i) Send(Picture(in, 10000 * (i + 1), 0));  // held until a sync point
  Send(Picture(in, 40000, 1));
  Send(Picture(in, 50000, 0));
  // Of the five pictures sent, the three before the sync point never reach the filter, so the
  // listener is told about the last two.
  ASSERT_EQ(Sink->Samples.size(), 2u);
  EXPECT_EQ(callback->Calls, 2);
  std::vector<uint8_t> expected(in.size());
  ASSERT_EQ(libyuv::ARGBGrayTo(in.data(), 640 * 4, expected.data(), 640 * 4, 640, 480), 0);
  for (auto& s : Sink->Samples) {
    EXPECT_EQ(s->Length(), 1228800);
    // The second picture was sent without the flag, so the filter marks its output as a sync point
    // itself.
    EXPECT_TRUE(s->IsSyncPoint());
    EXPECT_EQ(Bytes(s), expected);
  }
  EXPECT_EQ(Sink->Samples[1]->SampleTime(), 50000);

  // I420 is refused silently and the size stays.
  TLogCapture log;
  EXPECT_FALSE(Announce(I420, 320, 240));
  EXPECT_TRUE(log->Lines().empty());
  EXPECT_EQ(Sink->Descriptions.back(), (TDescription{1, 640, 480}));
  // A side of 0 raises, where an unwanted format just returns false. The I420 call below raises
  // too, so the sides are checked before the format.
  EXPECT_THROW(Announce(RGB32, 0, 480), EAbort);
  EXPECT_TRUE(LoggedAssert(log, "iw"));
  EXPECT_THROW(Announce(I420, 640, 0), EAbort);
  EXPECT_TRUE(LoggedAssert(log, "ih"));
}

TEST_F(VideoFilters, GreyFactoryTakesOnly32BitOutputFormatsAndFailuresAreWarned) {
  // The last value is a bare number outside the named formats listed here; it has to be refused
  // like the others.
  for (auto format : {I420, RGB24, YUY2, Gray256, TQ3XColorFormat(11)})
    EXPECT_THROW(Engine->CreateFilter("MfImageToGray", Description(format, 0, 0)), EArgumentException);
  EXPECT_TRUE(Engine->CreateFilter("MfImageToGray", Description(ABGR, 0, 0)));

  auto grey =
      Make<TQ3XImageToGrayMediaFilter>(Ptr<IQ3XMediaSampleQueueFactory>(Make<TQ3XMediaSampleQueueFactory>()),
                                       Ptr<IQ3XMediaSampleFactory>(Make<TQ3XMediaSampleFactory>()),
                                       Ptr<ILibYuvWrapper>(Make<TFailingLibYuv>()),
                                       Ptr<IQ3XPropertiesFactory>(Make<TQ3XPropertiesFactory>()), RGB32);
  // Built directly, the filter needs its input and output attached by hand before it can be
  // connected.
  grey->InitInput(Make<TQ3XStreamClient>(0, Ptr<IQ3XMediaStreamsReceiver>(grey)));
  grey->SetOutput(0, As<IQ3XStreamClient>(Servers->CreateStreamServer(0, Ptr<IQ3XMediaStreamsSource>(grey))));
  auto callback = Make<TCountingCallback>();
  grey->SetCallback(callback);
  Connect(IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsSource>(grey)));
  TLogCapture log;
  // 320 x 200 is the filter's starting size, so the picture is accepted without an announcement
  // and fails in the conversion.
  Send(Picture(test::PatternRGB32(320, 200)));
  EXPECT_TRUE(Sink->Samples.empty());
  // The listener hears of finished pictures only; a failed conversion is logged and dropped
  // without a call.
  EXPECT_EQ(callback->Calls, 0);
  EXPECT_EQ(log->Texts().at(0), "Could not convert the image to gray-scaled: -1");
}

}  // namespace video_filters_test
}  // namespace q3x
