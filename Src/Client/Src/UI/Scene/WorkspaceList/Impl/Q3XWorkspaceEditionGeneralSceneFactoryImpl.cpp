/*
 * Builds the controller and the view of the wizard page from the models the caller put in a scene
 * model list. The connect infos, the attendee list and the workspace helper must be there; only
 * the workspace may be missing. The two objects refer to each other, so the view is created first,
 * passed to the controller, and then told about it.
 */
#include "Client/Src/UI/Scene/WorkspaceList/Impl/Q3XWorkspaceEditionGeneralSceneFactoryImpl.h"

#include "Client/Src/UI/Scene/WorkspaceList/Impl/Q3XWorkspaceEditionGeneralControllerImpl.h"
#include "Client/Src/UI/Scene/WorkspaceList/Impl/Q3XWorkspaceEditionGeneralFmxSceneViewImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "WebServices/impl/RESTWorkspacesImpl.h"

namespace q3x {

Ptr<IQ3XSceneController> TQ3XWorkspaceEditionGeneralSceneFactory::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  const Ptr<IQ3XSceneModelList> models = Query<IQ3XSceneModelList>(ASceneModel);
  Q3X_ASSERT(models != nullptr, "sml");
  auto* viewObject = TInterfacedFrame::Create<TQ3XWorkspaceEditionGeneralFmxSceneView>();
  // The same frame under its interface, as the controller takes it; viewObject keeps the concrete
  // type for SetController below.
  const IQ3XWorkspaceEditionGeneralViewPtr view(static_cast<IQ3XWorkspaceEditionGeneralView*>(viewObject));
  const Ptr<IQ3XConnectInfos> connectInfos =
      Query<IQ3XConnectInfos>(models->GetSceneModel(kConnectInfosModelName));
  Q3X_ASSERT(connectInfos != nullptr, "ci");
  const Ptr<IQ3XInterfaceList> attendees =
      Query<IQ3XInterfaceList>(models->GetSceneModel(kAttendeesListModelName));
  Q3X_ASSERT(attendees != nullptr);
  const IQ3XWorkspaceHelperPtr helper =
      Query<IQ3XWorkspaceHelper>(models->GetSceneModel(kWorkspaceHelperModelName));
  Q3X_ASSERT(helper != nullptr);
  Ptr<IWorkspace> workspace = Query<IWorkspace>(models->GetSceneModel(kWorkspaceInfosModelName));
  if (!workspace) workspace = MakeAs<IWorkspace, TWorkspace>();
  const auto controller = MakeAs<IQ3XWorkspaceEditionGeneralController, TWorkspaceEditionGeneralController>(
      AStageController, connectInfos, attendees, view, helper, workspace);
  viewObject->SetController(controller);
  // Comes after SetController, so that the view already knows its controller when initialization
  // starts.
  controller->Initialize();
  return controller;
}

}  // namespace q3x
