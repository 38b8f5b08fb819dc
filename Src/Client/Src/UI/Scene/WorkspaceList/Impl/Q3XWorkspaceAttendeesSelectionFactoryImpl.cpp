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

TQ3XWorkspaceAttendeesSelectionFactoryImpl::TQ3XWorkspaceAttendeesSelectionFactoryImpl(
    const Ptr<IQ3XApplicationContext>& AAppCtx,
    const Ptr<IQ3XAsyncServiceFactory>& AAsyncContactServiceFactory,
    const Ptr<IQ3XAsyncServiceFactory>& AAsyncUserServiceFactory,
    const Ptr<IQ3XAsyncServiceFactory>& AAsyncWorkspaceServiceFactory,
    const Ptr<IQ3XAsyncServiceFactory>& AAsyncMessageServiceFactory,
    const Ptr<IQ3XWebServiceWarningNotifier>& AWarningNotifier,
    const Ptr<IQ3XAsyncServiceFactory>& AAsyncContactRESTServiceFactory) {
  FAppCtx = AAppCtx;
  Q3X_ASSERT(AAsyncContactServiceFactory != nullptr, "acsf");
  FAsyncContactServiceFactory = AAsyncContactServiceFactory;
  Q3X_ASSERT(AAsyncUserServiceFactory != nullptr, "ausf");
  FAsyncUserServiceFactory = AAsyncUserServiceFactory;
  Q3X_ASSERT(AWarningNotifier != nullptr, "wn");
  FWarningNotifier = AWarningNotifier;
  Q3X_ASSERT(AAsyncWorkspaceServiceFactory != nullptr);
  FAsyncWorkspaceServiceFactory = AAsyncWorkspaceServiceFactory;
  Q3X_ASSERT(AAsyncMessageServiceFactory != nullptr, "amsf");
  FAsyncMessageServiceFactory = AAsyncMessageServiceFactory;
  Q3X_ASSERT(AAsyncContactRESTServiceFactory != nullptr, "acrsf");
  FAsyncContactRESTServiceFactory = AAsyncContactRESTServiceFactory;
}

Ptr<IQ3XSceneController> TQ3XWorkspaceAttendeesSelectionFactoryImpl::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  const Ptr<IQ3XSceneModelList> models = Query<IQ3XSceneModelList>(ASceneModel);
  Q3X_ASSERT(models != nullptr);
  const Ptr<IQ3XConnectInfos> connectInfos =
      Query<IQ3XConnectInfos>(models->GetSceneModel(kConnectInfosModelName));
  const Ptr<IQ3XInterfaceList> attendees =
      Query<IQ3XInterfaceList>(models->GetSceneModel(kAttendeesListModelName));
  const IQ3XWorkspaceHelperPtr helper =
      Query<IQ3XWorkspaceHelper>(models->GetSceneModel(kWorkspaceHelperModelName));
  Q3X_ASSERT(helper != nullptr);
  Ptr<IQ3XUserFeaturesManager> features;
  if (FAppCtx)
    Supports<IQ3XUserFeaturesManager>(FAppCtx->GetContextObjectIntf(cCtxFeaturesManager), features);
  const Ptr<IQ3XFmxSceneDialogManager> dialogs = MakeAs<IQ3XFmxSceneDialogManager, TQ3XSceneDialogManager>(
      MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>());
  auto* viewObject = TInterfacedFrame::Create<TQ3XGenericAttendeesSelectionFmxSceneView>(
      FAppCtx, CreateGenericContactListHelper("", false, features), CreateGenericAttendeeListHelper(""),
      dialogs, true, GetRSText("RS_WORKSPACE_ATTENDEES_TITLE"));
  const IQ3XGenericAttendeesSelectionViewPtr view(
      static_cast<IQ3XGenericAttendeesSelectionView*>(viewObject));
  dialogs->SetParent(viewObject->FMXScene);
  bool readOnly = false;
  if (const Ptr<IQ3XBoolean> flag =
          Query<IQ3XBoolean>(models->GetSceneModel(kIsAttendeeViewReadOnlyModelName)))
    readOnly = flag->GetValue();
  const Ptr<IWorkspace> workspace = Query<IWorkspace>(models->GetSceneModel(kWorkspaceInfosModelName));
  const auto handler =
      MakeAs<IQ3XAttendeesSelectionOnSaveHandler, TQ3XWorkspaceAttendeesSelectionSaveHandler>(
          view, connectInfos, MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(),
          workspace,
          Query<IQ3XAsyncWorkspaceRESTService>(FAsyncWorkspaceServiceFactory->CreateAsyncService()), helper,
          Query<IQ3XAsyncMessageService>(FAsyncMessageServiceFactory->CreateAsyncService()));
  const auto controller =
      MakeAs<IQ3XGenericAttendeesSelectionController, TQ3XGenericAttendeesSelectionController>(
          view, attendees, Query<IQ3XAsyncContactService>(FAsyncContactServiceFactory->CreateAsyncService()),
          connectInfos, MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(),
          AStageController, readOnly, features,
          Query<IQ3XAsyncContactRESTService>(FAsyncContactRESTServiceFactory->CreateAsyncService()),
          FWarningNotifier, handler);
  viewObject->SetController(controller);
  controller->Initialize();
  return controller;
}

}  // namespace q3x
