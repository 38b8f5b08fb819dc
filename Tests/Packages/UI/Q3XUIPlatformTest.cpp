// Text measuring against Pango itself, bitmaps from image bytes, the
// clipboard against xclip, and the screen through GDK and through a
// provider of the test's own.
#include <cairo.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIBitmap.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIPlatform.h"
#include "Packages/UI/Q3XUITextLayout.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Support/Q3XXSession.h"

namespace q3x::ui::platform_test {

namespace drv = ui::test;

class UIPlatformTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(q3x::test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
  }
  void TearDown() override { Form::HideAll(); }
};

// Pango's own logical width of AText in AWidget's font.
float PangoWidth(GtkWidget* AWidget, const char* AText) {
  PangoLayout* layout = gtk_widget_create_pango_layout(AWidget, AText);
  PangoRectangle ink, logical;
  pango_layout_get_extents(layout, &ink, &logical);
  g_object_unref(layout);
  return static_cast<float>(logical.width) / PANGO_SCALE;
}

TEST_F(UIPlatformTest, TextLayoutMeasuresAsPangoDoes) {
  Label label;
  auto* widget = static_cast<GtkWidget*>(label.gtkWidget());
  for (const char* text : {"Hello, world", "W", "Grüße ✓", "a much longer line of text to measure"}) {
    TextLayout layout(label);
    layout.setText(text);
    EXPECT_FLOAT_EQ(layout.textWidth(), PangoWidth(widget, text)) << text;
    EXPECT_FLOAT_EQ(GetTextWidth(label, text), PangoWidth(widget, text)) << text;
  }

  TextLayout one(label);
  one.setText("X");
  const float line = one.textHeight();
  ASSERT_GT(line, 0);
  TextLayout empty(label);
  empty.setText("");
  EXPECT_FLOAT_EQ(empty.textHeight(), line);  // an empty text is one line high
  EXPECT_FLOAT_EQ(empty.textWidth(), 0);

  // Wrapping at a maximum width; the maximum height bounds the result.
  const std::string words = "one two three four five six seven eight nine ten";
  TextLayout wrapped(label);
  wrapped.setText(words);
  wrapped.setWordWrap(true);
  wrapped.setMaxSize({60, 0});
  EXPECT_GE(wrapped.textHeight(), 3 * line);
  EXPECT_LE(wrapped.textWidth(), 60);
  EXPECT_FLOAT_EQ(CalcTextHeight(label, words, 60), wrapped.textHeight());
  wrapped.setMaxSize({60, 2 * line});
  EXPECT_FLOAT_EQ(wrapped.textHeight(), 2 * line);
  wrapped.setWordWrap(false);
  wrapped.setMaxSize({60, 0});
  EXPECT_FLOAT_EQ(wrapped.textHeight(), line);  // without wrap the text runs on

  // Alignment within the maximum width.
  TextLayout centred(label);
  centred.setText("W");
  centred.setMaxSize({200, 0});
  centred.setHorzAlign(TextAlign::Center);
  EXPECT_NEAR(centred.textRect().x, (200 - centred.textWidth()) / 2, 0.5);
  centred.setHorzAlign(TextAlign::Trailing);
  EXPECT_NEAR(centred.textRect().right(), 200, 0.5);

  // A font of its own: bigger type measures wider.
  TextLayout big(label);
  big.setText("Hello, world");
  big.setFont({"DejaVu Sans", 30, true});
  EXPECT_GT(big.textWidth(), 2 * PangoWidth(widget, "Hello, world"));
}

TEST_F(UIPlatformTest, DefaultFamilyFollowsTheFontSetting) {
  GtkSettings* settings = gtk_settings_get_default();
  gchar* saved = nullptr;
  g_object_get(settings, "gtk-font-name", &saved, nullptr);
  g_object_set(settings, "gtk-font-name", "DejaVu Serif 11", nullptr);
  EXPECT_EQ(TextLayout::defaultFontFamily(), "DejaVu Serif");
  g_object_set(settings, "gtk-font-name", saved, nullptr);
  g_free(saved);
}

TEST_F(UIPlatformTest, BitmapFromImageBytesAndToCairo) {
  Bitmap source;
  source.width = 3;
  source.height = 2;
  source.pixels = {0xFFFF0000, 0x8000FF00, 0x00000000, 0xFF0000FF, 0xFFFFFFFF, 0x40102030};
  const std::string path = drv::ShotsDir() + "/bitmap_roundtrip.png";
  ASSERT_TRUE(source.savePng(path));
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  Bitmap loaded;
  ASSERT_TRUE(Bitmap::loadFromData(bytes.str(), loaded));
  EXPECT_EQ(loaded.width, 3);
  EXPECT_EQ(loaded.height, 2);
  EXPECT_EQ(loaded.pixels, source.pixels);
  EXPECT_FALSE(Bitmap::loadFromData("not an image", loaded));
  EXPECT_TRUE(loaded.empty());

  auto* surface = static_cast<cairo_surface_t*>(source.createCairoSurface());
  ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
  const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface));
  EXPECT_EQ(row[0], 0xFFFF0000u);
  EXPECT_EQ(row[1], 0x80008000u);  // premultiplied
  EXPECT_EQ(row[2], 0u);
  const auto* second = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                                         cairo_image_surface_get_stride(surface));
  EXPECT_EQ(second[0], 0xFF0000FFu);
  EXPECT_EQ(second[2], 0x4004080Cu);
  cairo_surface_destroy(surface);
}

// Runs ACommand in a thread while the main loop serves the clipboard;
// its output.
std::string RunWhilePumping(const std::string& ACommand) {
  std::string output;
  std::atomic<bool> done{false};
  std::thread runner([&] {
    if (FILE* pipe = popen(ACommand.c_str(), "r")) {
      char buffer[256];
      size_t n;
      while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
      pclose(pipe);
    }
    done = true;
  });
  drv::PumpUntil([&] { return done.load(); }, 10000);
  runner.join();
  return output;
}

TEST_F(UIPlatformTest, ClipboardTextReachesXclipAndBack) {
  Clipboard::setText("from vexlo ✓");
  EXPECT_EQ(RunWhilePumping("xclip -o -selection clipboard"), "from vexlo ✓");
  // xclip owns the clipboard now and serves one request.
  RunWhilePumping("printf 'from xclip' | xclip -i -selection clipboard -loops 1 >/dev/null 2>&1 &");
  drv::Pump(200);
  EXPECT_EQ(Clipboard::text(), "from xclip");
}

class TwoMonitors final : public DisplayProvider {
 public:
  std::vector<MonitorInfo> monitors() override {
    return {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 1, false},
            {{1920, 0, 2560, 1440}, {1920, 30, 2560, 1410}, 2, true}};
  }
  PointF pointer() override { return {2000, 100}; }
};

TEST_F(UIPlatformTest, ScreenThroughGdkAndThroughAProvider) {
  // GDK: the private server's one screen, and the pointer where XTest put it.
  ASSERT_FALSE(Screen::monitors().empty());
  const MonitorInfo primary = Screen::primary();
  EXPECT_GT(primary.bounds.width, 0);
  EXPECT_GE(primary.scale, 1);
  Form form;
  form.setBounds(100, 100, 200, 100);
  auto* button = new Button(&form);
  button->setParent(&form);
  button->setBounds({20, 20, 100, 30});
  ASSERT_TRUE(drv::ShowAndFocus(form));
  drv::Hover(*button);
  const PointF expected = drv::ScreenPoint(*button);
  ASSERT_TRUE(drv::PumpUntil([&] {
    const PointF p = Screen::mousePos();
    return std::abs(p.x - expected.x) <= 1 && std::abs(p.y - expected.y) <= 1;
  }));

  Screen::setProvider(std::make_shared<TwoMonitors>());
  EXPECT_EQ(Screen::primary().scale, 2);
  EXPECT_EQ(Screen::primary().workArea.y, 30);
  EXPECT_EQ(Screen::monitorAt({100, 100}), 0);
  EXPECT_EQ(Screen::monitorAt({3000, 1200}), 1);
  EXPECT_EQ(Screen::monitorAt({5000, 100}), 1);  // outside every monitor: the nearest
  EXPECT_EQ(Screen::mousePos(), (PointF{2000, 100}));
  Screen::setProvider(nullptr);
  EXPECT_EQ(Screen::monitors().size(),
            static_cast<size_t>(gdk_display_get_n_monitors(gdk_display_get_default())));
}

}  // namespace q3x::ui::platform_test
