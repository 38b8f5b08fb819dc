// The video tile on a private X server, through MIT-SHM pixmaps and through
// cairo uploads: a test pattern from a worker thread shows in the window
// (read back from the X server) and in an image of the window drawn with
// gtk_widget_draw, which is how the window's picture goes to the gateway.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIVideoSurface.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Support/Q3XXSession.h"

namespace q3x::ui::video_surface_test {

namespace drv = ui::test;

constexpr AlphaColor kQuadrants[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};

// 64 x 36, B, G, R, A: red, green / blue, white quadrants.
std::vector<uint8_t> QuadrantPattern() {
  std::vector<uint8_t> p(64 * 36 * 4);
  for (int y = 0; y < 36; ++y)
    for (int x = 0; x < 64; ++x) {
      const AlphaColor c = kQuadrants[(y >= 18) * 2 + (x >= 32)];
      uint8_t* px = &p[(static_cast<size_t>(y) * 64 + x) * 4];
      px[0] = c & 0xFF, px[1] = (c >> 8) & 0xFF, px[2] = (c >> 16) & 0xFF, px[3] = 0xFF;
    }
  return p;
}

bool Near(AlphaColor AColor, AlphaColor AExpected) {
  for (int shift : {0, 8, 16})
    if (std::abs(int((AColor >> shift) & 0xFF) - int((AExpected >> shift) & 0xFF)) > 40) return false;
  return true;
}

// The window drawn into an image surface, as the gateway tick does.
Bitmap DrawOffscreen(Form& AForm) {
  auto* window = static_cast<GtkWidget*>(AForm.gtkWindow());
  const int w = gtk_widget_get_allocated_width(window), h = gtk_widget_get_allocated_height(window);
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(image);
  gtk_widget_draw(window, cr);
  cairo_destroy(cr);
  cairo_surface_flush(image);
  Bitmap b;
  b.width = w;
  b.height = h;
  b.pixels.resize(static_cast<size_t>(w) * h);
  const int stride = cairo_image_surface_get_stride(image);
  const uint8_t* data = cairo_image_surface_get_data(image);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.pixels[static_cast<size_t>(y) * w + x] =
          *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
  cairo_surface_destroy(image);
  return b;
}

// A frame presented from a worker thread; true once it was painted.
template <class F>
bool PresentFromWorker(VideoSurface& ASurface, F APresent) {
  const uint64_t before = ASurface.shownFrames();
  bool presented = false;
  std::thread worker([&] { presented = APresent(); });
  worker.join();
  return presented && drv::PumpUntil([&] { return ASurface.shownFrames() > before; });
}

class VideoSurfaceTest : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(q3x::test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    VideoSurface::setSharedMemoryAllowed(GetParam());
    FForm = std::make_unique<Form>();
    FForm->setBounds(60, 60, 300, 200);
    auto* background = new Rectangle(FForm.get());
    background->setParent(FForm.get());
    background->setAlign(Align::Client);
    background->setFillColor(0xFF808080);
    FSurface = new VideoSurface(FForm.get());
    FSurface->setParent(background);
    FSurface->setBounds({20, 20, 160, 90});
  }
  void TearDown() override {
    VideoSurface::setSharedMemoryAllowed(true);
    Form::HideAll();
    FForm.reset();
  }
  // The quadrants' centres in window pixels, for a tile of AW x AH at 20, 20.
  void ExpectQuadrants(const Bitmap& AShot, int AW, int AH, const char* AWhere) {
    ASSERT_GE(AShot.width, 20 + AW);
    ASSERT_GE(AShot.height, 20 + AH);
    for (int q = 0; q < 4; ++q) {
      const int x = 20 + AW / 4 + (q % 2) * AW / 2, y = 20 + AH / 4 + (q / 2) * AH / 2;
      EXPECT_TRUE(Near(AShot.pixel(x, y), kQuadrants[q]))
          << AWhere << ": quadrant " << q << " at " << x << "," << y << " is " << std::hex
          << AShot.pixel(x, y);
    }
    // The background around the tile is untouched.
    EXPECT_TRUE(Near(AShot.pixel(10, 10), 0xFF808080)) << AWhere;
  }
  std::unique_ptr<Form> FForm;
  VideoSurface* FSurface = nullptr;
};

TEST_P(VideoSurfaceTest, TestPatternShowsInTheWindowAndInAnOffscreenDraw) {
  // Xvfb has MIT-SHM; the other mode is the path of Wayland.
  EXPECT_EQ(FSurface->sharedMemory(), GetParam());
  int dw = 0, dh = 0;
  FSurface->deviceSize(dw, dh);
  EXPECT_EQ(dw * 1000 + dh, 160 * 1000 + 90);
  ASSERT_TRUE(drv::ShowAndFocus(*FForm));
  const std::vector<uint8_t> pattern = QuadrantPattern();
  ASSERT_TRUE(
      PresentFromWorker(*FSurface, [&] { return FSurface->presentBGRA(pattern.data(), 64 * 4, 64, 36); }));
  Bitmap shot;
  ASSERT_TRUE(drv::SaveShot(*FForm, GetParam() ? "video-surface-shm" : "video-surface-upload", &shot));
  ExpectQuadrants(shot, 160, 90, "window");
  ExpectQuadrants(DrawOffscreen(*FForm), 160, 90, "offscreen");

  // The worker follows the tile's new size; the paint stays 1:1.
  FSurface->setBounds({20, 20, 200, 120});
  VideoSurface::Buffer b;
  ASSERT_TRUE(FSurface->acquire(b));
  EXPECT_EQ(b.Width * 1000 + b.Height, 200 * 1000 + 120);
  FSurface->release(b);
  ASSERT_TRUE(
      PresentFromWorker(*FSurface, [&] { return FSurface->presentBGRA(pattern.data(), 64 * 4, 64, 36); }));
  ASSERT_TRUE(drv::WaitFrame(*FForm));
  ASSERT_TRUE(FForm->screenshot(shot));
  ExpectQuadrants(shot, 200, 120, "window after resize");
  ExpectQuadrants(DrawOffscreen(*FForm), 200, 120, "offscreen after resize");

  // An I420 frame (BT.601 red) is converted by the worker.
  std::vector<uint8_t> y(32 * 18, 81), u(16 * 9, 90), v(16 * 9, 240);
  ASSERT_TRUE(PresentFromWorker(
      *FSurface, [&] { return FSurface->presentI420(y.data(), 32, u.data(), 16, v.data(), 16, 32, 18); }));
  EXPECT_TRUE(Near(DrawOffscreen(*FForm).pixel(120, 80), 0xFFFF0000));
}

TEST_P(VideoSurfaceTest, AFrameNotPaintedYetIsReplacedAndBuffersRunOut) {
  ASSERT_TRUE(drv::ShowAndFocus(*FForm));
  const std::vector<uint8_t> pattern = QuadrantPattern();
  ASSERT_TRUE(
      PresentFromWorker(*FSurface, [&] { return FSurface->presentBGRA(pattern.data(), 64 * 4, 64, 36); }));
  const uint64_t shown = FSurface->shownFrames();
  // Two frames before the main loop paints: only the second is shown.
  std::vector<uint8_t> green(64 * 36 * 4), blue(64 * 36 * 4);
  for (size_t i = 0; i < green.size(); i += 4) green[i + 1] = 0xFF, blue[i] = 0xFF;
  std::thread([&] {
    EXPECT_TRUE(FSurface->presentBGRA(green.data(), 64 * 4, 64, 36));
    EXPECT_TRUE(FSurface->presentBGRA(blue.data(), 64 * 4, 64, 36));
    // One buffer is shown and one waits: the third is the last free one.
    VideoSurface::Buffer a, b;
    EXPECT_TRUE(FSurface->acquire(a));
    EXPECT_FALSE(FSurface->acquire(b));
    FSurface->release(a);
  }).join();
  ASSERT_TRUE(drv::PumpUntil([&] { return FSurface->shownFrames() > shown; }));
  drv::Pump(100);
  EXPECT_EQ(FSurface->shownFrames(), shown + 1);
  EXPECT_TRUE(Near(DrawOffscreen(*FForm).pixel(100, 65), 0xFF0000FF));
}

INSTANTIATE_TEST_SUITE_P(Modes, VideoSurfaceTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& AInfo) {
                           return AInfo.param ? "SharedMemory" : "CairoUpload";
                         });

}  // namespace q3x::ui::video_surface_test
