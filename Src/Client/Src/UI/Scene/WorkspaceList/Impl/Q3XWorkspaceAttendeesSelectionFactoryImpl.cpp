/*
 * Builds the attendee selection scene for a workspace from the models that the previous page put
 * in a list. CreateScene takes the models out by name, then creates the view, the save handler
 * that works on that view, and last the controller that ties view, attendees and handler together.
 * The order follows from the constructors, each of which takes objects made before it. The scene
 * is returned as its controller, already initialized.
 */
#include "Client/Src/UI/Scene/WorkspaceList/Impl/Q3XWorkspaceAttendeesSelectionFactoryImpl.h"

#include "Client/Src/UI/Scene/GenericAttendeeSelection/Impl/Q3XGenericAttendeesSelectionControllerImpl.h"
#include "Client/Src/UI/Scene/GenericAttendeeSelection/Impl/Q3XGenericAttendeesSelectionFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/Q3XListHelperFactories.h"
#include "Client/Src/UI/Scene/WorkspaceList/Impl/Q3XWorkspaceAttendeesSelectionSaveHandlerImpl.h"
#include "Client/Src/UI/Scene/WorkspaceList/Q3XWorkspaceHelper.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"

namespace q3x {

Ptr<IQ3XSceneController> TQ3XWorkspaceAttendeesSelectionFactoryImpl::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  // A scene model that is not a model list gives null here and stops at the assertion below.
  const Ptr<IQ3XSceneModelList> models = Query<IQ3XSceneModelList>(ASceneModel);
  Q3X_ASSERT(models != nullptr);
  const Ptr<IQ3XConnectInfos> connectInfos =
      Query<IQ3XConnectInfos>(models->GetSceneModel(kConnectInfosModelName));
  const Ptr<IQ3XInterfaceList> attendees =
      Query<IQ3XInterfaceList>(models->GetSceneModel(kAttendeesListModelName));
  const IQ3XWorkspaceHelperPtr helper =
      Query<IQ3XWorkspaceHelper>(models->GetSceneModel(kWorkspaceHelperModelName));
  // The helper is checked here, before a view is built; the connect infos and the workspace are
  // checked by the save handler's constructor.
  Q3X_ASSERT(helper != nullptr);
  const Ptr<IQ3XUserFeaturesManager> features = Features();
  // The dialog manager is needed to construct the view, but its parent is the view's own scene, so
  // SetParent has to wait until the view exists.
  const Ptr<IQ3XFmxSceneDialogManager> dialogs = NewDialogManager();
  auto* viewObject = TInterfacedFrame::Create<TQ3XGenericAttendeesSelectionFmxSceneView>(
      FAppCtx, CreateGenericContactListHelper("", false, features), CreateGenericAttendeeListHelper(""),
      dialogs, true, GetRSText("RS_WORKSPACE_ATTENDEES_TITLE"));
  // The same object as viewObject, seen through its interface; the concrete pointer is still
  // needed for FMXScene and SetController.
  const IQ3XGenericAttendeesSelectionViewPtr view(
      static_cast<IQ3XGenericAttendeesSelectionView*>(viewObject));
  dialogs->SetParent(viewObject->FMXScene);
  // The wizard's first page adds no such model to its list, so coming from there the flag is
  // false.
  const bool readOnly = ModelFlag(models, kIsAttendeeViewReadOnlyModelName);
  const Ptr<IWorkspace> workspace = Query<IWorkspace>(models->GetSceneModel(kWorkspaceInfosModelName));
  // The handler gets an operation list of its own, separate from the one made for the controller
  // below.
  const auto handler =
      MakeAs<IQ3XAttendeesSelectionOnSaveHandler, TQ3XWorkspaceAttendeesSelectionSaveHandler>(
          view, connectInfos, MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(),
          workspace, NewService<IQ3XAsyncWorkspaceRESTService>(FAsyncOwnerServiceFactory), helper,
          NewService<IQ3XAsyncMessageService>(FAsyncMessageServiceFactory));
  const auto controller =
      MakeAs<IQ3XGenericAttendeesSelectionController, TQ3XGenericAttendeesSelectionController>(
          view, attendees, NewService<IQ3XAsyncContactService>(FAsyncContactServiceFactory), connectInfos,
          MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(), AStageController, readOnly,
          features, NewService<IQ3XAsyncContactRESTService>(FAsyncContactRESTServiceFactory),
          FWarningNotifier, handler);
  // The view must know its controller before Initialize runs, so that anything Initialize triggers
  // in the view can reach it.
  viewObject->SetController(controller);
  controller->Initialize();
  return controller;
}

}  // namespace q3x
