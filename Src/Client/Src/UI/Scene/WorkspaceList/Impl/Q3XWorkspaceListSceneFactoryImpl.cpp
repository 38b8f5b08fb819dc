/*
 * Wires up the workspace list scene from services kept since construction and from objects found
 * in the scene model. CreateScene first pulls out its inputs, asserting each one, then builds the
 * list parts, the view, the helper and the controller. The controller takes the view and the
 * helper as arguments, so it has to come after them. View and controller refer to each other,
 * which is why the view gets its controller in a separate step, just before Initialize.
 */
#include "Client/Src/UI/Scene/WorkspaceList/Impl/Q3XWorkspaceListSceneFactoryImpl.h"

#include "Client/Src/UI/Scene/GenericAttendeeSelection/Impl/Q3XGenericFmxSceneItemFactoryImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XItemListFmxSceneHelperImpl.h"
#include "Client/Src/UI/Scene/WorkspaceList/Impl/Q3XFmxSceneWorkspaceItemFactoryImpl.h"
#include "Client/Src/UI/Scene/WorkspaceList/Impl/Q3XWorkspaceHelperImpl.h"
#include "Client/Src/UI/Scene/WorkspaceList/Impl/Q3XWorkspaceInfosFilterImpl.h"
#include "Client/Src/UI/Scene/WorkspaceList/Impl/Q3XWorkspaceListControllerImpl.h"
#include "Client/Src/UI/Scene/WorkspaceList/Impl/Q3XWorkspaceListFmxSceneViewImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"

namespace q3x {

TQ3XWorkspaceListSceneFactory::TQ3XWorkspaceListSceneFactory(
    const Ptr<IQ3XAsyncServicePeriodicOperation>& AMyWorkspaces,
    const Ptr<IQ3XWindowedStageFactory>& AWindowedStageFactory,
    const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
    const Ptr<IQ3XAsyncServiceFactory>& AAsyncWorkspaceServiceFactory) {
  Q3X_ASSERT(AMeetingConnectionService != nullptr, "mcnx");
  FMeetingConnectionService = AMeetingConnectionService;
  Q3X_ASSERT(AMyWorkspaces != nullptr, "mw");
  FMyWorkspaces = AMyWorkspaces;
  Q3X_ASSERT(AWindowedStageFactory != nullptr, "wsfna");
  FWindowedStageFactory = AWindowedStageFactory;
  Q3X_ASSERT(AAsyncWorkspaceServiceFactory != nullptr, "Assertion failure");
  FAsyncWorkspaceServiceFactory = AAsyncWorkspaceServiceFactory;
}

Ptr<IQ3XSceneController> TQ3XWorkspaceListSceneFactory::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  Ptr<IQ3XSceneModelList> models;
  // Supports both tests for the interface and fills its second argument, so the conditions of
  // these assertions must be evaluated in every build; otherwise models and the pointers below
  // would stay null.
  Q3X_ASSERT(Supports<IQ3XSceneModelList>(ASceneModel, models), "sml");
  Ptr<IQ3XConnectInfos> connectInfos;
  Q3X_ASSERT(Supports<IQ3XConnectInfos>(models->GetSceneModel(kConnectInfosModelName), connectInfos), "ci");
  Ptr<IQ3XStageController> mainStage;
  // This is the stage from the model, not AStageController, although a failure gives the same text
  // "sc".
  Q3X_ASSERT(Supports<IQ3XStageController>(models->GetSceneModel(kStageControllerModelName), mainStage),
             "sc");
  Ptr<IQ3XAsyncWorkspaceRESTService> workspaceService;
  // Requested on each call and handed to the helper alone; the controller works from FMyWorkspaces
  // instead.
  Q3X_ASSERT(Supports<IQ3XAsyncWorkspaceRESTService>(FAsyncWorkspaceServiceFactory->CreateAsyncService(),
                                                     workspaceService),
             "Assertion failure");

  // The item factory and the view get this same styler, so both work on one styling state.
  auto styler = Make<TQ3XFmxWorkspaceItemStyler>();
  auto itemFactory = MakeAs<IQ3XFmxSceneItemFactory, TQ3XGenericFmxSceneItemFactory<IWorkspace>>(
      IQ3XGenericItemStylerPtr(styler));
  auto listHelper = MakeAs<IQ3XItemListFmxSceneHelper, TQ3XItemListFmxSceneHelper>(
      MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>(), itemFactory,
      MakeAs<IQ3XSceneModelInfosFilter, TQ3XWorkspaceInfosFilter>(true));
  // The concrete pointer is kept beside the interface because SetController is called through it
  // below.
  auto* viewObject = TInterfacedFrame::Create<TQ3XWorkspaceListFmxSceneView>(styler, listHelper);
  Ptr<IQ3XWorkspaceListView> view(static_cast<IQ3XWorkspaceListView*>(viewObject));
  auto helper = MakeAs<IQ3XWorkspaceHelper, TQ3XWorkspaceHelper>(
      AStageController, MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(), connectInfos,
      FMeetingConnectionService, workspaceService, mainStage);
  // The controller has its own operation list, apart from the helper's, so neither holds the
  // other's operations.
  auto controller = Make<TQ3XWorkspaceListController>(
      AStageController, mainStage, view, FMyWorkspaces, connectInfos, FWindowedStageFactory,
      MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(), helper);
  // Done before Initialize, so that the view already has its controller whatever Initialize does
  // with it.
  viewObject->SetController(Ptr<IQ3XWorkspaceListController>(controller));
  controller->Initialize();
  return Ptr<IQ3XSceneController>(controller);
}

}  // namespace q3x
