/*
 * Builds the form's control tree in code, then keeps it in step with the controller, the menu
 * manager and the window's size. Button clicks go out through a weakly held controller; counts,
 * the selected tab and menu states come back in and are painted onto parts looked up in the
 * buttons' current styles. Size changes enter at BackgroundResize, which sets the menu's width and
 * mode and then lays out the tab column. The fields FMenuAutoHidden and FMenuWasOpened tie
 * HideMenuIfNeeded to a later ShowMenu. BuildForm must run first, since the rest uses its
 * controls, and the menu manager must be set before menu calls are made.
 */
#include <utility>

#include "Client/Src/UI/Scene/Main/Impl/Q3XMainFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/Q3XSceneLanguage.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "UI/Q3XFmxSceneUtil.h"
#include "UI/Q3XStylesHelper.h"

namespace q3x {

namespace {

// Falls back to osdtUNKNOWN while there is no global styles helper, so callers always get a usable
// display type.
EOnlineStatusDisplayType DisplayTypeOf(UserOnlineStatusType AStatus) {
  if (TQ3XStylesHelper* helper = GlobalStylesHelper()) return helper->GetOnlineStatusDisplayType(AStatus);
  return EOnlineStatusDisplayType::osdtUNKNOWN;
}

}  // namespace

// The checked state shows as full opacity against 0.7; this does not uncheck the other tabs,
// SetSelectedTab does that.
void TQ3XMainTabButton::setChecked(bool AChecked) {
  FChecked = AChecked;
  setOpacity(AChecked ? 1.f : 0.7f);
}

TQ3XMainFmxSceneView::TQ3XMainFmxSceneView(const Ptr<IQ3XMainMenuManager>& AMainMenuManager, bool ASilentMode,
                                           bool AWithMessageFeature, bool AWorkspaceEnabled)
    : TFinalizableInterfacedFrame(nullptr) {
  FUseInMeetingStyle = false;
  // Has to come before the sub-stages, the panels, the observer and the badges, which all use
  // controls created here.
  BuildForm();
  FSubStageMenu = MakeAs<IQ3XFmxStageView, TQ3XFMXSubStageView>(SceneDisplayLayout);
  FSubStageMain = MakeAs<IQ3XFmxStageView, TQ3XFMXSubStageView>(MainPanel);
  Q3X_ASSERT(AMainMenuManager != nullptr, "tammn");
  FMainMenuManager = AMainMenuManager;
  FMainMenuManager->SetPanels(MainPanel, MenuPanel);
  Q3X_ASSERT(LangDispatcher() != nullptr, "gld");
  // LanguageChanged dereferences all eight column buttons, so the observer is registered only
  // after the form is built.
  FLanguageObserver = FollowUILanguage(FAlive, [this] { LanguageChanged(); });
  // A zero count hides the circle; this tab has no counter of its own.
  SetBadge(OnlineStatusTabRadioButton, 0);
  UpdateNewPendingContactsCount(0);
  UpdateNewMeetingsCount(0);
  UpdateNewActivitiesCount(0);
  MessagesTabRadioButton->setVisible(AWithMessageFeature);
  if (AWithMessageFeature) UpdateNewMessagesCount(0);
  FSilentMode = ASilentMode;
  MenuButton->setVisible(!ASilentMode);
  MenuPanel->setVisible(false);
  WorkspacesTabRadioButton->setVisible(AWorkspaceEnabled);
}

// The flag is cleared first, so that a relayout still waiting in the queue finds it false and does
// not touch the dying view. The queued closure holds its own reference to the flag, which
// therefore outlives the view.
TQ3XMainFmxSceneView::~TQ3XMainFmxSceneView() {
  *FAlive = false;
  FLanguageObserver.reset();
  FMainMenuManager.reset();
  FMainController.reset();
  FSubStageMenu.reset();
  FSubStageMain.reset();
}

// Clears the same flag as the destructor, so queued relayouts stop at finalization even if
// references keep the object in memory for longer.
void TQ3XMainFmxSceneView::Finalize() {
  *FAlive = false;
  TFinalizableInterfacedFrame::Finalize();
}

void TQ3XMainFmxSceneView::BuildForm() {
  using ui::Align;
  setName("TQ3XMainFmxSceneView");
  SetCaption("My Meetings");
  SetClientWidth(1024);
  SetClientHeight(640);
  FMXScene = NewControl<ui::Rectangle>(this, this, "FMXScene", Align::Client);
  FMXScene->setFillColor(0x00000000);
  Background = NewControl<ui::Layout>(this, FMXScene, "Background", Align::Client);
  MenuPanel = NewControl<ui::Panel>(this, Background, "MenuPanel", Align::Left);
  MenuPanel->setWidth(400);
  MenuPanel->setStyleName("transparent_panelstyle");
  MainPanel = NewControl<ui::Layout>(this, Background, "MainPanel", Align::Client);
  TabsPanel = NewControl<ui::Panel>(this, MenuPanel, "TabsPanel", Align::Left);
  TabsPanel->setWidth(68);
  TabsPanel->setStyleName("tabs_background_panelstyle");
  GridPanelMenu = NewControl<ui::Layout>(this, TabsPanel, "GridPanelMenu", Align::Client);
  PagePanel = NewControl<ui::Panel>(this, MenuPanel, "PagePanel", Align::Client);
  PagePanel->setStyleName("MenuPanel_pagestyle");
  SceneDisplayLayout = NewControl<ui::Layout>(this, PagePanel, "SceneDisplayLayout", Align::Client);
  SceneDisplayLayout->setClipChildren(true);

  // Makes one tab of the column. Position is left to LayoutGrid, hence Align::None; the size is
  // set at once.
  auto tab = [this](const char* AName, const char* AStyle, const char* AText) {
    auto* b = NewControl<TQ3XMainTabButton>(this, GridPanelMenu, AName, Align::None);
    b->setSize({68, 70});
    b->setText(AText);
    // Attached before setStyleLookup, so the handler is already in place when the style is applied
    // and the label gets its text.
    b->onApplyStyleLookup = [this, b](ui::Control*) { TabRadiobuttonApplyStyleLookup(b); };
    b->setStyleLookup(AStyle);
    b->onClick = [this, b](ui::Control*) { TabRadioButtonClick(b); };
    b->setChecked(false);
    return b;
  };
  ActivityFeedTabRadioButton =
      tab("ActivityFeedTabRadioButton", "menu_tab_activity_radiobuttonstyle", "Activity");
  ContactsTabRadiobutton = tab("ContactsTabRadiobutton", "menu_tab_contact_radiobuttonstyle", "Contacts");
  MeetingsTabRadioButton = tab("MeetingsTabRadioButton", "menu_tab_meeting_radiobuttonstyle", "Meetings");
  MessagesTabRadioButton = tab("MessagesTabRadioButton", "menu_tab_discussion_radiobuttonstyle", "Messages");
  WorkspacesTabRadioButton =
      tab("WorkspacesTabRadioButton", "menu_tab_workspace_radiobuttonstyle", "Workspaces");
  OnlineStatusTabRadioButton =
      tab("OnlineStatusTabRadioButton", "menu_tab_user_circle_radiobuttonstyle", "OnlineStatus");
  // Same as the tab maker, but for plain buttons without a checked state; the caller sets the
  // click handler.
  auto button = [this](const char* AName, const char* AStyle, const char* AText) {
    auto* b = NewControl<ui::StyledButton>(this, GridPanelMenu, AName, Align::None);
    b->setSize({68, 70});
    b->setText(AText);
    b->onApplyStyleLookup = [this, b](ui::Control*) { TabRadiobuttonApplyStyleLookup(b); };
    b->setStyleLookup(AStyle);
    return b;
  };
  SetupButton = button("SetupButton", "menu_tab_settings_speedbuttonstyle", "Settings");
  SetupButton->onClick = [this](ui::Control*) {
    if (Ptr<IQ3XMainSceneController> c = Controller()) c->ShowSettings();
  };
  LogOutButton = button("LogOutButton", "menu_tab_logout_speedbuttonstyle", "Logout");
  LogOutButton->onClick = [this](ui::Control*) { LogOutButtonClick(); };

  MenuButton = NewControl<ui::StyledButton>(this, Background, "MenuButton", Align::None);
  MenuButton->setBounds({0, 0, 68, 70});
  MenuButton->setStyleLookup("menuhamburger_buttonstyle");
  MenuButton->onClick = [this](ui::Control*) { FMainMenuManager->ShowHide(); };

  // Resize handlers are attached last, when all the buttons and panels they work on exist.
  Background->onResize = [this](ui::Control*) { BackgroundResize(); };
  GridPanelMenu->onResize = [this](ui::Control*) { GridPanelMenuResize(); };
}

// Reads the online status at once, because until now there was no controller to ask and the dot
// showed the unknown status.
void TQ3XMainFmxSceneView::SetController(const Ptr<IQ3XMainSceneController>& AMainController) {
  Q3X_ASSERT(AMainController != nullptr, "c");
  FMainController = WeakRef(AMainController);
  RefreshOnlineStatus();
}

// Turns the weak reference into a strong one for the length of a call. The result is null before
// SetController or once the controller is gone, so each caller tests it.
Ptr<IQ3XMainSceneController> TQ3XMainFmxSceneView::Controller() {
  Ptr<IQ3XMainSceneController> c;
  if (FMainController) WeakRefGetAs(FMainController, c);
  return c;
}

// -- tabs

void TQ3XMainFmxSceneView::SetSelectedTab(TQ3XMainSceneViewTabs ATab) {
  FSelectedTab = ATab;
  using enum TQ3XMainSceneViewTabs;
  const std::pair<TQ3XMainSceneViewTabs, TQ3XMainTabButton*> tabs[] = {
      {msvtOnlineStatus, OnlineStatusTabRadioButton}, {msvtContacts, ContactsTabRadiobutton},
      {msvtMeetings, MeetingsTabRadioButton},         {msvtMessages, MessagesTabRadioButton},
      {msvtActivity, ActivityFeedTabRadioButton},     {msvtWorkspaces, WorkspacesTabRadioButton}};
  // Visits all the tabs, so checking one unchecks the others; a value not in the table would leave
  // none checked.
  for (const auto& [tab, button] : tabs) button->setChecked(tab == ATab);
}

// Only passes the click on. The checked look does not change here; it follows when SetSelectedTab
// is called.
void TQ3XMainFmxSceneView::TabRadioButtonClick(TQ3XMainTabButton* AButton) {
  Ptr<IQ3XMainSceneController> c = Controller();
  if (!c) return;
  if (AButton == ContactsTabRadiobutton)
    c->ShowMyContacts();
  else if (AButton == MeetingsTabRadioButton)
    c->ShowMyMeetings();
  else if (AButton == MessagesTabRadioButton)
    c->ShowMyMessages();
  else if (AButton == WorkspacesTabRadioButton)
    c->ShowMyWorkspaces();
  else if (AButton == OnlineStatusTabRadioButton)
    c->ShowMyOnlineStatus();
  else if (AButton == ActivityFeedTabRadioButton)
    c->ShowMyActivity();
}

void TQ3XMainFmxSceneView::LogOutButtonClick() {
  LogOutButton->setEnabled(false);
  // Enables the button again on every way out, including a missing controller or an exception from
  // LogOut. Until then the button takes no second click.
  struct TEnableAgain {
    ui::StyledButton* Button;
    ~TEnableAgain() { Button->setEnabled(true); }
  } again{LogOutButton};
  if (Ptr<IQ3XMainSceneController> c = Controller()) c->LogOut();
}

// Compares against the members, so a button not yet stored in its member gets an empty key. That
// is the case while BuildForm is still styling it.
std::string TQ3XMainFmxSceneView::LabelKey(ui::StyledButton* AButton) const {
  if (AButton == ActivityFeedTabRadioButton) return "RSActivity";
  if (AButton == ContactsTabRadiobutton) return "RSContacts";
  if (AButton == MeetingsTabRadioButton) return "RSMeetings";
  if (AButton == MessagesTabRadioButton) return "RSDiscussions";
  if (AButton == WorkspacesTabRadioButton) return "RSWorkspaces";
  if (AButton == OnlineStatusTabRadioButton) return "RSProfile";
  if (AButton == SetupButton) return "RSSettings";
  if (AButton == LogOutButton) return "RSLogout";
  return {};
}

// Runs each time a style is applied to a column button. Label and status dot belong to the style,
// so their text and colour must be set again here.
void TQ3XMainFmxSceneView::TabRadiobuttonApplyStyleLookup(ui::StyledButton* AButton) {
  // The buttons are styled while the form is built, before all exist.
  if (AButton == OnlineStatusTabRadioButton) RefreshOnlineStatus();
  auto* label = AButton->findStyleResource<ui::Label>("tab_label");
  if (!label) return;
  label->setText(GetRSText(LabelKey(AButton)));
  TQ3XStylesHelper* helper = GlobalStylesHelper();
  if (!helper || !TabsPanel) return;
  // The column needs the text's width plus 88: a label 40 wide asks for 128, which widens the
  // initial 68. The panel only grows here, so the widest label met so far decides.
  const float width = static_cast<float>(helper->GetControlWidth(label, 14, {})) + 68 + 20;
  if (width > TabsPanel->width()) {
    TabsPanel->setWidth(width);
    // The menu panel's width includes the tab column's, so it must be worked out again. This is
    // queued to run after the styling in progress, and skipped if the view has been finalized or
    // destroyed by then.
    ForceQueue([this, alive = FAlive] {
      if (*alive) BackgroundResize();
    });
  }
}

void TQ3XMainFmxSceneView::LanguageChanged() {
  for (ui::StyledButton* b :
       {static_cast<ui::StyledButton*>(ActivityFeedTabRadioButton),
        static_cast<ui::StyledButton*>(OnlineStatusTabRadioButton),
        static_cast<ui::StyledButton*>(ContactsTabRadiobutton),
        static_cast<ui::StyledButton*>(MeetingsTabRadioButton),
        static_cast<ui::StyledButton*>(MessagesTabRadioButton),
        static_cast<ui::StyledButton*>(WorkspacesTabRadioButton), LogOutButton, SetupButton}) {
    // Marking the style as needed and applying it at once makes the style handler run, which
    // fetches the label in the new language and may widen the column.
    b->needStyleLookup();
    b->applyStyleLookup();
  }
}

// -- badges

std::string TQ3XMainFmxSceneView::CountText(int64_t ACount) {
  return ACount <= 9 ? std::to_string(ACount) : std::string("+9");
}

std::string TQ3XMainFmxSceneView::BadgeText(ui::StyledButton* AButton) {
  auto* circle = AButton->findStyleResource<ui::Control>("CountCircle");
  auto* count = AButton->findStyleResource<ui::Label>("Count");
  if (!circle || !count || !circle->visible()) return {};
  return count->text();
}

// Either part may be missing from the current style and is then skipped. The text is set even
// while the circle is hidden.
void TQ3XMainFmxSceneView::SetBadge(ui::StyledButton* AButton, int64_t ACount) {
  if (auto* circle = AButton->findStyleResource<ui::Control>("CountCircle")) circle->setVisible(ACount > 0);
  if (auto* count = AButton->findStyleResource<ui::Label>("Count")) count->setText(CountText(ACount));
}

// Widened to 64 bits before adding, so four large 32-bit counts cannot overflow. The workspaces
// count is not in the sum and shows on its own tab only.
int64_t TQ3XMainFmxSceneView::Total() const {
  return int64_t{FContactsCount} + FMeetingsCount + FMessagesCount + FActivitiesCount;
}

// The circle is hidden only in state mOpen, when the tabs show their own badges; while the menu is
// still opening it stays. Counts of 4 and 7 give 11, shown as "+9".
void TQ3XMainFmxSceneView::UpdateTotalBadge() {
  const int64_t total = Total();
  if (auto* circle = MenuButton->findStyleResource<ui::Control>("CountCircle"))
    circle->setVisible(total >= 1 && FMainMenuManager->GetMenuState() != TQ3XMainMenuState::mOpen);
  if (auto* count = MenuButton->findStyleResource<ui::Label>("Count")) count->setText(CountText(total));
}

void TQ3XMainFmxSceneView::UpdateNewPendingContactsCount(int32_t ACount) {
  FContactsCount = ACount;
  SetBadge(ContactsTabRadiobutton, ACount);
  UpdateTotalBadge();
}

void TQ3XMainFmxSceneView::UpdateNewMeetingsCount(int32_t ACount) {
  FMeetingsCount = ACount;
  SetBadge(MeetingsTabRadioButton, ACount);
  UpdateTotalBadge();
}

void TQ3XMainFmxSceneView::UpdateNewMessagesCount(int32_t ACount) {
  FMessagesCount = ACount;
  SetBadge(MessagesTabRadioButton, ACount);
  UpdateTotalBadge();
}

void TQ3XMainFmxSceneView::UpdateNewActivitiesCount(int32_t ACount) {
  FActivitiesCount = ACount;
  SetBadge(ActivityFeedTabRadioButton, ACount);
  UpdateTotalBadge();
}

void TQ3XMainFmxSceneView::UpdateNewWorkspacesInfosCount(int32_t ACount) {
  FWorkspacesInfosCount = ACount;
  SetBadge(WorkspacesTabRadioButton, FWorkspacesInfosCount);
  UpdateTotalBadge();
}

// -- online status

void TQ3XMainFmxSceneView::RefreshOnlineStatus() {
  if (!OnlineStatusTabRadioButton) return;
  Ptr<IQ3XMainSceneController> c = Controller();
  // Asks the controller afresh on each call; without one the dot takes the colour for the unknown
  // status.
  FOnlineStatusDisplayType = DisplayTypeOf(c ? c->GetMyOnlineStatus() : UserOnlineStatusType::UNKNOWN);
  if (auto* dot = OnlineStatusTabRadioButton->findStyleResource<ui::Shape>("onlinestatus")) {
    dot->setFillColor(OnlineStatusGlyphColor(FOnlineStatusDisplayType));
    dot->setVisible(true);
  }
}

void TQ3XMainFmxSceneView::UpdateMyOnlineStatus(UserOnlineStatusType AStatus) {
  FOnlineStatusDisplayType = DisplayTypeOf(AStatus);
  RefreshOnlineStatus();
}

// -- the menu

void TQ3XMainFmxSceneView::CheckMenuRoom() {
  // One short side is enough: 1024 by 280 has no room, nor has 260 by 640. With room, silent mode
  // leaves the button as it is, and an auto-hidden menu keeps it hidden.
  if (Background->width() < kMainMenuRoomWidth || Background->height() < kMainMenuRoomHeight) {
    MenuButton->setVisible(false);
    if (FMainMenuManager) FMainMenuManager->Hide();
  } else if (!FSilentMode) {
    MenuButton->setVisible(!FMenuAutoHidden);
  }
}

void TQ3XMainFmxSceneView::BackgroundResize() {
  CheckMenuRoom();
  if (!FMainMenuManager) return;
  const float w = Background->width();
  // With a column 68 wide, a window of 1024 gives a menu of 344 + 68 = 412 beside the main panel.
  // A window of 300 gives the menu the full 300, in overlay mode.
  MenuPanel->setWidth(w < kMainMenuPageWidth ? w : TabsPanel->width() + kMainMenuPageWidth);
  FMainMenuManager->SetOverlayMode(w < kMainMenuOverlayBelow);
  // The button and the menu panel are siblings, so it must be raised to stay visible and clickable
  // over the open menu.
  MenuButton->bringToFront();
  GridPanelMenuResize();
}

// Exactly 560 still counts as the fixed layout; 561 switches the spacer to a percentage row.
void TQ3XMainFmxSceneView::GridPanelMenuResize() {
  const float h = GridPanelMenu->height();
  if (h > kMainMenuSpacerFrom && !FSpacerPercent)
    FSpacerPercent = true;
  else if (h <= kMainMenuSpacerFrom && FSpacerPercent)
    FSpacerPercent = false;
  LayoutGrid();
}

// The rows of the column: fixed heights, the spacer taking what is left
// while it is a percentage row.
void TQ3XMainFmxSceneView::LayoutGrid() {
  // Runs parallel to kMainMenuRowHeights, so both must change together. Row 0 is empty because the
  // hamburger button lies over that corner; the other null is the spacer.
  ui::StyledButton* rows[] = {nullptr,
                              ActivityFeedTabRadioButton,
                              ContactsTabRadiobutton,
                              MeetingsTabRadioButton,
                              MessagesTabRadioButton,
                              WorkspacesTabRadioButton,
                              nullptr,
                              OnlineStatusTabRadioButton,
                              SetupButton,
                              LogOutButton};
  float fixed = 0;
  for (float r : kMainMenuRowHeights) fixed += r;
  // The fixed rows add up to 640. A column 700 high leaves 60 for the spacer, which puts the
  // online status tab at 484 and the logout row's end at 700. Between 560 and 640 the difference
  // is negative and becomes 0.
  const float spacer = FSpacerPercent ? std::max(GridPanelMenu->height() - fixed, 0.f) : 0.f;
  float y = 0;
  for (size_t i = 0; i < kMainMenuRowHeights.size(); ++i) {
    const float h = i == kMainMenuSpacerRow ? spacer : kMainMenuRowHeights[i];
    // Position depends on the row alone, so a hidden tab leaves its gap. In the rows of 72 the
    // button still takes 70.
    if (rows[i]) rows[i]->setBounds({0, y, 68, 70});
    y += h;
  }
}

void TQ3XMainFmxSceneView::ShowMenu() {
  // After an automatic hide this restores what was there: the button, and the menu only if it was
  // open before. If it was closed, a second call is needed to open it.
  if (FMenuAutoHidden) {
    if (!FSilentMode) MenuButton->setVisible(true);
    if (FMenuWasOpened) FMainMenuManager->Show();
    FMenuAutoHidden = false;
    FMenuWasOpened = false;
  } else if (Background->width() >= kMainMenuRoomWidth && Background->height() >= kMainMenuRoomHeight) {
    FMainMenuManager->Show();
  }
}

void TQ3XMainFmxSceneView::HideMenu() { FMainMenuManager->Hide(); }

bool TQ3XMainFmxSceneView::HideMenuIfNeeded(const std::string& ASceneName) {
  if (ASceneName == "shortCutScene" || ASceneName == "inMeetingScene" ||
      ASceneName == "meetingDisconnectionScene")
    return false;
  // Only the first hide in a row records whether the menu was open. A second scene change would
  // find it already closed and lose that.
  if (!FMenuAutoHidden) {
    FMenuAutoHidden = true;
    FMenuWasOpened = IsMenuOpened();
  }
  MenuButton->setVisible(false);
  if (IsMenuOpened()) FMainMenuManager->Hide();
  return true;
}

// A menu that is still opening counts as open, so HideMenuIfNeeded also stops and remembers one
// caught halfway.
bool TQ3XMainFmxSceneView::IsMenuOpened() {
  const TQ3XMainMenuState state = FMainMenuManager->GetMenuState();
  return state == TQ3XMainMenuState::mOpen || state == TQ3XMainMenuState::mOpening;
}

void TQ3XMainFmxSceneView::MainMenuStateChange(TQ3XMainMenuState AMainMenuState) {
  const bool open = AMainMenuState == TQ3XMainMenuState::mOpen;
  // The column is laid out again once the menu is shown at its size.
  if (open) GridPanelMenuResize();
  // The light variant is for a menu that is not fully open during a meeting; an open menu takes
  // the normal style.
  const std::string style =
      FUseInMeetingStyle && !open ? "menuhamburger_light_buttonstyle" : "menuhamburger_buttonstyle";
  // Set before the glyph is looked up, since the glyph is a part of whichever style the button
  // has.
  if (MenuButton->styleLookup() != style) MenuButton->setStyleLookup(style);
  if (auto* glyph = MenuButton->findStyleResource<ui::Path>("glyph"))
    glyph->setDataStyleLookup(open ? "cross_light_pathstyle" : "menu_light_pathstyle");
  // Refreshes the text, but judges the circle by the manager's state. The circle is then set again
  // from the state passed in, which has the last word.
  UpdateTotalBadge();
  if (auto* circle = MenuButton->findStyleResource<ui::Control>("CountCircle"))
    circle->setVisible(!open && Total() >= 1);
}

void TQ3XMainFmxSceneView::SetUseInMeetingStyle(bool AValue) {
  if (FUseInMeetingStyle == AValue) return;
  FUseInMeetingStyle = AValue;
  // Replays the present menu state, because the button's style depends on both this flag and that
  // state.
  MainMenuStateChange(FMainMenuManager->GetMenuState());
}

// Drops the automatic hide without opening the menu: the button returns if there is room and the
// view is not silent. FMenuWasOpened may stay set, but is recorded anew at the next automatic
// hide.
void TQ3XMainFmxSceneView::UpdateVisibleStatusOfMenu() {
  FMenuAutoHidden = false;
  CheckMenuRoom();
}

}  // namespace q3x
