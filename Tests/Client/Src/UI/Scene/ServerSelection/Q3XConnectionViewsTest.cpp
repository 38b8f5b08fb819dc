// The views of the connection scenes on a real window under Xvfb.
#include <gtest/gtest.h>

#include <memory>

#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XConnectionHostImpl.h"
#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XConnectionScenesImpl.h"
#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XServerSelectionSceneImpl.h"
#include "Packages/UI/Q3XUIForm.h"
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

}  // namespace q3x::connection_views_test
