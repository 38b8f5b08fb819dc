/*
 * Builds the workspace infos form in code and passes what the user does on it to a controller that
 * it holds only weakly. The constructor creates the controls, the sub-stage views over the tab
 * layouts and the popup menu; SetController must follow before any click arrives, because it sets
 * the reference the handlers resolve and opens the initial tab. A checked tab goes through
 * ChangeTab to the controller and then to SetSelectedTab, which alone decides which layout is
 * visible after construction. FSettingTabs keeps checks made by code out of that path, and
 * FMeetingConnected lets a language change redraw the meeting button.
 */
#include "Client/Src/UI/Scene/WorkspaceInfos/Impl/Q3XWorkspaceInfosFmxSceneViewImpl.h"

#include "Client/Src/UI/Scene/Q3XListBoxHelpers.h"
#include "Client/Src/UI/Scene/Q3XSceneLanguage.h"
#include "Client/Src/UI/Scene/Q3XStyledControlHelper.h"
#include "Client/Src/UI/Scene/WorkspaceInfos/Impl/Q3XWorkspaceFormTexts.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUIEditors.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "UI/Q3XFMXSubStageView.h"
#include "UI/Q3XFmxSceneUtil.h"
#include "WebServices/Q3XMeetingInfos.h"

namespace q3x {

namespace {

// Keyed by control name: Translate asks for exactly these strings, so renaming a key here means
// renaming it there too. Each row carries nine texts, matching the UI languages 1 to 9. The
// meeting button is not in the table, as its text comes from GetRSText and depends on the
// connection.
const TQ3XWorkspaceFormText kWorkspaceInfosFormTexts[] = {
    {"backBtn", {"Back", "Retour", "", "", "", "Zurück", "Atrás", "", ""}},
    {"MoreButton", {"More", "Plus", "", "", "", "Mehr", "Más", "", ""}},
    {"ManageButton", {"Manage", "Gérer", "", "", "", "Verwalten", "Gestionar", "", ""}},
    {"DeleteButton", {"Delete", "Supprimer", "", "", "", "Löschen", "Eliminar", "", ""}},
    {"DiscussionsTab", {"Discussions", "Discussions", "", "", "", "Diskussionen", "Discusiones", "", ""}},
    {"DetailsTab", {"Details", "Détails", "", "", "", "Details", "Detalles", "", ""}},
    {"FilesTab", {"Files", "Fichiers", "", "", "", "Dateien", "Archivos", "", ""}},
};

}  // namespace

std::string WorkspaceInfosFormText(std::string_view AName, int ALanguage) {
  return WorkspaceFormText(kWorkspaceInfosFormTexts, AName, ALanguage);
}

// BuildForm has to run first, since everything after it works on the controls it creates. The
// controller is not known yet, so the initial tab is only stored and DiscussionsLayout stands
// visible until SetController selects the real one.
TQ3XWorkspaceInfosFmxSceneView::TQ3XWorkspaceInfosFmxSceneView(const Ptr<IWorkspace>& AWorkspace,
                                                               TQ3XWorkspaceInfosViewTabs AInitialTab)
    : TFinalizableInterfacedFrame(nullptr), FInitialTab(AInitialTab) {
  BuildForm();
  MoreLayout->setVisible(false);
  // Another user's text, shown as it is.
  WorkspaceTitle->setText(AWorkspace ? AWorkspace->GetName() : std::string());
  Q3X_ASSERT(LangDispatcher() != nullptr, "gld");
  // The observer is for later language changes, so the first texts need the direct Translate call
  // below. FAlive is shared with it because the callback captures this and must not run on a
  // destroyed view.
  FLanguageObserver = FollowUILanguage(FAlive, [this] { Translate(); });
  Translate();
  FLastScrollTime = 0;
  // Each sub-stage view is bound to the layout of its tab, so hiding a layout hides the scenes
  // shown in it.
  FSubStageFiles = MakeAs<IQ3XFmxStageView, TQ3XFMXSubStageView>(FilesLayout);
  FSubStageDetails = MakeAs<IQ3XFmxStageView, TQ3XFMXSubStageView>(DetailsLayout);
  FSubStageMessages = MakeAs<IQ3XFmxStageView, TQ3XFMXSubStageView>(DiscussionsLayout);
  FilesTab->setVisible(false);
  FilesLayout->setVisible(false);
  DiscussionsLayout->setVisible(true);
  // The popup takes over MoreLayout as its content, which is why the panel was hidden above: it
  // must not appear in the form itself.
  FPopupMenu = CreateFMXPopupMenu(MoreLayout, Background, true);
  FPopupMenu->SetSize(kWorkspaceInfosMenuSize);
}

// The shared flag is cleared before anything is released, so that a language callback arriving
// during the teardown finds the view gone.
TQ3XWorkspaceInfosFmxSceneView::~TQ3XWorkspaceInfosFmxSceneView() {
  *FAlive = false;
  // The menu's content lives in the popup's background over the stage
  // window, which may have gone first: the popup frees what is left of it.
  FPopupMenu.reset();
  // These handlers capture this. They are detached before the members they reach, such as
  // FController, are let go.
  for (ui::Control* c : {static_cast<ui::Control*>(backBtn), static_cast<ui::Control*>(MoreButton),
                         static_cast<ui::Control*>(JoinMeetingButton)})
    c->onClick = nullptr;
  for (ui::RadioButton* tab : {DiscussionsTab, DetailsTab, FilesTab}) tab->onChange = nullptr;
  MoreButton->onApplyStyleLookup = nullptr;
  FLanguageObserver.reset();
  FSubStageFiles.reset();
  FSubStageDetails.reset();
  FSubStageMessages.reset();
  FController.reset();
}

// Creates every control under its parent and wires the handlers. It also gives the meeting button
// its first state, so it needs no controller and makes no call to one.
void TQ3XWorkspaceInfosFmxSceneView::BuildForm() {
  using ui::Align;
  setName("TQ3XWorkspaceInfosFmxSceneView");
  // MoreButton is filled in through the argument, while the other parts come back in the frame.
  // Its two callbacks run only later, when FPopupMenu exists for the click.
  const TListPageFrame frame = BuildListPageFrame(
      this, "MoreButton", "WorkspaceTitle", MoreButton, [this] { MoreButtonClick(); },
      [this] { MoreButtonApplyStyleLookup(); });
  FMXScene = frame.Scene;
  Background = frame.Background;
  Background->setPadding({16, 16, 16, 0});
  LayoutHeader = frame.Header;
  LayoutHeader->setMargins({0, 0, 0, 0});
  LayoutHeader->setPadding({0, 0, 0, 16});
  LayoutHeader->setHeight(60);
  MoreButton->setSize({44, 44});
  WorkspaceTitle = frame.Title;
  WorkspaceTitle->setStyleName("a_labelstyle");
  WorkspaceTitle->setFontSize(13);
  backBtn = NewControl<ui::Button>(this, LayoutHeader, "backBtn", Align::Left);
  backBtn->setSize({44, 44});
  backBtn->setMargins({0, 0, 8, 0});
  backBtn->setStyleName("back_menu_buttonstyle");
  backBtn->onClick = [this](ui::Control*) { backBtnClick(); };

  MoreLayout = NewControl<ui::Panel>(this, Background, "MoreLayout", Align::None);
  MoreLayout->setSize(kWorkspaceInfosMenuSize);
  MoreLayout->setStyleName("popup_menu_panelstyle");
  // One helper wires all menu entries: the member function pointer is kept in the click handler
  // and called on this view.
  auto menuButton = [this](const char* AName, const char* AStyle,
                           void (TQ3XWorkspaceInfosFmxSceneView::*AClick)()) {
    auto* b = NewControl<ui::Button>(this, MoreLayout, AName, Align::Top);
    b->setHeight(50);
    b->setStyleName(AStyle);
    b->onClick = [this, AClick](ui::Control*) { (this->*AClick)(); };
    return b;
  };
  MoreJoinButton = menuButton("MoreJoinButton", "call_context_buttonstyle",
                              &TQ3XWorkspaceInfosFmxSceneView::MoreJoinButtonClick);
  MoreJoinButton->setText("Join Workspace");
  // With this entry hidden, the two other buttons of 50 each fill the menu height of 100 exactly.
  // Showing it would take 150, so kWorkspaceInfosMenuSize would have to grow with it.
  MoreJoinButton->setVisible(false);
  ManageButton = menuButton("ManageButton", "edit_context_buttonstyle",
                            &TQ3XWorkspaceInfosFmxSceneView::ManageButtonClick);
  DeleteButton = menuButton("DeleteButton", "delete_context_buttonstyle",
                            &TQ3XWorkspaceInfosFmxSceneView::DeleteBtnClick);

  MainLayout = NewControl<ui::Layout>(this, Background, "MainLayout", Align::Top);
  // The height is the sum of what is stacked inside: 16 margin and 44 button make 60, then 16
  // margin, 40 tabs and 16 margin make 72, together 132. Changing one of them means changing this
  // number and the tab panel's position of 60.
  MainLayout->setHeight(132);
  JoinMeetingButton = NewControl<ui::Button>(this, MainLayout, "JoinMeetingButton", Align::Top);
  JoinMeetingButton->setMargins({0, 16, 0, 0});
  JoinMeetingButton->setHeight(44);
  JoinMeetingButton->onClick = [this](ui::Control*) { JoinMeetingButtonClick(); };
  TabsetPanel = NewControl<ui::Panel>(this, MainLayout, "TabsetPanel", Align::Top);
  TabsetPanel->setHeight(40);
  TabsetPanel->setMargins({0, 16, 0, 16});
  TabsetPanel->setPadding({10, 0, 10, 0});
  TabsetPanel->setStyleName("horizontal_tab_backgroundstyle");
  // Top-aligned controls stack by their places: the button above the tabs.
  JoinMeetingButton->setPosition({0, 0});
  TabsetPanel->setPosition({0, 60});
  // The shared group name makes the three tabs exclusive. The isChecked test lets only the tab
  // that gained the check switch the content, not the one that lost it.
  auto tab = [this](const char* AName, Align AAlign, TQ3XWorkspaceInfosViewTabs ATab) {
    auto* r = NewControl<ui::RadioButton>(this, TabsetPanel, AName, AAlign);
    r->setStyleName("horizontal_tab_radiobuttonstyle");
    r->setGroupName("WorkspaceTabGroup");
    r->setWidth(140);
    // A tab the user checks; the checks set from code are not reported.
    r->onChange = [this, r, ATab](ui::Control*) {
      if (!FSettingTabs && r->isChecked()) ChangeTab(ATab);
    };
    return r;
  };
  DiscussionsTab = tab("DiscussionsTab", Align::Left, TQ3XWorkspaceInfosViewTabs::Messages);
  FilesTab = tab("FilesTab", Align::Right, TQ3XWorkspaceInfosViewTabs::Files);
  // Client alignment gives this tab the width left between its neighbours, so its own width of 140
  // does not decide its size.
  DetailsTab = tab("DetailsTab", Align::Client, TQ3XWorkspaceInfosViewTabs::Details);
  WaitAniIndicator = NewControl<ui::AniIndicator>(this, TabsetPanel, "WaitAniIndicator", Align::Right);
  WaitAniIndicator->setVisible(false);

  ContentPanel = NewControl<ui::Panel>(this, Background, "ContentPanel", Align::Client);
  ContentPanel->setStyleName("backgroundstyle");
  ContentPanel->setMargins({0, 3, 0, 0});
  // The three layouts are all client-aligned in the same panel and so cover the same area; only
  // one of them may be visible at a time.
  DiscussionsLayout = NewControl<ui::Layout>(this, ContentPanel, "DiscussionsLayout", Align::Client);
  DetailsLayout = NewControl<ui::Layout>(this, ContentPanel, "DetailsLayout", Align::Client);
  DetailsLayout->setVisible(false);
  FilesLayout = NewControl<ui::Layout>(this, ContentPanel, "FilesLayout", Align::Client);
  FilesLayout->setVisible(false);
  SetMeetingConnected(false);
}

// Runs at construction and on each language change. Without a dispatcher it falls back to language
// 1. The closing SetMeetingConnected call passes the stored state back in, which changes nothing
// but fetches the button's text again.
void TQ3XWorkspaceInfosFmxSceneView::Translate() {
  const int language = LangDispatcher() ? LangDispatcher()->ActiveLanguage() : 1;
  backBtn->setText(WorkspaceInfosFormText("backBtn", language));
  MoreButton->setText(WorkspaceInfosFormText("MoreButton", language));
  ManageButton->setText(WorkspaceInfosFormText("ManageButton", language));
  DeleteButton->setText(WorkspaceInfosFormText("DeleteButton", language));
  DiscussionsTab->setText(WorkspaceInfosFormText("DiscussionsTab", language));
  DetailsTab->setText(WorkspaceInfosFormText("DetailsTab", language));
  FilesTab->setText(WorkspaceInfosFormText("FilesTab", language));
  SetMeetingConnected(FMeetingConnected);
}

// ChangeTab calls the controller at once, so the controller must already be able to show a tab
// when it is handed over here.
void TQ3XWorkspaceInfosFmxSceneView::SetController(
    const Ptr<IQ3XWorkspaceInfosController>& AWorkspaceInfosController) {
  FController = AWorkspaceInfosController ? WeakRef(AWorkspaceInfosController) : nullptr;
  Q3X_ASSERT(FController != nullptr, "wic");
  ChangeTab(FInitialTab);
}

// Asserts when SetController has not run, but returns null when the controller has since been
// destroyed. Callers therefore test the result, and the returned strong pointer keeps the
// controller alive during their call.
Ptr<IQ3XWorkspaceInfosController> TQ3XWorkspaceInfosFmxSceneView::Controller() {
  Q3X_ASSERT(FController != nullptr, "wic");
  Ptr<IQ3XWorkspaceInfosController> controller;
  WeakRefGetAs(FController, controller);
  return controller;
}

// The controller fills the tab's stage before the layout is shown. If the controller is gone, the
// tab still switches, without new content.
void TQ3XWorkspaceInfosFmxSceneView::ChangeTab(TQ3XWorkspaceInfosViewTabs ATab) {
  if (const auto controller = Controller()) {
    switch (ATab) {
      case TQ3XWorkspaceInfosViewTabs::Details:
      case TQ3XWorkspaceInfosViewTabs::Files:
        controller->ViewDetails();
        break;
      case TQ3XWorkspaceInfosViewTabs::Messages:
        controller->ViewDiscussions();
        break;
    }
  }
  SetSelectedTab(ATab);
}

// Files checks DetailsTab, so the details layout appears for it. The layouts follow the radio
// buttons and not ATab: for Messages, DiscussionsTab is checked, the group clears the others, and
// only DiscussionsLayout becomes visible. Without FSettingTabs, setChecked would report back into
// ChangeTab and call the controller again.
void TQ3XWorkspaceInfosFmxSceneView::SetSelectedTab(TQ3XWorkspaceInfosViewTabs ATab) {
  FSettingTabs = true;
  if (ATab == TQ3XWorkspaceInfosViewTabs::Messages)
    DiscussionsTab->setChecked(true);
  else
    DetailsTab->setChecked(true);
  FSettingTabs = false;
  DiscussionsLayout->setVisible(DiscussionsTab->isChecked());
  FilesLayout->setVisible(FilesTab->isChecked());
  DetailsLayout->setVisible(DetailsTab->isChecked());
}

void TQ3XWorkspaceInfosFmxSceneView::UpdateList(const Ptr<IQ3XInterfaceList>& AMeetingList) {
  WaitAniIndicator->setVisible(false);
  // A null list counts as an empty one.
  FNoMeetingVisible = !AMeetingList || AMeetingList->GetCount() == 0;
}

// The state is stored first because Translate replays it. Style and text are set together so that
// the button never offers to join with the look of leaving.
void TQ3XWorkspaceInfosFmxSceneView::SetMeetingConnected(bool AIsConnected) {
  FMeetingConnected = AIsConnected;
  JoinMeetingButton->setStyleName(AIsConnected ? "workspaceleave_button_style"
                                               : "workspacejoin_button_style");
  JoinMeetingButton->setText(GetRSText(AIsConnected ? "RSWorkspaceLeave" : "RSWorkspaceJoin"));
}

void TQ3XWorkspaceInfosFmxSceneView::ShowOptionMenu(bool AShowValue) {
  if (MoreButton->visible() != AShowValue) MoreButton->setVisible(AShowValue);
}

// The glyph belongs to the button's style, so its path is set again whenever a style is applied; a
// style without a glyph is left as it is.
void TQ3XWorkspaceInfosFmxSceneView::MoreButtonApplyStyleLookup() {
  ui::Path* glyph = nullptr;
  if (TStyledControlHelper::TryFindChild(MoreButton, "glyph", glyph))
    glyph->setDataStyleLookup("3dots_pathstyle");
}

void TQ3XWorkspaceInfosFmxSceneView::MoreButtonClick() {
  // Right below the button, the menu's right edge on the button's.
  const ui::PointF corner =
      MoreButton->localToAbsolute({MoreButton->width() - MoreLayout->width(), MoreButton->height()});
  // With a button of 44 by 44 and a menu 251 wide, the local point is (-207, 44), and -207 + 251 =
  // 44 puts both right edges together.
  FPopupMenu->SetAbsPosition(corner);
  FPopupMenu->Show();
}

// The menu is hidden before the controller acts, so it does not stay open over whatever the
// controller shows next. The other menu entries keep the same order.
void TQ3XWorkspaceInfosFmxSceneView::ManageButtonClick() {
  FPopupMenu->Hide();
  if (const auto controller = Controller()) controller->EditWorkspace();
}

void TQ3XWorkspaceInfosFmxSceneView::DeleteBtnClick() {
  FPopupMenu->Hide();
  if (const auto controller = Controller()) controller->DeleteWorkspace();
}

void TQ3XWorkspaceInfosFmxSceneView::MoreJoinButtonClick() {
  FPopupMenu->Hide();
  if (const auto controller = Controller()) controller->ToggleMeeting();
}

void TQ3XWorkspaceInfosFmxSceneView::JoinMeetingButtonClick() {
  if (const auto controller = Controller()) controller->ToggleMeeting();
}

void TQ3XWorkspaceInfosFmxSceneView::backBtnClick() {
  if (const auto controller = Controller()) controller->Back();
}

// Listing infos are tested first, so an item supporting both interfaces is handled as a listing.
// For a listing, control 1 toggles the meeting and 3 disconnects; for a history item, 2 opens its
// recording. Other controls open the details, and an item of neither kind is ignored.
void TQ3XWorkspaceInfosFmxSceneView::ClickOnItem(const IInterfacePtr& AItemInfos, int32_t AClickedControl) {
  Q3X_ASSERT(AItemInfos != nullptr, "d");
  if (ListBoxScrolledRecently(FLastScrollTime)) return;
  const auto controller = Controller();
  if (!controller) return;
  if (Supports<IQ3XMeetingListingInfos>(AItemInfos)) {
    if (AClickedControl == 1)
      controller->ToggleMeeting();
    else if (AClickedControl == 3)
      controller->Disconnect();
    else
      controller->ViewDetails();
    return;
  }
  Ptr<IQ3XMeetingHistoryInfos> history;
  if (Supports<IQ3XMeetingHistoryInfos>(AItemInfos, history)) {
    if (AClickedControl == 2)
      controller->ViewRecording(history);
    else
      controller->ViewDetails();
  }
}

void TQ3XWorkspaceInfosFmxSceneView::Finalize() { TFinalizableInterfacedFrame::Finalize(); }

}  // namespace q3x
