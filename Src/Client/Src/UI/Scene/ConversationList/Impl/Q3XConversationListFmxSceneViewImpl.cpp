/*
 * Shows the conversations as a searchable list built from the common list page parts. UpdateList
 * keeps the list it receives and has the list helper build the rows; a change of the search text
 * runs the same step again on the kept list. Row clicks come back through ClickOnItem, which drops
 * those that closely follow a scroll, and go on to a weakly held controller. SetState depends on
 * the kept list, so a new list has to be set before the state.
 */
#include "Client/Src/UI/Scene/ConversationList/Impl/Q3XConversationListFmxSceneViewImpl.h"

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
#include "UI/Q3XStylesHelper.h"
#include "WebServices/Q3XConversationInfos.h"

namespace q3x {

TQ3XConversationListFmxSceneView::TQ3XConversationListFmxSceneView(
    const IQ3XItemListFmxSceneHelperPtr& AListHelper)
    : TFinalizableInterfacedFrame(nullptr) {
  Q3X_ASSERT(LangDispatcher() != nullptr, "gld");
  BuildForm();
  FLanguageObserver = FollowUILanguage(FAlive, [this] { Translate(); });
  Translate();
  Q3X_ASSERT(AListHelper != nullptr, "c");
  FListHelper = AListHelper;
  FLastScrollTime = 0;
}

TQ3XConversationListFmxSceneView::~TQ3XConversationListFmxSceneView() {
  // The controls may already be gone with the window that held them: their
  // handlers check the flag instead of being cleared here.
  *FAlive = false;
  FLanguageObserver.reset();
  FConversationList.reset();
  FController.reset();
  FListHelper.reset();
}

void TQ3XConversationListFmxSceneView::BuildForm() {
  using ui::Align;
  setName("TQ3XConversationListFmxSceneView");
  // The call fills NewMessageButton through its argument, which is why the button can be used
  // right after it; the other controls come back in the returned frame.
  const TListPageFrame frame = BuildListPageFrame(
      this, "NewMessageButton", "LabelMessages", NewMessageButton,
      [this, alive = FAlive] {
        if (*alive) NewMessageButtonClick();
      },
      [this, alive = FAlive] {
        if (*alive) NewMessageButtonApplyStyleLookup();
      });
  FMXScene = frame.Scene;
  Background = frame.Background;
  LayoutHeader = frame.Header;
  LabelMessages = frame.Title;
  NewMessageButton->setVisible(true);
  // The body is kept whole because the row and state functions work on it; the fields below are
  // shortcuts to its parts.
  FBody = BuildListPageBody(this, Background, "NoConversationLabel", "ConversationMessageListBox");
  ActionLayout = FBody.ActionLayout;
  SearchBox = FBody.SearchBox;
  WaitAniIndicator = FBody.WaitAniIndicator;
  ContentPanel = FBody.ContentPanel;
  NoConversationLabel = FBody.EmptyLabel;
  ConversationMessageListBox = FBody.ListBox;
  // Both events lead to the same rebuild, so a keystroke that raises both repeats the work on the
  // same list.
  SearchBox->onKeyUp = [this, alive = FAlive](ui::Control*, uint16_t&, char32_t&, ui::ShiftState) {
    if (*alive) SearchBoxChanged();
  };
  SearchBox->onChange = [this, alive = FAlive](ui::Control*) {
    if (*alive) SearchBoxChanged();
  };
  // Stamps the moment of the move, which ClickOnItem later compares with the time of a click.
  ConversationMessageListBox->onViewportPositionChange = [this, alive = FAlive](ui::Control*) {
    if (*alive) FLastScrollTime = GetListBoxTick();
  };
}

void TQ3XConversationListFmxSceneView::Translate() {
  LabelMessages->setText(GetRSText("RSMessages"));
  NewMessageButton->setText("New discussion group");
  NoConversationLabel->setText("You don't have any conversation");
  SearchBox->setTextPrompt(GetRSText("RSFileexplorerSearch"));
}

void TQ3XConversationListFmxSceneView::SetController(const Ptr<IQ3XConversationListController>& AController) {
  Q3X_ASSERT(AController != nullptr, "c");
  FController = WeakRef(AController);
}

// Counts the kept list and not the visible rows, so a search without matches does not make it
// empty. Before the first UpdateList there is no list, which counts as empty.
bool TQ3XConversationListFmxSceneView::IsEmptyList() const {
  return !FConversationList || FConversationList->GetCount() == 0;
}

// The list may be null here, when the search text changes before the first answer. The view passes
// itself as the listener for row clicks.
void TQ3XConversationListFmxSceneView::UpdateList(const Ptr<IQ3XInterfaceList>& AConversationList) {
  FConversationList = AConversationList;
  ShowListPageRows(FBody, FListHelper, FConversationList, IQ3XFmxSceneItemClickListenerPtr(this));
}

void TQ3XConversationListFmxSceneView::GiveFocus() {
  if (TQ3XStylesHelper* styles = GlobalStylesHelper()) styles->SetFocusOnActivate(SearchBox);
}

// An active state with no conversations passes false and true; with three conversations it passes
// false and false.
void TQ3XConversationListFmxSceneView::SetState(TQ3XConversationListSceneState ASceneState) {
  ShowListPageState(FBody, ASceneState == TQ3XConversationListSceneState::clsWaiting, IsEmptyList());
}

void TQ3XConversationListFmxSceneView::ClickOnItem(const IInterfacePtr& AItemInfos, int32_t) {
  Ptr<IQ3XConversationMessageInfos> entry;
  // Checked before the scroll test, so a wrong item type is reported even for a click that would
  // be ignored.
  Q3X_ASSERT(Supports<IQ3XConversationMessageInfos>(AItemInfos, entry), "cm");
  // A scroll gesture that ends on a row does not open it.
  if (ListBoxScrolledRecently(FLastScrollTime)) return;
  Ptr<IQ3XConversationListController> controller;
  // If the controller is gone, the click is dropped silently.
  if (FController && WeakRefGetAs(FController, controller))
    controller->ViewConversation(entry->GetConversationId());
}

// The search text is not passed along: the row function gets the search box as part of the body.
void TQ3XConversationListFmxSceneView::SearchBoxChanged() { UpdateList(FConversationList); }

void TQ3XConversationListFmxSceneView::NewMessageButtonClick() {
  Ptr<IQ3XConversationListController> controller;
  if (FController && WeakRefGetAs(FController, controller)) controller->CreateConversation();
}

// Done in the style callback and not once in BuildForm, so the glyph is set again whenever the
// style is applied.
void TQ3XConversationListFmxSceneView::NewMessageButtonApplyStyleLookup() {
  SetButtonGlyph(NewMessageButton, "simple_plus_light_pathstyle");
}

// The helper is only finalized here; its reference is released in the destructor.
void TQ3XConversationListFmxSceneView::Finalize() {
  TFinalizableInterfacedFrame::Finalize();
  FinalizeIntf(FListHelper);
}

}  // namespace q3x
