#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "Common/Media/MediaGraphEngine/MediaFilters/ImageBlurring/Q3XMediapipe.h"
#include "Packages/Utils/Q3XPath.h"

namespace q3x {
namespace image_blurring_concurrency_test {

// Frames of three sizes, noise in the luma.
std::vector<uint8_t> NoisyFrame(int32_t W, int32_t H) {
  std::vector<uint8_t> f(I420ImageSize(uint32_t(W), uint32_t(H)), 128);
  std::mt19937 random{uint32_t(W)};
  for (int32_t i = 0; i < W * H; ++i) f[size_t(i)] = uint8_t(random());
  return f;
}

// ---------------------------------------------------------------------------
// Frames, resizes and background loads on several threads
// ---------------------------------------------------------------------------

TEST(ImageBlurringConcurrency, ResizesAmongThreeSizesWithAFrameThreadKeepBlurOn) {
  TSelfieSegmentationLibrary library(GetProgramDir() + "/libvexlo_fake_segmentation_ellipse.so");
  TMediapipe engine(TMediaPipeConfig::Create(), &library);
  ASSERT_TRUE(engine.BlurringFilterIsReady());
  const std::vector<std::pair<int32_t, int32_t>> sizes = {{640, 480}, {1280, 720}, {320, 240}};
  std::vector<std::vector<uint8_t>> frames;
  for (const auto& [w, h] : sizes) frames.push_back(NoisyFrame(w, h));
  engine.SetSize(640, 480);
  std::atomic<bool> stop{false};
  std::atomic<int> processed{0};
  std::thread frameThread([&] {
    std::vector<uint8_t> out;
    for (size_t i = 0; !stop; ++i) {
      const auto& in = frames[i % frames.size()];
      out.assign(in.size(), 0);
      engine.Process(in.data(), out.data(), int32_t(in.size()), int32_t(out.size()), int64_t(i));
      ++processed;
    }
  });
  for (int i = 0; i < 200; ++i) {
    const auto& [w, h] = sizes[size_t(i) % sizes.size()];
    engine.SetSize(w, h);
    if (i % 50 == 0) engine.SetBackgroundImage("");
  }
  while (processed < 20) std::this_thread::yield();
  stop = true;
  frameThread.join();
  EXPECT_TRUE(engine.Enabled());
  EXPECT_EQ(engine.NumberOfErrors(), 0);
}

// With threaded blurring the worker blurs the background while the frame
// thread has the mask made; the frames it uses stay its own until it ends,
// through resizes between frames.
TEST(ImageBlurringConcurrency, ThreadedBlurHandsItsFramesBackOnlyAtItsEnd) {
  TSelfieSegmentationLibrary library(GetProgramDir() + "/libvexlo_fake_segmentation_ellipse.so");
  TMediaPipeConfig config = TMediaPipeConfig::Create();
  config.ThreadedBlurring = true;
  TMediapipe engine(config, &library);
  ASSERT_TRUE(engine.BlurringFilterIsReady());
  for (int i = 0; i < 12; ++i) {
    const int32_t w = i % 2 ? 1280 : 640, h = i % 2 ? 720 : 480;
    engine.SetSize(w, h);
    const auto in = NoisyFrame(w, h);
    std::vector<uint8_t> out(in.size(), 0);
    engine.Process(in.data(), out.data(), int32_t(in.size()), int32_t(out.size()), i);
    // The direct path (from the first 720-row frame on) takes the person
    // as it is.
    if (engine.UseDirectBlend())
      EXPECT_EQ(out[size_t(h / 2 * w + w / 2)], in[size_t(h / 2 * w + w / 2)]) << i;
  }
  EXPECT_EQ(engine.NumberOfErrors(), 0);
  EXPECT_TRUE(engine.Enabled());
}

}  // namespace image_blurring_concurrency_test
}  // namespace q3x
