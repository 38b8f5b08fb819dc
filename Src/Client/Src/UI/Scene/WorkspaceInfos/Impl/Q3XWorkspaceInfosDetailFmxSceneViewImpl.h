// The view of the workspace members scene: the description, then the
// connected members and the offline members, each list under a title that
// counts it. Rows are read-only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Client/Src/UI/Scene/GenericAttendeeSelection/Q3XGenericItemStyler.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItem.h"
#include "Client/Src/UI/Scene/Q3XGenericItemListFmxSceneHelper.h"
#include "Client/Src/UI/Scene/WorkspaceInfos/Q3XWorkspaceInfosDetailController.h"
#include "Common/Q3XApplicationContext.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"
#include "UI/Q3XSceneDialogManager.h"
#include "WebServices/RESTWorkspaces.h"

namespace q3x {

// The form's text of control AName in the UI language ALanguage (1 to 9).
std::string WorkspaceInfosDetailFormText(std::string_view AName, int ALanguage);

// The row height the connected layout counts per member.
inline constexpr float kWorkspaceMembersLayoutRowHeight = 59;
// Below this width of the background the lists get a fixed height.
inline constexpr float kWorkspaceMembersNarrowWidth = 780;

class TQ3XWorkspaceInfosDetailFmxSceneView : public TFinalizableInterfacedFrame,
                                             public IQ3XWorkspaceInfosDetailView,
                                             public IQ3XFmxSceneView,
                                             public IQ3XFmxSceneItemClickListener {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XWorkspaceInfosDetailView, IQ3XScenePageView, IQ3XSceneView,
                 IQ3XFmxSceneView, IQ3XFmxSceneItemClickListener)
  // Asserts the translation dispatcher ("gld"), the list helper ("alh")
  // and the dialog manager ("dm").
  TQ3XWorkspaceInfosDetailFmxSceneView(const Ptr<IQ3XApplicationContext>& AApplicationContext,
                                       const IQ3XGenericItemStylerPtr& AWorkspaceMemberStyler,
                                       const IQ3XGenericItemListFmxSceneHelperPtr& AAttendeeListHelper,
                                       const Ptr<IQ3XFmxSceneDialogManager>& ASceneDialogManager,
                                       bool APrevPossible, const Ptr<IWorkspace>& AWorkspace);
  ~TQ3XWorkspaceInfosDetailFmxSceneView() override;

  // Keeps the controller weakly ("mc").
  void SetController(const Ptr<IQ3XWorkspaceInfosDetailController>& AAttendeesListController);

  void LayoutAsPage() override { FIsLaidoutAsPage = true; }
  void SetErrorMessage(const std::string& AErrorMessage) override;
  void SetState(TQ3XGenericAttendeesListSceneState ASceneState) override;
  TQ3XGenericAttendeesListSceneState GetState() override { return FSceneState; }
  void SetTitle(const std::string& ATitle) override;
  void SetAttendees(const Ptr<IQ3XInterfaceList>& AAttendees,
                    const Ptr<IQ3XInterfaceList>& ADisabledAttendees) override;
  ui::Rectangle* GetFmxScene() override { return FMXScene; }
  // Rows are read-only: a click does nothing.
  void ClickOnItem(const IInterfacePtr&, int32_t) override {}
  void Finalize() override;

  // The form's controls, named as their control names.
  ui::Rectangle* FMXScene;
  ui::Panel* Background;
  ui::Layout* contentPanel;
  ui::Layout* TopicLayout;
  ui::Label* DescriptionLabel;
  ui::Label* TopicLabel;
  ui::Layout* ConnectedAttendeesLayout;
  ui::Label* ConnectedAttendeesTitle;
  ui::ListBox* ConnectedAttendeeListBox;
  ui::Layout* DisconnectedAttendeesLayout;
  ui::Label* DisconnectedAttendeesTitle;
  ui::ListBox* DisconnectedAttendeeListBox;

 private:
  void BuildForm();
  void Translate();
  // Acts once after each SetState: list heights and title margins by the
  // width of the background.
  void AdaptUI();
  void ListBoxResized(ui::ListBox* AList);
  void ConnectedAttendeeListBoxViewportPositionChange();

  Ptr<IQ3XApplicationContext> FApplicationContext;
  Ptr<IQ3XWeakRef> FController;
  IQ3XGenericItemListFmxSceneHelperPtr FAttendeeListHelper;
  Ptr<IQ3XFmxSceneDialogManager> FSceneDialogManager;
  uint32_t FLastScrollTimeAttendee = 0;
  bool FIsLaidoutAsPage = false;
  bool FFirstAdaptUI = true;
  TQ3XGenericAttendeesListSceneState FSceneState = TQ3XGenericAttendeesListSceneState::galssWaiting;
  bool FPrevPossible = false;
  IQ3XGenericItemStylerPtr FWorkspaceMemberStyler;
  Ptr<IQ3XObserver> FLanguageObserver;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace q3x
