// The main scene's view in a real window under Xvfb and openbox: its
// badges, the menu's room, width and overlay by the window's size (resized
// through the window manager), the spacer of the tab column, and the
// clicks it hands to the controller and the menu manager (XTest).
#include <gtest/gtest.h>

#include <memory>

#include "Client/Src/UI/Scene/Main/Impl/Q3XMainFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/Main/Impl/Q3XMainMenuManagerImpl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XObserversNotifierWeakImpl.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Support/Q3XMainSceneFakes.h"
#include "Support/Q3XXSession.h"

namespace q3x::main_scene_view_test {

namespace drv = ui::test;

class MainSceneViewTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    ASSERT_TRUE(FStrings.DataModuleCreate());
    SetLanguage(wlEn);
  }
  void TearDown() override {
    if (FView) FView->Finalize();
    ui::Form::HideAll();
    FForm.reset();
    FViewRef.reset();
    ProcessMainThreadQueue();
  }
  // The view in a shown window of 1024 × 640.
  TQ3XMainFmxSceneView* Show(const Ptr<IQ3XMainMenuManager>& AMenu, bool ASilent = false) {
    FForm = std::make_unique<ui::Form>();
    FForm->setBounds(60, 60, 1024, 640);
    FView = TInterfacedFrame::Create<TQ3XMainFmxSceneView>(AMenu, ASilent, true, true);
    FViewRef = Ptr<IQ3XMainSceneView>(static_cast<IQ3XMainSceneView*>(FView));
    FView->GetFmxScene()->setParent(FForm.get());
    FView->SetController(Ptr<IQ3XMainSceneController>(FController));
    EXPECT_TRUE(drv::ShowAndFocus(*FForm));
    EXPECT_TRUE(Resize(1024, 640));
    return FView;
  }
  // Waits until the menu's slide has ended (open or closed).
  static bool Settled(TQ3XMainMenuManager& AMenu) {
    return drv::PumpUntil([&] {
      const TQ3XMainMenuState s = AMenu.GetMenuState();
      return s == TQ3XMainMenuState::mOpen || s == TQ3XMainMenuState::mClose;
    });
  }
  // Asks the window manager for the size and waits until the view has it.
  bool Resize(int AWidth, int AHeight) {
    FForm->setBounds(FForm->left(), FForm->top(), AWidth, AHeight);
    return drv::PumpUntil([&] {
      return int(FView->Background->width()) == AWidth && int(FView->Background->height()) == AHeight;
    });
  }

  TStringsModule FStrings;
  std::unique_ptr<ui::Form> FForm;
  TQ3XMainFmxSceneView* FView = nullptr;
  Ptr<IQ3XMainSceneView> FViewRef;
  Ptr<test::TRecordingMainSceneController> FController = Make<test::TRecordingMainSceneController>();
};

// A tab's badge shows up to 9, "+9" above; the hamburger button shows the
// total of contacts, meetings, messages and activities while the menu is
// closed; workspaces never count.
TEST_F(MainSceneViewTest, BadgesShowNineAtMostAndTheHamburgerTotalsAllButWorkspaces) {
  auto menu = Make<test::TRecordingMenuManager>();
  TQ3XMainFmxSceneView* v = Show(Ptr<IQ3XMainMenuManager>(menu));
  struct TCase {
    int32_t Count;
    const char* Badge;
  } cases[] = {{0, ""}, {9, "9"}, {10, "+9"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Count);
    v->UpdateNewMeetingsCount(c.Count);
    EXPECT_EQ(TQ3XMainFmxSceneView::BadgeText(v->MeetingsTabRadioButton), c.Badge);
  }
  v->UpdateNewMeetingsCount(0);
  v->UpdateNewWorkspacesInfosCount(5);
  EXPECT_EQ(TQ3XMainFmxSceneView::BadgeText(v->WorkspacesTabRadioButton), "5");
  EXPECT_EQ(TQ3XMainFmxSceneView::BadgeText(v->MenuButton), "") << "workspaces are not in the total";
  v->UpdateNewPendingContactsCount(3);
  v->UpdateNewMessagesCount(7);
  EXPECT_EQ(TQ3XMainFmxSceneView::BadgeText(v->MenuButton), "+9");
  menu->State = TQ3XMainMenuState::mOpen;
  v->MainMenuStateChange(TQ3XMainMenuState::mOpen);
  EXPECT_EQ(TQ3XMainFmxSceneView::BadgeText(v->MenuButton), "");
  menu->State = TQ3XMainMenuState::mClose;
  v->MainMenuStateChange(TQ3XMainMenuState::mClose);
  EXPECT_EQ(TQ3XMainFmxSceneView::BadgeText(v->MenuButton), "+9");
}

// The window's size decides whether the menu has room, how wide it is,
// whether it covers the main panel, and whether the tab column's spacer
// grows.
TEST_F(MainSceneViewTest, TheMenuFollowsTheWindowsSize) {
  auto menu =
      Make<TQ3XMainMenuManager>(MakeAs<IQ3XObserversNotifier, TQ3XObserversNotifierWeak>(), ui::Align::Left);
  TQ3XMainFmxSceneView* v = Show(Ptr<IQ3XMainMenuManager>(menu));
  menu->Show();
  ASSERT_TRUE(Settled(*menu));
  ASSERT_TRUE(drv::WaitFrame(*FForm));
  EXPECT_TRUE(drv::SaveShot(*FForm, "main-scene-view-menu-open"));
  const float tabs = v->TabsPanel->width();
  struct TCase {
    int Width, Height;
    bool Room;
    float MenuWidth;  // 0: not checked
    bool Overlay;
  } cases[] = {
      {269, 640, false, 0, true}, {270, 640, true, 0, true},   {400, 299, false, 0, true},
      {400, 300, true, 0, true},  {343, 640, true, 343, true}, {344, 640, true, tabs + 344, true},
      {799, 640, true, 0, true},  {800, 640, true, 0, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height));
    menu->Show();
    ASSERT_TRUE(Resize(c.Width, c.Height));
    ASSERT_TRUE(Settled(*menu));
    EXPECT_EQ(v->MenuButton->visible(), c.Room);
    EXPECT_EQ(menu->GetMenuState() == TQ3XMainMenuState::mOpen, c.Room) << "no room closes the menu";
    if (c.MenuWidth > 0) {
      EXPECT_EQ(v->MenuPanel->width(), c.MenuWidth);
    }
    EXPECT_EQ(menu->GetOverlayMode(), c.Overlay);
  }
  for (const auto& [height, spacer] : {std::pair{561, -1.f}, std::pair{560, 0.f}, std::pair{561, -1.f}}) {
    SCOPED_TRACE(height);
    ASSERT_TRUE(Resize(1024, height));
    menu->Show();
    ASSERT_TRUE(Settled(*menu));
    ASSERT_TRUE(drv::PumpUntil([&, height = height] { return int(v->GridPanelMenu->height()) == height; }));
    EXPECT_EQ(v->SpacerRowHeight(), spacer);
  }
  EXPECT_GT(v->LogOutButton->position().y, 560 - 72.f) << "the lower buttons follow the spacer";
}

// A scene that needs the room hides an open menu and the hamburger button;
// showing the menu again brings both back. The home keeps the menu.
TEST_F(MainSceneViewTest, AHidingSceneTakesTheMenuAwayUntilItIsShownAgain) {
  auto menu =
      Make<TQ3XMainMenuManager>(MakeAs<IQ3XObserversNotifier, TQ3XObserversNotifierWeak>(), ui::Align::Left);
  TQ3XMainFmxSceneView* v = Show(Ptr<IQ3XMainMenuManager>(menu));
  menu->Show();
  ASSERT_TRUE(Settled(*menu));
  EXPECT_FALSE(v->HideMenuIfNeeded("shortCutScene"));
  EXPECT_TRUE(v->IsMenuOpened());
  EXPECT_TRUE(v->HideMenuIfNeeded("settingsScene"));
  EXPECT_FALSE(v->IsMenuOpened()) << "closing";
  EXPECT_FALSE(v->MenuButton->visible());
  ASSERT_TRUE(Settled(*menu));
  v->ShowMenu();
  EXPECT_TRUE(v->IsMenuOpened()) << "opening";
  EXPECT_TRUE(v->MenuButton->visible());
}

// Clicks through XTest reach the controller, and the hamburger button the
// menu manager; the logout button is enabled again after its call.
TEST_F(MainSceneViewTest, ClicksGoToTheControllerAndTheMenuManager) {
  auto menu = Make<test::TRecordingMenuManager>();
  TQ3XMainFmxSceneView* v = Show(Ptr<IQ3XMainMenuManager>(menu));
  drv::Click(*v->MenuButton);
  ASSERT_TRUE(drv::PumpUntil([&] { return !menu->Calls.empty(); }));
  EXPECT_EQ(menu->Calls, std::vector<std::string>{"ShowHide"});
  v->MenuPanel->setVisible(true);
  ASSERT_TRUE(drv::WaitFrame(*FForm));
  struct TCase {
    ui::Control* Button;
    const char* Call;
  } cases[] = {{v->ActivityFeedTabRadioButton, "ShowMyActivity"},
               {v->ContactsTabRadiobutton, "ShowMyContacts"},
               {v->MeetingsTabRadioButton, "ShowMyMeetings"},
               {v->MessagesTabRadioButton, "ShowMyMessages"},
               {v->WorkspacesTabRadioButton, "ShowMyWorkspaces"},
               {v->OnlineStatusTabRadioButton, "ShowMyOnlineStatus"},
               {v->SetupButton, "ShowSettings"},
               {v->LogOutButton, "LogOut"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Call);
    FController->Calls.clear();
    drv::Click(*c.Button);
    ASSERT_TRUE(drv::PumpUntil([&] { return !FController->Calls.empty(); }));
    EXPECT_EQ(FController->Calls, std::vector<std::string>{c.Call});
  }
  EXPECT_TRUE(v->LogOutButton->enabled());
  v->SetSelectedTab(TQ3XMainSceneViewTabs::msvtMeetings);
  EXPECT_TRUE(v->MeetingsTabRadioButton->isChecked());
  EXPECT_FALSE(v->ContactsTabRadiobutton->isChecked());
}

}  // namespace q3x::main_scene_view_test
