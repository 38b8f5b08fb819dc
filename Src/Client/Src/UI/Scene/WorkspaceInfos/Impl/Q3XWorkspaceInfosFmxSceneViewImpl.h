// The view of the workspace infos scene: a header with the back button,
// the workspace's name and the options button (a popup with Manage and
// Delete), the meeting's join or leave button, the Discussions and Details
// tabs (a Files tab is never shown) and one content layout per tab, each
// the stage view of a sub-stage.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Client/Src/UI/Scene/Q3XFMXPopupMenu.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItem.h"
#include "Client/Src/UI/Scene/WorkspaceInfos/Q3XWorkspaceInfosController.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIEditors.h"
#include "Packages/UI/Q3XUIStyledButton.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"
#include "WebServices/RESTWorkspaces.h"

namespace q3x {

// The form's text of control AName in the UI language ALanguage (1 to 9).
std::string WorkspaceInfosFormText(std::string_view AName, int ALanguage);

inline constexpr ui::SizeF kWorkspaceInfosMenuSize{251, 100};

class TQ3XWorkspaceInfosFmxSceneView : public TFinalizableInterfacedFrame,
                                       public IQ3XWorkspaceInfosView,
                                       public IQ3XFmxSceneView,
                                       public IQ3XFmxSceneItemClickListener {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XWorkspaceInfosView, IQ3XSceneView, IQ3XFmxSceneView,
                 IQ3XFmxSceneItemClickListener)
  // Asserts the translation dispatcher ("gld").
  TQ3XWorkspaceInfosFmxSceneView(const Ptr<IWorkspace>& AWorkspace, TQ3XWorkspaceInfosViewTabs AInitialTab);
  ~TQ3XWorkspaceInfosFmxSceneView() override;

  // Keeps the controller weakly ("wic"), then selects the initial tab,
  // which fills it.
  void SetController(const Ptr<IQ3XWorkspaceInfosController>& AWorkspaceInfosController);

  void UpdateList(const Ptr<IQ3XInterfaceList>& AMeetingList) override;
  void SetErrorMessage(const std::string&) override {}
  void SetSelectedTab(TQ3XWorkspaceInfosViewTabs ATab) override;
  void SetMeetingConnected(bool AIsConnected) override;
  void ShowOptionMenu(bool AShowValue) override;
  Ptr<IQ3XFmxStageView> GetSubStageFiles() override { return FSubStageFiles; }
  Ptr<IQ3XFmxStageView> GetSubStageDetails() override { return FSubStageDetails; }
  Ptr<IQ3XFmxStageView> GetSubStageMessages() override { return FSubStageMessages; }
  ui::Rectangle* GetFmxScene() override { return FMXScene; }
  void ClickOnItem(const IInterfacePtr& AItemInfos, int32_t AClickedControl) override;
  void Finalize() override;

  bool NoMeetingVisible() const { return FNoMeetingVisible; }
  const Ptr<IQ3XFMXPopupMenu>& PopupMenu() const { return FPopupMenu; }

  // The form's controls, named as their control names.
  ui::Rectangle* FMXScene;
  ui::Panel* Background;
  ui::Layout* LayoutHeader;
  ui::Button* backBtn;
  ui::Label* WorkspaceTitle;
  ui::StyledButton* MoreButton;
  ui::Panel* MoreLayout;
  ui::Button* MoreJoinButton;
  ui::Button* ManageButton;
  ui::Button* DeleteButton;
  ui::Layout* MainLayout;
  ui::Button* JoinMeetingButton;
  ui::Panel* TabsetPanel;
  ui::RadioButton* DiscussionsTab;
  ui::RadioButton* DetailsTab;
  ui::RadioButton* FilesTab;
  ui::AniIndicator* WaitAniIndicator;
  ui::Panel* ContentPanel;
  ui::Layout* DiscussionsLayout;
  ui::Layout* DetailsLayout;
  ui::Layout* FilesLayout;

 private:
  void BuildForm();
  void Translate();
  // The controller, when it is still there ("wic" without a reference).
  Ptr<IQ3XWorkspaceInfosController> Controller();
  void ChangeTab(TQ3XWorkspaceInfosViewTabs ATab);
  void MoreButtonClick();
  void MoreButtonApplyStyleLookup();
  void ManageButtonClick();
  void DeleteBtnClick();
  void MoreJoinButtonClick();
  void JoinMeetingButtonClick();
  void backBtnClick();

  Ptr<IQ3XWeakRef> FController;
  TQ3XWorkspaceInfosViewTabs FInitialTab;
  uint32_t FLastScrollTime = 0;
  bool FNoMeetingVisible = false;
  bool FMeetingConnected = false;
  // Set while the tabs are checked from code.
  bool FSettingTabs = false;
  Ptr<IQ3XFmxStageView> FSubStageFiles, FSubStageDetails, FSubStageMessages;
  Ptr<IQ3XFMXPopupMenu> FPopupMenu;
  Ptr<IQ3XObserver> FLanguageObserver;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace q3x
