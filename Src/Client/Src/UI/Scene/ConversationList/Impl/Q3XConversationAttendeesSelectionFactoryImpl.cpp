#include "Client/Src/UI/Scene/ConversationList/Impl/Q3XConversationAttendeesSelectionFactoryImpl.h"

#include "Client/Src/UI/Scene/AttendeesSelection/Impl/Q3XAttendeesSelectionControllerHelperImpl.h"
#include "Client/Src/UI/Scene/AttendeesSelection/Impl/Q3XAttendeesSelectionFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/ConversationList/Impl/Q3XConversationAttendeesSelectionControllerImpl.h"
#include "Client/Src/UI/Scene/Q3XListHelperFactories.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XUserInfosUtilImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"

namespace q3x {

namespace {

// A new service of AFactory as I; nil when it is none.
template <class I>
Ptr<I> NewConversationSceneService(const Ptr<IQ3XAsyncServiceFactory>& AFactory) {
  return Query<I>(AFactory->CreateAsyncService());
}

}  // namespace

TQ3XConversationAttendeesSelectionFactoryImpl::TQ3XConversationAttendeesSelectionFactoryImpl(
    const Ptr<IQ3XApplicationContext>& AAppCtx,
    const Ptr<IQ3XAsyncServiceFactory>& AAsyncContactServiceFactory,
    const Ptr<IQ3XAsyncServiceFactory>& AAsyncUserServiceFactory,
    const Ptr<IQ3XAsyncServiceFactory>& AAsyncConversationServiceFactory,
    const Ptr<IQ3XAsyncServiceFactory>& AAsyncMessageServiceFactory,
    const Ptr<IQ3XWebServiceWarningNotifier>& AWarningNotifier,
    const Ptr<IQ3XAsyncServiceFactory>& AAsyncContactRESTServiceFactory)
    : FAppCtx(AAppCtx) {
  Q3X_ASSERT(AAsyncContactServiceFactory != nullptr, "acsf");
  FAsyncContactServiceFactory = AAsyncContactServiceFactory;
  Q3X_ASSERT(AAsyncUserServiceFactory != nullptr, "ausf");
  FAsyncUserServiceFactory = AAsyncUserServiceFactory;
  Q3X_ASSERT(AAsyncConversationServiceFactory != nullptr);
  FAsyncConversationServiceFactory = AAsyncConversationServiceFactory;
  Q3X_ASSERT(AAsyncMessageServiceFactory != nullptr, "amsf");
  FAsyncMessageServiceFactory = AAsyncMessageServiceFactory;
  Q3X_ASSERT(AWarningNotifier != nullptr, "wn");
  FWarningNotifier = AWarningNotifier;
  Q3X_ASSERT(AAsyncContactRESTServiceFactory != nullptr, "acrsf");
  FAsyncContactRESTServiceFactory = AAsyncContactRESTServiceFactory;
}

Ptr<IQ3XSceneController> TQ3XConversationAttendeesSelectionFactoryImpl::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  const Ptr<IQ3XSceneModelList> models = Query<IQ3XSceneModelList>(ASceneModel);
  Q3X_ASSERT(models != nullptr);
  const Ptr<IQ3XConnectInfos> connectInfos = Query<IQ3XConnectInfos>(models->GetSceneModel("ConnectInfos"));
  const Ptr<IQ3XInterfaceList> attendees = Query<IQ3XInterfaceList>(models->GetSceneModel("AttendeesList"));
  const IQ3XConversationHelperPtr conversationHelper =
      Query<IQ3XConversationHelper>(models->GetSceneModel(kConversationHelperModelName));
  const IQ3XConversationFullInfosPtr conversation =
      Query<IQ3XConversationFullInfos>(models->GetSceneModel("ConversationInfos"));
  bool readOnly = false;
  if (const Ptr<IQ3XBoolean> flag = Query<IQ3XBoolean>(models->GetSceneModel("IsAttendeeViewReadOnly")))
    readOnly = flag->GetValue();

  const IQ3XUserInfosUtilPtr util = MakeAs<IQ3XUserInfosUtil, TQ3XUserInfosUtil>();
  Ptr<IQ3XUserFeaturesManager> features;
  if (FAppCtx)
    Supports<IQ3XUserFeaturesManager>(FAppCtx->GetContextObjectIntf(cCtxFeaturesManager), features);

  const Ptr<IQ3XFmxSceneDialogManager> dialogs = MakeAs<IQ3XFmxSceneDialogManager, TQ3XSceneDialogManager>(
      MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>());
  auto* viewObject = TInterfacedFrame::Create<TQ3XAttendeesSelectionFmxSceneView>(
      FAppCtx, CreateContactListHelper(util, "", false, features), CreateAttendeeListHelper(util, ""),
      dialogs, true);
  const IQ3XAttendeesSelectionViewPtr view(static_cast<IQ3XAttendeesSelectionView*>(viewObject));
  dialogs->SetParent(viewObject->Background);

  const IQ3XAttendeesSelectionControllerHelperPtr helper =
      MakeAs<IQ3XAttendeesSelectionControllerHelper, TQ3XAttendeesSelectionControllerHelper>(
          AStageController, view, MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(),
          connectInfos, FWarningNotifier,
          NewConversationSceneService<IQ3XAsyncUserService>(FAsyncUserServiceFactory),
          NewConversationSceneService<IQ3XAsyncContactService>(FAsyncContactServiceFactory), readOnly);
  auto controller = MakeAs<IQ3XAttendeesSelectionController, TQ3XConversationAttendeesSelectionController>(
      helper, view, attendees,
      NewConversationSceneService<IQ3XAsyncContactService>(FAsyncContactServiceFactory), connectInfos,
      MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(), util, conversation,
      NewConversationSceneService<IQ3XAsyncConversationService>(FAsyncConversationServiceFactory),
      AStageController, conversationHelper,
      NewConversationSceneService<IQ3XAsyncMessageService>(FAsyncMessageServiceFactory), readOnly, features,
      NewConversationSceneService<IQ3XAsyncContactRESTService>(FAsyncContactRESTServiceFactory));
  viewObject->SetController(controller);
  controller->Initialize();
  return controller;
}

}  // namespace q3x
