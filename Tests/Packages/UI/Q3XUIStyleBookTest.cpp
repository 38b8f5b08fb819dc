// The style book: the line format as the theme maker writes it, its errors,
// the CSS behind the reset, the first book's style names; styled controls
// built from templates, their data slots, their look on screen and the
// theme switch.
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Q3XUIStyledControl.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XXSession.h"

namespace q3x::ui::style_book_test {

namespace drv = ui::test;

// A brush, a path and a message box of named parts, one button among them.
const char* const BoxStyle = R"(customStyle test {ignored|#FF000000}
// a comment
object Brush
  StyleName = 'accent_brush'
  Color = xFF112233
end
object Path
  StyleName = 'tick_pathstyle'
  Data.Data = 'M0,0 L1,1'
end
object Layout
  StyleName = 'message_dialogstyle'
  object Rectangle
    StyleName = 'DialogBox'
    Align = Client
    Fill.Color = xFFFFFFFF
    object Label
      StyleName = 'DialogCaption'
      Align = Top
      Height = 20
      TextSettings.FontColor = x2F374B
    end
    object Label
      StyleName = 'DialogMsg'
      Align = Top
      Height = 20
      Text = 'It''s here'
    end
    object Button
      StyleName = 'OkPart'
      Align = Bottom
      Height = 40
      Margins.Left = 20
      Margins.Right = 20
      Margins.Bottom = 10
      Fill.Color = xFF3366CC
      Text = ''
    end
  end
  StylesData.Caption = 'DialogCaption.Text'
  StylesData.Ok = 'OkPart.OnClick'
end
)";

// Loads the sample text and reads it back through each kind of look-up. The text opens with a
// customStyle line and a // comment, and it must load in spite of both.
TEST(UIStyleBookTest, ReadsLinesAsTheThemeMakerWritesThem) {
  StyleBook book;
  std::string error;
  ASSERT_TRUE(book.loadFromText(BoxStyle, &error)) << error;
  EXPECT_EQ(book.brush("accent_brush"), 0xFF112233u);
  EXPECT_EQ(book.pathData("tick_pathstyle"), "M0,0 L1,1");
  // Brushes and paths are looked up by kind: a path's name gives nothing when asked for as a
  // brush, though the book does hold that name.
  EXPECT_FALSE(book.brush("tick_pathstyle"));
  const StylePart* box = book.findTemplate("message_dialogstyle");
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->children.size(), 1u);
  const StylePart& rect = box->children[0];
  EXPECT_EQ(rect.kind, "Rectangle");
  EXPECT_EQ(rect.name, "DialogBox");
  ASSERT_EQ(rect.children.size(), 3u);
  // Children keep the order of the text, so index 1 is the second label. The doubled quote in
  // 'It''s here' stands for one quote in the value.
  EXPECT_EQ(*rect.children[1].property("Text"), "It's here");
  // A slot is kept as an ordinary property of the template's root: its value names the target as
  // part, dot, property.
  EXPECT_EQ(*box->property("StylesData.Caption"), "DialogCaption.Text");

  // Six digits mean an opaque colour, so x112233 reads as 0xFF112233; eight carry their own alpha
  // first. Either case of the x and of the digits will do. Other lengths, other digits or a
  // missing x give no value, which must stay distinct from X00000000, a valid colour equal to 0.
  struct TColour {
    const char* text;
    std::optional<AlphaColor> value;
  } colours[] = {{"xFF112233", 0xFF112233}, {"x112233", 0xFF112233}, {"x80abcdef", 0x80ABCDEF},
                 {"X00000000", 0},          {"#FF112233", {}},       {"x12345", {}},
                 {"xGG112233", {}},         {"x1122334455", {}}};
  for (const TColour& c : colours) EXPECT_EQ(ParseStyleColor(c.text), c.value) << c.text;
}

// Each bad text must fail with its exact message, and the failures together must leave an already
// loaded book as it was.
TEST(UIStyleBookTest, BadLinesNameTheLineAndKeepTheBook) {
  // The line reported depends on the error. An unclosed block is reported at the line that opened
  // it, here 1, not at the end of the text. A missing StyleName or Color can be known once the
  // block closes, so it is reported at the line of its "end". A bad value, such as the seven
  // digits of xFF11223, is reported where it stands.
  struct TCase {
    const char* text;
    const char* error;
  } cases[] = {
      {"object Brush\n  StyleName = 'b'\n  Color = x112233\n", "line 1: the block is not closed"},
      {"end\n", "line 1: \"end\" without a block"},
      {"object Brush\n  StyleName = 'b'\n  Color = xFF11223\nend\n", "line 3: \"xFF11223\" is not a colour"},
      {"object Path\n  StyleName = 'p'\n  Data.Data = 'M0,0\nend\n", "line 3: an unterminated quoted text"},
      {"Fill.Color = xFF112233\n", "line 1: a property outside any block"},
      {"object Layout\nend\n", "line 2: the block of line 1 has no StyleName"},
      {"object Brush\n  StyleName = 'b'\nend\n", "line 3: brush \"b\" has no Color"},
      {"object Layout\n  StyleName = 'x'\n  just words\nend\n",
       "line 3: neither a block nor \"Name = value\""},
  };
  // The book is filled first so that the failing loads have something to spoil; on an empty book
  // the brush check after the loop would prove nothing.
  StyleBook book;
  ASSERT_TRUE(book.loadFromText(BoxStyle));
  for (const TCase& c : cases) {
    std::string error;
    EXPECT_FALSE(book.loadFromText(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
  EXPECT_EQ(book.brush("accent_brush"), 0xFF112233u);
  // A file that can't be opened is an ordinary false result, and the error argument may be left
  // out.
  EXPECT_FALSE(book.loadFromFile("/nonexistent/Vexlo.style"));
}

TEST(UIStyleBookTest, CssStartsWithTheResetThenOneClassPerName) {
  StyleBook book;
  ASSERT_TRUE(book.loadFromText(BoxStyle));
  const std::string css = book.css();
  // Position 0 matters, not mere presence. ".vx-styled *" weighs as much as a single class
  // selector, so between the two the later rule wins; a reset placed after the part rules would
  // wipe them out.
  EXPECT_EQ(css.find(".vx-styled, .vx-styled * { all: unset;"), 0u) << css;
  // The reset's "all: unset" also takes away the focus outline, so the sheet has to give one back
  // for keyboard users.
  EXPECT_NE(css.find("*:focus { outline:"), std::string::npos);
  // A part's class is the template's name, a dash and the part's name, which keeps equal part
  // names in different templates apart. The label's TextSettings.FontColor becomes the CSS text
  // colour.
  EXPECT_NE(css.find(".message_dialogstyle-DialogCaption { color: #2F374B; }"), std::string::npos) << css;
  // Fill.Color sets the background colour, and the image is switched off with it because a
  // background image is painted over the colour and would hide it.
  EXPECT_NE(css.find(".message_dialogstyle-OkPart { background-color: #3366CC; background-image: none; }"),
            std::string::npos)
      << css;
  // Alpha is the top byte: 0x80 is 128, and 128 / 255 gives 0.502 to three places. Opaque colours
  // use the shorter # form, as in the rules above.
  EXPECT_EQ(CssColor(0x80FF0000), "rgba(255,0,0,0.502)");
}

// A later template of one name replaces the earlier one and takes its
// place in the order (the style sheet's rules follow it); a failed load
// leaves the book's look-ups as they were.
TEST(UIStyleBookTest, ALaterTemplateOfOneNameWinsAndMovesToItsPlace) {
  // Builds a six-line template with one unnamed label, whose text tells apart two templates of the
  // same name.
  const auto templ = [](const char* AName, const char* AText) {
    return std::string("object Layout\n  StyleName = '") + AName + "'\n  object Label\n    Text = '" + AText +
           "'\n  end\nend\n";
  };
  StyleBook book;
  ASSERT_TRUE(book.loadFromText(templ("a", "first a") + templ("b", "b") + templ("c", "c") +
                                templ("a", "second a") + templ("c", "second c")));
  // The order traced: a, b, c are read; the second a drops the first and goes last, giving b, c,
  // a; the second c does the same, giving b, a, c.
  EXPECT_EQ(book.templateNames(), (std::vector<std::string>{"b", "a", "c"}));
  // Replacing a template shifts the ones behind it, so the name is checked as well as the text: a
  // look-up still using an old position would land on a neighbour.
  for (const auto& [name, text] : {std::pair{"a", "second a"}, {"b", "b"}, {"c", "second c"}}) {
    const StylePart* part = book.findTemplate(name);
    ASSERT_NE(part, nullptr) << name;
    EXPECT_EQ(part->name, name);
    EXPECT_EQ(*part->children.at(0).property("Text"), text);
  }
  // Names are matched by exact case.
  EXPECT_EQ(book.findTemplate("A"), nullptr);
  EXPECT_FALSE(book.loadFromText(templ("d", "d") + "end\n"));
  EXPECT_EQ(book.findTemplate("d"), nullptr);
  ASSERT_NE(book.findTemplate("b"), nullptr);
  EXPECT_EQ(book.findTemplate("b")->name, "b");
  // The copy must answer from its own templates. Overwriting the source shows up any look-up in
  // the copy that still leans on the source's storage.
  StyleBook copy = book;
  book = StyleBook();
  ASSERT_NE(copy.findTemplate("c"), nullptr);
  EXPECT_EQ(*copy.findTemplate("c")->children.at(0).property("Text"), "second c");
}

// The style names the client's views look up, with the parts the message
// box relies on (the caption, message and buttons layout are found by name).
TEST(UIStyleBookTest, FirstBookCarriesEveryCitedStyle) {
  StyleBook book;
  std::string error;
  ASSERT_TRUE(book.loadFromText(DefaultStyleText(), &error)) << error;
  // Look-ups are case-sensitive, so the mixed spellings in this list, such as chat_Panelstyle
  // beside chat_memostyle, are deliberate parts of the names.
  for (const char* name : {"message_dialogstyle",
                           "icon_warn_panelstyle",
                           "icon_error_panelstyle",
                           "icon_info_panelstyle",
                           "icon_confirm_panelstyle",
                           "shellbuttonstyle",
                           "shelldefaultbuttonstyle",
                           "popup_windowstyle",
                           "validate_buttonstyle_enabled",
                           "validate_buttonstyle_disabled",
                           "send_buttonstyle",
                           "sendfile_buttonstyle",
                           "emoji_buttonstyle",
                           "chat_memostyle",
                           "dark_chat_memostyle",
                           "chat_Panelstyle",
                           "dark_chat_Panelstyle",
                           "placeholder_labelstyle",
                           "main_backgroundstyle",
                           "empty_backgroundstyle",
                           "transparent_background_panelstyle",
                           "HtPanelSVGStyle",
                           "meeting_listboxitemstyle",
                           "meetingHistory_listboxitemstyle",
                           "meeting_over_panelstyle",
                           "meeting_normal_panelstyle",
                           "delimiter_listboxitemstyle",
                           "contact_listboxitemstyle_border",
                           "contact_selected_withmoderator_listboxitemstyle_border",
                           "attendee_withmoderator_listboxitemstyle",
                           "listboxitem_background_noanim_panelstyle",
                           "listboxitem_background_panelstyle",
                           "contact_shortcut_panelstyle",
                           "directory_contact_shortcut_panelstyle"})
    EXPECT_NE(book.findTemplate(name), nullptr) << name;
  for (const char* name :
       {"link_textbrush", "link_linkbrush", "onlineStatus_unknown_brush", "onlineStatus_online_brush",
        "onlineStatus_busy_brush", "onlineStatus_away_brush", "onlineStatus_hidden_brush",
        "meeting_scheduled_brush", "meeting_disconnected_brush", "meeting_connected_brush",
        "meeting_stopped_brush", "meeting_unavailable_bgbrush", "meeting_available_bgbrush",
        "meeting_unavailable_fgbrush", "meeting_available_fgbrush"})
    EXPECT_TRUE(book.brush(name)) << name;
  for (const char* name :
       {"meeting_light_pathstyle", "phone_light_pathstyle", "call_end_light_pathstyle",
        "clock_before_light_pathstyle", "icon_chat_light_pathstyle", "user_plus_light_pathstyle",
        "camera_light_pathstyle", "speaker_pathstyle", "user_pathstyle", "question_pathstyle",
        "roomip_light_pathstyle", "fill_user_circle_plus_pathstyle"})
    EXPECT_TRUE(book.pathData(name)) << name;

  // The message box's parts, DialogButtons inside DialogContent.
  std::vector<std::string> found;
  // Records each named part by its bare name and, below DialogContent, once more with the prefix.
  // The prefix is handed on through the levels beneath, so DialogButtons may sit at any depth: it
  // yields both "DialogButtons" and "DialogContent/DialogButtons". It is a std::function because a
  // lambda held in auto can't call itself by name.
  std::function<void(const StylePart&, const std::string&)> walk = [&](const StylePart& p,
                                                                       const std::string& in) {
    if (!p.name.empty()) found.push_back(p.name);
    if (!p.name.empty() && !in.empty()) found.push_back(in + p.name);
    for (const StylePart& c : p.children) walk(c, p.name == "DialogContent" ? "DialogContent/" : in);
  };
  walk(*book.findTemplate("message_dialogstyle"), "");
  for (const char* part : {"CloseButton", "DialogBox", "DialogTitle", "DialogIcon", "DialogCaption",
                           "DialogContent", "DialogMsg", "DialogContent/DialogButtons"})
    EXPECT_NE(std::find(found.begin(), found.end(), part), found.end()) << part;
}

// Runs each test with the small sample book as the current one. The current book is shared by the
// whole process, so every test must put the default back.
class UIStyledControlTest : public testing::Test {
 protected:
  void SetUp() override {
    // The display session has to be ready before the app starts, and a failed ASSERT here keeps
    // the test body from running.
    ASSERT_TRUE(q3x::test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    ASSERT_TRUE(FBook.loadFromText(BoxStyle));
    StyleBook::switchTo(FBook);
  }
  void TearDown() override {
    Form::HideAll();
    // Without this switch, tests that run later in the same process would find the sample's few
    // styles in place of the default ones.
    StyleBook first;
    first.loadFromText(DefaultStyleText());
    StyleBook::switchTo(first);
  }
  StyleBook FBook;
};

bool HasCssClass(const Control& AControl, const char* AClass) {
  // The style context belongs to the widget, so it must not be released here.
  return gtk_style_context_has_class(
      gtk_widget_get_style_context(static_cast<GtkWidget*>(AControl.gtkWidget())), AClass);
}

TEST_F(UIStyledControlTest, TemplatePartsAreFoundFedAndDrawnWithoutTheDesktopTheme) {
  // Follows one control from look-up to pixels. The log capture starts first so that the warning
  // for the unknown slot is caught.
  q3x::test::TLogCapture log;
  Form form;
  form.setBounds(100, 100, 300, 200);
  auto* box = new StyledControl(&form);
  box->setParent(&form);
  box->setAlign(Align::Client);
  int applied = 0;
  // Set before the look-up on purpose: setStyleLookup applies the template at once, and a handler
  // attached afterwards would miss that call and leave the count at 0.
  box->onApplyStyleLookup = [&](Control*) { ++applied; };
  box->setStyleLookup("message_dialogstyle");
  EXPECT_EQ(applied, 1);

  auto* msg = box->findStyleResource<Label>("DialogMsg");
  ASSERT_NE(msg, nullptr);
  EXPECT_EQ(msg->text(), "It's here");
  EXPECT_EQ(box->findStyleResource<Button>("DialogMsg"), nullptr);  // a label, not a button
  // "Caption" is a slot the template declares as DialogCaption.Text, so the value lands in that
  // label's text.
  box->stylesData["Caption"] = "Hello";
  EXPECT_EQ(box->findStyleResource<Label>("DialogCaption")->text(), "Hello");
  // No slot has this name; a part, a dot and a property reach the part directly. The label found
  // earlier shows the new text, so the part was changed in place, not rebuilt.
  box->stylesData["DialogMsg.Text"] = "Direct";
  EXPECT_EQ(msg->text(), "Direct");
  int okClicks = 0;
  // A slot can carry a handler as well as text: Ok leads to OkPart.OnClick.
  box->stylesData["Ok"] = [&](Control*) { ++okClicks; };
  // A name that matches nothing is not fatal: the value is dropped and a warning names the slot.
  box->stylesData["Nowhere"] = "lost";
  const auto lines = log->Lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const q3x::test::TLoggedLine& l) {
    return l.Level == lvWarning && l.Text.find("no data slot \"Nowhere\"") != std::string::npos;
  }));

  // The root carries two classes: vx-styled puts it and everything beneath it under the reset, and
  // the template's name selects its own rules. Parts get the combined name.
  EXPECT_TRUE(HasCssClass(*box, "vx-styled"));
  EXPECT_TRUE(HasCssClass(*box, "message_dialogstyle"));
  auto* ok = box->findStyleResource<Button>("OkPart");
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(HasCssClass(*ok, "message_dialogstyle-OkPart"));

  ASSERT_TRUE(drv::ShowAndFocus(form));
  drv::Click(*ok);
  // The click travels through the event loop, so the loop has to run until the handler has counted
  // it.
  ASSERT_TRUE(drv::PumpUntil([&] { return okClicks == 1; }));
  drv::Hover(*msg);  // the theme's hover look must not show either
  drv::Pump(100);
  Bitmap shot;
  ASSERT_TRUE(drv::SaveShot(form, "styled_message_box", &shot));
  // The empty button is our fill to its very edges: no theme border,
  // gradient, shadow or rounded corner.
  const RectF r = ok->absoluteRect();
  // Counts each pixel of the button that differs from Fill.Color. In a 300 by 200 client area the
  // side margins of 20 leave 260 by 40 pixels. The mask drops alpha, and the template's empty Text
  // keeps glyphs out of the area. Layout coordinates serve directly as pixel positions, so one
  // unit must equal one pixel of the shot.
  int other = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.bottom()); ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.right()); ++x)
      if ((shot.pixel(x, y) & 0xFFFFFF) != 0x3366CC) ++other;
  EXPECT_EQ(other, 0) << "pixels of the button not in its style's colour";
}

// Records the order of a theme switch in one list shared by the control handlers and the
// listeners.
TEST_F(UIStyledControlTest, ThemeSwitchLooksEveryLiveControlUpOnceThenTellsListeners) {
  std::vector<std::string> events;
  Form form;
  std::vector<StyledControl*> controls;
  for (int i = 0; i < 3; ++i) {
    auto* c = new StyledControl(&form);
    c->setParent(&form);
    c->setName("c" + std::to_string(i));
    c->setStyleLookup("message_dialogstyle");
    // Attached after the look-up, the reverse of the test above, so the first application isn't
    // recorded and the list holds the switch alone.
    c->onApplyStyleLookup = [&events](Control* s) { events.push_back(s->name()); };
    controls.push_back(c);
  }
  // A deleted control must drop out of the set the switch goes through; otherwise the switch would
  // touch freed memory. Its name, c1, must be missing from the events.
  delete controls[1];                      // gone before the switch
  auto* plain = new StyledControl(&form);  // never looked up: stays as it is
  plain->setParent(&form);
  plain->onApplyStyleLookup = [&events](Control*) { events.push_back("plain"); };
  const uint64_t first = StyleBook::addListener([&] { events.push_back("listener 1"); });
  const uint64_t second = StyleBook::addListener([&] { events.push_back("listener 2"); });

  std::string text = BoxStyle;
  // The search text is the 10 characters between the outer quotes, the doubled quote counting as
  // two, so the line becomes Text = 'Themed' and stays well formed.
  text.replace(text.find("It''s here"), 10, "Themed");
  StyleBook themed;
  ASSERT_TRUE(themed.loadFromText(text));
  StyleBook::switchTo(themed);
  // Both listeners hold a reference to the local events list, and TearDown switches books again
  // after that list is gone, so they have to be removed before the test ends.
  StyleBook::removeListener(first);
  StyleBook::removeListener(second);

  // Controls come first, in the order they were created and once each, then listeners in the order
  // they were added. A listener can therefore count on finding the controls already restyled.
  EXPECT_EQ(events, (std::vector<std::string>{"c0", "c2", "listener 1", "listener 2"}));
  // The part is looked up afresh, since a switch replaces the parts and a pointer taken before it
  // would be stale.
  EXPECT_EQ(controls[0]->findStyleResource<Label>("DialogMsg")->text(), "Themed");
  EXPECT_EQ(controls[2]->findStyleResource<Label>("DialogMsg")->text(), "Themed");
  // The old parts are gone, not kept beside the new ones.
  int msgs = 0;
  // The control's first child is the DialogBox rectangle, whose direct children are the labels and
  // the button; each match adds 1.
  for (Object* o : controls[0]->children()[0]->children()) msgs += o->name() == "DialogMsg";
  EXPECT_EQ(msgs, 1);
}

}  // namespace q3x::ui::style_book_test
