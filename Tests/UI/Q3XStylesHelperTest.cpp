// The styles helper: the display tables of presence and meeting states,
// status brush colours, the style-name tables against the default style,
// the icon background colour text and caption widths on a private X server.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Q3XUITextLayout.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XStylesHelper.h"

namespace q3x::styles_helper_test {

namespace drv = ui::test;
using OS = UserOnlineStatusType;
using OD = EOnlineStatusDisplayType;
using MS = MeetingState;
using MD = EMeetingStateDisplayType;

// Each test starts with the default style active and the global helper in place. Tests reach the
// helper through Helper(), so they exercise the shared instance rather than one of their own.
class StylesHelperTest : public testing::Test {
 protected:
  void SetUp() override {
    // The fatal assertions make a failed step end SetUp at once, and gtest then skips the test
    // body.
    ASSERT_TRUE(q3x::test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    ui::StyleBook book;
    ASSERT_TRUE(book.loadFromText(ui::DefaultStyleText()));
    ui::StyleBook::switchTo(book);
    UIFrameworkInitialize();
    ASSERT_NE(GlobalStylesHelper(), nullptr);
  }
  // Dereferences without a check of its own; the non-null assertion at the end of SetUp is what
  // makes this valid.
  TQ3XStylesHelper& Helper() { return *GlobalStylesHelper(); }
};

// Several statuses share one display type: FORCE_AWAY shows as AWAY, and OFFLINE and FORCE_OFFLINE
// both as HIDDEN. The value 42 is no named status and must fall back to UNKNOWN.
TEST_F(StylesHelperTest, OnlineStatusDisplayTable) {
  const std::pair<OS, OD> rows[] = {
      {OS::UNKNOWN, OD::osdtUNKNOWN},
      {OS::OFFLINE, OD::osdtHIDDEN},
      {OS::AWAY, OD::osdtAWAY},
      {OS::ONLINE, OD::osdtONLINE},
      {OS::BUSY, OD::osdtBUSY},
      {OS::FORCE_AWAY, OD::osdtAWAY},
      {OS::FORCE_OFFLINE, OD::osdtHIDDEN},
      {static_cast<OS>(42), OD::osdtUNKNOWN},
  };
  for (const auto& [status, display] : rows) {
    SCOPED_TRACE(static_cast<int>(status));
    EXPECT_EQ(Helper().GetOnlineStatusDisplayType(status), display);
    // The brush colour is the one of the display type's brush.
    EXPECT_EQ(Helper().GetOnlineStatusBrushColor(status),
              Helper().GetBrushColor(OnlineStatusBrushStyles[static_cast<size_t>(display)]));
  }
  // The loop reads brush names from the same table by index, so a wrong name there could go
  // unnoticed. Spelling the name out pins one entry: FORCE_OFFLINE gives osdtHIDDEN, which gives
  // this brush.
  EXPECT_EQ(Helper().GetOnlineStatusBrushColor(OS::FORCE_OFFLINE),
            Helper().GetBrushColor("onlineStatus_hidden_brush"));
  // Two missing brushes would also compare equal, both as 0, so the colour must be a real one.
  EXPECT_NE(Helper().GetOnlineStatusBrushColor(OS::FORCE_OFFLINE), 0u);
}

// Rows for the other states carry a callback answering true, so their count of 0 shows that it was
// left alone, not that it was absent.
TEST_F(StylesHelperTest, MeetingStateDisplayTableCallsTheCallbackOnlyForStarted) {
  struct TRow {
    MS state;
    int answer;  // -1: no callback, else what the callback answers
    MD display;
    int calls;
  } rows[] = {
      {MS::SCHEDULED, 1, MD::mdtSCHEDULED, 0},     {MS::STARTED, 1, MD::mdtCONNECTED, 1},
      {MS::STARTED, 0, MD::mdtDISCONNECTED, 1},    {MS::STARTED, -1, MD::mdtDISCONNECTED, 0},
      {MS::WAITING_TO_END, 1, MD::mdtSTOPPED, 0},  {MS::STOPPED, 1, MD::mdtSTOPPED, 0},
      {static_cast<MS>(42), 1, MD::mdtSTOPPED, 0},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(std::to_string(static_cast<int>(row.state)) + " answer " + std::to_string(row.answer));
    int calls = 0;
    // Stays empty for answer -1. A started meeting without a callback must then count as
    // disconnected, and the empty callback must not be invoked.
    TIsConnectedCallback callback;
    if (row.answer >= 0)
      callback = [&] {
        ++calls;
        return row.answer == 1;
      };
    EXPECT_EQ(Helper().GetMeetingStateDisplayType(row.state, callback), row.display);
    EXPECT_EQ(calls, row.calls);
  }
}

TEST_F(StylesHelperTest, TheDefaultStyleHasEveryNameOfTheTables) {
  const ui::StyleBook& style = ui::StyleBook::activeStyle();
  for (const char* name : OnlineStatusBrushStyles) EXPECT_TRUE(style.brush(name)) << name;
  for (const char* name : MeetingStateBrushStyles) EXPECT_TRUE(style.brush(name)) << name;
  for (const char* name : MeetingAvailabilityBgBrushStyles) EXPECT_TRUE(style.brush(name)) << name;
  for (const char* name : MeetingAvailabilityFgBrushStyles) EXPECT_TRUE(style.brush(name)) << name;
  // These names are looked up as path data, unlike the brush names above.
  for (const char* name : MeetingStatePathStyles) EXPECT_TRUE(style.pathData(name)) << name;
  EXPECT_TRUE(style.brush("contextual_brush"));
  EXPECT_TRUE(style.findTemplate("HtPanelSVGStyle"));
}

// Needs no fixture, since the function works on the colour value alone.
TEST(SVGBackgroundColorTextTest, OpaqueAsHexElseRgba) {
  // The top byte is alpha. For 0x80123456 it is 128, and 128 / 255 rounds to 0.502, while 0x12,
  // 0x34 and 0x56 become 18, 52 and 86. For 0x0F, 15 / 255 gives 0.0588, so three significant
  // digits are kept, not three decimals.
  const std::pair<ui::AlphaColor, const char*> rows[] = {
      {0xFF3B445B, "#3B445B"},
      {0xFF000000, "#000000"},
      {0, "rgba(0, 0, 0, 0)"},  // a missing brush
      {0x80123456, "rgba(18, 52, 86, 0.502)"},
      {0x0F102030, "rgba(16, 32, 48, 0.0588)"},  // an alpha below 0x10
  };
  for (const auto& [color, text] : rows) EXPECT_EQ(SVGBackgroundColorText(color), text);
}

TEST_F(StylesHelperTest, ControlWidthSetsTheFontAndMeasuresTheCaption) {
  ui::Form form;
  auto* label = new ui::Label(&form);
  label->setParent(&form);
  label->setText("Conference mode");
  label->setFontSize(12);
  // Computes the expected width separately from the helper, with the label's own font family. The
  // text must match the label's caption, or the comparisons below mean nothing.
  const auto measure = [&](float ASize, bool ABold) {
    ui::TextLayout layout;
    ui::TextFont font;
    font.family = label->fontFamily();
    font.size = ASize;
    font.bold = ABold;
    layout.setFont(font);
    layout.setText("Conference mode");
    return layout.textWidth();
  };
  // -1 keeps the size and still applies the style.
  const double bold12 = Helper().GetControlWidth(label, -1, ui::fsBold);
  EXPECT_EQ(label->fontSize(), 12);
  EXPECT_EQ(label->fontStyle(), ui::fsBold);
  EXPECT_DOUBLE_EQ(bold12, measure(12, true));
  // Shows that the bold style took part in the measuring and was not merely stored on the label.
  EXPECT_GT(bold12, measure(12, false));

  // Style 0 must clear the bold left on the label by the previous call.
  const double plain20 = Helper().GetControlWidth(label, 20, 0);
  EXPECT_EQ(label->fontSize(), 20);
  EXPECT_EQ(label->fontStyle(), 0);
  EXPECT_DOUBLE_EQ(plain20, measure(20, false));
  EXPECT_GT(plain20, bold12);

  // Controls without text settings and caption: 0, left as they are.
  auto* shape = new ui::Rectangle(&form);
  // A width other than 0 lets the test tell a returned 0 from the control's own width.
  shape->setBounds({0, 0, 30, 20});
  EXPECT_EQ(Helper().GetControlWidth(shape, 14, ui::fsBold), 0);
  EXPECT_EQ(shape->width(), 30);
  // A null control is accepted and measures 0.
  EXPECT_EQ(Helper().GetControlWidth(nullptr, 14, ui::fsBold), 0);
}

}  // namespace q3x::styles_helper_test
