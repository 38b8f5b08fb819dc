/*
 * Builds the list page from the shared list page parts and turns its events into controller calls.
 * Lists come in through UpdateList, which stores them so that a key release in the search box can
 * redraw the rows without a new request. Clicks on a row arrive through callbacks registered on
 * the item styler and pass through ClickTarget, which drops those that follow a scroll. The
 * callbacks can outlast the view, so they share the FAlive flag, which the destructor clears.
 */
#include "Client/Src/UI/Scene/WorkspaceList/Impl/Q3XWorkspaceListFmxSceneViewImpl.h"

#include <array>

#include "Client/Src/UI/Scene/Q3XFormTexts.h"
#include "Client/Src/UI/Scene/Q3XListBoxHelpers.h"
#include "Client/Src/UI/Scene/Q3XSceneLanguage.h"
#include "Client/Src/UI/Scene/Q3XStyledControlHelper.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "UI/Q3XFmxSceneUtil.h"

namespace q3x {

namespace {

// The form's texts by UI language (English, French, Arabic, Greek, Chinese,
// German, Spanish, Czech, Hungarian); an empty text falls back on English.
const TQ3XFormText kWorkspaceListFormTexts[] = {
    {"LabelWorkspaces",
     {"Workspaces", "Espaces de travail", "", "", "", "Arbeitsbereiche", "Espacios de trabajo", "", ""}},
    {"NewWorkspaceButton",
     {"Add a Workspace", "Ajouter un espace de travail", "", "", "", "Arbeitsbereich hinzufügen",
      "Añadir un espacio de trabajo", "", ""}},
    {"NoWorkspaceLabel",
     {"You don't have any Workspaces", "Vous n'avez aucun espace de travail", "", "", "",
      "Sie haben keine Arbeitsbereiche", "No tiene ningún espacio de trabajo", "", ""}},
    {"SearchBox", {"Search", "Rechercher", "", "", "", "Suchen", "Buscar", "", ""}},
};

}  // namespace

std::string WorkspaceListFormText(std::string_view AName, int ALanguage) {
  // "SearchBox" gives "Suchen" for language 6, German; for language 3, Arabic, the text is empty
  // and "Search" is used.
  return FormText(kWorkspaceListFormTexts, AName, ALanguage);
}

TQ3XWorkspaceListFmxSceneView::TQ3XWorkspaceListFmxSceneView(
    const Ptr<TQ3XFmxWorkspaceItemStyler>& AWorkspaceItemStyler,
    const IQ3XItemListFmxSceneHelperPtr& AWorkspaceMessageListHelper)
    : TFinalizableInterfacedFrame(nullptr) {
  Q3X_ASSERT(LangDispatcher() != nullptr, "gld");
  // The controls must exist before Translate writes their texts, both in the direct call below and
  // in the language callback.
  BuildForm();
  FLanguageObserver = FollowUILanguage(FAlive, [this] { Translate(); });
  Translate();
  Q3X_ASSERT(AWorkspaceItemStyler != nullptr, "h");
  FWorkspaceItemStyler = IQ3XGenericItemStylerPtr(AWorkspaceItemStyler);
  Q3X_ASSERT(AWorkspaceMessageListHelper != nullptr, "c");
  FWorkspaceListHelper = AWorkspaceMessageListHelper;
  // The styler outlives the view's callbacks only through the items: each
  // callback checks that the view is still there.
  using enum TQ3XWorkspaceItemOnClickNames;
  // Makes a styler callback out of a member function. The lambda holds its own shared copy of the
  // flag, so the flag can be read after the view is gone; this may be used only once the flag has
  // been found true.
  auto route = [this, alive = FAlive](
                   void (TQ3XWorkspaceListFmxSceneView::*AHandler)(TObject*, const IInterfacePtr&)) {
    return [this, alive, AHandler](TObject* ASender, const IInterfacePtr& AItemInfos) {
      if (*alive) (this->*AHandler)(ASender, AItemInfos);
    };
  };
  AWorkspaceItemStyler->SetOnClickCallback(JoinMeetingButton,
                                           route(&TQ3XWorkspaceListFmxSceneView::JoinMeetingOnClick));
  AWorkspaceItemStyler->SetOnClickCallback(Background,
                                           route(&TQ3XWorkspaceListFmxSceneView::BackgroundOnClick));
  AWorkspaceItemStyler->SetOnClickCallback(WorkspaceChatButton,
                                           route(&TQ3XWorkspaceListFmxSceneView::JoinConversationOnClick));
  FLastScrollTime = 0;
}

// The flag is cleared first, which turns the callbacks left on the styler into no-ops. The control
// handlers have no such check and capture this, so they are removed one by one before the
// references are released.
TQ3XWorkspaceListFmxSceneView::~TQ3XWorkspaceListFmxSceneView() {
  *FAlive = false;
  SearchBox->onKeyUp = nullptr;
  NewWorkspaceButton->onClick = nullptr;
  NewWorkspaceButton->onApplyStyleLookup = nullptr;
  WorkspaceListBox->onViewportPositionChange = nullptr;
  FLanguageObserver.reset();
  FWorkspaceList.reset();
  FWorkspaceListController.reset();
  FWorkspaceListHelper.reset();
  FWorkspaceItemStyler.reset();
}

void TQ3XWorkspaceListFmxSceneView::BuildForm() {
  using ui::Align;
  setName("TQ3XWorkspaceListFmxSceneView");
  const TListPageFrame frame = BuildListPageFrame(
      this, "NewWorkspaceButton", "LabelWorkspaces", NewWorkspaceButton,
      [this] { NewWorkspaceButtonClick(); }, [this] { NewWorkspaceButtonApplyStyleLookup(); });
  FMXScene = frame.Scene;
  Background = frame.Background;
  LayoutHeader = frame.Header;
  LabelWorkspaces = frame.Title;
  // The body is built inside Background, so the frame has to come first. FBody is kept whole
  // because the row and state helpers take it; the public pointers set below refer to the same
  // controls.
  FBody = BuildListPageBody(this, Background, "NoWorkspaceLabel", "WorkspaceListBox");
  ActionLayout = FBody.ActionLayout;
  SearchBox = FBody.SearchBox;
  WaitAniIndicator = FBody.WaitAniIndicator;
  ContentPanel = FBody.ContentPanel;
  NoWorkspaceLabel = FBody.EmptyLabel;
  WorkspaceListBox = FBody.ListBox;
  SearchBox->onKeyUp = [this](ui::Control*, uint16_t&, char32_t&, ui::ShiftState) { SearchBoxKeyUp(); };
  WorkspaceListBox->onViewportPositionChange = [this](ui::Control*) {
    WorkspaceListBoxViewportPositionChange();
  };
}

void TQ3XWorkspaceListFmxSceneView::Translate() {
  // Falls back on language 1, English, when there is no dispatcher.
  const int language = LangDispatcher() ? LangDispatcher()->ActiveLanguage() : 1;
  LabelWorkspaces->setText(WorkspaceListFormText("LabelWorkspaces", language));
  NewWorkspaceButton->setText(WorkspaceListFormText("NewWorkspaceButton", language));
  NoWorkspaceLabel->setText(WorkspaceListFormText("NoWorkspaceLabel", language));
  SearchBox->setTextPrompt(WorkspaceListFormText("SearchBox", language));
}

void TQ3XWorkspaceListFmxSceneView::SetController(
    const Ptr<IQ3XWorkspaceListController>& AWorkspaceListController) {
  Q3X_ASSERT(AWorkspaceListController != nullptr, "c");
  // Weak, because the controller holds the view strongly: a strong reference back would keep both
  // alive for good.
  FWorkspaceListController = WeakRef(AWorkspaceListController);
}

bool TQ3XWorkspaceListFmxSceneView::IsEmptyList() const {
  // A list that has not arrived yet counts as empty. The count is that of the whole list, so a
  // search without a match does not make it empty.
  return !FWorkspaceList || FWorkspaceList->GetCount() == 0;
}

void TQ3XWorkspaceListFmxSceneView::UpdateList(const Ptr<IQ3XInterfaceList>& AWorkspaceList) {
  // Stored before the rows are shown, as SetState and SearchBoxKeyUp work from this member.
  FWorkspaceList = AWorkspaceList;
  ShowListPageRows(FBody, FWorkspaceListHelper, FWorkspaceList, IQ3XFmxSceneItemClickListenerPtr(this));
}

void TQ3XWorkspaceListFmxSceneView::GiveFocus() { SearchBox->setFocus(); }

void TQ3XWorkspaceListFmxSceneView::ShowCreateWorkspaceButton(bool AShowValue) {
  if (NewWorkspaceButton->visible() != AShowValue) NewWorkspaceButton->setVisible(AShowValue);
}

void TQ3XWorkspaceListFmxSceneView::SetState(TQ3XWorkspaceListSceneState ASceneState) {
  // Besides the waiting flag, the page needs to know whether the list is empty, so a new list has
  // to be passed to UpdateList before this call.
  ShowListPageState(FBody, ASceneState == TQ3XWorkspaceListSceneState::clsWaiting, IsEmptyList());
}

// The common gate of the row clicks. It returns null when the list was scrolled a moment ago or
// the controller is gone, and the callers then do nothing. AWorkspace is filled even in those
// cases, so the returned controller is what decides.
Ptr<IQ3XWorkspaceListController> TQ3XWorkspaceListFmxSceneView::ClickTarget(const IInterfacePtr& AItemInfos,
                                                                            Ptr<IWorkspace>& AWorkspace) {
  Q3X_ASSERT(AItemInfos != nullptr, "itemInfos");
  // The assertion's expression also fills AWorkspace for the caller, so it has to be evaluated.
  Q3X_ASSERT(Supports<IWorkspace>(AItemInfos, AWorkspace), "cm");
  // A scroll gesture that ends on a row does not open it.
  if (ListBoxScrolledRecently(FLastScrollTime)) return nullptr;
  Ptr<IQ3XWorkspaceListController> controller;
  WeakRefGetAs(FWorkspaceListController, controller);
  return controller;
}

void TQ3XWorkspaceListFmxSceneView::BackgroundOnClick(TObject*, const IInterfacePtr& AItemInfos) {
  Ptr<IWorkspace> workspace;
  if (const auto controller = ClickTarget(AItemInfos, workspace)) controller->ViewWorkspace(workspace);
}

void TQ3XWorkspaceListFmxSceneView::JoinMeetingOnClick(TObject*, const IInterfacePtr& AItemInfos) {
  Ptr<IWorkspace> workspace;
  if (const auto controller = ClickTarget(AItemInfos, workspace)) controller->JoinWorkspaceMeeting(workspace);
}

void TQ3XWorkspaceListFmxSceneView::JoinConversationOnClick(TObject*, const IInterfacePtr& AItemInfos) {
  Ptr<IWorkspace> workspace;
  if (const auto controller = ClickTarget(AItemInfos, workspace))
    controller->ViewWorkspaceDiscussions(workspace);
}

void TQ3XWorkspaceListFmxSceneView::ClickOnItem(const IInterfacePtr& AItemInfos, int32_t) {
  // BackgroundOnClick ignores its sender, so null will do; the scroll check applies here too.
  BackgroundOnClick(nullptr, AItemInfos);
}

// UpdateList receives the member itself, so the stored list stays as it is and only the rows are
// built again.
void TQ3XWorkspaceListFmxSceneView::SearchBoxKeyUp() { UpdateList(FWorkspaceList); }

void TQ3XWorkspaceListFmxSceneView::NewWorkspaceButtonClick() {
  Ptr<IQ3XWorkspaceListController> controller;
  // No scroll check here, as the button is not part of the list.
  if (WeakRefGetAs(FWorkspaceListController, controller)) controller->CreateWorkspace();
}

void TQ3XWorkspaceListFmxSceneView::NewWorkspaceButtonApplyStyleLookup() {
  // Set at each style lookup rather than once in BuildForm, so that the glyph is put back when the
  // button's style is applied again.
  SetButtonGlyph(NewWorkspaceButton, "simple_plus_light_pathstyle");
}

void TQ3XWorkspaceListFmxSceneView::WorkspaceListBoxViewportPositionChange() {
  // ClickTarget compares this tick with the current time to tell a scroll from a click.
  FLastScrollTime = GetListBoxTick();
}

void TQ3XWorkspaceListFmxSceneView::Finalize() {
  TFinalizableInterfacedFrame::Finalize();
  // Reached from the controller's own Finalize; the references themselves are released only in the
  // destructor.
  FinalizeIntf(FWorkspaceListHelper);
  // The styler serves this view's list only.
  FinalizeIntf(FWorkspaceItemStyler);
}

}  // namespace q3x
