/*
 * Builds the participants scene from a list of named models and returns its controller ready for
 * use. The parts are wired in dependency order: the dialog manager goes into the view, the view
 * into the helper, and both of those into the controller, which is then handed back to the view.
 * The connect infos, the stage controller and the read-only flag are shared by helper and
 * controller, while each gets its own list of pending operations.
 */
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

Ptr<IQ3XSceneController> TQ3XConversationAttendeesSelectionFactoryImpl::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  // The scene model must itself be a model list; any other object fails the assertion below. The
  // single models are not checked here, so a missing attendee list is first caught by the
  // assertions in the controller's constructor.
  const Ptr<IQ3XSceneModelList> models = Query<IQ3XSceneModelList>(ASceneModel);
  Q3X_ASSERT(models != nullptr);
  const Ptr<IQ3XConnectInfos> connectInfos = Query<IQ3XConnectInfos>(models->GetSceneModel("ConnectInfos"));
  const Ptr<IQ3XInterfaceList> attendees = Query<IQ3XInterfaceList>(models->GetSceneModel("AttendeesList"));
  const IQ3XConversationHelperPtr conversationHelper =
      Query<IQ3XConversationHelper>(models->GetSceneModel(kConversationHelperModelName));
  const IQ3XConversationFullInfosPtr conversation =
      Query<IQ3XConversationFullInfos>(models->GetSceneModel("ConversationInfos"));
  // The flag reaches both helper and controller; when it is true, the controller's Saveable()
  // returns false.
  const bool readOnly = ModelFlag(models, "IsAttendeeViewReadOnly");

  const IQ3XUserInfosUtilPtr util = MakeAs<IQ3XUserInfosUtil, TQ3XUserInfosUtil>();
  const Ptr<IQ3XUserFeaturesManager> features = Features();

  const Ptr<IQ3XFmxSceneDialogManager> dialogs = NewDialogManager();
  auto* viewObject = TInterfacedFrame::Create<TQ3XAttendeesSelectionFmxSceneView>(
      FAppCtx, CreateContactListHelper(util, "", false, features), CreateAttendeeListHelper(util, ""),
      dialogs, true);
  const IQ3XAttendeesSelectionViewPtr view(static_cast<IQ3XAttendeesSelectionView*>(viewObject));
  // The view takes the dialog manager at construction, but the manager's parent is the view's own
  // background, so the parent can only be set once the view exists.
  dialogs->SetParent(viewObject->Background);

  const IQ3XAttendeesSelectionControllerHelperPtr helper =
      MakeAs<IQ3XAttendeesSelectionControllerHelper, TQ3XAttendeesSelectionControllerHelper>(
          AStageController, view, MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(),
          connectInfos, FWarningNotifier, NewService<IQ3XAsyncUserService>(FAsyncUserServiceFactory),
          NewService<IQ3XAsyncContactService>(FAsyncContactServiceFactory), readOnly);
  auto controller = MakeAs<IQ3XAttendeesSelectionController, TQ3XConversationAttendeesSelectionController>(
      helper, view, attendees, NewService<IQ3XAsyncContactService>(FAsyncContactServiceFactory), connectInfos,
      MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(), util, conversation,
      NewService<IQ3XAsyncConversationService>(FAsyncOwnerServiceFactory), AStageController,
      conversationHelper, NewService<IQ3XAsyncMessageService>(FAsyncMessageServiceFactory), readOnly,
      features, NewService<IQ3XAsyncContactRESTService>(FAsyncContactRESTServiceFactory));
  // View and controller refer to each other, so this link is closed last. It must precede
  // Initialize(), so that a view called during initialization already has its controller.
  viewObject->SetController(controller);
  controller->Initialize();
  return controller;
}

}  // namespace q3x
