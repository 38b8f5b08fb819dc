// The view of the home scene: a dashboard of square widgets on a grid that
// follows the window's width (the logo, the welcome panel, the clock, the
// quick actions, the notifications and the meetings to attend), with the
// error panel and the waiting animation over it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/Q3XFmxSceneItem.h"
#include "Client/Src/UI/Scene/Q3XItemListFmxSceneHelper.h"
#include "Client/Src/UI/Scene/Q3XPaginedListBox.h"
#include "Client/Src/UI/Scene/ShortCut/Q3XShortCutController.h"
#include "Client/Src/UI/Scene/ShortCut/Q3XShortCutView.h"
#include "Common/Q3XApplicationContext.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUIEditors.h"
#include "Packages/UI/Q3XUILayerTimer.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"
#include "UI/Q3XThemeChanger.h"

namespace q3x {

// The tag of the "Delete" button of a notification.
inline constexpr int32_t kHomeNotificationDeleteControl = 4;
// Below this width the dashboard takes its narrow grid.
inline constexpr float kHomeNarrowWidth = 950;
inline constexpr float kHomeLargeHeight = 795;
inline constexpr float kHomeNarrowHeight = 1105;

// A counter's text: the number up to 9, "+9" above.
std::string HomeCountText(int32_t ACount);

// A grid of fixed and proportional tracks; the widgets placed on it take
// the bounds of their cells.
struct TQ3XHomeGrid {
  struct Cell {
    ui::Control* Widget;
    int Column, ColumnSpan, Row, RowSpan;
  };
  ui::Layout* Layout = nullptr;
  // Tracks: a size in pixels, or a negative share in percent of what the
  // fixed ones leave.
  std::vector<float> Columns, Rows;
  std::vector<Cell> Cells;
  void Place(ui::Control* AWidget, int AColumn, int AColumnSpan, int ARow, int ARowSpan);
  // Gives every widget placed on the grid its cell's bounds.
  void Arrange();
};

class TQ3XShortCutFmxSceneView : public TFinalizableInterfacedFrame,
                                 public IQ3XShortCutView,
                                 public IQ3XFmxSceneView,
                                 public IQ3XThemeChangerListener {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XShortCutView, IQ3XSceneView, IQ3XFmxSceneView,
                 IQ3XThemeChangerListener)
  // Asserts the translation dispatcher ("gld") and the two list helpers
  // ("milh", "nilh").
  TQ3XShortCutFmxSceneView(ui::Object* AOwner, const Ptr<IQ3XApplicationContext>& AApplicationContext,
                           const IQ3XItemListFmxSceneHelperPtr& AMeetingItemListHelper,
                           const IQ3XItemListFmxSceneHelperPtr& ANotificationItemListHelper,
                           const std::string& APathToLogo, bool ADisableSimplifiedUI);
  ~TQ3XShortCutFmxSceneView() override;

  // Kept weakly ("c").
  void SetShortCutController(const Ptr<IQ3XShortCutController>& AController);

  void EnableScheduleButtons(bool AValue) override;
  void SetErrorMessage(const std::string& AErrorMessage) override;
  void SetState(TQ3XShortCutSceneState ASceneState) override;
  void UpdateMeetingList(const Ptr<IQ3XInterfaceList>& AMeetingList) override;
  void UpdateNotificationList(const Ptr<IQ3XInterfaceList>& AActionList, TQ3XItemListOperation AOperation,
                              int32_t AIndex) override;
  void UpdateUnreadNotificationsCount(int32_t ACount) override;
  void SetUserName(const std::string& AFirstName, const std::string& ALastName) override;
  void SetMiscInfo(const std::string& AServerName) override;
  ui::Rectangle* GetFmxScene() override { return FMXScene; }
  void ThemeChanged(const IInterfacePtr& ASender) override;
  void Finalize() override;

  // The handlers, as the controls call them.
  void MeetingClick(const IInterfacePtr& AItemData);
  void NotificationClick(const IInterfacePtr& AItemData, int32_t AClickedControl);
  void BackgroundResize();
  void UpdateClock();
  bool NarrowLayout() const { return DesktopGridLayout->visible(); }

  // The form's controls, named as their control names.
  ui::Rectangle* FMXScene;
  ui::Panel* Background;
  ui::Layout* CenteredLayout;
  ui::Panel* errorPanel;
  ui::Label* errorLabel;
  ui::AniIndicator* waitingAnimation;
  ui::ScrollBox* DesktopScrollBox;
  ui::Layout* DesktopScrollBoxTopLayout;
  ui::Layout* DesktopLargeGridLayout;
  ui::Layout* DesktopGridLayout;
  ui::Panel* LogoImageBackground;
  ui::Image* LogoImage;
  ui::Panel* PanelInfos;
  ui::Label* WelcomeLabel;
  ui::Label* NameLabel;
  ui::Label* ServerLabel;
  ui::Panel* PanelClock;
  ui::Label* HourLabel;
  ui::Label* DateLabel;
  ui::Layout* CallLayout;
  ui::Button* ButtonCall;
  ui::Button* ButtonAudioCall;
  ui::Button* ButtonScheduleMeeting;
  ui::Button* ButtonContacts;
  ui::Button* ButtonCreateConversation;
  ui::Button* ButtonSettings;
  ui::Panel* PanelNotifications;
  ui::Layout* NotificationTopLayout;
  ui::Label* NotificationsLabel;
  ui::Label* NotificationCountLabel;
  ui::Layout* ClearAllLayout;
  ui::Label* ClearNotificationsLabel;
  ui::Path* CrossPath;
  TQ3XPaginedListbox* NotificationListBox;
  ui::Panel* PanelMeetings;
  ui::Layout* MeetingTopLayout;
  ui::Label* MeetingsLabel;
  ui::Label* MeetingCountLabel;
  TQ3XPaginedListbox* MeetingListBox;
  ui::Timer* datetimeTimer;

 private:
  void BuildForm();
  void DetachControls();
  void Translate();
  void ApplyButtonRule();
  // The meeting rows' height and style, applied again: each row refills.
  void RestyleMeetings();
  void FillWelcome();
  void LoadLogo(const std::string& APath);
  Ptr<IQ3XShortCutController> Controller();
  void ClickButton(void (IQ3XShortCutController::*AAction)());
  void PlaceWidgets(TQ3XHomeGrid& AGrid, bool ANarrow);

  Ptr<IQ3XApplicationContext> FApplicationContext;
  Ptr<IQ3XWeakRef> FShortCutController;
  IQ3XItemListFmxSceneHelperPtr FMeetingItemListHelper;
  IQ3XItemListFmxSceneHelperPtr FNotificationItemListHelper;
  uint32_t FLastScrollTime = 0;
  bool FIsScheduleButtonsEnabled = false;
  TQ3XShortCutSceneState FSceneState = TQ3XShortCutSceneState::megssWaiting;
  Ptr<IQ3XInterfaceList> FLastMeetingList;
  std::string FServerName, FFirstName, FLastName;
  bool FDisableSimplifiedUI = false;
  TQ3XHomeGrid FLargeGrid, FNarrowGrid;
  IQ3XFmxSceneItemClickListenerPtr FMeetingListener, FNotificationListener;
  Ptr<IQ3XObserver> FLanguageObserver;
  bool FThemeListening = false;
  bool FControlsGone = false;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace q3x
