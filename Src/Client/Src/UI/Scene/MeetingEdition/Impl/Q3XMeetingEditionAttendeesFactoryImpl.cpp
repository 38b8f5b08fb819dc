/*
 * Builds the invite page from a list of named scene models. CreateScene first reads the models,
 * then creates the view, the helper that works on that view, and last the controller that needs
 * both. The view is given its controller only after all of them exist, and Initialize runs after
 * that. The constructor just keeps the application context, the service factories and the warning
 * notifier, and each CreateScene call draws fresh services from those factories.
 */
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionAttendeesFactoryImpl.h"

#include "Client/Src/UI/Scene/AttendeesSelection/Impl/Q3XAttendeesSelectionControllerHelperImpl.h"
#include "Client/Src/UI/Scene/AttendeesSelection/Impl/Q3XAttendeesSelectionFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionAttendeesControllerImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingRecurrenceController.h"
#include "Client/Src/UI/Scene/Q3XListHelperFactories.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XUserInfosUtilImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"

namespace q3x {

namespace {

// A new service of AFactory as I; nil when it is none.
template <class I>
Ptr<I> NewInviteService(const Ptr<IQ3XAsyncServiceFactory>& AFactory) {
  return Query<I>(AFactory->CreateAsyncService());
}

}  // namespace

TQ3XMeetingEditionAttendeesFactoryImpl::TQ3XMeetingEditionAttendeesFactoryImpl(
    const Ptr<IQ3XApplicationContext>& AAppContext,
    const Ptr<IQ3XAsyncServiceFactory>& AAsyncMeetingsServiceFactory,
    const Ptr<IQ3XAsyncServiceFactory>& AAsyncContactServiceFactory,
    const Ptr<IQ3XAsyncServiceFactory>& AAsyncContactRESTServiceFactory,
    const Ptr<IQ3XAsyncServiceFactory>& AAsyncUserServiceFactory,
    const Ptr<IQ3XWebServiceWarningNotifier>& AWarningNotifier) {
  // Each argument is checked just before it is stored, so the tag in a failed assertion names the
  // first null one in parameter order.
  Q3X_ASSERT(AAppContext != nullptr, "ac");
  FAppContext = AAppContext;
  Q3X_ASSERT(AAsyncMeetingsServiceFactory != nullptr, "mlmf");
  FAsyncMeetingsServiceFactory = AAsyncMeetingsServiceFactory;
  Q3X_ASSERT(AAsyncContactServiceFactory != nullptr, "acsf");
  FAsyncContactServiceFactory = AAsyncContactServiceFactory;
  Q3X_ASSERT(AAsyncContactRESTServiceFactory != nullptr, "acrsf");
  FAsyncContactRESTServiceFactory = AAsyncContactRESTServiceFactory;
  Q3X_ASSERT(AAsyncUserServiceFactory != nullptr, "ausf");
  FAsyncUserServiceFactory = AAsyncUserServiceFactory;
  Q3X_ASSERT(AWarningNotifier != nullptr, "wn");
  FWarningNotifier = AWarningNotifier;
}

Ptr<IQ3XSceneController> TQ3XMeetingEditionAttendeesFactoryImpl::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  // Looked up anew for each page rather than kept from construction. The lookup result is not
  // tested at this point; the controller's constructor asserts that the manager is present.
  Ptr<IQ3XUserFeaturesManager> features;
  Supports<IQ3XUserFeaturesManager>(FAppContext->GetContextObjectIntf(cCtxFeaturesManager), features);
  Q3X_ASSERT(AStageController != nullptr, "sc");
  const Ptr<IQ3XSceneModelList> models = Query<IQ3XSceneModelList>(ASceneModel);
  Q3X_ASSERT(models != nullptr);
  // Not asserted here, and neither is "AvailableSeats" below: the controller's constructor checks
  // both.
  const Ptr<IQ3XConnectInfos> connectInfos = Query<IQ3XConnectInfos>(models->GetSceneModel("ConnectInfos"));
  IQ3XMeetingEditingInfosPtr meeting;
  // The assertion also does the work: Supports fills meeting, which is read further down for the
  // call button and passed to the controller.
  Q3X_ASSERT(Supports<IQ3XMeetingEditingInfos>(models->GetSceneModel(kMeetingEditingInfosModelName), meeting),
             "mei");
  const Ptr<IQ3XInteger> seats = Query<IQ3XInteger>(models->GetSceneModel("AvailableSeats"));
  Ptr<IQ3XBoolean> prevPossible;
  Q3X_ASSERT(Supports<IQ3XBoolean>(models->GetSceneModel("PrevPossible"), prevPossible), "pp");
  Ptr<IQ3XNotifiable> notifiable;
  // The model may hold the notifiable itself or a weak reference to it, and the direct form is
  // tried first. If the model is missing, has neither form or its target is gone, notifiable stays
  // null, which the controller accepts.
  if (const IInterfacePtr n = models->GetSceneModel("UpdateNotifiable")) {
    notifiable = Query<IQ3XNotifiable>(n);
    if (!notifiable)
      if (const Ptr<IQ3XWeakRef> weak = Query<IQ3XWeakRef>(n)) weak->GetAs(notifiable);
  }

  // One instance is shared by the contact list helper, the attendee list helper and the
  // controller.
  const IQ3XUserInfosUtilPtr util = MakeAs<IQ3XUserInfosUtil, TQ3XUserInfosUtil>();
  // Created before the view because the view's constructor takes it. Its parent is a part of the
  // view, so that can be set only afterwards, by SetParent below.
  const Ptr<IQ3XFmxSceneDialogManager> dialogs = MakeAs<IQ3XFmxSceneDialogManager, TQ3XSceneDialogManager>(
      MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>());
  // The concrete pointer is kept beside the interface pointer because Background and SetController
  // are reached through the class.
  auto* viewObject = TInterfacedFrame::Create<TQ3XAttendeesSelectionFmxSceneView>(
      FAppContext, CreateContactListHelper(util, "", false, features), CreateAttendeeListHelper(util, ""),
      dialogs, prevPossible->GetValue());
  const IQ3XAttendeesSelectionViewPtr view(static_cast<IQ3XAttendeesSelectionView*>(viewObject));
  // The button appears only for a call that has not begun: GetCall true with GetStarted false
  // shows it, while a started call or an ordinary meeting hides it.
  view->ShowCallButton(meeting->GetCall() && !meeting->GetStarted());
  dialogs->SetParent(viewObject->Background);

  // The helper gets its own operation list and its own contact service, but works on the same view
  // and connection infos as the controller.
  const IQ3XAttendeesSelectionControllerHelperPtr helper =
      MakeAs<IQ3XAttendeesSelectionControllerHelper, TQ3XAttendeesSelectionControllerHelper>(
          AStageController, view, MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(),
          connectInfos, FWarningNotifier, NewInviteService<IQ3XAsyncUserService>(FAsyncUserServiceFactory),
          NewInviteService<IQ3XAsyncContactService>(FAsyncContactServiceFactory), false);
  auto controller = MakeAs<IQ3XAttendeesSelectionController, TQ3XMeetingEditionAttendeesController>(
      helper, AStageController, view, NewInviteService<IQ3XAsyncMeetingService>(FAsyncMeetingsServiceFactory),
      NewInviteService<IQ3XAsyncContactService>(FAsyncContactServiceFactory),
      NewInviteService<IQ3XAsyncContactRESTService>(FAsyncContactRESTServiceFactory), meeting, connectInfos,
      seats, MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(), util, features,
      notifiable);
  // The link must be made before Initialize, so that the view already has its controller when
  // initialization starts to act on it. It is a separate step because the controller's constructor
  // itself needs the finished view.
  viewObject->SetController(controller);
  controller->Initialize();
  return controller;
}

}  // namespace q3x
