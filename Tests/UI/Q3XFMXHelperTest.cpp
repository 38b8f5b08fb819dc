// The view toolkit on a private X server with a test style book: the child
// operations and their callbacks, brush colours, the link CSS line, the
// OK button's animations, text widths, the list-item shortcut buttons
// driven by XTest pointer moves, TagIntf and scrolling a list to its end.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "Packages/UI/Q3XUIAnimation.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIHtmlLabel.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Q3XUIStyledButton.h"
#include "Packages/UI/Q3XUIStyledControl.h"
#include "Packages/UI/Q3XUITextLayout.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XLinuxVexloLib.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XSceneRouting.h"
#include "UI/Q3XStylesHelper.h"

namespace q3x::fmx_helper_test {

namespace drv = ui::test;

// The brushes the toolkit names, after the client's default book (a later
// brush of a name wins).
const char* const TestBrushes = R"STYLE(
object Brush
  StyleName = 'link_textbrush'
  Color = xFF000000
end
object Brush
  StyleName = 'link_linkbrush'
  Color = xFF123456
end
object Brush
  StyleName = 'half_brush'
  Color = x80123456
end
object Brush
  StyleName = 'test_red_brush'
  Color = xFFCC0000
end
)STYLE";

// The templates the toolkit names, in front of the client's default book
// (the first template of a name wins).
const char* const TestStyles = R"STYLE(
object Path
  StyleName = 'test_glyph_pathstyle'
  Data.Data = 'M0,0 L10,0 L10,10 Z'
end
object Layout
  StyleName = 'test_cardstyle'
  object Rectangle
    StyleName = 'background'
    Align = Client
    Fill.Color = xFFFFFFFF
    object Label
      StyleName = 'title'
      Align = Top
      Height = 20
    end
  end
  object Layout
    StyleName = 'iconholder'
    Align = Left
    Width = 30
    object Path
      StyleName = 'icon'
      Align = Client
    end
  end
end
object Layout
  StyleName = 'test_item_normalstyle'
  object Rectangle
    StyleName = 'background'
    Align = Client
    HitTest = False
    Fill.Color = xFFFFFFFF
  end
end
object Layout
  StyleName = 'test_item_overstyle'
  object Rectangle
    StyleName = 'background'
    Align = Client
    HitTest = False
    Fill.Color = xFFFCE3D3
    object Panel
      StyleName = 'shortcut1'
      Align = Right
      Width = 40
      object Path
        StyleName = 'glyph'
        Align = Client
      end
    end
  end
end
object Layout
  StyleName = 'validate_buttonstyle_enabled'
  object Rectangle
    StyleName = 'background'
    Align = Client
    Fill.Color = xFFED7121
    object ColorAnimation
      StyleName = 'AnimateRectangle'
      PropertyName = 'Fill.Color'
      StartValue = xFFE6E6E6
      StopValue = xFFED7121
      Duration = 0.2
    end
  end
  object Label
    StyleName = 'text'
    Align = Client
    object ColorAnimation
      StyleName = 'AnimateText'
      PropertyName = 'TextSettings.FontColor'
      StartValue = xFFA0A0A0
      StopValue = xFFFFFFFF
      Duration = 0.2
    end
  end
end
object Layout
  StyleName = 'validate_buttonstyle_disabled'
  object Rectangle
    StyleName = 'background'
    Align = Client
    Fill.Color = xFFE6E6E6
  end
  object Label
    StyleName = 'text'
    Align = Client
  end
end
)STYLE";

class FMXHelperTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(q3x::test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    std::string base = ui::DefaultStyleText();
    base = base.substr(base.find('\n') + 1);
    ui::StyleBook book;
    std::string error;
    // The test's templates come after the default ones: a later template of
    // the same name wins.
    ASSERT_TRUE(book.loadFromText(
        std::string("customStyle Test 1\n") + base + "\n" + TestStyles + TestBrushes, &error))
        << error;
    ui::StyleBook::switchTo(book);
    UIFrameworkInitialize();
    ASSERT_NE(GlobalStylesHelper(), nullptr);
    ui::AnimationClock::instance().setManual(true);
    FForm = std::make_unique<ui::Form>();
    FForm->setBounds(60, 60, 500, 400);
  }
  void TearDown() override {
    ui::Form::HideAll();
    FForm.reset();
    ui::AnimationClock::instance().setManual(false);
    ui::StyleBook book;
    book.loadFromText(ui::DefaultStyleText());
    ui::StyleBook::switchTo(book);
  }
  template <class T>
  T* Add(const ui::RectF& ABounds) {
    auto* c = new T(FForm.get());
    c->setParent(FForm.get());
    c->setBounds(ABounds);
    return c;
  }
  IQ3XFMXHelper& Helper() { return *GlobalStylesHelper(); }
  std::unique_ptr<ui::Form> FForm;
};

// Records the callbacks of a child operation.
struct TCalls {
  std::vector<std::pair<ui::Object*, ui::Object*>> calls;
  TQ3XFMXHelperCallback Callback() {
    return [this](ui::Object* AObject, ui::Object* AFound) { calls.emplace_back(AObject, AFound); };
  }
};

TEST_F(FMXHelperTest, ChildOperationsFindTheirTargetAndCallBack) {
  auto* card = Add<ui::StyledControl>({0, 0, 200, 60});
  card->setStyleLookup("test_cardstyle");
  auto* title = card->findStyleResource<ui::Label>("title");
  ASSERT_NE(title, nullptr);

  // Without a child name the object itself.
  TCalls self;
  Helper().SetVisible(card, "", false, self.Callback());
  EXPECT_FALSE(card->visible());
  ASSERT_EQ(self.calls.size(), 1u);
  EXPECT_EQ(self.calls[0].first, card);
  EXPECT_EQ(self.calls[0].second, card);
  card->setVisible(true);

  // With a child name: the named part, then down its first children.
  TCalls named;
  auto* background = card->findStyleResource<ui::Control>("background");
  Helper().SetVisible(card, "background", false, named.Callback());
  EXPECT_FALSE(background->visible());
  EXPECT_TRUE(card->visible());
  Helper().SetWidth(card, "iconholder", 44, named.Callback());
  EXPECT_FLOAT_EQ(card->findStyleResource<ui::Control>("iconholder")->width(), 44);
  ASSERT_EQ(named.calls.size(), 2u);
  EXPECT_EQ(named.calls[0].first, background);

  // The first-child chain reaches the label inside the rectangle.
  TCalls font;
  Helper().SetFontColor(card, "background", "test_red_brush", font.Callback());
  EXPECT_EQ(title->fontColor(), 0xFFCC0000u);
  ASSERT_EQ(font.calls.size(), 1u);
  EXPECT_EQ(font.calls[0].second, title);

  // The path inside the holder takes the path resource.
  TCalls path;
  Helper().SetPath(card, "iconholder", "test_glyph_pathstyle", path.Callback());
  auto* icon = card->findStyleResource<ui::Path>("icon");
  ASSERT_EQ(path.calls.size(), 1u);
  EXPECT_EQ(path.calls[0].second, icon);
  EXPECT_EQ(icon->data(), "M0,0 L10,0 L10,10 Z");

  // A shape takes a brush's fill.
  Helper().SetBrushStyleLookup(card, "background", "test_red_brush", nullptr);
  EXPECT_EQ(dynamic_cast<ui::Rectangle*>(background)->fillColor(), 0xFFCC0000u);

  // No kind found: the callback still runs, with nil.
  TCalls none;
  Helper().SetPath(card, "background", "test_glyph_pathstyle", none.Callback());
  ASSERT_EQ(none.calls.size(), 1u);
  EXPECT_EQ(none.calls[0].second, nullptr);

  // A missing child or a nil object: nothing, and no callback.
  TCalls missing;
  Helper().SetVisible(card, "nosuchpart", false, missing.Callback());
  Helper().SetWidth(nullptr, "", 10, missing.Callback());
  Helper().SetFontColor(card, "nosuchpart", "test_red_brush", missing.Callback());
  EXPECT_TRUE(missing.calls.empty());

  EXPECT_EQ(Helper().GetChild(card, "title"), title);
  EXPECT_EQ(Helper().GetChild(card, "nosuchpart"), nullptr);
  EXPECT_EQ(Helper().GetChild(nullptr, "title"), nullptr);
}

TEST_F(FMXHelperTest, OnlyFontBrushAndPathOperationsLookAStyledChildUpAgain) {
  auto* outer = Add<ui::StyledControl>({0, 0, 200, 60});
  outer->setStyleLookup("test_cardstyle");
  // A styled child inside the outer one's style part.
  auto* holder = outer->findStyleResource<ui::Control>("iconholder");
  auto* inner = new ui::StyledControl(holder);
  inner->setParent(holder);
  inner->setStyleLookup("test_cardstyle");
  int lookups = 0;
  inner->onApplyStyleLookup = [&](ui::Control*) { ++lookups; };
  // Below a plain control, parts are found by their style name.
  ASSERT_EQ(Helper().GetChild(holder, "test_cardstyle"), inner);

  Helper().SetVisible(holder, "test_cardstyle", true, nullptr);
  Helper().SetWidth(holder, "test_cardstyle", 30, nullptr);
  EXPECT_EQ(lookups, 0);
  Helper().SetFontColor(holder, "test_cardstyle", "test_red_brush", nullptr);
  Helper().SetBrushStyleLookup(holder, "test_cardstyle", "test_red_brush", nullptr);
  Helper().SetPath(holder, "test_cardstyle", "test_glyph_pathstyle", nullptr);
  EXPECT_EQ(lookups, 3);
}

TEST_F(FMXHelperTest, BrushColoursAndTheInvalidCast) {
  EXPECT_EQ(Helper().GetBrushColor("test_red_brush"), 0xFFCC0000u);
  EXPECT_EQ(Helper().GetBrushColor("no_such_brush"), 0u);
  EXPECT_THROW(Helper().GetBrushColor("test_glyph_pathstyle"), EInvalidCast);
  EXPECT_THROW(Helper().GetBrushColor("test_cardstyle"), EInvalidCast);

  // SetFontColor with a resource that is no brush: the callback has run.
  auto* label = Add<ui::Label>({0, 0, 100, 20});
  TCalls calls;
  EXPECT_THROW(Helper().SetFontColor(label, "", "test_glyph_pathstyle", calls.Callback()), EInvalidCast);
  EXPECT_EQ(calls.calls.size(), 1u);
}

TEST_F(FMXHelperTest, LinkCssAddsOneLineOfTheFixedForm) {
  auto* label = Add<ui::HtmlLabel>({0, 0, 300, 40});
  label->styles().push_back("p {margin: 0}");
  Helper().SetLinkCSS(label, 14, "");
  const std::string family = ui::TextLayout::defaultFontFamily();
  ASSERT_FALSE(family.empty());
  ASSERT_EQ(label->styles().size(), 2u);
  EXPECT_EQ(label->styles()[0], "p {margin: 0}");
  EXPECT_EQ(label->styles()[1],
            "body {font-family: \"" + family +
                "\";color: Black;text-align: center;font-size: 14px;}a:link {color: #123456}");
  EXPECT_EQ(label->look().fontSize, 14);
  EXPECT_EQ(label->look().linkColor, 0xFF123456u);
  EXPECT_EQ(label->look().textAlign, "center");

  // A colour that is not opaque keeps its eight digits; custom CSS goes in
  // unchanged before the body rule's end; a missing brush leaves the text empty.
  std::string base = ui::DefaultStyleText();
  base = base.substr(base.find('\n') + 1);
  ui::StyleBook book;
  ASSERT_TRUE(book.loadFromText(std::string("customStyle T\n") + base +
                                "object Brush\n  StyleName = 'link_textbrush'\n  Color = x80123456\nend\n"
                                "object Brush\n  StyleName = 'link_linkbrush'\n  Color = xFFED7121\nend\n"));
  ui::StyleBook::switchTo(book);
  Helper().SetLinkCSS(label, 12, "font-weight: bold;");
  ASSERT_EQ(label->styles().size(), 3u);
  EXPECT_EQ(label->styles()[2], "body {font-family: \"" + family +
                                    "\";color: #80123456;text-align: center;font-size: 12px;font-weight: "
                                    "bold;}a:link {color: #ED7121}");
  // Eight digits read as AARRGGBB.
  EXPECT_EQ(label->look().color, 0x80123456u);
}

TEST_F(FMXHelperTest, OkButtonAnimatesOnlyRealStateChanges) {
  auto* button = Add<ui::StyledButton>({10, 10, 100, 30});
  button->setText("OK");
  Helper().InitializeOkButton(button, false);
  EXPECT_FALSE(button->enabled());
  EXPECT_EQ(button->styleLookup(), "validate_buttonstyle_disabled");
  EXPECT_FLOAT_EQ(button->disabledOpacity(), 1);
  EXPECT_EQ(button->tag(), 0);  // the first application took the mark
  EXPECT_EQ(ui::AnimationClock::instance().runningCount(), 0u);
  EXPECT_EQ(button->findStyleResource<ui::Label>("text")->text(), "OK");

  // The same state: no restyle.
  int applied = 0;
  ui::NotifyHandler handler = button->onApplyStyleLookup;
  button->onApplyStyleLookup = [&](ui::Control* s) {
    ++applied;
    handler(s);
  };
  Helper().SetOkButtonEnabled(button, false);
  EXPECT_EQ(applied, 0);

  Helper().SetOkButtonEnabled(button, true);
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(button->styleLookup(), "validate_buttonstyle_enabled");
  auto* rect = button->findStyleResource<ui::ColorAnimation>("AnimateRectangle");
  auto* text = button->findStyleResource<ui::ColorAnimation>("AnimateText");
  ASSERT_NE(rect, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(rect->running());
  EXPECT_TRUE(text->running());
  ui::AnimationClock::instance().advance(0.3);
  EXPECT_FALSE(rect->running());
  EXPECT_EQ(button->findStyleResource<ui::Rectangle>("background")->fillColor(), 0xFFED7121u);

  // Initialized enabled on an enabled button: nothing is applied now.
  auto* second = Add<ui::StyledButton>({10, 50, 100, 30});
  Helper().InitializeOkButton(second, true);
  EXPECT_EQ(second->tag(), 1);
  second->setStyleLookup("validate_buttonstyle_enabled");
  EXPECT_EQ(second->tag(), 0);
  EXPECT_FALSE(second->findStyleResource<ui::ColorAnimation>("AnimateRectangle")->running());
}

TEST_F(FMXHelperTest, TextWidthIsPangosWidthInTheControlsFont) {
  auto* label = Add<ui::Label>({0, 0, 300, 20});
  label->setText("Width of this text");
  auto* widget = static_cast<GtkWidget*>(label->gtkWidget());
  PangoLayout* layout = gtk_widget_create_pango_layout(widget, "Width of this text");
  int w = 0, h = 0;
  pango_layout_get_pixel_size(layout, &w, &h);
  g_object_unref(layout);
  EXPECT_NEAR(Helper().GetTextWidth(label), w, 1.0);
  EXPECT_GT(w, 50);
}

TEST_F(FMXHelperTest, ComboBoxDefaultStyleHasRowsOf40) {
  auto* combo = Add<ui::ComboBox>({0, 40, 100, 24});
  Helper().SetDefaultStyle(combo);
  EXPECT_EQ(combo->itemHeight(), 40);
}

TEST_F(FMXHelperTest, ShortcutItemsFollowThePointer) {
  auto* first = Add<ui::StyledControl>({20, 20, 300, 60});
  auto* second = Add<ui::StyledControl>({20, 120, 300, 60});
  first->setHitTest(true);
  second->setHitTest(true);
  auto* away = Add<ui::Panel>({20, 250, 300, 60});
  std::vector<std::pair<ui::Object*, ui::Object*>> clicks, inits;
  const auto make = [&](ui::StyledControl* AItem) {
    Ptr<IQ3XListboxShortcutItems> list = MakeAs<IQ3XListboxShortcutItems, TQ3XListboxShortcutItems>(
        AItem, "test_item_normalstyle", "test_item_overstyle");
    list->AddAnItem(
        "shortcut1", "test_glyph_pathstyle", [&](ui::Object* c, ui::Object* p) { inits.emplace_back(c, p); },
        [&](ui::Object* c, ui::Object* b) { clicks.emplace_back(c, b); });
    return list;
  };
  Ptr<IQ3XListboxShortcutItems> list1 = make(first), list2 = make(second);
  EXPECT_EQ(first->styleLookup(), "test_item_normalstyle");
  EXPECT_TRUE(inits.empty());  // the normal style has no shortcut
  // The pointer starts off the form, wherever an earlier test left it.
  qzt_fake_mouse_move(0, 0);
  drv::SettleInput(40);
  ASSERT_TRUE(drv::ShowAndFocus(*FForm));

  drv::Hover(*first);
  ASSERT_TRUE(drv::PumpUntil([&] { return first->styleLookup() == "test_item_overstyle"; }));
  EXPECT_EQ(ShortcutHoveredControl(), first);
  auto* shortcut = first->findStyleResource<ui::Control>("shortcut1");
  ASSERT_NE(shortcut, nullptr);
  ASSERT_EQ(inits.size(), 1u);
  EXPECT_EQ(inits[0].first, shortcut);
  EXPECT_EQ(inits[0].second, first->findStyleResource<ui::Path>("glyph"));
  EXPECT_EQ(first->findStyleResource<ui::Path>("glyph")->data(), "M0,0 L10,0 L10,10 Z");

  // Onto the shortcut button, once it is laid out at the right edge: when
  // the button has the pointer, the over style stays; a click reaches the
  // callback.
  ASSERT_TRUE(drv::PumpUntil(
      [&] {
        const ui::PointF centre = drv::ScreenPoint(*shortcut);
        const ui::PointF origin = first->localToScreen({0, 0});
        return centre.x > origin.x + first->width() - 40 && centre.x < origin.x + first->width() &&
               centre.y > origin.y && centre.y < origin.y + first->height();
      },
      30000));
  bool onShortcut = false;
  shortcut->onMouseEnter = [&](ui::Control*) { onShortcut = true; };
  drv::Hover(*shortcut);
  ASSERT_TRUE(drv::PumpUntil([&] { return onShortcut; }, 30000));
  ASSERT_EQ(first->styleLookup(), "test_item_overstyle");
  ASSERT_EQ(first->findStyleResource<ui::Control>("shortcut1"), shortcut);
  drv::Click(*shortcut);
  ASSERT_TRUE(drv::PumpUntil([&] { return !clicks.empty(); }));
  EXPECT_EQ(clicks[0].first, first);
  EXPECT_EQ(clicks[0].second, shortcut);

  // Leaving restores the normal style.
  drv::Hover(*away);
  ASSERT_TRUE(drv::PumpUntil([&] { return first->styleLookup() == "test_item_normalstyle"; }));
  EXPECT_EQ(ShortcutHoveredControl(), nullptr);

  // Entering a second control returns the first to normal, even without a
  // leave event for it.
  drv::Hover(*first);
  ASSERT_TRUE(drv::PumpUntil([&] { return first->styleLookup() == "test_item_overstyle"; }));
  Ptr<TQ3XListboxShortcutItems> typed(dynamic_cast<TQ3XListboxShortcutItems*>(list2.get()));
  typed->MouseEnterEvent(second);
  EXPECT_EQ(first->styleLookup(), "test_item_normalstyle");
  EXPECT_EQ(second->styleLookup(), "test_item_overstyle");
  EXPECT_EQ(ShortcutHoveredControl(), second);

  // Freeing the hovered control clears the reference; a later enter does not touch it.
  delete second;
  EXPECT_EQ(ShortcutHoveredControl(), nullptr);
  typed->MouseEnterEvent(first);
  EXPECT_EQ(ShortcutHoveredControl(), first);

  // A button's leave queued, then the control freed before it runs: the
  // queued leave and a late click find the control gone and do nothing.
  shortcut = first->findStyleResource<ui::Control>("shortcut1");
  ASSERT_NE(shortcut, nullptr);
  Ptr<TQ3XListboxShortcutItems> typed1(dynamic_cast<TQ3XListboxShortcutItems*>(list1.get()));
  shortcut->onMouseLeave(shortcut);
  delete first;
  // The queue runs in order: once a later entry has run, so has the leave.
  bool drained = false;
  ForceQueue([&] { drained = true; });
  ASSERT_TRUE(drv::PumpUntil([&] { return drained; }));
  typed1->ClickEvent(nullptr);
  EXPECT_EQ(clicks.size(), 1u);
  list1->ClearItems();
  list2->ClearItems();
}

// Counts its own destruction.
class TCounted : public TInterfacedObject {
 public:
  explicit TCounted(int& AFreed) : FFreed(AFreed) {}
  ~TCounted() override { ++FFreed; }

 private:
  int& FFreed;
};

TEST_F(FMXHelperTest, TagIntfKeepsOneHolderAndReleasesWithTheObject) {
  int freedA = 0, freedB = 0;
  auto* object = new ui::Object();
  EXPECT_EQ(GetTagIntf(object), nullptr);
  SetTagIntf(object, Make<TCounted>(freedA));
  SetTagIntf(object, Make<TCounted>(freedB));
  EXPECT_EQ(freedA, 1);
  EXPECT_EQ(freedB, 0);
  int holders = 0;
  for (ui::Object* c : object->components()) holders += dynamic_cast<TIntfHolder*>(c) != nullptr;
  EXPECT_EQ(holders, 1);
  EXPECT_NE(GetTagIntf(object), nullptr);
  delete object;
  EXPECT_EQ(freedB, 1);
}

TEST_F(FMXHelperTest, ScrollToBottomShowsTheLastRowAndWithoutABarDoesNothing) {
  auto* list = Add<ui::ListBox>({10, 10, 200, 150});
  for (int i = 0; i < 30; ++i) {
    ui::ListBoxItem* row = list->addItem("listitem_contactstyle");
    row->setHeight(40);
    row->stylesData["Name"] = "Row " + std::to_string(i);
  }
  ASSERT_TRUE(drv::ShowAndFocus(*FForm));
  ASSERT_TRUE(drv::PumpUntil([&] { return list->barMaximum() > 0; }));
  ScrollToBottom(list);
  ASSERT_TRUE(drv::PumpUntil([&] { return list->barValue() > 0 && list->barValue() == list->barMaximum(); }));
  drv::SaveShot(*FForm, "fmx-helper-scroll-to-bottom");

  list->setShowScrollBars(false);
  list->setBarValue(0);
  ScrollToBottom(list);
  drv::Pump(100);
  EXPECT_EQ(list->barValue(), 0);
  ScrollToBottom(nullptr);
}

}  // namespace q3x::fmx_helper_test
