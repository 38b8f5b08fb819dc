// The block comparer (16 x 16 blocks, any byte) and "MfImageComparer": the
// pictures pass unchanged, each one after the first of a size is compared
// with the one before, and samples that do not hold one picture of the
// announced size are passed on without being compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Common/Media/MediaGraphEngine/MediaFilters/ImageComparer/Q3XImageComparerImpl.h"
#include "Common/Media/MediaGraphEngine/Q3XMediaFilterTestKit.h"
#include "Packages/MediaGraph/Q3XStreamClientLists.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::image_comparer_test {

using test::Bag;
using test::LoggedAssert;
using test::TLogCapture;

// Copies of every result it hears.
class TResultRecorder : public TInterfacedObject, public IQ3XImageComparerCallback {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XImageComparerCallback)
  void ImageCompareResult(const TQ3XImageCompareResult& ACmpResult) override {
    Results.push_back(ACmpResult);
  }
  std::vector<TQ3XImageCompareResult> Results;
};

// The indexes of the changed blocks.
std::vector<size_t> Changed(const TQ3XImageCompareResult& AResult) {
  std::vector<size_t> r;
  for (size_t i = 0; i < AResult.FChangedBlocks.size(); ++i)
    if (AResult.FChangedBlocks[i]) r.push_back(i);
  return r;
}

struct TCompareCase {
  const char* Name;
  int32_t Width, Height;
  int32_t StridePad;  // bytes after each row
  std::vector<std::pair<int32_t, int32_t>> ChangedPixels;
  int32_t Rows, Cols;
  std::vector<size_t> Blocks;
};

TEST(ImageComparer, MarksExactlyTheBlocksHoldingChangedBytes) {
  const std::vector<TCompareCase> cases = {
      {"1080p, identical", 1920, 1080, 0, {}, 68, 120, {}},
      {"1080p, last row of blocks is 8 high", 1920, 1080, 0, {{1919, 1079}}, 68, 120, {68 * 120 - 1}},
      {"1080p, one pixel", 1920, 1080, 0, {{100, 37}}, 68, 120, {2 * 120 + 6}},
      {"1080p, a block's last row only", 1920, 1080, 0, {{31, 15}}, 68, 120, {1}},
      {"17 x 17, last column and row of one pixel", 17, 17, 0, {{16, 16}}, 2, 2, {3}},
      {"17 x 17, first block", 17, 17, 0, {{15, 15}}, 2, 2, {0}},
      {"one pixel", 1, 1, 0, {{0, 0}}, 1, 1, {0}},
      {"one pixel, identical", 1, 1, 0, {}, 1, 1, {}},
      {"padded rows, the padding is not compared", 40, 20, 12, {{39, 19}}, 2, 3, {5}},
      {"one block, several rows", 64, 32, 0, {{5, 3}, {6, 9}, {7, 15}}, 2, 4, {0}},
      {"three blocks, narrow last column", 40, 20, 4, {{0, 0}, {39, 19}, {20, 10}}, 2, 3, {0, 1, 5}},
  };
  for (const TCompareCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const int32_t stride = c.Width * 4 + c.StridePad;
    std::vector<uint8_t> a(size_t(stride) * c.Height, 0x5A), b = a;
    for (auto [x, y] : c.ChangedPixels) b[size_t(y) * stride + size_t(x) * 4 + 2] ^= 0x01;
    // Bytes of the padding differ: they are no part of the picture.
    for (int32_t y = 0; y < c.Height; ++y)
      for (int32_t p = 0; p < c.StridePad; ++p) b[size_t(y) * stride + size_t(c.Width) * 4 + p] = 0xEE;
    auto recorder = Make<TResultRecorder>();
    TQ3XImageComparer comparer;
    const bool equals = comparer.Compare(a.data(), b.data(), c.Width, c.Height, stride,
                                         Ptr<IQ3XImageComparerCallback>(recorder));
    EXPECT_EQ(equals, c.Blocks.empty());
    // Identical pictures are told too.
    ASSERT_EQ(recorder->Results.size(), 1u);
    const TQ3XImageCompareResult& r = recorder->Results[0];
    EXPECT_EQ(r.FRows, c.Rows);
    EXPECT_EQ(r.FCols, c.Cols);
    EXPECT_EQ(r.FChangedBlocks.size(), size_t(c.Rows) * size_t(c.Cols));
    EXPECT_EQ(Changed(r), c.Blocks);
    EXPECT_EQ(r.ImageEquals, c.Blocks.empty());

    // Comparing into a kept copy finds the same blocks and leaves the copy
    // holding the new picture, its padding untouched.
    std::vector<uint8_t> kept = a;
    EXPECT_EQ(comparer.CompareAndKeep(kept.data(), b.data(), c.Width, c.Height, stride,
                                      Ptr<IQ3XImageComparerCallback>(recorder)),
              c.Blocks.empty());
    ASSERT_EQ(recorder->Results.size(), 2u);
    EXPECT_EQ(Changed(recorder->Results[1]), c.Blocks);
    for (int32_t y = 0; y < c.Height; ++y) {
      const auto row = kept.begin() + ptrdiff_t(y) * stride;
      EXPECT_TRUE(std::equal(row, row + c.Width * 4, b.begin() + ptrdiff_t(y) * stride)) << "row " << y;
      EXPECT_TRUE(
          std::equal(row + c.Width * 4, row + stride, a.begin() + ptrdiff_t(y) * stride + c.Width * 4));
    }
  }
}

TEST(ImageComparer, ReusesItsGridAndRefusesWhatItCannotCompare) {
  TQ3XImageComparer comparer;
  auto recorder = Make<TResultRecorder>();
  std::vector<uint8_t> a(64 * 64 * 4, 1), b = a;
  b[0] = 2;
  EXPECT_FALSE(comparer.Compare(a.data(), b.data(), 64, 64, 256, Ptr<IQ3XImageComparerCallback>(recorder)));
  // The same grid: the block changed before is clear again.
  EXPECT_TRUE(comparer.Compare(a.data(), a.data(), 64, 64, 256, Ptr<IQ3XImageComparerCallback>(recorder)));
  EXPECT_TRUE(Changed(recorder->Results[1]).empty());
  // No callback: only the answer.
  EXPECT_FALSE(comparer.Compare(a.data(), b.data(), 64, 64, 256, nullptr));
  TLogCapture log;
  EXPECT_ANY_THROW(comparer.Compare(nullptr, b.data(), 64, 64, 256, nullptr));
  EXPECT_ANY_THROW(comparer.Compare(a.data(), b.data(), 0, 64, 256, nullptr));
  EXPECT_ANY_THROW(comparer.Compare(a.data(), b.data(), 64, 0, 256, nullptr));
  EXPECT_ANY_THROW(comparer.Compare(a.data(), b.data(), 64, 64, 255, nullptr))
      << "a stride shorter than a row";
}

TEST(ImageCompareResult, AddToCollectsChangesAndSkipsEqualResults) {
  TQ3XImageCompareResult changed, equal, dest;
  changed.SetSize(2, 2);
  changed.FChangedBlocks[1] = 1;
  changed.ImageEquals = false;
  equal.SetSize(2, 2);
  equal.FChangedBlocks[2] = 1;  // ignored: the result says nothing changed
  dest.SetSize(2, 2);
  equal.AddTo(dest);
  EXPECT_TRUE(dest.ImageEquals);
  EXPECT_TRUE(Changed(dest).empty());
  changed.AddTo(dest);
  EXPECT_FALSE(dest.ImageEquals);
  EXPECT_EQ(Changed(dest), (std::vector<size_t>{1}));
  TQ3XImageCompareResult other;
  other.SetSize(3, 2);
  TLogCapture log;
  EXPECT_ANY_THROW(changed.AddTo(other));
  EXPECT_TRUE(LoggedAssert(log, "l"));
}

// A comparer filter from its factory, its output to a recording sink.
struct ImageComparerFilter : ::testing::Test {
  void SetUp() override {
    auto factory = Make<TQ3XImageComparerMediaFilterFactory>(
        MakeAs<IQ3XStreamServerFactory, TQ3XLocalStreamServerFactory>());
    filter = factory->CreateFilter(Bag());
    test::ConnectToSink(filter, sink);
    As<IQ3XImageComparerCallbackSetter>(filter)->SetCallback(Ptr<IQ3XImageComparerCallback>(recorder));
    receiver = As<IQ3XMediaStreamsReceiver>(filter);
  }
  bool Describe(int32_t AFormat, int32_t AWidth, int32_t AHeight) {
    return receiver->ChangeMedia(0, Bag({{"Format", AFormat}, {"Width", AWidth}, {"Height", AHeight}}),
                                 test::Queue());
  }
  // A sample of ALength bytes of AFill (an empty sample for 0).
  Ptr<IQ3XMediaSample> Picture(int32_t ALength, uint8_t AFill = 7) {
    if (ALength == 0) return TQ3XMediaSampleFactory().CreateMediaSample();
    Ptr<IQ3XMediaSample> s = TQ3XMediaSampleFactory().CreateMediaSample(ALength, 1000, 2000, 1);
    std::fill(s->Buffer(), s->Buffer() + ALength, AFill);
    return s;
  }
  IQ3XMediaFilterPtr filter;
  test::TRecordingSink sink;
  Ptr<TResultRecorder> recorder = Make<TResultRecorder>();
  Ptr<IQ3XMediaStreamsReceiver> receiver;
};

TEST_F(ImageComparerFilter, PassesPicturesOnAndComparesEachWithThePreviousOfItsSize) {
  // The first description: RGB32 at 160 x 120.
  ASSERT_EQ(sink.Descriptions().size(), 1u);
  EXPECT_EQ(sink.Descriptions()[0]->GetParam(RawByteString("Format")).ToInteger(), 1);
  EXPECT_EQ(sink.Descriptions()[0]->GetParam(RawByteString("Width")).ToInteger(), 160);
  EXPECT_EQ(sink.Descriptions()[0]->GetParam(RawByteString("Height")).ToInteger(), 120);

  ASSERT_TRUE(Describe(1, 1280, 720));
  EXPECT_EQ(sink.Descriptions().size(), 2u);
  const int32_t small = 1280 * 720 * 4, large = 1920 * 1080 * 4;
  receiver->Receive(0, Picture(small));
  EXPECT_TRUE(recorder->Results.empty()) << "the first picture has nothing before it";
  receiver->Receive(0, Picture(small));
  ASSERT_EQ(recorder->Results.size(), 1u);
  EXPECT_TRUE(recorder->Results[0].ImageEquals);
  EXPECT_EQ(recorder->Results[0].FCols, 80);

  // A new size: the next picture is not compared, the one after it is.
  ASSERT_TRUE(Describe(1, 1920, 1080));
  receiver->Receive(0, Picture(large));
  EXPECT_EQ(recorder->Results.size(), 1u);
  Ptr<IQ3XMediaSample> changed = Picture(large);
  changed->Buffer()[(size_t(1079) * 1920 + 1919) * 4] = 0;
  receiver->Receive(0, changed);
  ASSERT_EQ(recorder->Results.size(), 2u);
  EXPECT_EQ(recorder->Results[1].FRows, 68);
  EXPECT_EQ(Changed(recorder->Results[1]), (std::vector<size_t>{68 * 120 - 1}));

  // ABGR is taken without an announcement; the same size keeps the picture.
  ASSERT_TRUE(Describe(2, 1920, 1080));
  EXPECT_EQ(sink.Descriptions().size(), 3u);
  receiver->Receive(0, Picture(large));
  EXPECT_EQ(recorder->Results.size(), 3u);

  // Every sample went on as it came.
  const auto samples = sink.Samples();
  ASSERT_EQ(samples.size(), 5u);
  EXPECT_EQ(samples[3].get(), changed.get());
  EXPECT_EQ(samples[3]->SampleTime(), 1000);
}

TEST_F(ImageComparerFilter, RefusesFormatsOtherThanRgb32AndAbgr) {
  for (int32_t format : {7 /* I420 */, 0 /* RGB24 */, 3 /* AYUV */, 99}) {
    SCOPED_TRACE(format);
    EXPECT_FALSE(Describe(format, 640, 480));
  }
  EXPECT_EQ(sink.Descriptions().size(), 1u) << "nothing changed";
  TLogCapture log;
  EXPECT_ANY_THROW(receiver->ChangeMedia(1, Bag({{"Format", 1}}), test::Queue()));
  EXPECT_TRUE(LoggedAssert(log, "ngi"));
  EXPECT_ANY_THROW(As<IQ3XMediaStreamsSource>(filter)->GetOuput(1));
  EXPECT_TRUE(LoggedAssert(log, "outPin"));
}

// A sample whose length does not match the announced size is never read as
// a picture of that size: it goes on, and the next good picture starts over.
TEST_F(ImageComparerFilter, SamplesOfAnotherLengthAreNotComparedAndForgetThePrevious) {
  ASSERT_TRUE(Describe(1, 64, 64));
  const int32_t picture = 64 * 64 * 4;
  receiver->Receive(0, Picture(picture));
  for (int32_t length : {picture / 2, picture - 1, picture + 4, picture * 4, 0}) {
    SCOPED_TRACE(length);
    const size_t before = recorder->Results.size();
    receiver->Receive(0, Picture(length));
    EXPECT_EQ(recorder->Results.size(), before) << "not compared";
    receiver->Receive(0, Picture(picture));
    EXPECT_EQ(recorder->Results.size(), before) << "the previous picture was forgotten";
    receiver->Receive(0, Picture(picture));
    EXPECT_EQ(recorder->Results.size(), before + 1);
  }
  EXPECT_EQ(sink.Samples().size(), 1u + 5u * 3u);
  // A described size whose picture cannot be held by any sample.
  ASSERT_TRUE(Describe(1, 70000, 70000));
  receiver->Receive(0, Picture(64));
  receiver->Receive(0, Picture(64));
  ASSERT_TRUE(Describe(1, -4, 16));
  receiver->Receive(0, Picture(64));
  receiver->Receive(0, Picture(64));
  EXPECT_EQ(recorder->Results.size(), 5u);
}

}  // namespace q3x::image_comparer_test
