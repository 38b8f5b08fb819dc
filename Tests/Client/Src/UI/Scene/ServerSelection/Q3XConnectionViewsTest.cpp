// The views of the connection scenes on a real window under Xvfb.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XConnectionHostImpl.h"
#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XConnectionScenesImpl.h"
#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XServerSelectionSceneImpl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIHtmlLabel.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Support/Q3XXSession.h"

namespace q3x::connection_views_test {

namespace drv = ui::test;

class ConnectionViewsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    ASSERT_TRUE(FStrings.DataModuleCreate());
    SetLanguage(wlEn);
    FForm = std::make_unique<ui::Form>();
    FForm->setBounds(100, 100, 1000, 640);
  }
  // Shows AView alone in the window at AWidth.
  void Show(ui::Control* AView, float AWidth) {
    AView->setParent(FForm.get());
    AView->setAlign(ui::Align::Client);
    FForm->setBounds(0, 0, static_cast<int>(AWidth), 640);
    FForm->show();
    ASSERT_TRUE(drv::WaitFrame(*FForm));
  }
  TStringsModule FStrings;
  std::unique_ptr<ui::Form> FForm;
};

// The operations the link lines of the pre-login views call, counted by
// name; one controller plays the part of each view's own.
class TLinkCountingController final : public TQ3XWeakInterfacedObject,
                                      public IQ3XConnectSwitchController,
                                      public IQ3XAuthSelectionSceneController,
                                      public IQ3XAuthenticateSceneController {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XConnectSwitchController, IQ3XAuthSelectionSceneController,
                 IQ3XAuthenticateSceneController)
  void Initialize() override {}
  void Activate() override {}
  void Deactivate() override {}
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return nullptr; }
  std::string GetSceneName() override { return {}; }
  void goBack() override { ++Calls["goBack"]; }
  void ShowSelectServer() override { ++Calls["ShowSelectServer"]; }
  void Signup() override { ++Calls["Signup"]; }
  void ConnectByAuth() override { ++Calls["ConnectByAuth"]; }
  void connectByPinCode() override { ++Calls["connectByPinCode"]; }
  void OpenSupport() override { ++Calls["OpenSupport"]; }
  void OpenFaq() override { ++Calls["OpenFaq"]; }
  void OpenSignup() override { ++Calls["OpenSignup"]; }
  void OpenSso() override { ++Calls["OpenSso"]; }
  void RequestOtp(const std::string&) override { ++Calls["RequestOtp"]; }
  void OpenAuthenticate(const std::string&) override { ++Calls["OpenAuthenticate"]; }
  void Login(const std::string&, const TQ3XSecureString&, const std::string&, bool) override {
    ++Calls["Login"];
  }
  void ForgotPassword() override { ++Calls["ForgotPassword"]; }
  void SetRememberPasswordFalseAndForgetIt() override { ++Calls["SetRememberPasswordFalseAndForgetIt"]; }
  void RefreshCaptcha() override { ++Calls["RefreshCaptcha"]; }
  std::map<std::string, int> Calls;
};

// A click through XTest on the words of a link line's link reaches the
// operation that link stands for, once; the words beside it lead nowhere.
TEST_F(ConnectionViewsTest, TheLinkWordsOfThePreLoginViewsOpenTheirPages) {
  auto controller = Make<TLinkCountingController>();
  struct TLink {
    const char* Label;
    std::string Before, Words;
    std::map<std::string, int> Calls;
  };
  auto clickAll = [&](ui::Control& AView, const std::string& AShot, const std::vector<TLink>& ALinks) {
    Show(&AView, 1000);
    ASSERT_TRUE(drv::ShowAndFocus(*FForm));
    drv::Pump(50);
    for (const TLink& link : ALinks) {
      SCOPED_TRACE(link.Words);
      controller->Calls.clear();
      auto* label = drv::Find<ui::HtmlLabel>(AView, link.Label);
      ASSERT_NE(label, nullptr) << link.Label << " is no HTML label";
      // The words before the link: nothing.
      drv::ClickAt(drv::TextScreenPoint(*label, link.Before));
      drv::ClickAt(drv::TextScreenPoint(*label, link.Words));
      ASSERT_TRUE(drv::PumpUntil([&] { return !controller->Calls.empty(); }, 3000)) << "no call";
      drv::Pump(100);
      EXPECT_EQ(controller->Calls, link.Calls);
    }
    EXPECT_TRUE(drv::SaveShot(*FForm, AShot));
  };

  auto* connectSwitch = TInterfacedFrame::Create<TQ3XConnectFMXSwitchView>();
  Ptr<IQ3XConnectSwitchView> keepSwitch(connectSwitch);
  connectSwitch->SetController(Ptr<IQ3XConnectSwitchController>(controller));
  clickAll(*connectSwitch, "connect-switch-links",
           {{"SupportHtLabel", GetRSText("RSNeedHelp"), GetRSText("RSContactSupport"), {{"OpenSupport", 1}}},
            {"SupportHtLabel", GetRSText("RSNeedHelp"), GetRSText("RSFaq"), {{"OpenFaq", 1}}}});
  connectSwitch->Finalize();
  connectSwitch->setParent(nullptr);

  auto* choice = TInterfacedFrame::Create<TQ3XAuthSelectionFmxSceneView>();
  Ptr<IQ3XFmxSceneView> keepChoice(choice);
  choice->SetController(Ptr<IQ3XAuthSelectionSceneController>(controller));
  clickAll(
      *choice, "auth-selection-links",
      {{"SignupHtLabel", GetRSText("RSNeedAnAccount"), GetRSText("RSCreateOne"), {{"OpenSignup", 1}}},
       {"SupportHtLabel", GetRSText("RSNeedHelp"), GetRSText("RSContactSupport"), {{"OpenSupport", 1}}}});
  choice->Finalize();
  choice->setParent(nullptr);

  auto* password = TInterfacedFrame::Create<TQ3XAuthenticateFmxSceneView>();
  Ptr<IQ3XFmxSceneView> keepPassword(password);
  password->SetController(Ptr<IQ3XAuthenticateSceneController>(controller));
  clickAll(
      *password, "authenticate-links",
      {{"SignupHtLabel", GetRSText("RSNeedAnAccount"), GetRSText("RSCreateOne"), {{"OpenSignup", 1}}},
       {"SupportHtLabel", GetRSText("RSNeedHelp"), GetRSText("RSContactSupport"), {{"OpenSupport", 1}}}});
  password->Finalize();
}

// The texts of the installed translation, with some keys answered by a
// translation of the test's own.
class TOverridingLangHook final : public TInterfacedObject, public Q3XLangUIHook {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, Q3XLangUIHook)
  TOverridingLangHook(Ptr<Q3XLangUIHook> AInner, std::map<std::string, std::string, std::less<>> ATexts)
      : FInner(std::move(AInner)), FTexts(std::move(ATexts)) {}
  void UpdateLanguage(TQ3XLanguages ALanguage) override { FInner->UpdateLanguage(ALanguage); }
  TQ3XLanguages AutoDetectLanguage() override { return FInner->AutoDetectLanguage(); }
  std::string GetRSText(std::string_view AKey) override {
    const auto at = FTexts.find(AKey);
    return at != FTexts.end() ? at->second : FInner->GetRSText(AKey);
  }
  bool GetRSTextEx(std::string_view AKey, std::string& AText) override {
    const auto at = FTexts.find(AKey);
    if (at == FTexts.end()) return FInner->GetRSTextEx(AKey, AText);
    AText = at->second;
    return true;
  }
  TQ3XLanguages GetLanguage() override { return FInner->GetLanguage(); }

 private:
  Ptr<Q3XLangUIHook> FInner;
  std::map<std::string, std::string, std::less<>> FTexts;
};

// A translation holding markup characters shows in the link lines as it is
// written, and the link words still lead to their operation.
TEST_F(ConnectionViewsTest, LinkLinesShowTranslationsAsWritten) {
  const Ptr<Q3XLangUIHook> installed(LangUIHook());
  ASSERT_TRUE(installed);
  const std::string before = "Need <b>an</b> account & more?", words = "Create <one> & go";
  SetLangUIHook(Make<TOverridingLangHook>(
      installed, std::map<std::string, std::string, std::less<>>{{"RSNeedAnAccount", before},
                                                                 {"RSCreateOne", words},
                                                                 {"RSNeedHelp", "Help & <i>x</i>"},
                                                                 {"RSContactSupport", "Support <"},
                                                                 {"RSFaq", "F&amp;Q"}}));
  auto controller = Make<TLinkCountingController>();
  auto shown = [](ui::Control& AView, const char* ALabel) {
    auto* label = drv::Find<ui::HtmlLabel>(AView, ALabel);
    return label ? std::string(gtk_label_get_text(GTK_LABEL(label->gtkWidget()))) : std::string("no label");
  };
  auto* choice = TInterfacedFrame::Create<TQ3XAuthSelectionFmxSceneView>();
  Ptr<IQ3XFmxSceneView> keepChoice(choice);
  choice->SetController(Ptr<IQ3XAuthSelectionSceneController>(controller));
  auto* connectSwitch = TInterfacedFrame::Create<TQ3XConnectFMXSwitchView>();
  Ptr<IQ3XConnectSwitchView> keepSwitch(connectSwitch);
  connectSwitch->SetController(Ptr<IQ3XConnectSwitchController>(controller));
  SetLangUIHook(installed);
  EXPECT_EQ(shown(*choice, "SignupHtLabel"), before + " " + words);
  EXPECT_EQ(shown(*connectSwitch, "SupportHtLabel"), "Help & <i>x</i> Support < F&amp;Q");
  Show(choice, 1000);
  ASSERT_TRUE(drv::ShowAndFocus(*FForm));
  drv::Pump(50);
  auto* label = drv::Find<ui::HtmlLabel>(*choice, "SignupHtLabel");
  ASSERT_NE(label, nullptr);
  drv::ClickAt(drv::TextScreenPoint(*label, "go"));
  ASSERT_TRUE(drv::PumpUntil([&] { return !controller->Calls.empty(); }, 3000)) << "no call";
  EXPECT_EQ(controller->Calls, (std::map<std::string, int>{{"OpenSignup", 1}}));
  EXPECT_TRUE(drv::SaveShot(*FForm, "auth-selection-escaped-links"));
  choice->Finalize();
  choice->setParent(nullptr);
  connectSwitch->Finalize();
}

// "Forgot your password" is a link: 16 high under the password field, or
// the height of its font's line where that is taller, its text at the left
// in the link style, no frame or background around it, and the text whole
// inside the button (the caption's allocation too, its last row not cut).
TEST_F(ConnectionViewsTest, ForgotYourPasswordIsALeftAlignedLinkButton) {
  auto* password = TInterfacedFrame::Create<TQ3XAuthenticateFmxSceneView>();
  Ptr<IQ3XFmxSceneView> keep(password);
  Show(password, 1000);
  drv::Pump(50);
  auto* forgot = drv::Find<ui::Button>(*password, "ForgotPwdButton");
  ASSERT_NE(forgot, nullptr);
  EXPECT_GE(forgot->height(), 16);
  EXPECT_LE(forgot->height(), 20);
  EXPECT_EQ(forgot->margins().top, 8);
  EXPECT_EQ(forgot->styleName(), "link_light_buttonstyle");
  auto* button = static_cast<GtkWidget*>(forgot->gtkWidget());
  EXPECT_EQ(gtk_button_get_relief(GTK_BUTTON(button)), GTK_RELIEF_NONE);
  GtkStyleContext* style = gtk_widget_get_style_context(button);
  GtkBorder border, padding;
  gtk_style_context_get_border(style, gtk_style_context_get_state(style), &border);
  gtk_style_context_get_padding(style, gtk_style_context_get_state(style), &padding);
  EXPECT_EQ(border.top + border.bottom + border.left + border.right, 0);
  EXPECT_EQ(padding.top + padding.bottom + padding.left, 0);
  GtkWidget* child = gtk_bin_get_child(GTK_BIN(button));
  ASSERT_TRUE(child && GTK_IS_LABEL(child));
  EXPECT_EQ(gtk_label_get_text(GTK_LABEL(child)), std::string("Forgot your password"));
  // The text starts at the button's left edge, and its ink lies inside it.
  GtkAllocation box;
  gtk_widget_get_allocation(button, &box);
  int x = 0, y = 0;
  gtk_label_get_layout_offsets(GTK_LABEL(child), &x, &y);
  PangoRectangle ink, logical;
  pango_layout_get_pixel_extents(gtk_label_get_layout(GTK_LABEL(child)), &ink, &logical);
  EXPECT_LE(x + logical.x - box.x, 1);
  EXPECT_GE(y + ink.y, box.y);
  EXPECT_LE(y + ink.y + ink.height, box.y + box.height);
  EXPECT_LE(logical.width, box.width);
  GtkAllocation caption;
  gtk_widget_get_allocation(child, &caption);
  EXPECT_EQ(box.height, std::lround(forgot->height()));
  EXPECT_GE(caption.y, box.y);
  EXPECT_LE(caption.y + caption.height, box.y + box.height);
  EXPECT_LE(y + logical.y + logical.height, box.y + box.height);
  EXPECT_TRUE(drv::SaveShot(*FForm, "authenticate-forgot-link"));
  password->Finalize();
}

TEST_F(ConnectionViewsTest, AServerNameIsShownAsTextNeverAsMarkup) {
  auto* view = TInterfacedFrame::Create<TQ3XConnectFMXSwitchView>();
  Ptr<IQ3XConnectSwitchView> keep(view);
  Show(view, 1000);
  view->SetServerInfo("<b>x</b>");
  auto* button = drv::Find<ui::Button>(*view, "SelectServerBtn");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), "Server: <b>x</b>");
  view->SetPinCodeEnabled(false);
  EXPECT_FALSE(drv::Find<ui::Control>(*view, "PinCodeAccessButton")->visible());
  EXPECT_TRUE(drv::Find<ui::Control>(*view, "LoginAccessButton")->visible());
  EXPECT_TRUE(drv::SaveShot(*FForm, "connect-switch-view"));
  view->Finalize();
}

// The label of a shown tooltip window of GTK's, or null.
GtkLabel* ShownTooltipLabel(GtkWindow*& AWindow) {
  GList* windows = gtk_window_list_toplevels();
  GtkLabel* found = nullptr;
  for (GList* w = windows; w && !found; w = w->next) {
    GtkWidget* window = GTK_WIDGET(w->data);
    if (!gtk_widget_get_mapped(window) || gtk_window_get_window_type(GTK_WINDOW(window)) != GTK_WINDOW_POPUP)
      continue;
    if (std::string(gtk_widget_get_name(window)) != "gtk-tooltip" &&
        !gtk_style_context_has_class(gtk_widget_get_style_context(window), "tooltip") &&
        std::string(G_OBJECT_TYPE_NAME(window)) != "GtkTooltipWindow")
      continue;
    // The label is a descendant; a breadth-first walk of the containers.
    std::vector<GtkWidget*> queue{window};
    for (size_t i = 0; i < queue.size() && !found; ++i) {
      if (GTK_IS_LABEL(queue[i])) {
        found = GTK_LABEL(queue[i]);
        AWindow = GTK_WINDOW(window);
      } else if (GTK_IS_CONTAINER(queue[i])) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(queue[i]));
        for (GList* c = children; c; c = c->next) queue.push_back(GTK_WIDGET(c->data));
        g_list_free(children);
      }
    }
  }
  g_list_free(windows);
  return found;
}

// The back button's hint, once the pointer rests on it: a tooltip window
// holding "Select a server", whose pixels on the screen show the text (not
// one colour all over).
TEST_F(ConnectionViewsTest, TheBackButtonsHintIsReadable) {
  auto* view = TInterfacedFrame::Create<TQ3XConnectionHostFmxSceneView>();
  Ptr<IQ3XConnectionHostView> keep(view);
  Show(view, 1000);
  ASSERT_TRUE(drv::ShowAndFocus(*FForm));
  view->SetBackSceneName("serverSelectionScene", true);
  auto* back = drv::Find<ui::Button>(*view, "BackButton");
  ASSERT_NE(back, nullptr);
  drv::Pump(50);
  GtkWindow* window = nullptr;
  GtkLabel* label = nullptr;
  // Each move onto the button starts GTK's tooltip timer: a move that came
  // while the window was still being placed is tried again.
  for (int i = 0; i < 3 && !label; ++i) {
    drv::Hover(*view);
    drv::Hover(*back);
    drv::PumpUntil([&] { return (label = ShownTooltipLabel(window)) != nullptr; }, 4000);
  }
  ASSERT_NE(label, nullptr) << "no tooltip shown";
  EXPECT_EQ(std::string(gtk_label_get_text(label)), "Select a server");
  ASSERT_TRUE(drv::WaitWindowFrame(window));
  drv::Pump(100);
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  const int w = gdk_window_get_width(gdk), h = gdk_window_get_height(gdk);
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk, 0, 0, w, h);
  ASSERT_NE(shot, nullptr);
  gdk_pixbuf_save(shot, (drv::ShotsDir() + "/connection-host-back-hint.png").c_str(), "png", nullptr,
                  nullptr);
  const int channels = gdk_pixbuf_get_n_channels(shot), stride = gdk_pixbuf_get_rowstride(shot);
  const guchar* pixels = gdk_pixbuf_read_pixels(shot);
  int darkest = 255 * 3, lightest = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const guchar* p = pixels + y * stride + x * channels;
      const int sum = p[0] + p[1] + p[2];
      darkest = std::min(darkest, sum);
      lightest = std::max(lightest, sum);
    }
  g_object_unref(shot);
  // Text on its background: far apart in brightness.
  EXPECT_GT(lightest - darkest, 3 * 96) << "darkest " << darkest << " lightest " << lightest;
  view->Finalize();
}

TEST_F(ConnectionViewsTest, TheHostShowsTheLogoColumnFrom909AndHalvesFrom1516) {
  struct TCase {
    float Width, Logo;
  } cases[] = {{900, 0}, {1200, 442}, {1600, 800}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Width);
    auto* view = TInterfacedFrame::Create<TQ3XConnectionHostFmxSceneView>();
    Ptr<IQ3XConnectionHostView> keep(view);
    Show(view, c.Width);
    drv::Pump(50);
    EXPECT_NEAR(view->LogoColumn()->width(), c.Logo, 1.0);
    EXPECT_EQ(view->LogoColumn()->visible(), c.Logo > 0);
    view->Finalize();
    view->setParent(nullptr);
  }
}

TEST_F(ConnectionViewsTest, TheServerSelectionErrorStylesFollowTheMessage) {
  auto* view = TInterfacedFrame::Create<TQ3XServerSelectionFmxSceneView>();
  Ptr<IQ3XServerSelectionView> keep(view);
  Show(view, 1000);
  view->SetState(sssConnectError);
  view->SetErrorMessage(std::string(201, 'x'));
  EXPECT_EQ(view->ErrorStyle(), "small_error_labelstyle");
  view->SetErrorMessage("a\nb\nc");
  EXPECT_EQ(view->ErrorStyle(), "smaller_error_labelstyle");
  view->SetErrorMessage("Error 407 Proxy Authentication Required");
  EXPECT_EQ(view->ErrorText(), "You have to fill in the login and password in the proxy settings");
  view->AddServer("https://One.example/meet/", false);
  view->AddServer("https://two.example/meet/", false);
  view->CreateServersListbox("ONE");
  EXPECT_EQ(view->Suggestions(), std::vector<std::string>{"https://One.example/meet/"});
  view->CreateServersListbox("");
  EXPECT_TRUE(view->Suggestions().empty()) << "an empty filter lists nothing";
  view->Finalize();
}

// The lines of a form stand from the top in the order they were added.
TEST_F(ConnectionViewsTest, FormLinesStandInTheOrderTheyWereAdded) {
  auto expectInOrder = [](ui::Control& AView, const std::vector<std::string>& ANames) {
    float last = -1;
    std::string lastName;
    for (const std::string& name : ANames) {
      auto* c = drv::Find<ui::Control>(AView, name);
      ASSERT_NE(c, nullptr) << name;
      if (!c->visible()) continue;
      EXPECT_GT(c->position().y, last) << name << " stands above " << lastName;
      last = c->position().y;
      lastName = name;
    }
  };
  auto* selection = TInterfacedFrame::Create<TQ3XServerSelectionFmxSceneView>();
  Ptr<IQ3XServerSelectionView> keepSelection(selection);
  Show(selection, 1000);
  selection->SetState(sssConnect);
  drv::Pump(50);
  expectInOrder(*selection, {"VexloServersLabel", "publicServerRdBtn", "privateServerRdBtn",
                             "ServerAddressLabel", "serverAddressTxtBox", "okBtn"});
  expectInOrder(*selection, {"titleLbl", "VertScrollBox"});
  selection->Finalize();
  selection->setParent(nullptr);

  auto* password = TInterfacedFrame::Create<TQ3XAuthenticateFmxSceneView>();
  Ptr<IQ3XFmxSceneView> keepPassword(password);
  Show(password, 1000);
  drv::Pump(50);
  expectInOrder(*password, {"LoginEdit", "PwdEdit", "ForgotPwdButton", "RememberCkBox", "LoginBtn"});
  password->Finalize();
}

// The red, green and blue of a pixel each within ATolerance of AWant's.
bool NearColour(ui::AlphaColor AGot, ui::AlphaColor AWant, int ATolerance = 24) {
  for (int shift : {16, 8, 0})
    if (std::abs(static_cast<int>((AGot >> shift) & 0xFF) - static_cast<int>((AWant >> shift) & 0xFF)) >
        ATolerance)
      return false;
  return true;
}

// Whether the colour shot inside AControl, 10 pixels in from its left edge
// (clear of its frame and of a centred text) half way down, comes near
// AWant; the theme fades a button's colours, so shots are taken until it
// does or 3 s passed. The last shot is kept as AShot.
bool ShowsColourIn(const ui::Form& AForm, const ui::Control& AControl, ui::AlphaColor AWant,
                   const std::string& AShot) {
  ui::AlphaColor got = 0;
  const bool near = drv::PumpUntil(
      [&] {
        ui::Bitmap shot;
        if (!drv::SaveShot(AForm, AShot, &shot)) return false;
        const ui::RectF box = AControl.absoluteRect();
        const int x = static_cast<int>(box.x) + 10, y = static_cast<int>(box.y + box.height / 2);
        if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) return false;
        got = shot.pixel(x, y);
        return NearColour(got, AWant);
      },
      3000);
  if (!near) ADD_FAILURE() << std::hex << AShot << ": shown " << got << ", wanted " << AWant;
  return near;
}

// With the program's style, the Sign in button of the password form is grey
// and disabled while the password field is empty (the login filled in or
// not), and turns enabled and orange, the colour of its enabled style, as
// soon as a password is typed; emptied again, it is grey again.
TEST_F(ConnectionViewsTest, TheSignInButtonLooksEnabledOnceAPasswordIsTyped) {
  ui::StyleBook book;
  ASSERT_TRUE(book.loadFromText(ui::DefaultStyleText()));
  auto fillOf = [&](const std::string& AStyle) {
    const ui::StylePart* style = book.findTemplate(AStyle);
    const std::string* fill = style ? style->property("Fill.Color") : nullptr;
    return fill ? ui::ParseStyleColor(*fill).value_or(0) : 0;
  };
  const ui::AlphaColor enabledFill = fillOf("validate_buttonstyle_enabled");
  const ui::AlphaColor disabledFill = fillOf("validate_buttonstyle_disabled");
  ASSERT_NE(enabledFill, disabledFill);
  ui::StyleBook::switchTo(std::move(book));
  auto controller = Make<TLinkCountingController>();
  auto* password = TInterfacedFrame::Create<TQ3XAuthenticateFmxSceneView>();
  Ptr<IQ3XFmxSceneView> keep(password);
  password->SetController(Ptr<IQ3XAuthenticateSceneController>(controller));
  Show(password, 1000);
  ASSERT_TRUE(drv::ShowAndFocus(*FForm));
  password->SetLogin("demo@vexlo.invalid");
  auto* field = drv::Find<ui::Edit>(*password, "PwdEdit");
  auto* button = drv::Find<ui::Button>(*password, "LoginBtn");
  ASSERT_TRUE(field && button);
  drv::Pump(50);
  EXPECT_FALSE(button->enabled());
  EXPECT_TRUE(ShowsColourIn(*FForm, *button, disabledFill, "authenticate-sign-in-empty-password"));

  drv::Click(*field);
  drv::Pump(50);
  drv::Type("demo");
  ASSERT_TRUE(drv::PumpUntil([&] { return field->text() == "demo"; }));
  EXPECT_TRUE(button->enabled());
  EXPECT_EQ(button->styleName(), "validate_buttonstyle_enabled");
  EXPECT_TRUE(ShowsColourIn(*FForm, *button, enabledFill, "authenticate-sign-in-typed-password"));

  for (int i = 0; i < 4; ++i) drv::Key(GDK_KEY_BackSpace);
  ASSERT_TRUE(drv::PumpUntil([&] { return field->text().empty(); }));
  EXPECT_FALSE(button->enabled());
  EXPECT_TRUE(ShowsColourIn(*FForm, *button, disabledFill, "authenticate-sign-in-emptied-password"));
  password->Finalize();
}

// The round back and settings buttons of the pre-login frame are drawn
// whole: each asks GTK for no more than its 44 x 44 box and gets exactly it,
// in the top corners of the content panel.
TEST_F(ConnectionViewsTest, TheRoundBackAndSettingsButtonsFitTheirBoxes) {
  ui::StyleBook book;
  ASSERT_TRUE(book.loadFromText(ui::DefaultStyleText()));
  ui::StyleBook::switchTo(std::move(book));
  auto* view = TInterfacedFrame::Create<TQ3XConnectionHostFmxSceneView>();
  Ptr<IQ3XConnectionHostView> keep(view);
  Show(view, 1500);
  view->SetBackSceneName("serverSelectionScene", true);
  drv::Pump(50);
  for (const char* name : {"BackButton", "settingsButton"}) {
    SCOPED_TRACE(name);
    auto* button = drv::Find<ui::Button>(*view, name);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->visible());
    EXPECT_EQ(button->width(), 44);
    EXPECT_EQ(button->height(), 44);
    auto* widget = static_cast<GtkWidget*>(button->gtkWidget());
    int minimum = 0, natural = 0;
    gtk_widget_get_preferred_width(widget, &minimum, &natural);
    EXPECT_LE(minimum, 44);
    gtk_widget_get_preferred_height(widget, &minimum, &natural);
    EXPECT_LE(minimum, 44);
    GtkAllocation box;
    gtk_widget_get_allocation(widget, &box);
    EXPECT_EQ(box.width, 44);
    EXPECT_EQ(box.height, 44);
    EXPECT_EQ(button->position().y, 16);
  }
  EXPECT_EQ(drv::Find<ui::Button>(*view, "BackButton")->position().x, 16);
  EXPECT_TRUE(drv::SaveShot(*FForm, "connection-host-round-buttons"));
  view->Finalize();
}

}  // namespace q3x::connection_views_test
