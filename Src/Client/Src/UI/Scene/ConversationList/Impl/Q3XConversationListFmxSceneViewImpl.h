// The view of the conversation list: a title with the new-message button, a
// search box, a waiting indicator, the text shown without conversations and
// one row per conversation, rebuilt from the kept list at every change of
// the search text.
#pragma once

#include <cstdint>
#include <memory>

#include "Client/Src/UI/Scene/ConversationList/Q3XConversationListView.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItem.h"
#include "Client/Src/UI/Scene/Q3XItemListFmxSceneHelper.h"
#include "Client/Src/UI/Scene/Q3XListPageParts.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIEditors.h"
#include "Packages/UI/Q3XUIStyledButton.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"

namespace q3x {

class TQ3XConversationListFmxSceneView : public TFinalizableInterfacedFrame,
                                         public IQ3XConversationListView,
                                         public IQ3XFmxSceneView,
                                         public IQ3XFmxSceneItemClickListener {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XConversationListView, IQ3XSceneView, IQ3XFmxSceneView,
                 IQ3XFmxSceneItemClickListener)
  // Asserts the translation dispatcher ("gld") and the list helper ("c").
  explicit TQ3XConversationListFmxSceneView(const IQ3XItemListFmxSceneHelperPtr& AListHelper);
  ~TQ3XConversationListFmxSceneView() override;

  // Kept weakly (asserted "c").
  void SetController(const Ptr<IQ3XConversationListController>& AController);
  void UpdateList(const Ptr<IQ3XInterfaceList>& AConversationList) override;
  void GiveFocus() override;
  void SetState(TQ3XConversationListSceneState ASceneState) override;
  ui::Rectangle* GetFmxScene() override { return FMXScene; }
  // A click on a row ("cm": its data is no conversation entry); ignored
  // within 300 ms of a scroll of the list.
  void ClickOnItem(const IInterfacePtr& AItemInfos, int32_t AClickedControl) override;
  void Finalize() override;

  ui::Rectangle* FMXScene;
  ui::Panel* Background;
  ui::ListBox* ConversationMessageListBox;
  ui::Label* NoConversationLabel;
  ui::AniIndicator* WaitAniIndicator;
  ui::Panel* ContentPanel;
  ui::Layout* ActionLayout;
  ui::Edit* SearchBox;
  ui::StyledButton* NewMessageButton;
  ui::Layout* LayoutHeader;
  ui::Label* LabelMessages;

 private:
  void BuildForm();
  void Translate();
  bool IsEmptyList() const;
  void SearchBoxChanged();
  void NewMessageButtonClick();
  void NewMessageButtonApplyStyleLookup();

  Ptr<IQ3XInterfaceList> FConversationList;
  Ptr<IQ3XWeakRef> FController;
  IQ3XItemListFmxSceneHelperPtr FListHelper;
  uint32_t FLastScrollTime = 0;
  Ptr<IQ3XObserver> FLanguageObserver;
  TListPageBody FBody;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace q3x
