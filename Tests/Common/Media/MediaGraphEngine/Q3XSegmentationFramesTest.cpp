#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Common/Media/MediaGraphEngine/MediaFilters/ImageBlurring/Q3XMaskCompositing.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/ImageBlurring/Q3XSegmentationFrames.h"

namespace q3x {
namespace segmentation_frames_test {

using enum TQ3XColorFormat;

TEST(SegmentationFrames, WrappingFrameChecksItsLength) {
  std::vector<uint8_t> buffer(460800);
  const TFrameData f = TFrameData::Wrap(buffer.data(), 460800, 640, 480, I420);
  EXPECT_EQ(f.FData, buffer.data());
  EXPECT_EQ(f.FComplete, 1);
  try {
    TFrameData::Wrap(buffer.data(), 460799, 640, 480, I420);
    FAIL() << "no error";
  } catch (const EInvalidImage& e) {
    EXPECT_STREQ(e.what(), "Image length 460799 differs from calculated length (460800) for size 640x480");
  }
  TFrameData owning = TFrameData::Create(4, 2, RGB32);
  EXPECT_EQ(owning.FLength, 32);
  EXPECT_EQ(owning.Stride(), 16);
  owning.ReleaseData();
  EXPECT_EQ(owning.FData, nullptr);
  EXPECT_EQ(owning.FLength, 32);
}

TEST(SegmentationFrames, FramePoolFindsTheLatestMatchAndStaysCompact) {
  TFramePool pool(26);
  TFrameData a = TFrameData::Create(320, 240, RGB32), b = TFrameData::Create(640, 480, I420),
             c = TFrameData::Create(320, 240, RGB32);
  pool.AddFrame(a);
  pool.AddFrame(b);
  EXPECT_EQ(pool.AddFrame(c), 3);
  TFrameData found;
  ASSERT_TRUE(pool.FindFrame(320, 240, RGB32, found));
  EXPECT_EQ(found.FData, c.FData);
  ASSERT_TRUE(pool.FindFrame(320, 240, RGB32, found));
  EXPECT_EQ(found.FData, a.FData);
  EXPECT_FALSE(pool.FindFrame(320, 240, RGB32, found));
  EXPECT_EQ(pool.FrameCount, 1);
  EXPECT_EQ(pool.Frames[0].FData, b.FData);
  a.ReleaseData();
  c.ReleaseData();

  TFramePool full(26);
  for (int i = 0; i < 26; ++i) full.AddFrame(TFrameData::Create(2, 2, Gray256));
  TFrameData extra = TFrameData::Create(2, 2, Gray256);
  try {
    full.AddFrame(extra);
    FAIL() << "no error";
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "Cannot mark frame unused, limit reached: 26");
  }
  extra.ReleaseData();
}

TEST(SegmentationFrames, BufferPoolReusesBySizeAndFreesWhatAFullPoolRefuses) {
  TLargeBufferPool pool(2);
  const TLargeBuffer first = pool.Get(1000);
  EXPECT_EQ(first.Size, 1000);
  pool.Add(first);
  const TLargeBuffer again = pool.Get(1000);
  EXPECT_EQ(again.Buffer, first.Buffer);
  const TLargeBuffer other = pool.Get(999);
  EXPECT_NE(other.Buffer, first.Buffer);
  pool.Add(again);
  pool.Add(other);
  const TLargeBuffer third = pool.Get(5);
  try {
    pool.Add(third);
    FAIL() << "no error";
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "Cannot add buffer, limit reached: 2");
  }
  pool.AddOrFree(third);  // freed: the leak checker sees no loss
  EXPECT_EQ(pool.BufferCount, 2);

  const TYUVProperties p = InitialiseYUVproperties(720, 1280, I420, 720, 1280, RGB32, false);
  EXPECT_EQ(p.AROutputRect.Right, 1280);
  EXPECT_EQ(p.AROutputRect.Bottom, 720);
  EXPECT_EQ(p.AROutputRect.Left + p.AROutputRect.Top, 0);
}

// A W x H I420 frame of one value.
std::vector<uint8_t> Plain(int32_t W, int32_t H, uint8_t AValue) {
  return std::vector<uint8_t>(size_t(W * H + 2 * ((W + 1) / 2) * ((H + 1) / 2)), AValue);
}

TEST(MaskCompositing, ThresholdKernelTakesTheInputFrom220AndChromaFromTheBlockCorner) {
  const int32_t W = 4, H = 2;
  std::vector<uint8_t> mask(size_t(W * H) * 4, 0);
  auto set = [&](int x, int y, uint8_t v) { mask[size_t((y * W + x) * 4)] = v; };
  set(0, 0, 220);
  set(1, 0, 219);
  set(1, 1, 255);  // not the block's corner: chroma ignores it
  set(2, 0, 219);
  const auto in = Plain(W, H, 200), bg = Plain(W, H, 50);
  std::vector<uint8_t> out(in.size(), 0);
  DirectThresholdBlend(mask.data(), 4, in.data(), bg.data(), out.data(), W, H, 220);
  EXPECT_EQ(out[0], 200);
  EXPECT_EQ(out[1], 50);
  EXPECT_EQ(out[5], 200);   // (1, 1)
  EXPECT_EQ(out[8], 200);   // U of block (0, 0) follows mask (0, 0)
  EXPECT_EQ(out[9], 50);    // U of block (1, 0) follows mask (2, 0)
  EXPECT_EQ(out[10], 200);  // V of block (0, 0)
}

TEST(MaskCompositing, SmoothKernelMixesNearEdges) {
  // Luma sample (1, 1) of a 3 x 3 frame: neither first nor last row or
  // column; the mask bytes are read one a pixel.
  struct TCase {
    uint8_t Centre, Above;
    uint8_t Expected;
  };
  const TCase cases[] = {{253, 253, 200}, {252, 252, 198}, {201, 201, 168}, {100, 151, 109},
                         {100, 100, 50},  {100, 150, 50},  {0, 0, 50}};
  for (const TCase& c : cases) {
    const int32_t W = 3, H = 3;
    std::vector<uint8_t> mask(size_t(W * H), c.Centre);
    mask[1] = c.Above;
    const auto in = Plain(W, H, 200), bg = Plain(W, H, 50);
    std::vector<uint8_t> out(in.size(), 0);
    DirectSmoothBlend(mask.data(), 1, in.data(), bg.data(), out.data(), W, H);
    EXPECT_EQ(out[4], c.Expected) << int(c.Centre) << "/" << int(c.Above);
  }
  // c = 0 takes the background even beside a person.
  std::vector<uint8_t> mask = {255, 255, 255, 255, 0, 255, 255, 255, 255};
  const auto in = Plain(3, 3, 200), bg = Plain(3, 3, 50);
  std::vector<uint8_t> out(in.size(), 0);
  DirectSmoothBlend(mask.data(), 1, in.data(), bg.data(), out.data(), 3, 3);
  EXPECT_EQ(out[4], 50);
}

// One pixel of a mask (x, 0) of a 20 x 2 frame through the level mapping.
TEST(MaskCompositing, LevelMappingTable) {
  struct TCase {
    uint8_t Y, U, V, Expected;
  };
  const TCase cases[] = {{16, 128, 128, 0}, {235, 128, 128, 255}, {100, 128, 128, 100}, {120, 100, 160, 118}};
  for (const TCase& c : cases) {
    const int32_t W = 20, H = 2;
    auto frame = Plain(W, H, 0);
    std::fill(frame.begin(), frame.begin() + W * H, uint8_t(16));
    frame[0] = c.Y;
    frame[size_t(W * H)] = c.U;
    frame[size_t(W * H + 10)] = c.V;
    TMaskLevels levels{17, 150, 0};
    ConvertI420toGray(frame.data(), frame.size(), W, H, levels, false);
    EXPECT_EQ(frame[0], c.Expected) << int(c.Y) << "," << int(c.U) << "," << int(c.V);
  }
  // The luma ten further on above the white level forces 255.
  auto frame = Plain(20, 2, 128);
  std::fill(frame.begin(), frame.begin() + 40, uint8_t(16));
  frame[10] = 200;
  TMaskLevels levels{17, 150, 0};
  ConvertI420toGray(frame.data(), frame.size(), 20, 2, levels, false);
  EXPECT_EQ(frame[0], 255);
  EXPECT_EQ(frame[1], 0);
}

TEST(MaskCompositing, AdaptiveLevelsFollowThePersonRatio) {
  struct TCase {
    int32_t WhitePercent, Expected;
  };
  for (const TCase c : {TCase{10, 99}, TCase{60, 101}}) {
    const int32_t W = 100, H = 10;
    auto frame = Plain(W, H, 128);
    // White rows first, black after: the look-ahead stays within each band
    // except across the border, which the counts tolerate.
    const int32_t whites = W * H * c.WhitePercent / 100;
    for (int32_t i = 0; i < W * H; ++i) frame[size_t(i)] = i < whites ? 235 : 16;
    TMaskLevels levels{100, 100, 0};
    ConvertI420toGray(frame.data(), frame.size(), W, H, levels, true);
    EXPECT_EQ(levels.ForceBlack, c.Expected) << c.WhitePercent;
    EXPECT_EQ(levels.ForceWhite, c.Expected) << c.WhitePercent;
  }
  TMaskLevels ceiling{200, 200, 0};
  auto white = Plain(10, 10, 255);
  ConvertI420toGray(white.data(), white.size(), 10, 10, ceiling, true);
  EXPECT_EQ(ceiling.ForceWhite, 200);
}

TEST(MaskCompositing, GrayPixelsAndPictureFit) {
  const uint8_t g = 128;
  uint32_t pixel = 0;
  GrayBytesToRGB32(&g, 1, reinterpret_cast<uint8_t*>(&pixel));
  EXPECT_EQ(pixel, 0xFF808080u);

  struct TCase {
    int32_t SW, SH, TW, TH;
    TPictureRect Expected;
  };
  const TCase cases[] = {{1000, 1000, 1280, 720, {0, 219, 1000, 562}},
                         {1920, 1080, 1280, 720, {0, 0, 1920, 1080}},
                         {1250, 720, 1280, 720, {0, 0, 1250, 720}},  // within 0.1: stretched whole
                         {2000, 500, 640, 480, {666, 0, 667, 500}}};
  for (const TCase& c : cases) {
    const TPictureRect r = FitBackground(c.SW, c.SH, c.TW, c.TH);
    EXPECT_EQ((std::vector<int32_t>{r.Left, r.Top, r.Width, r.Height}),
              (std::vector<int32_t>{c.Expected.Left, c.Expected.Top, c.Expected.Width, c.Expected.Height}))
        << c.SW << "x" << c.SH;
  }
}

}  // namespace segmentation_frames_test
}  // namespace q3x
