// Themed SVG icons on a private X server: the icon drawn by librsvg beside
// the same drawing made by rsvg-convert (the golden PNG), theme switches
// through the test theme changer, a missing brush and a missing fragment,
// the container page loaded once while its file is read for each icon, and
// no web process for icons.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Packages/UI/Cross/Q3XCrossControl.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/UI/Web/Q3XUIHtmlView.h"
#include "Packages/UI/Web/Q3XUISvgView.h"
#include "Packages/Utils/Q3XPath.h"
#include "Support/Q3XLeakSuppressions.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestThemeChanger.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XStylesHelper.h"

namespace q3x::svg_component_test {

namespace drv = ui::test;

// Colours are alpha, red, green, blue from the top byte down. This one is opaque, with red 3B,
// green 44 and blue 5B, and the page text writes it as #3B445B.
constexpr ui::AlphaColor kContextual = 0xFF3B445B;  // contextual_brush of the default style
constexpr ui::AlphaColor kSecondContextual = 0xFF1E8C3A;

int Channel(ui::AlphaColor AColor, int AShift) { return static_cast<int>((AColor >> AShift) & 0xFF); }

// Compares blue, green and red (shifts 0, 8 and 16) and leaves alpha out. The tolerance is
// inclusive: channels 6 apart still match by default, 7 apart do not.
bool Near(ui::AlphaColor A, ui::AlphaColor B, int ATolerance = 6) {
  for (int shift : {0, 8, 16})
    if (std::abs(Channel(A, shift) - Channel(B, shift)) > ATolerance) return false;
  return true;
}

// The web processes started by this program (still running).
int WebProcessCount() {
  // One pass over /proc fills both lists. The ancestry is then worked out from this snapshot,
  // without reading /proc again.
  std::vector<std::pair<int, int>> parents;  // (pid, parent)
  std::vector<int> web;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    // Process folders have purely numeric names; entries such as "self" or "meminfo" are skipped
    // here, which also keeps std::stoi from throwing below.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name stands in parentheses and may itself contain spaces or a ')', so the last
    // ')' ends it. For "42 (a) b) S 7" the name is "a) b" and the rest starts at "S 7". A process
    // that ended before its file was read gives an empty text, finds no ')' and is skipped.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    const std::string comm = stat.substr(stat.find('(') + 1, close - stat.find('(') - 1);
    std::istringstream rest(stat.substr(close + 2));
    std::string state;
    int ppid = 0;
    rest >> state >> ppid;
    parents.emplace_back(std::stoi(name), ppid);
    // The kernel keeps 15 characters of a command name, so "WebKitWebProcess" shows up without its
    // final "s".
    if (comm.rfind("WebKitWebProces", 0) == 0) web.push_back(std::stoi(name));
  }
  int count = 0;
  // Climbs from each web process towards the root, so one started through a helper process counts
  // as well as a direct child. The climb ends at pid 1 or after 16 steps.
  for (int pid : web)
    for (int p = pid, hops = 0; p > 1 && hops < 16; ++hops) {
      // Stays 0 when the process is not in the snapshot, which ends the climb through the p > 1
      // test.
      int parent = 0;
      for (const auto& [child, pp] : parents)
        if (child == p) parent = pp;
      if (parent == getpid()) {
        ++count;
        break;
      }
      p = parent;
    }
  return count;
}

class SVGComponentTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(q3x::test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    // The container page's panel is a web view (never shown).
    test::ExpectWebEngineQuarkBlock();
    // The style is shared by the whole process. Starting from the default makes kContextual the
    // right colour whatever ran before.
    SwitchToDefault();
    UIFrameworkInitialize();
    ASSERT_NE(GlobalStylesHelper(), nullptr);
    // StyleDir is static, so TearDown has to put this value back for the tests that follow.
    FSavedStyleDir = TQ3XPathManager::StyleDir;
    // The shipped container page, in a style folder of the test's own.
    std::ifstream in(std::string(VEXLO_SOURCE_DIR) + "/Res/FMXStyle/VexloContainer.html", std::ios::binary);
    std::stringstream page;
    page << in.rdbuf();
    FContainerText = page.str();
    // Stops here if the shipped page no longer has the icon that most tests ask for, instead of
    // failing later on a missing drawing.
    ASSERT_NE(FContainerText.find("id=\"svg_webinarMode\""), std::string::npos);
    FDir.Write("VexloContainer.html", FContainerText);
    TQ3XPathManager::StyleDir = FDir.Path().string();
    // Drops a container page left by earlier code. Without this the first icon could use a page
    // loaded from another style folder.
    detail::FinalizeSVGContainer();
    FChanger = Make<test::TTestThemeChanger>();
    // Must come before the icons are created: an icon made while no changer is installed does not
    // follow theme switches.
    GlobalStylesHelper()->SetThemeChanger(Ptr<IQ3XThemeChanger>(FChanger));
    FForm = std::make_unique<ui::Form>();
    FForm->setBounds(80, 80, 240, 160);
  }
  void TearDown() override {
    // Icons are finalized before the form goes, while the parents they were placed in still exist.
    for (auto& icon : FIcons) Finish(icon);
    FIcons.clear();
    ui::Form::HideAll();
    FForm.reset();
    // The helper outlives the test, so it must not keep this test's changer.
    if (GlobalStylesHelper()) GlobalStylesHelper()->SetThemeChanger(nullptr);
    FChanger = nullptr;
    detail::FinalizeSVGContainer();
    TQ3XPathManager::StyleDir = FSavedStyleDir;
    SwitchToDefault();
  }
  static void SwitchToDefault() {
    ui::StyleBook book;
    book.loadFromText(ui::DefaultStyleText());
    ui::StyleBook::switchTo(book);
  }
  // Takes the caller's reference and empties it, so a second call returns at once. A test can
  // therefore finish an icon early and TearDown passes over it. An icon that is already finalized
  // is released without a second Finalize.
  static void Finish(Ptr<IQ3XSVGComponent>& AIcon) {
    if (!AIcon) return;
    if (auto* f = dynamic_cast<IQ3XFinalizable*>(AIcon.get()); f && !Finalized(AIcon)) f->Finalize();
    AIcon = nullptr;
  }
  static bool Finalized(const Ptr<IQ3XSVGComponent>& AIcon) {
    auto* f = dynamic_cast<IQ3XIsFinalized*>(AIcon.get());
    return f && f->IsFinalized();
  }
  // A parent of AColour at ABounds of the form.
  ui::Rectangle* Parent(const ui::RectF& ABounds, ui::AlphaColor AColour = 0xFFFFFFFF) {
    auto* parent = new ui::Rectangle(FForm.get());
    parent->setParent(FForm.get());
    parent->setBounds(ABounds);
    parent->setFillColor(AColour);
    return parent;
  }
  // Returns the entry in FIcons itself, not a copy. Passing the result to Finish empties that
  // entry, and push_back on a deque leaves references to earlier entries valid.
  Ptr<IQ3XSVGComponent>& Icon(const std::string& AFragment, const std::string& ABrush, ui::Object* AParent) {
    FIcons.push_back(GlobalStylesHelper()->CreateSVGComponent(AFragment, ABrush, AParent, ui::Align::Client));
    return FIcons.back();
  }
  // Needs a live icon: after Finish the reference is empty and the cast gives null.
  static ui::SvgView* SvgOf(const Ptr<IQ3XSVGComponent>& AIcon) {
    return dynamic_cast<TCrossControl*>(AIcon.get())->SvgPanel();
  }
  // Waits for a frame first, so that changes made just before the call are in the picture.
  ui::Bitmap Shot(const std::string& AName) {
    ui::Bitmap shot;
    EXPECT_TRUE(drv::WaitFrame(*FForm));
    EXPECT_TRUE(drv::SaveShot(*FForm, AName, &shot));
    return shot;
  }
  // Appends a second contextual_brush object to the default style text, and the later definition
  // is the one expected to win. For kSecondContextual the added line reads "Color = xFF1E8C3A".
  // The result of Write is what the tests pass to LoadLocalTheme.
  std::string ThemeWithContextual(ui::AlphaColor AColor) {
    char line[64];
    std::snprintf(line, sizeof line, "  Color = x%08X\n", AColor);
    return FDir.Write("second.style", std::string(ui::DefaultStyleText()) +
                                          "\nobject Brush\n  StyleName = 'contextual_brush'\n" + line +
                                          "end\n");
  }

  test::TTempDir FDir;
  std::string FSavedStyleDir, FContainerText;
  Ptr<test::TTestThemeChanger> FChanger;
  std::unique_ptr<ui::Form> FForm;
  // A deque: the tests keep references to its entries.
  std::deque<Ptr<IQ3XSVGComponent>> FIcons;
};

TEST_F(SVGComponentTest, IconFillsItsParentAndMatchesTheGolden) {
  auto* parent = Parent({10, 10, 48, 48});
  auto& icon = Icon("svg_webinarMode", "contextual_brush", parent);
  ui::Control* control = icon->getFmxControl();
  EXPECT_EQ(control->parent(), parent);
  EXPECT_EQ(control->width(), 48);
  EXPECT_EQ(control->height(), 48);
  ui::SvgView* svg = SvgOf(icon);
  ASSERT_NE(svg, nullptr);
  EXPECT_EQ(dynamic_cast<TCrossControl*>(icon.get())->Panel(), nullptr);  // no web view
  EXPECT_EQ(svg->styleName(), "HtPanelSVGStyle");
  EXPECT_TRUE(svg->hasDrawing());
  EXPECT_EQ(svg->backgroundColor(), kContextual);
  // The document text carries the colour without its alpha byte, so 0xFF3B445B is looked up as
  // #3B445B.
  EXPECT_NE(icon->getDocument()->getOuterHTML().find("background-color: #3B445B;"), std::string::npos);

  ASSERT_TRUE(drv::ShowAndFocus(*FForm));
  const ui::Bitmap shot = Shot("svg-icon-webinar");
  EXPECT_GT(svg->paintCount(), 0);
  // The icon starts at (10, 10), so this is one pixel inside its corner, clear of the drawing. The
  // parent is white, so the colour must come from the icon's own background.
  EXPECT_TRUE(Near(shot.pixel(11, 11), kContextual)) << std::hex << shot.pixel(11, 11);

  std::ifstream in(std::string(VEXLO_SOURCE_DIR) + "/Tests/Packages/UI/Data/webinar-golden.png",
                   std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  ui::Bitmap golden;
  ASSERT_TRUE(ui::Bitmap::loadFromData(bytes.str(), golden));
  ASSERT_EQ(golden.width, 48);
  // Counts pixels rather than asking for equality, since two renderers may smooth edges
  // differently. A channel may be off by 48 before its pixel counts.
  int off = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x)
      if (!Near(shot.pixel(10 + x, 10 + y), golden.pixel(x, y), 48)) ++off;
  // The limit is 2304 / 50 = 46 in whole numbers, so at most 45 of the 48 by 48 pixels may differ.
  EXPECT_LT(off, 48 * 48 / 50) << off << " pixels differ";
}

TEST_F(SVGComponentTest, ThemeSwitchRecoloursSubscribedIconsOnly) {
  // Made before a theme changer is installed: keeps its colour.
  GlobalStylesHelper()->SetThemeChanger(nullptr);
  // Creation is the moment that decides about following themes. Installing the changer afterwards
  // does not subscribe this icon, so the listener count below is 3 and not 4.
  auto& early = Icon("svg_webinarMode", "contextual_brush", Parent({0, 0, 40, 40}));
  GlobalStylesHelper()->SetThemeChanger(Ptr<IQ3XThemeChanger>(FChanger));
  auto& first = Icon("svg_webinarMode", "contextual_brush", Parent({50, 0, 40, 40}));
  auto& second = Icon("svg_meetingMode", "contextual_brush", Parent({100, 0, 40, 40}));
  auto& finalized = Icon("svg_webinarMode", "contextual_brush", Parent({150, 0, 40, 40}));
  EXPECT_EQ(FChanger->ListenerCount(), 3u);
  Finish(finalized);
  // Finalizing takes the icon off the changer's list, so a later theme switch cannot reach a
  // finished icon.
  EXPECT_EQ(FChanger->ListenerCount(), 2u);
  ASSERT_TRUE(drv::ShowAndFocus(*FForm));

  FChanger->LoadLocalTheme(ThemeWithContextual(kSecondContextual));
  // Checks the new brush value itself first, so that a theme that failed to load is not mistaken
  // for icons that failed to follow.
  ASSERT_EQ(GlobalStylesHelper()->GetBrushColor("contextual_brush"), kSecondContextual);
  EXPECT_EQ(SvgOf(first)->backgroundColor(), kSecondContextual);
  EXPECT_EQ(SvgOf(second)->backgroundColor(), kSecondContextual);
  // A new background must not cost the icon its drawing.
  EXPECT_TRUE(SvgOf(second)->hasDrawing());
  EXPECT_EQ(SvgOf(early)->backgroundColor(), kContextual);
  const ui::Bitmap shot = Shot("svg-icon-theme-switch");
  // The icons start at x 0, 50 and 100, so the x values 1, 51 and 101 each fall just inside one
  // icon's top left corner.
  EXPECT_TRUE(Near(shot.pixel(1, 1), kContextual)) << std::hex << shot.pixel(1, 1);
  EXPECT_TRUE(Near(shot.pixel(51, 1), kSecondContextual)) << std::hex << shot.pixel(51, 1);
  EXPECT_TRUE(Near(shot.pixel(101, 1), kSecondContextual)) << std::hex << shot.pixel(101, 1);

  // Back to the default: the subscribed icons follow again.
  FChanger->ResetDefaultTheme();
  EXPECT_EQ(SvgOf(first)->backgroundColor(), kContextual);
}

TEST_F(SVGComponentTest, MissingBrushIsClearAndMissingFragmentIsEmpty) {
  // A strong parent colour makes the transparent icon visible as such: its corner must show red,
  // not white or the brush colour.
  constexpr ui::AlphaColor kRed = 0xFFCC0000;
  auto& clear = Icon("svg_webinarMode", "no_such_brush", Parent({0, 0, 40, 40}, kRed));
  // A brush that is not found gives colour 0, written in the rgba form with zero alpha rather than
  // as a hex colour.
  EXPECT_NE(clear->getDocument()->getOuterHTML().find("background-color: rgba(0, 0, 0, 0);"),
            std::string::npos);
  EXPECT_EQ(SvgOf(clear)->backgroundColor(), 0u);
  EXPECT_TRUE(SvgOf(clear)->hasDrawing());

  // An unknown fragment still gives an icon with its view and its brush colour; the source text
  // and the drawing are what is left out.
  auto& empty = Icon("svg_noSuchIcon", "contextual_brush", Parent({50, 0, 40, 40}));
  ASSERT_NE(SvgOf(empty), nullptr);
  EXPECT_FALSE(SvgOf(empty)->hasDrawing());
  EXPECT_EQ(SvgOf(empty)->svgSource(), "");
  EXPECT_EQ(SvgOf(empty)->backgroundColor(), kContextual);

  ASSERT_TRUE(drv::ShowAndFocus(*FForm));
  const ui::Bitmap shot = Shot("svg-icon-missing");
  EXPECT_TRUE(Near(shot.pixel(1, 1), kRed)) << std::hex << shot.pixel(1, 1);  // the parent shows through
  // Samples every third pixel, 0 to 39, which is 14 by 14 points. All must be plain background, so
  // nothing at all was drawn.
  for (int y = 0; y < 40; y += 3)
    for (int x = 0; x < 40; x += 3) ASSERT_TRUE(Near(shot.pixel(50 + x, y), kContextual)) << x << "," << y;
}

TEST_F(SVGComponentTest, ContainerIsLoadedOnceAndItsFileReadForEachIcon) {
  // SetUp dropped the container, and the page is loaded with the first icon rather than before it.
  EXPECT_FALSE(detail::SVGContainerLayout());
  auto& first = Icon("svg_webinarMode", "contextual_brush", Parent({0, 0, 40, 40}));
  const Ptr<ICrossLayout> container = detail::SVGContainerLayout();
  ASSERT_TRUE(container);
  // Holding the page here keeps it alive, so a freshly loaded page could not take the same address
  // and pass for the old one in the checks below.
  const Ptr<ICrossDocument> page = container->getDocument();
  ASSERT_TRUE(page);
  Icon("svg_meetingMode", "contextual_brush", Parent({50, 0, 40, 40}));
  EXPECT_TRUE(SameObject(detail::SVGContainerLayout(), container));
  EXPECT_TRUE(SameObject(container->getDocument(), page));  // not loaded again

  // A changed file is read at the next icon, through the same page.
  std::string changed = FContainerText;
  // Finds the start of an existing icon, so the new fragment goes in beside it and not inside
  // another drawing.
  const size_t at = changed.find("<svg id=\"svg_webinarMode\"");
  changed.insert(at, "<svg id=\"svg_added\" viewBox=\"0 0 2 2\"><rect width=\"2\" height=\"2\"/></svg>\n");
  FDir.Write("VexloContainer.html", changed);
  // The fragment svg_added exists in the rewritten file alone, so a drawing here shows that the
  // file was read again although the page object stayed the same.
  auto& added = Icon("svg_added", "contextual_brush", Parent({100, 0, 40, 40}));
  EXPECT_TRUE(SvgOf(added)->hasDrawing());
  EXPECT_TRUE(SameObject(container->getDocument(), page));
  // "<svg " is five characters long, so the id at index 5 means the source starts with the first
  // icon's own element. The rewritten file did not disturb it.
  EXPECT_EQ(SvgOf(first)->svgSource().find("id=\"svg_webinarMode\""), 5u) << SvgOf(first)->svgSource();
}

TEST_F(SVGComponentTest, IconsStartNoWebProcess) {
  // Web processes from earlier tests of this program may still be running, so the check is against
  // this count and not against zero.
  const int before = WebProcessCount();
  for (int i = 0; i < 6; ++i) Icon("svg_webinarMode", "contextual_brush", Parent({i * 30.f, 0, 24, 24}));
  ASSERT_TRUE(drv::ShowAndFocus(*FForm));
  // A web process would start in the background, so it gets half a second to appear before the
  // count is taken.
  drv::Pump(500);
  for (const auto& icon : FIcons) {
    EXPECT_EQ(dynamic_cast<TCrossControl*>(icon.get())->Panel(), nullptr);
    EXPECT_NE(SvgOf(icon), nullptr);
  }
  // The container page is never shown: its panel never asks the engine.
  auto* container = dynamic_cast<TCrossControl*>(detail::SVGContainerLayout().get());
  // Unlike the icons, the container does have a web view. What matters is that its engine was
  // never loaded.
  ASSERT_NE(container->Panel(), nullptr);
  EXPECT_FALSE(container->Panel()->engineLoaded());
  // Less is allowed as well as equal, since an older web process may end during the wait.
  EXPECT_LE(WebProcessCount(), before);
}

}  // namespace q3x::svg_component_test
