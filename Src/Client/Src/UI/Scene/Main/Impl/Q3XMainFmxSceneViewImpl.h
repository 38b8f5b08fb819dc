// The view of the signed-in main scene: a column of tab buttons (activity,
// contacts, meetings, discussions, workspaces, own online status, settings,
// logout) in the menu panel beside the menu sub-stage, the main panel with
// the main sub-stage, and the hamburger button that opens and closes the
// menu. Per-tab badges and a total on the hamburger button; the menu adapts
// to the window's size. Clicks go to the controller; the menu's moves to
// the main menu manager. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "Client/Src/Q3XNotificationContracts.h"
#include "Client/Src/UI/Scene/Main/Q3XMainSceneView.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIStyledButton.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFMXSubStageView.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"
#include "UI/Q3XStylesHelper.h"

namespace q3x {

// The rows of the tab column, top to bottom; row 6 is the spacer.
inline constexpr std::array<float, 10> kMainMenuRowHeights = {70, 70, 70, 70, 72, 72, 0, 72, 72, 72};
inline constexpr int kMainMenuSpacerRow = 6;
// Below this size (either way) there is no room for the menu.
inline constexpr float kMainMenuRoomWidth = 270, kMainMenuRoomHeight = 300;
// The menu's page width beside the tabs, and the width below which the
// menu covers the main panel.
inline constexpr float kMainMenuPageWidth = 344, kMainMenuOverlayBelow = 800;
// The tab column's height above which the spacer row grows.
inline constexpr float kMainMenuSpacerFrom = 560;

// A tab of the column: a styled button that stays checked while its list is
// shown (one of the group "tabButton" at a time).
class TQ3XMainTabButton : public ui::StyledButton {
 public:
  explicit TQ3XMainTabButton(ui::Object* AOwner = nullptr) : ui::StyledButton(AOwner) {}
  bool isChecked() const { return FChecked; }
  void setChecked(bool AChecked);
  std::string GroupName = "tabButton";

 private:
  bool FChecked = false;
};

class TQ3XMainFmxSceneView : public TFinalizableInterfacedFrame,
                             public IQ3XMainSceneView,
                             public IQ3XFmxSceneView {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XMainSceneView, IQ3XSceneView, IQ3XFmxSceneView)
  // Asserts the menu manager ("tammn") and the language dispatcher ("gld").
  TQ3XMainFmxSceneView(const Ptr<IQ3XMainMenuManager>& AMainMenuManager, bool ASilentMode,
                       bool AWithMessageFeature, bool AWorkspaceEnabled);
  ~TQ3XMainFmxSceneView() override;

  // Held weakly; asserted ("c").
  void SetController(const Ptr<IQ3XMainSceneController>& AMainController);
  Ptr<IQ3XFmxStageView> GetSubStageMenu() { return FSubStageMenu; }
  Ptr<IQ3XFmxStageView> GetSubStageMain() { return FSubStageMain; }

  // -- IQ3XMainSceneView
  void SetUserName(const std::string&, const std::string&) override {}
  TQ3XMainSceneViewTabs GetSelectedTab() override { return FSelectedTab; }
  void SetSelectedTab(TQ3XMainSceneViewTabs ATab) override;
  void UpdateNewPendingContactsCount(int32_t ACount) override;
  void UpdateNewMeetingsCount(int32_t ACount) override;
  void UpdateNewMessagesCount(int32_t ACount) override;
  void UpdateNewActivitiesCount(int32_t ACount) override;
  void UpdateNewWorkspacesInfosCount(int32_t ACount) override;
  void UpdateMyOnlineStatus(UserOnlineStatusType AStatus) override;
  void ShowMenu() override;
  void HideMenu() override;
  bool HideMenuIfNeeded(const std::string& ASceneName) override;
  bool IsMenuOpened() override;
  void MainMenuStateChange(TQ3XMainMenuState AMainMenuState) override;
  void SetUseInMeetingStyle(bool AValue) override;
  void UpdateVisibleStatusOfMenu() override;
  ui::Rectangle* GetFmxScene() override { return FMXScene; }
  void Finalize() override;

  // The badge a button shows: "" when hidden.
  static std::string BadgeText(ui::StyledButton* AButton);
  // The count text of a badge: the number up to 9, "+9" above.
  static std::string CountText(int64_t ACount);

  // The form's controls, named as their control names.
  ui::Rectangle* FMXScene = nullptr;
  ui::Layout* Background = nullptr;
  ui::Layout* MainPanel = nullptr;
  ui::Panel* MenuPanel = nullptr;
  ui::Panel* TabsPanel = nullptr;
  ui::Layout* GridPanelMenu = nullptr;
  ui::Panel* PagePanel = nullptr;
  ui::Layout* SceneDisplayLayout = nullptr;
  ui::StyledButton* MenuButton = nullptr;
  TQ3XMainTabButton* ActivityFeedTabRadioButton = nullptr;
  TQ3XMainTabButton* ContactsTabRadiobutton = nullptr;
  TQ3XMainTabButton* MeetingsTabRadioButton = nullptr;
  TQ3XMainTabButton* MessagesTabRadioButton = nullptr;
  TQ3XMainTabButton* WorkspacesTabRadioButton = nullptr;
  TQ3XMainTabButton* OnlineStatusTabRadioButton = nullptr;
  ui::StyledButton* SetupButton = nullptr;
  ui::StyledButton* LogOutButton = nullptr;

  // The spacer row's height as laid out: -1 while it is a percentage row.
  float SpacerRowHeight() const { return FSpacerPercent ? -1.f : 0.f; }

 private:
  void BuildForm();
  Ptr<IQ3XMainSceneController> Controller();
  void SetBadge(ui::StyledButton* AButton, int64_t ACount);
  void UpdateTotalBadge();
  int64_t Total() const;
  void RefreshOnlineStatus();
  void TabRadiobuttonApplyStyleLookup(ui::StyledButton* AButton);
  void LanguageChanged();
  void TabRadioButtonClick(TQ3XMainTabButton* AButton);
  void LogOutButtonClick();
  void CheckMenuRoom();
  void BackgroundResize();
  void GridPanelMenuResize();
  void LayoutGrid();
  std::string LabelKey(ui::StyledButton* AButton) const;

  Ptr<IQ3XWeakRef> FMainController;
  TQ3XMainSceneViewTabs FSelectedTab = TQ3XMainSceneViewTabs::msvtContacts;
  Ptr<IQ3XFmxStageView> FSubStageMenu;
  Ptr<IQ3XFmxStageView> FSubStageMain;
  Ptr<IQ3XMainMenuManager> FMainMenuManager;
  bool FSilentMode = false;
  EOnlineStatusDisplayType FOnlineStatusDisplayType = EOnlineStatusDisplayType::osdtUNKNOWN;
  int32_t FContactsCount = 0, FMeetingsCount = 0, FMessagesCount = 0, FActivitiesCount = 0;
  int64_t FWorkspacesInfosCount = 0;
  bool FUseInMeetingStyle = false;
  bool FMenuAutoHidden = false;
  bool FMenuWasOpened = false;
  bool FSpacerPercent = true;
  Ptr<IQ3XObserver> FLanguageObserver;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace q3x
