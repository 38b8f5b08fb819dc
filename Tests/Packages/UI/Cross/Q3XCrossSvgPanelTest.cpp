// SVG-only documents: CSS colours and SVG names read back from the HTML
// document, which documents count as SVG-only, and a Cross control that
// shows such a document in an SvgView and follows Cross changes to it.
#include <gtest/gtest.h>

#include <string>

#include "Packages/UI/Cross/Q3XCrossControl.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/UI/Web/Q3XUIHtmlDocument.h"
#include "Packages/UI/Web/Q3XUIHtmlView.h"
#include "Packages/UI/Web/Q3XUISvgView.h"
#include "Support/Q3XLeakSuppressions.h"
#include "Support/Q3XXSession.h"

namespace q3x::cross_svg_panel_test {

TEST(SvgViewTextTest, CssColours) {
  const std::pair<const char*, std::optional<ui::AlphaColor>> rows[] = {
      {"#3B445B", 0xFF3B445B},
      {"#abc", 0xFFAABBCC},
      {"#11223380", 0x80112233},  // RRGGBBAA, as every CSS reader takes it
      {"rgb(1, 2, 3)", 0xFF010203},
      {"rgba(0, 0, 0, 0)", 0},
      {"rgba(18, 52, 86, 0.502)", 0x80123456},
      {" RGBA(255,255,255,1) ", 0xFFFFFFFF},
      {"transparent", 0},
      {"#0", std::nullopt},
      {"#12345", std::nullopt},
      {"rgba(1, 2, 3)", std::nullopt},
      {"red", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, color] : rows) EXPECT_EQ(ui::ParseCssColor(text), color) << text;
}

TEST(SvgViewTextTest, SvgNamesGetTheirSpellingBack) {
  EXPECT_EQ(ui::SvgSourceFromHtml("<svg viewbox=\"0 0 2 2\"><lineargradient id=\"g\" gradientunits=\"x\">"
                                  "</lineargradient><path d=\"M0 0\"></path></svg>"),
            "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 2 2\"><linearGradient id=\"g\" "
            "gradientUnits=\"x\"></linearGradient><path d=\"M0 0\"></path></svg>");
  // Values are left alone; a declared namespace is kept.
  EXPECT_EQ(ui::SvgSourceFromHtml("<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"viewbox\"><use "
                                  "xlink:href=\"#a\"></use></svg>"),
            "<svg xmlns:xlink=\"http://www.w3.org/1999/xlink\" xmlns=\"http://www.w3.org/2000/svg\" "
            "class=\"viewbox\"><use xlink:href=\"#a\"></use></svg>");
}

// A Turkish C locale keeps "I" upper case in tolower; names fold A..Z in
// every locale.
TEST(SvgViewTextTest, NamesFoldTheSameInATurkishLocale) {
  const std::string old = setlocale(LC_ALL, nullptr);
  if (!setlocale(LC_ALL, "tr_TR.UTF-8")) GTEST_SKIP() << "tr_TR.UTF-8 is not installed";
  const std::string source = ui::SvgSourceFromHtml("<svg VIEWBOX=\"0 0 2 2\"></svg>");
  setlocale(LC_ALL, old.c_str());
  EXPECT_EQ(source, ui::SvgSourceFromHtml("<svg viewbox=\"0 0 2 2\"></svg>"));
}

TEST(SvgViewTextTest, WhichDocumentsAreSvgOnly) {
  const struct {
    const char* html;
    bool strict, allowEmpty;
  } rows[] = {
      {"<html><body style=\"x\">\n<svg id=\"a\"></svg>\n</body></html>", true, true},
      {"<html><head></head><body><svg></svg></body></html>", true, true},
      {"<html><body>\n</body></html>", false, true},
      {"<html><body><svg></svg><svg></svg></body></html>", false, false},
      {"<html><body><div><svg></svg></div></body></html>", false, false},
      {"<html><body>text<svg></svg></body></html>", false, false},
      {"<html><head><title>t</title></head><body><svg></svg></body></html>", false, false},
  };
  for (const auto& row : rows) {
    auto doc = ui::HtmlDocument::Parse(row.html);
    EXPECT_EQ(ui::SvgView::IsSvgDocument(*doc), row.strict) << row.html;
    EXPECT_EQ(ui::SvgView::IsSvgDocument(*doc, true), row.allowEmpty) << row.html;
  }
}

TEST(CrossSvgPanelTest, SvgOnlyLinesAreDrawnByAnSvgViewThatFollowsChanges) {
  ASSERT_TRUE(q3x::test::GtkSession().Session.Ready());
  ASSERT_TRUE(ui::test::StartApp());
  test::ExpectWebEngineQuarkBlock();  // the HTML panel at the end
  auto layout = MakeAs<ICrossLayout, TCrossLayout>();
  auto* control = dynamic_cast<TCrossControl*>(layout.get());
  layout->LoadHTMLFromStrs({"<html><body style=\"background-color: #102030;\">",
                            "<svg id=\"i\" viewBox=\"0 0 4 4\"><rect id=\"r\" width=\"4\" height=\"4\" "
                            "fill=\"#fff\"/></svg>"},
                           nullptr);
  ui::SvgView* svg = control->SvgPanel();
  ASSERT_NE(svg, nullptr);
  EXPECT_EQ(control->Panel(), nullptr);
  EXPECT_EQ(svg->parent(), layout->getFmxControl());
  EXPECT_EQ(svg->backgroundColor(), 0xFF102030u);
  EXPECT_TRUE(svg->hasDrawing());
  EXPECT_NE(svg->svgSource().find("viewBox=\"0 0 4 4\""), std::string::npos) << svg->svgSource();

  // The document is the same shadow DOM an HTML panel has.
  layout->getDocument()->getElementById("r")->setAttribute("fill", "#00ff00");
  EXPECT_NE(svg->svgSource().find("fill=\"#00ff00\""), std::string::npos) << svg->svgSource();

  // Any other document goes to an HTML panel, which replaces the SVG panel.
  layout->LoadHTMLFromStrs({"<p id=\"p\">text</p>"}, nullptr);
  EXPECT_EQ(control->SvgPanel(), nullptr);
  ASSERT_NE(control->Panel(), nullptr);
  EXPECT_EQ(layout->getDocument()->getElementById("p")->getInnertText(), "text");
}

}  // namespace q3x::cross_svg_panel_test
