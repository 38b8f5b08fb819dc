// The view of the workspace list: a title with the new-workspace button, a
// search box, a waiting indicator and the list of workspaces, filtered at
// every key release in the search box.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Client/Src/UI/Scene/Q3XFmxSceneItem.h"
#include "Client/Src/UI/Scene/Q3XItemListFmxSceneHelper.h"
#include "Client/Src/UI/Scene/Q3XListPageParts.h"
#include "Client/Src/UI/Scene/WorkspaceList/Impl/Q3XFmxSceneWorkspaceItemFactoryImpl.h"
#include "Client/Src/UI/Scene/WorkspaceList/Q3XWorkspaceListView.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIEditors.h"
#include "Packages/UI/Q3XUIStyledButton.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"

namespace q3x {

// The form's text of control AName in the UI language ALanguage (1 to 9).
std::string WorkspaceListFormText(std::string_view AName, int ALanguage);

class TQ3XWorkspaceListFmxSceneView : public TFinalizableInterfacedFrame,
                                      public IQ3XWorkspaceListView,
                                      public IQ3XFmxSceneView,
                                      public IQ3XFmxSceneItemClickListener {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XWorkspaceListView, IQ3XSceneView, IQ3XFmxSceneView,
                 IQ3XFmxSceneItemClickListener)
  // Asserts the translation dispatcher ("gld"), the styler ("h") and the
  // list helper ("c"); registers the three item callbacks on the styler.
  TQ3XWorkspaceListFmxSceneView(const Ptr<TQ3XFmxWorkspaceItemStyler>& AWorkspaceItemStyler,
                                const IQ3XItemListFmxSceneHelperPtr& AWorkspaceMessageListHelper);
  ~TQ3XWorkspaceListFmxSceneView() override;

  void SetController(const Ptr<IQ3XWorkspaceListController>& AWorkspaceListController);

  void UpdateList(const Ptr<IQ3XInterfaceList>& AWorkspaceList) override;
  void GiveFocus() override;
  void ShowCreateWorkspaceButton(bool AShowValue) override;
  void SetState(TQ3XWorkspaceListSceneState ASceneState) override;
  ui::Rectangle* GetFmxScene() override { return FMXScene; }
  // The same as a click on the item's background.
  void ClickOnItem(const IInterfacePtr& AItemInfos, int32_t AClickedControl) override;
  void Finalize() override;

  const Ptr<IQ3XInterfaceList>& WorkspaceList() const { return FWorkspaceList; }

  // The form's controls, named as their control names.
  ui::Rectangle* FMXScene;
  ui::Panel* Background;
  ui::Layout* LayoutHeader;
  ui::Label* LabelWorkspaces;
  ui::StyledButton* NewWorkspaceButton;
  ui::Layout* ActionLayout;
  ui::Edit* SearchBox;
  ui::AniIndicator* WaitAniIndicator;
  ui::Panel* ContentPanel;
  ui::Label* NoWorkspaceLabel;
  ui::ListBox* WorkspaceListBox;

 private:
  void BuildForm();
  void Translate();
  bool IsEmptyList() const;
  // The workspace of an item callback, when the click counts ("itemInfos",
  // "cm"); the controller, when it is still there.
  Ptr<IQ3XWorkspaceListController> ClickTarget(const IInterfacePtr& AItemInfos, Ptr<IWorkspace>& AWorkspace);
  void BackgroundOnClick(TObject* ASender, const IInterfacePtr& AItemInfos);
  void JoinMeetingOnClick(TObject* ASender, const IInterfacePtr& AItemInfos);
  void JoinConversationOnClick(TObject* ASender, const IInterfacePtr& AItemInfos);
  void SearchBoxKeyUp();
  void NewWorkspaceButtonClick();
  void NewWorkspaceButtonApplyStyleLookup();
  void WorkspaceListBoxViewportPositionChange();

  Ptr<IQ3XInterfaceList> FWorkspaceList;
  Ptr<IQ3XWeakRef> FWorkspaceListController;
  IQ3XItemListFmxSceneHelperPtr FWorkspaceListHelper;
  IQ3XGenericItemStylerPtr FWorkspaceItemStyler;
  uint32_t FLastScrollTime = 0;
  Ptr<IQ3XObserver> FLanguageObserver;
  TListPageBody FBody;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace q3x
