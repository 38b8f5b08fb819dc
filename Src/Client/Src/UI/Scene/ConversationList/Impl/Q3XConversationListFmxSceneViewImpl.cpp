#include "Client/Src/UI/Scene/ConversationList/Impl/Q3XConversationListFmxSceneViewImpl.h"

#include "Client/Src/UI/Scene/Q3XListBoxHelpers.h"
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
  if (TQ3XLangChangeNotifier* notifier = LangChangeNotifier()) {
    FLanguageObserver = closure::IQ3XObserver([this, alive = FAlive](const IInterfacePtr&) {
      if (*alive) Translate();
    });
    notifier->RegisterObserver(FLanguageObserver);
  }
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
  ActionLayout = NewControl<ui::Layout>(this, Background, "ActionLayout", Align::Top);
  ActionLayout->setMargins({0, 16, 0, 16});
  ActionLayout->setHeight(48);
  SearchBox = NewControl<ui::Edit>(this, ActionLayout, "SearchBox", Align::Client);
  SearchBox->setStyleName("search_edit_style");
  SearchBox->onKeyUp = [this, alive = FAlive](ui::Control*, uint16_t&, char32_t&, ui::ShiftState) {
    if (*alive) SearchBoxChanged();
  };
  SearchBox->onChange = [this, alive = FAlive](ui::Control*) {
    if (*alive) SearchBoxChanged();
  };
  WaitAniIndicator = NewControl<ui::AniIndicator>(this, Background, "WaitAniIndicator", Align::Top);
  WaitAniIndicator->setMargins({0, 3, 0, 0});
  WaitAniIndicator->setHeight(65);
  ContentPanel = NewControl<ui::Panel>(this, Background, "ContentPanel", Align::Client);
  ContentPanel->setMargins({0, 3, 0, 0});
  ContentPanel->setStyleName("backgroundstyle");
  ContentPanel->setVisible(false);
  NoConversationLabel = NewControl<ui::Label>(this, ContentPanel, "NoConversationLabel", Align::Top);
  NoConversationLabel->setHeight(44);
  NoConversationLabel->setStyleName("a_labelstyle");
  ui::SetLabelTextAlign(*NoConversationLabel, ui::TextAlign::Center);
  NoConversationLabel->setVisible(false);
  ConversationMessageListBox =
      NewControl<ui::ListBox>(this, ContentPanel, "ConversationMessageListBox", Align::Client);
  ConversationMessageListBox->setStyleName("unframed_listboxstyle");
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

bool TQ3XConversationListFmxSceneView::IsEmptyList() const {
  return !FConversationList || FConversationList->GetCount() == 0;
}

void TQ3XConversationListFmxSceneView::UpdateList(const Ptr<IQ3XInterfaceList>& AConversationList) {
  FConversationList = AConversationList;
  WaitAniIndicator->setVisible(false);
  WaitAniIndicator->setAnimating(false);
  NoConversationLabel->setVisible(IsEmptyList());
  if (FConversationList && FListHelper)
    FListHelper->UpdateList(ConversationMessageListBox, FConversationList, nullptr, SearchBox->text(),
                            IQ3XFmxSceneItemClickListenerPtr(this));
}

void TQ3XConversationListFmxSceneView::GiveFocus() {
  if (TQ3XStylesHelper* styles = GlobalStylesHelper()) styles->SetFocusOnActivate(SearchBox);
}

void TQ3XConversationListFmxSceneView::SetState(TQ3XConversationListSceneState ASceneState) {
  for (ui::Control* c :
       {static_cast<ui::Control*>(WaitAniIndicator), static_cast<ui::Control*>(ActionLayout),
        static_cast<ui::Control*>(ContentPanel), static_cast<ui::Control*>(NoConversationLabel)})
    c->setVisible(false);
  WaitAniIndicator->setAnimating(false);
  switch (ASceneState) {
    case TQ3XConversationListSceneState::clsWaiting:
      ActionLayout->setVisible(true);
      WaitAniIndicator->setVisible(true);
      WaitAniIndicator->setAnimating(true);
      break;
    case TQ3XConversationListSceneState::clsActive:
      ActionLayout->setVisible(true);
      ContentPanel->setVisible(true);
      NoConversationLabel->setVisible(IsEmptyList());
      break;
  }
}

void TQ3XConversationListFmxSceneView::ClickOnItem(const IInterfacePtr& AItemInfos, int32_t) {
  Ptr<IQ3XConversationMessageInfos> entry;
  Q3X_ASSERT(Supports<IQ3XConversationMessageInfos>(AItemInfos, entry), "cm");
  // A scroll gesture that ends on a row does not open it.
  if (ListBoxScrolledRecently(FLastScrollTime)) return;
  Ptr<IQ3XConversationListController> controller;
  if (FController && WeakRefGetAs(FController, controller))
    controller->ViewConversation(entry->GetConversationId());
}

void TQ3XConversationListFmxSceneView::SearchBoxChanged() { UpdateList(FConversationList); }

void TQ3XConversationListFmxSceneView::NewMessageButtonClick() {
  Ptr<IQ3XConversationListController> controller;
  if (FController && WeakRefGetAs(FController, controller)) controller->CreateConversation();
}

void TQ3XConversationListFmxSceneView::NewMessageButtonApplyStyleLookup() {
  ui::Path* glyph = nullptr;
  if (TStyledControlHelper::TryFindChild(NewMessageButton, "glyph", glyph))
    glyph->setDataStyleLookup("simple_plus_light_pathstyle");
}

void TQ3XConversationListFmxSceneView::Finalize() {
  TFinalizableInterfacedFrame::Finalize();
  FinalizeIntf(FListHelper);
}

}  // namespace q3x
