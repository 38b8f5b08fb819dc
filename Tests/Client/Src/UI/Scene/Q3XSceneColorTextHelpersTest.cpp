// The colour helper (hue, saturation and value; greying with and without a
// tint), the styled-control helper over real controls under Xvfb, and the
// text truncation in UTF-16 code units.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Client/Src/UI/Scene/Q3XFmxColorHelper.h"
#include "Client/Src/UI/Scene/Q3XStringUtilsImpl.h"
#include "Client/Src/UI/Scene/Q3XStyledControlHelper.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Support/Q3XXSession.h"

namespace q3x::scene_color_text_helpers_test {

TEST(SceneColorHelperTest, ColorToHSVOfRedGreyAndBlue) {
  struct Case {
    ui::AlphaColor color;
    // Hue is in degrees, saturation runs from 0 to 1, and value is the largest channel on the 0 to
    // 255 scale: grey 0x80 gives a value of 128.
    double h, s, v;  // h NaN: undefined hue
  };
  const double nan = std::nan("");
  // Worked example for 0xFFFF0080: red is the largest channel, so the hue is 60 * (0 - 128) / 255,
  // about -30.12, and adding 360 gives 329.88.
  const Case cases[] = {
      {0xFFFF0000, 0, 1, 255},   {0x00FF0000, 0, 1, 255},                         // alpha ignored
      {0xFF808080, nan, 0, 128}, {0xFF000000, nan, 0, 0},                         // greys, black
      {0xFF0000FF, 240, 1, 255}, {0xFF00FF00, 120, 1, 255},                       // blue, green
      {0xFFFF00FF, 300, 1, 255}, {0xFFFF0080, 360 - 30.117647058823529, 1, 255},  // negative hue wraps
  };
  for (const Case& c : cases) {
    // All three start at -1, which is no valid result, so an output left unset is noticed.
    double h = -1, s = -1, v = -1;
    TColorHelper::ColorToHSV(c.color, h, s, v);
    SCOPED_TRACE(testing::Message() << std::hex << c.color);
    // NaN is unequal to everything, itself included, so an undefined hue needs its own check.
    if (std::isnan(c.h))
      EXPECT_TRUE(std::isnan(h));
    else
      EXPECT_NEAR(h, c.h, 1e-9);
    EXPECT_DOUBLE_EQ(s, c.s);
    EXPECT_DOUBLE_EQ(v, c.v);
  }
}

TEST(SceneColorHelperTest, GrayscaleWithAndWithoutTint) {
  struct Case {
    ui::AlphaColor tint, in, out;
  };
  // Grey is the weighted sum 0.299 R + 0.587 G + 0.114 B: 59.8 + 58.7 + 5.7 gives 124, or 7C. A
  // tint averages, with each half rounded down: 124 / 2 = 62, and red adds 255 / 2 = 127, which
  // makes 189, or BD. Tint 0 means none, so black as a tint needs its alpha. White on white gives
  // 127 + 127 = 254.
  const Case cases[] = {
      {0, 0xFFC86432, 0xFF7C7C7C},           // (200, 100, 50) -> 124
      {0xFFFF0000, 0xFFC86432, 0xFFBD3E3E},  // red tint: 127 + 62, 62, 62
      {0, 0x80C86432, 0x807C7C7C},           // alpha kept
      {0, 0x00C86432, 0x00C86432},           // fully transparent: untouched
      {0xFFFF0000, 0x00123456, 0x00123456},
      {0xFF000000, 0xFFC86432, 0xFF3E3E3E},  // opaque black is a tint, not "none"
      {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFEFEFE},  // the largest sum stays below 256
      {0, 0xFF010000, 0xFF000000},           // 0.299 rounds to 0
      {0, 0xFF000005, 0xFF010101},           // 0.57 rounds to 1
  };
  for (const Case& c : cases) {
    ui::Bitmap bitmap{1, 1, {c.in}};
    TColorHelper::Grayscale(bitmap, c.tint);
    EXPECT_EQ(bitmap.pixels[0], c.out) << std::hex << c.tint << " " << c.in;
  }
}

TEST(SceneColorHelperTest, GrayscaleOfAnImageListItem) {
  TImageList list;
  // The second pixel is fully transparent, so the list version is also seen to leave such pixels
  // alone.
  list.Add("screen1", ui::Bitmap{2, 1, {0xFFC86432, 0x00C86432}});
  list.Add("screen2", ui::Bitmap{1, 1, {0xFFC86432}});
  TColorHelper::Grayscale(&list, "screen1", 0);
  // An unknown name, and a null list in the next call, must do nothing at all.
  TColorHelper::Grayscale(&list, "missing", 0);
  TColorHelper::Grayscale(nullptr, "screen2", 0);
  EXPECT_EQ(list.BitmapItemByName("screen1")->pixels, (std::vector<ui::AlphaColor>{0xFF7C7C7C, 0x00C86432}));
  // Still in colour: greying goes by name and must not spread to the other images of the list.
  EXPECT_EQ(list.BitmapItemByName("screen2")->pixels[0], 0xFFC86432u);
}

TEST(SceneStringUtilsTest, TruncTextCountsCodeUnits) {
  struct Case {
    std::string text;
    int32_t length;
    std::string suffix, expected;
  };
  const std::string clef = "\xF0\x9D\x84\x9E";  // U+1D11E: a surrogate pair in UTF-16
  // The length includes the suffix: 8 with "..." leaves 5 units, "Hello". A suffix longer than the
  // length is still given whole, so length 2 returns three dots. With the clef, length 4 and a
  // suffix of 1 leave 3 units, which would end inside the pair, so the text stops after "ab";
  // length 5 leaves 4 units and the pair fits.
  const Case cases[] = {
      {"Hello world", 8, "...", "Hello..."},
      {"Hi", 8, "...", "Hi"},
      {"Hello world", 11, "...", "Hello world"},  // exactly the length: unchanged
      {"Hello world", 2, "...", "..."},           // nothing of the text fits
      {"Hello world", 3, "...", "..."},
      {"\xC3\xA9t\xC3\xA9 chaud", 6, "\xE2\x80\xA6", "\xC3\xA9t\xC3\xA9 c\xE2\x80\xA6"},  // é counts one
      {"ab" + clef + "cd", 4, ".", "ab."},              // the pair would be cut: left out whole
      {"ab" + clef + "cd", 5, ".", "ab" + clef + "."},  // the pair fits
      {"ab" + clef, 4, ".", "ab" + clef},               // 4 units: unchanged
  };
  TQ3XStringUtils utils;
  for (const Case& c : cases) EXPECT_EQ(utils.TruncText(c.text, c.length, c.suffix), c.expected) << c.text;
}

namespace drv = ui::test;

class SceneStyledControlHelperTest : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes googletest skip the test body, so the tests may rely on the
    // pointers set below.
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    // A small style book of the test's own: one brush, and one path that exists under its name but
    // is no brush, for the failing casts.
    ui::StyleBook book;
    std::string error;
    ASSERT_TRUE(
        book.loadFromText("customStyle Test 1\n"
                          "object Brush\n  StyleName = 'helper_redbrush'\n  Color = xFFCC0000\nend\n"
                          "object Path\n  StyleName = 'helper_path'\n  Data.Data = 'M 0 0 L 1 1'\nend\n",
                          &error))
        << error;
    ui::StyleBook::switchTo(book);
    Control = std::make_unique<ui::StyledControl>();
    // The constructor argument is the owner, which frees the shape; setParent puts it into the
    // tree that is searched. Both are needed. As the first child it is also the one that SetBrush
    // without a part name paints.
    Shape = new ui::RoundRect(Control.get());
    Shape->setParent(Control.get());
    Shape->setStyleName("Background");
    auto* panel = new ui::Control(Control.get());
    panel->setParent(Control.get());
    panel->setStyleName("panel");
    Inner = new ui::Rectangle(panel);
    Inner->setParent(panel);
    Inner->setStyleName("Inner");
    Text = new ui::Label(panel);
    Text->setParent(panel);
    Text->setStyleName("caption");
    Later = new ui::Label(Control.get());
    Later->setParent(Control.get());
    // The tree in search order is Background, panel, Inner, caption, INNER. Two names that differ
    // in case alone show which one a search meets first.
    Later->setStyleName("INNER");  // after "Inner" in pre-order
  }
  void TearDown() override {
    // The controls go first, so the switch back to the default style no longer meets any of them.
    // The active style book is global and would otherwise stay in force for later tests.
    Control.reset();
    ui::StyleBook book;
    book.loadFromText(ui::DefaultStyleText());
    ui::StyleBook::switchTo(book);
  }
  std::unique_ptr<ui::StyledControl> Control;
  ui::RoundRect* Shape = nullptr;
  ui::Rectangle* Inner = nullptr;
  ui::Label* Text = nullptr;
  ui::Label* Later = nullptr;
};

TEST_F(SceneStyledControlHelperTest, FindsByStyleNameDepthFirstWithoutCase) {
  EXPECT_EQ(TStyledControlHelper::FindChildByStyleName(Control.get(), "background"), Shape);
  EXPECT_EQ(TStyledControlHelper::FindChildByStyleName(Control.get(), "inner"),
            Inner);  // before the later sibling
  EXPECT_EQ(TStyledControlHelper::FindChildByStyleName(Control.get(), "none"), nullptr);
  EXPECT_EQ(TStyledControlHelper::FindChildByStyleName(nullptr, "inner"), nullptr);

  ui::Label* label = nullptr;
  EXPECT_TRUE(TStyledControlHelper::TryFindChild(Control.get(), "Caption", label));
  EXPECT_EQ(label, Text);
  // Starts with a valid pointer so that the reset to null on failure can be seen.
  ui::Label* wrongKind = Text;
  // The search stops at the first match by name, a rectangle, and fails on its type. It does not
  // go on to the label "INNER" further along.
  EXPECT_FALSE(TStyledControlHelper::TryFindChild(Control.get(), "inner", wrongKind));  // a rectangle
  EXPECT_EQ(wrongKind, nullptr);

  // Names beyond ASCII are lowered by the Unicode rules, on both sides: the
  // Kelvin sign lowers to "k", "É" to "é"; a name never matches a prefix.
  Text->setStyleName("Émile");
  Later->setStyleName("Key");
  // "emile" finds nothing because letter case is ignored but accents are not. "ke" and "keys" show
  // that the whole name has to match.
  struct TCase {
    const char* name;
    ui::Object* found;
  } cases[] = {{"émile", Text}, {"ÉMILE", Text}, {"emile", nullptr}, {"\u212Aey", Later},
               {"KEY", Later},  {"ke", nullptr}, {"keys", nullptr}};
  for (const TCase& c : cases)
    EXPECT_EQ(TStyledControlHelper::FindChildByStyleName(Control.get(), c.name), c.found) << c.name;
}

TEST_F(SceneStyledControlHelperTest, PaintsShapesAndTextsFromBrushes) {
  // The colours before any call, to show that the three calls below paint neither shape.
  const ui::AlphaColor shapeFill = Shape->fillColor(), innerFill = Inner->fillColor();
  TStyledControlHelper::SetBrush(Control.get(), "missing_brush");
  TStyledControlHelper::SetBrush(Control.get(), "inner", "missing_brush");
  TStyledControlHelper::SetBrush(Control.get(), "caption", "helper_redbrush");  // a text, no shape
  EXPECT_EQ(Shape->fillColor(), shapeFill);
  EXPECT_EQ(Inner->fillColor(), innerFill);

  TStyledControlHelper::SetBrush(Control.get(), "helper_redbrush");  // the first child
  EXPECT_EQ(Shape->fillColor(), 0xFFCC0000u);
  TStyledControlHelper::SetBrush(Control.get(), "INNER", "helper_redbrush");
  EXPECT_EQ(Inner->fillColor(), 0xFFCC0000u);
  TStyledControlHelper::SetFontColor(Control.get(), "caption", "helper_redbrush");
  EXPECT_EQ(Text->fontColor(), 0xFFCC0000u);

  // A name the style book lacks is ignored, as above, but a name that belongs to something other
  // than a brush raises.
  EXPECT_THROW(TStyledControlHelper::SetBrush(Control.get(), "helper_path"), EInvalidCast);
  EXPECT_THROW(TStyledControlHelper::SetFontColor(Control.get(), "caption", "helper_path"), EInvalidCast);
}

TEST_F(SceneStyledControlHelperTest, FirstChildThatIsNoShapeIsLeftAlone) {
  ui::StyledControl control;
  auto* label = new ui::Label(&control);
  label->setParent(&control);
  // The first child is a label and not a shape, so the brush is dropped; the font colour keeps its
  // initial 0.
  TStyledControlHelper::SetBrush(&control, "helper_redbrush");
  EXPECT_EQ(label->fontColor(), 0u);
  ui::StyledControl empty;
  TStyledControlHelper::SetBrush(&empty, "helper_redbrush");  // no child: nothing
}

}  // namespace q3x::scene_color_text_helpers_test
