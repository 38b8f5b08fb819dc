// The shipped fonts registered with fontconfig and Pango while the tests'
// fontconfig knows DejaVu only, the default font as GTK's root style sees
// it, and the inert push-notification object.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Client/Src/Q3XFirebase.h"
#include "Client/Src/Q3XFontUtils.h"
#include "Packages/UI/Q3XUITextLayout.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XXSession.h"

namespace q3x::font_utils_test {

namespace drv = ui::test;
namespace fs = std::filesystem;

const char* const kOpenSans = "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf";
const char* const kOpenSansBold = "/usr/share/fonts/truetype/open-sans/OpenSans-Bold.ttf";

bool PangoListsFamily(const std::string& AFamily) {
  PangoFontFamily** families = nullptr;
  int count = 0;
  pango_font_map_list_families(pango_cairo_font_map_get_default(), &families, &count);
  bool found = false;
  for (int i = 0; i < count; ++i) found = found || AFamily == pango_font_family_get_name(families[i]);
  // Only the array belongs to the caller; the families in it stay owned by the font map.
  g_free(families);
  return found;
}

int ApplicationFontCount() {
  // The application set holds fonts added by the running program, not the configured system fonts.
  // It may be null when nothing was added, which counts as 0.
  FcFontSet* set = FcConfigGetFonts(FcConfigGetCurrent(), FcSetApplication);
  return set ? set->nfont : 0;
}

void ClearApplicationFonts() {
  FcConfigAppFontClear(FcConfigGetCurrent());
  // Pango keeps its own caches over fontconfig, so it must be told after the clearing, or it could
  // go on listing a family that is gone.
  pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(pango_cairo_font_map_get_default()));
}

class FontUtilsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    ASSERT_TRUE(fs::exists(kOpenSans));
    ClearApplicationFonts();
    // The trailing slash lets the tests append relative names such as x/OpenSans-Regular.ttf
    // directly.
    FFonts = FDir.File("Res/Fonts/");
  }
  // The other tests of this program measure text with DejaVu alone.
  void TearDown() override {
    ClearApplicationFonts();
    // This setting is shared by the whole process and would otherwise outlive the test.
    g_object_set(gtk_settings_get_default(), "gtk-font-name", "DejaVu Sans 10", nullptr);
  }

 public:
  // Copies a font file to ATo below the font folder.
  void Copy(const char* AFrom, const std::string& ATo) {
    // copy_file creates no folders and throws if the target already exists, so each case must
    // start from an emptied tree.
    fs::create_directories(fs::path(FFonts + ATo).parent_path());
    fs::copy_file(AFrom, FFonts + ATo);
  }

  test::TTempDir FDir;
  std::string FFonts;
  test::TLogCapture FLog;
};

TEST_F(FontUtilsTest, OnlyFontFilesInFamilyFoldersAreRegistered) {
  struct TCase {
    const char* Name;
    std::function<void(FontUtilsTest&)> Fill;
    // "@" stands for the font folder.
    std::vector<std::string> Lines;
    // Fonts in the application set afterwards; a value above 0 also means that Pango must list
    // Open Sans.
    int Registered;
  } cases[] = {
      {"no font folder", [](FontUtilsTest&) {}, {"Fonts path is incorrect: @"}, 0},
      {"loose files only",
       [](FontUtilsTest& t) {
         // Both are valid fonts, yet the expected log is empty: files directly in the font folder
         // are passed over without a message.
         t.Copy(kOpenSans, "OpenSans-Regular.ttf");
         t.Copy(kOpenSansBold, "OpenSans-Bold.ttf");
       },
       {},
       0},
      {"a family folder beside a loose file",
       [](FontUtilsTest& t) {
         t.Copy(kOpenSansBold, "OpenSans-Bold.ttf");
         t.Copy(kOpenSans, "x/OpenSans-Regular.ttf");
         // A text file inside a family folder leaves no log line either.
         t.FDir.Write("Res/Fonts/x/OFL.txt", "licence");
         // Not a file, and not looked into.
         t.Copy(kOpenSansBold, "x/more.ttf/OpenSans-Bold.ttf");
       },
       {"Found font folder: @x", "Found font file: @x/OpenSans-Regular.ttf",
        "Fmux Font loaded successfully: @x/OpenSans-Regular.ttf"},
       1},
      {"a file that is no font",
       [](FontUtilsTest& t) { t.FDir.Write("Res/Fonts/bad/broken.ttf", "not a font"); },
       {"Found font folder: @bad", "Found font file: @bad/broken.ttf",
        "Fmux failed to load font: @bad/broken.ttf"},
       0},
      {"a link to a removed font",
       [](FontUtilsTest& t) {
         fs::create_directories(t.FFonts + "gone");
         // The target is never created, so the folder lists a .ttf name whose file cannot be
         // found. That gives a different message from a file that exists but cannot be loaded.
         fs::create_symlink(t.FDir.File("removed.ttf"), t.FFonts + "gone/gone.ttf");
       },
       {"Found font folder: @gone", "Found font file: @gone/gone.ttf",
        "Font path is incorrect: @gone/gone.ttf"},
       0},
  };
  for (TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::remove_all(FDir.File("Res"));
    ClearApplicationFonts();
    c.Fill(*this);
    // Reset after filling and just before loading, so the comparison sees the complete output of
    // LoadFonts and nothing earlier.
    FLog->Reset();
    LoadFonts(FFonts);
    std::vector<std::string> expected;
    // Works on a copy, so the table keeps its placeholder. Every expected line needs one, since
    // replace throws when find returns npos; "Found font folder: @x" ends in Res/Fonts/x.
    for (std::string line : c.Lines) expected.push_back(line.replace(line.find('@'), 1, FFonts));
    EXPECT_EQ(FLog->Texts(), expected);
    EXPECT_EQ(ApplicationFontCount(), c.Registered);
    EXPECT_EQ(PangoListsFamily("Open Sans"), c.Registered > 0);
  }
}

TEST_F(FontUtilsTest, TheLoadedFamilyBecomesTheRootFontAtTwelvePixels) {
  Copy(kOpenSans, "x/OpenSans-Regular.ttf");
  // Shows that the family is unknown beforehand, so finding it later is due to LoadFonts.
  ASSERT_FALSE(PangoListsFamily("Open Sans"));
  LoadFonts(FFonts);
  EXPECT_TRUE(PangoListsFamily("Open Sans"));

  FLog->Reset();
  SetDefaultFont("Open Sans");
  EXPECT_EQ(FLog->Texts(), std::vector<std::string>{"New default font familly is: Open Sans"});
  Ptr<IQ3XSystemFontService> service = GetSystemFontService();
  ASSERT_TRUE(service);
  EXPECT_EQ(service->GetDefaultFontFamilyName(), "Open Sans");
  EXPECT_EQ(service->GetDefaultFontSize(), 12.0f);
  EXPECT_EQ(ui::TextLayout::defaultFontFamily(), "Open Sans");

  // What a control without a font of its own is drawn with: 12 pixels
  // (12 points would be 16 pixels at the screen's 96 dots per inch), from
  // the registered file rather than a fallback.
  GtkWidget* label = g_object_ref_sink(gtk_label_new("Vexlo"));
  GtkStyleContext* style = gtk_widget_get_style_context(label);
  PangoFontDescription* font = nullptr;
  // The style context returns a copy of the description, which has to be freed below.
  gtk_style_context_get(style, gtk_style_context_get_state(style), "font", &font, nullptr);
  ASSERT_NE(font, nullptr);
  EXPECT_STREQ(pango_font_description_get_family(font), "Open Sans");
  double pixels = 0;
  gtk_style_context_get(style, gtk_style_context_get_state(style), "font-size", &pixels, nullptr);
  EXPECT_EQ(pixels, 12.0);
  PangoContext* context = gtk_widget_get_pango_context(label);
  PangoFont* loaded = pango_font_map_load_font(pango_context_get_font_map(context), context, font);
  ASSERT_NE(loaded, nullptr);
  // The description above is only a request, which Pango may meet with another family; describing
  // the loaded font tells which one it really chose.
  PangoFontDescription* described = pango_font_describe(loaded);
  EXPECT_STREQ(pango_font_description_get_family(described), "Open Sans");
  pango_font_description_free(described);
  g_object_unref(loaded);
  pango_font_description_free(font);
  // Releases the reference taken by g_object_ref_sink; the label was never put into a container
  // that would own it.
  g_object_unref(label);
}

// A family name that reads like a style or size still names one family.
TEST_F(FontUtilsTest, AnyFamilyNameStaysOneFamily) {
  // Read as a Pango font string, "Noto Sans Bold" would become Noto Sans in bold and "Font 10"
  // would become Font at size 10.
  for (const char* family : {"Open Sans", "Noto Sans Bold", "Font 10"}) {
    SCOPED_TRACE(family);
    SetDefaultFont(family);
    EXPECT_EQ(ui::TextLayout::defaultFontFamily(), family);
  }
}

TEST(FirebaseTest, IsNeverConnected) {
  Ptr<IQ3XFirebase> firebase = MakeAs<IQ3XFirebase, TQ3XFirebase>();
  EXPECT_FALSE(firebase->IsConnected());
  // Even a connect request, here with a null argument, leaves the state unchanged.
  firebase->Connect(nullptr);
  EXPECT_FALSE(firebase->IsConnected());
  firebase->Disconnect();
  EXPECT_FALSE(firebase->IsConnected());
}

}  // namespace q3x::font_utils_test
