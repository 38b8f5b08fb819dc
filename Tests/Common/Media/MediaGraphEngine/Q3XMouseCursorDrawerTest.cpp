// The pointer drawer filter over the cross-platform drawer, made by its
// factory: forwarded pictures byte for byte with the sync flag and the
// drawer's DEBUG line, RTP packets and short samples dropped, media changes
// refused for unsupported formats and sizes below 1 without changing
// anything; and the drawer's warnings and its failed copy.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Common/Media/MediaGraphEngine/MediaFilters/MouseCursorDrawer/Q3XCrossMouseCursorDrawerImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/MouseCursorDrawer/Q3XMouseCursorDrawerMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/Q3XMediaFilterTestKit.h"
#include "Packages/MediaGraph/Q3XStreamClientLists.h"
#include "Packages/MediaGraph/Q3XStreamServer.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::cursor_drawer_test {

using test::Bag;
using test::TLogCapture;

// Stands in for the consumer behind the filter and keeps whatever arrives, in order. Samples are
// held by pointer, so a test can tell a forwarded copy from the object it sent in.
class TPictureOutput : public TInterfacedObject, public IQ3XStreamClient {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XStreamClient)
  void Receive(const Ptr<IQ3XMediaSample>& S) override { Samples.push_back(S); }
  void ChangeMedia(const Ptr<IQ3XProperties>& D, const Ptr<IQ3XMediaSampleQueue>& Q) override {
    // Each announcement becomes a {format, width, height} triple of plain integers. The tests read
    // RGB32 as 1 and ABGR as 2, so an RGB32 change to 8 x 3 is stored as {1, 8, 3}.
    Descriptions.push_back({D->GetParam(RawByteString("Format")).ToInteger(),
                            D->GetParam(RawByteString("Width")).ToInteger(),
                            D->GetParam(RawByteString("Height")).ToInteger()});
    // This runs for each announcement, the one during SetUp included, so an output must be handed
    // a queue that exists and holds nothing yet.
    EXPECT_TRUE(Q != nullptr && Q->Count() == 0);
  }
  std::vector<Ptr<IQ3XMediaSample>> Samples;
  std::vector<std::vector<int32_t>> Descriptions;
};

Ptr<IQ3XProperties> Description(TQ3XColorFormat AFormat, int32_t AWidth, int32_t AHeight) {
  return Bag({{"Format", int32_t(AFormat)}, {"Width", AWidth}, {"Height", AHeight}});
}

// Fills the buffer with a pattern that depends on both position and start time, wrapped to a byte.
// With ATime 1000 the first bytes are 232, 239, 246, 253, 4. Pictures with different times in one
// test therefore differ in content, and a stale or shifted copy shows up.
Ptr<IQ3XMediaSample> Picture(int32_t ALength, int64_t ATime, uint8_t AFlags) {
  auto s = TQ3XMediaSampleFactory().CreateMediaSample(ALength, ATime, ATime + 333333, AFlags);
  for (int32_t i = 0; i < ALength; ++i) s->Buffer()[i] = uint8_t(i * 7 + ATime);
  return s;
}

// The explicit length keeps zero bytes inside the pixels from ending the string. ALength must not
// exceed the sample's buffer; it may be smaller, which compares just the leading picture of a
// longer sample.
std::string Bytes(const Ptr<IQ3XMediaSample>& ASample, size_t ALength) {
  return std::string(reinterpret_cast<const char*>(ASample->Buffer()), ALength);
}

std::vector<std::string> DebugLines(TLogCapture& ALog) {
  std::vector<std::string> r;
  for (const auto& l : ALog->Lines())
    if (l.Level == lvDebug) r.push_back(l.Text);
  return r;
}

// A filter of 4 x 2 RGB32 pictures, as its factory makes it, its output
// replaced by a recorder.
struct CursorDrawerFilter : ::testing::Test {
  void SetUp() override {
    filter = TQ3XMouseCursorDrawerMediaFilterFactory(
                 MakeAs<IQ3XStreamServerFactory, TQ3XLocalStreamServerFactory>())
                 .CreateFilter(Description(TQ3XColorFormat::RGB32, 4, 2));
    // Attaching the output makes the filter announce its current 4 x 2 description at once, so
    // Descriptions already holds an entry when a test body starts. Tests compare against back() or
    // a saved count for that reason.
    As<IQ3XMediaStreamsSource>(filter)->SetOutput(0, Ptr<IQ3XStreamClient>(out));
  }
  bool Change(TQ3XColorFormat AFormat, int32_t AWidth, int32_t AHeight) {
    return As<IQ3XMediaStreamsReceiver>(filter)->ChangeMedia(0, Description(AFormat, AWidth, AHeight),
                                                             test::Queue(1));
  }
  void Send(const Ptr<IQ3XMediaSample>& ASample) {
    As<IQ3XMediaStreamsReceiver>(filter)->Receive(0, ASample);
  }
  IQ3XMediaFilterPtr filter;
  // Built as a member initializer because SetUp already hands it to the filter.
  Ptr<TPictureOutput> out = Make<TPictureOutput>();
};

TEST_F(CursorDrawerFilter, ForwardsEachPictureByteForByteWithTheSyncFlagAndTheDebugLine) {
  EXPECT_EQ(out->Descriptions, (std::vector<std::vector<int32_t>>{{1, 4, 2}}));  // announced on SetOutput
  // Moves away from the 4 x 2 the filter was created with, so the 96 bytes expected below (8 * 3 *
  // 4) can only come from the new size.
  ASSERT_TRUE(Change(TQ3XColorFormat::RGB32, 8, 3));
  EXPECT_EQ(out->Descriptions.back(), (std::vector<int32_t>{1, 8, 3}));
  TLogCapture log;
  const uint8_t flags[] = {0, msfSyncPoint, msfVoiceActivity};
  for (uint8_t f : flags) {
    SCOPED_TRACE(int(f));
    // A longer sample gives its first picture.
    const Ptr<IQ3XMediaSample> in = Picture(8 * 3 * 4 + (f == 0 ? 12 : 0), 1000 + f, f);
    Send(in);
    ASSERT_FALSE(out->Samples.empty());
    const Ptr<IQ3XMediaSample> got = out->Samples.back();
    // The output must get a sample of its own, not the input object passed through.
    EXPECT_NE(got.get(), in.get());
    EXPECT_EQ(got->Length(), 96);
    EXPECT_EQ(Bytes(got, 96), Bytes(in, 96));
    // The sync flag is added to the flags that came in, not put in their place: 0 leaves as
    // msfSyncPoint, and msfVoiceActivity keeps its own bit beside it.
    EXPECT_EQ(got->Flags(), f | msfSyncPoint);
    EXPECT_EQ(got->SampleTime(), 1000 + f);
    EXPECT_EQ(got->EndTime(), 1000 + f + 333333);
  }
  EXPECT_EQ(out->Samples.size(), 3u);
  // One line for each of the three pictures. Failing to add the icon does not hold a picture back,
  // since all three were delivered above.
  EXPECT_EQ(DebugLines(log), std::vector<std::string>(3, "Could not add the cursor icon on the image"));
}

TEST_F(CursorDrawerFilter, DropsRtpPacketsEmptySamplesAndSamplesShorterThanAPicture) {
  ASSERT_TRUE(Change(TQ3XColorFormat::RGB32, 4, 2));
  TLogCapture log;
  // 32 bytes is exactly one 4 x 2 picture at 4 bytes a pixel, so length cannot be the reason this
  // sample is dropped; the RTP flag is, with or without the sync flag beside it.
  Send(Picture(32, 5, msfRtpPacket));
  Send(Picture(32, 5, msfRtpPacket | msfSyncPoint));
  Send(Ptr<IQ3XMediaSample>(Make<TQ3XMediaSampleObj>()));
  Send(Picture(31, 5, 0));
  EXPECT_TRUE(out->Samples.empty());
  // A forwarded picture leaves a DEBUG line, so an empty list shows the dropped samples never got
  // as far as a drawing attempt.
  EXPECT_TRUE(DebugLines(log).empty());
  // The counterpart of the drops above: the same size and time without the RTP flag passes, and
  // one byte more than the 31 that did not.
  Send(Picture(32, 5, 0));
  EXPECT_EQ(out->Samples.size(), 1u);
}

TEST_F(CursorDrawerFilter, UnsupportedFormatsAndSizesBelowOneAreRefusedAndChangeNothing) {
  ASSERT_TRUE(Change(TQ3XColorFormat::RGB32, 4, 2));
  // Taken after the accepted change, so that any announcement made by a refused one raises the
  // count.
  const size_t announced = out->Descriptions.size();
  const struct {
    const char* Name;
    TQ3XColorFormat Format;
    int32_t Width, Height;
    // Null means the refusal must log no warning at all. The sizes in the texts are width by
    // height, so "0x5" is width 0 and height 5, not a hexadecimal number.
    const char* Warning;
  } cases[] = {
      {"I420 into RGB32", TQ3XColorFormat::I420, 4, 2, nullptr},
      {"ABGR into RGB32", TQ3XColorFormat::ABGR, 4, 2, nullptr},
      {"RGB24 into RGB32", TQ3XColorFormat::RGB24, 4, 2, nullptr},
      {"no width", TQ3XColorFormat::RGB32, 0, 5, "Failed to set the size of the icon drawer: 0x5"},
      {"negative height", TQ3XColorFormat::RGB32, 7, -3, "Failed to set the size of the icon drawer: 7x-3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh capture for each case keeps one case's warning from being counted in the next.
    TLogCapture log;
    EXPECT_FALSE(Change(c.Format, c.Width, c.Height));
    std::vector<std::string> warnings;
    for (const auto& l : log->Lines())
      if (l.Level == lvWarning) warnings.push_back(l.Text);
    EXPECT_EQ(warnings, c.Warning ? std::vector<std::string>{c.Warning} : std::vector<std::string>{});
  }
  EXPECT_EQ(out->Descriptions.size(), announced);
  // Pictures keep the old size.
  Send(Picture(32, 9, 0));
  ASSERT_EQ(out->Samples.size(), 1u);
  EXPECT_EQ(out->Samples[0]->Length(), 32);
}

TEST(CursorDrawerFilterFactory, MakesAnABGRFilterThatIsACaptureCallbackAndNeedsItsDescription) {
  TQ3XMouseCursorDrawerMediaFilterFactory factory(
      MakeAs<IQ3XStreamServerFactory, TQ3XLocalStreamServerFactory>());
  IQ3XMediaFilterPtr f = factory.CreateFilter(Description(TQ3XColorFormat::ABGR, 2, 2));
  EXPECT_EQ(As<IQ3XMediaStreamsSource>(f)->GetOutputCount(), 1);
  EXPECT_TRUE(Supports<IQ3XConnectableStreamClient>(As<IQ3XMediaStreamsReceiver>(f)->GetInput(0)));
  auto out = Make<TPictureOutput>();
  As<IQ3XMediaStreamsSource>(f)->SetOutput(0, Ptr<IQ3XStreamClient>(out));
  // A filter stays with the format it was created for: RGB32 is refused here just as ABGR is by an
  // RGB32 filter, while a new size in the same format is accepted.
  EXPECT_FALSE(As<IQ3XMediaStreamsReceiver>(f)->ChangeMedia(0, Description(TQ3XColorFormat::RGB32, 2, 2),
                                                            test::Queue()));
  EXPECT_TRUE(As<IQ3XMediaStreamsReceiver>(f)->ChangeMedia(0, Description(TQ3XColorFormat::ABGR, 3, 1),
                                                           test::Queue()));
  EXPECT_EQ(out->Descriptions.back(), (std::vector<int32_t>{2, 3, 1}));
  {
    // Before each picture the drawer looks for the pointer, which it never has.
    TLogCapture log;
    As<IQ3XScreenCaptureCallback>(f)->BeforeScreenCapture();
    As<IQ3XScreenCaptureCallback>(f)->CaptureAreaChanged(1, 2, 3, 4);
    // The exact list also shows that CaptureAreaChanged logs nothing, as the two calls together
    // leave a single line.
    EXPECT_EQ(log->Texts(), std::vector<std::string>{"Could not get the mouse cursor icon and its position"});
    EXPECT_EQ(log->Lines()[0].Level, lvWarning);
  }
  TLogCapture log;
  // The bag lacks Height, and creation throws instead of assuming a size.
  EXPECT_ANY_THROW(factory.CreateFilter(Bag({{"Format", 1}, {"Width", 2}})));
  EXPECT_ANY_THROW(TQ3XMouseCursorDrawerMediaFilterFactory(nullptr));
  EXPECT_TRUE(test::LoggedAssert(log, "ssf"));
}

// The pixel library whose ARGB copy fails.
class TFailingCopy : public TLibYuvWrapper {
 public:
  // libyuv functions return 0 on success, so -1 reads as a failed copy. The rest of the wrapper is
  // inherited unchanged.
  int32_t ARGBCopy(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t, int32_t) override { return -1; }
};

TEST(CrossMouseCursorDrawer, CopiesOnlyBetweenLikeFormatsAndAFailedCopyIsAnError) {
  TQ3XMouseCursorDrawer drawer(MakeAs<ILibYuvWrapper, TLibYuvWrapper>());
  using F = TQ3XColorFormat;
  EXPECT_TRUE(drawer.Supports(F::RGB32, F::RGB32));
  EXPECT_TRUE(drawer.Supports(F::ABGR, F::ABGR));
  // Equal formats are not enough: I420, RGB24 and AYUV are refused even into themselves, which
  // leaves RGB32 and ABGR, each only into itself.
  const std::pair<F, F> refused[] = {{F::RGB32, F::ABGR}, {F::ABGR, F::RGB32},  {F::I420, F::RGB32},
                                     {F::I420, F::I420},  {F::RGB24, F::RGB24}, {F::AYUV, F::AYUV}};
  for (const auto& [in, outFormat] : refused)
    EXPECT_FALSE(drawer.Supports(in, outFormat)) << int(in) << " " << int(outFormat);
  {
    TLogCapture log;
    uint8_t src[4] = {1, 2, 3, 4}, dst[4] = {};
    // SetSize has to come before the first draw. Without it the call throws and logs an assert
    // instead of returning false.
    EXPECT_ANY_THROW(drawer.DrawIconToImage(src, dst));  // no size yet
    EXPECT_TRUE(test::LoggedAssert(log, "w"));
  }
  ASSERT_TRUE(drawer.SetSize(3, 2));
  // The source holds 1 to 24 and the target starts as 0xEE (238), a value the source never has, so
  // a byte the copy skipped would show. 24 is 3 * 2 * 4.
  std::vector<uint8_t> src(24), dst(24, 0xEE);
  for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(i + 1);
  // False says that no icon was drawn, not that the copy failed: the next check finds the pixels
  // in place.
  EXPECT_FALSE(drawer.DrawIconToImage(src.data(), dst.data()));
  EXPECT_EQ(dst, src);

  TQ3XMouseCursorDrawer failing(MakeAs<ILibYuvWrapper, TFailingCopy>());
  ASSERT_TRUE(failing.SetSize(3, 2));
  TLogCapture log;
  EXPECT_FALSE(failing.DrawIconToImage(src.data(), dst.data()));
  // The return value is false here too, so the log is what tells a failed copy from a missing
  // icon. The error must be the only line.
  ASSERT_EQ(log->Lines().size(), 1u);
  EXPECT_EQ(log->Lines()[0].Text, "ARGBCopy failed");
  EXPECT_EQ(log->Lines()[0].Level, lvError);
}

}  // namespace q3x::cursor_drawer_test
