// The controller of the workspace wizard's first page: gives the view the
// default name ("Workspace of" the user's full name), checks the name and
// pushes the members page with the workspace and the attendee list that
// the wizard's pages share.
#pragma once

#include <string>

#include "Client/Src/UI/Scene/WorkspaceList/Q3XWorkspaceEditionGeneralController.h"
#include "Client/Src/UI/Scene/WorkspaceList/Q3XWorkspaceEditionGeneralView.h"
#include "Client/Src/UI/Scene/WorkspaceList/Q3XWorkspaceHelper.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XInterfaceList.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XStageController.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

class TWorkspaceEditionGeneralController : public TQ3XFinalizableWeakInterfacedObject,
                                           public IQ3XWorkspaceEditionGeneralController {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XSceneController,
                 IQ3XWorkspaceEditionGeneralController)
  // Asserts the stage, the connect infos, the attendee list, the helper and
  // the workspace, in that order.
  TWorkspaceEditionGeneralController(const Ptr<IQ3XStageController>& AStageController,
                                     const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                     const Ptr<IQ3XInterfaceList>& AWorkspaceListAttendees,
                                     const IQ3XWorkspaceEditionGeneralViewPtr& AView,
                                     const IQ3XWorkspaceHelperPtr& AWorkspaceHelper,
                                     const Ptr<IWorkspace>& AWorkspaceInfos);

  void Initialize() override;
  void Activate() override {}
  void Deactivate() override {}
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return Query<IQ3XSceneView>(FView); }
  std::string GetSceneName() override { return kWorkspaceGeneralEditionSceneName; }
  void Validate(const Ptr<IWorkspace>& AWorkspaceInfos) override;
  void Back() override;
  void Finalize() override;

 private:
  Ptr<IQ3XStageController> Stage() const;

  Ptr<IWorkspace> FWorkspaceInfos;
  Ptr<IQ3XWeakRef> FStageController;
  IQ3XWorkspaceEditionGeneralViewPtr FView;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XInterfaceList> FNewWorkspaceAttendees;
  IQ3XWorkspaceHelperPtr FWorkspaceHelper;
};

}  // namespace q3x
