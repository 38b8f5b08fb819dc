/*
 * Assembles the attendees panel: it takes the meeting's objects from the scene model and the
 * shared services from the application context, then builds the view and the controller around
 * them. The controller receives the view in its constructor and the view gets the controller
 * through SetController, after which Initialize starts the exchange.
 */
#include "Client/Src/UI/Scene/Moderate/Impl/Q3XModerateFactoryImpl.h"

#include "Client/Src/Q3XInviteInMeetingHelper.h"
#include "Client/Src/UI/Scene/Moderate/Impl/Q3XModerateControllerImpl.h"
#include "Client/Src/UI/Scene/Moderate/Impl/Q3XModerateFmxSceneViewImpl.h"
#include "Client/Src/UI/SceneModelInfos/Q3XUserFeaturesManager.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "WebServices/Async/Q3XQMDSComMgr.h"

namespace q3x {

TQ3XModerateFactory::TQ3XModerateFactory(const Ptr<IQ3XApplicationContext>& AApplicationContext) {
  Q3X_ASSERT(AApplicationContext != nullptr, "mfac");
  FApplicationContext = AApplicationContext;
}

// Missing stage, model, services, organizer flag, invite helper or host stage are asserted here.
// The rights manager, user list, communication manager and bus are passed on unchecked, and the
// controller's constructor asserts them.
Ptr<IQ3XSceneController> TQ3XModerateFactory::CreateScene(const IInterfacePtr& ASceneModel,
                                                          const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  Q3X_ASSERT(ASceneModel != nullptr, "sm");
  Ptr<IQ3XSceneModelList> models;
  Q3X_ASSERT(Supports<IQ3XSceneModelList>(ASceneModel, models), "sm");
  const auto comMgr = Query<IQ3XQMDSComMgr>(FApplicationContext->GetContextObjectIntf(cCtxQMDSComMgr));
  const Ptr<IQ3XAsyncServiceFactory> attendeeServices =
      comMgr ? comMgr->GetAsyncMeetingAttendeeServiceFactory() : nullptr;
  Q3X_ASSERT(attendeeServices != nullptr, "amasf");
  const auto connectInfos =
      Query<IQ3XConnectInfos>(FApplicationContext->GetContextObjectIntf(cCtxConnectInfos));
  Q3X_ASSERT(connectInfos != nullptr, "ci");
  // Optional: without a features manager, screen sharing is simply not offered.
  const auto features =
      Query<IQ3XUserFeaturesManager>(FApplicationContext->GetContextObjectIntf(cCtxFeaturesManager));
  const auto dialogs = MakeAs<IQ3XFmxSceneDialogManager, TQ3XSceneDialogManager>(
      MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>());
  // One of the two sharing features is enough, and a feature that is not defined counts as off.
  const bool allowSharing = features && (features->IsFeatureOn("EnableDesktopSharing", false) ||
                                         features->IsFeatureOn("EnableApplicationSharing", false));
  auto* viewObject = TInterfacedFrame::Create<TQ3XModerateFmxSceneView>(
      nullptr, FApplicationContext, dialogs,
      MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>(), allowSharing);
  // This reference keeps the view alive, so viewObject stays usable for the calls below.
  Ptr<IQ3XModerateView> view(static_cast<IQ3XModerateView*>(viewObject));
  // The view's constructor parented the dialogs to FMXScene; they move to Background here.
  dialogs->SetParent(viewObject->Background);

  const auto isOrganizer = Query<IQ3XBoolean>(models->GetSceneModel("isOrganizer"));
  Q3X_ASSERT(isOrganizer != nullptr, "io");
  const auto invite = Query<IQ3XInviteInMeetingHelper>(models->GetSceneModel("inviteInMeetingHelper"));
  Q3X_ASSERT(invite != nullptr, "iimh");
  const auto hostStage = Query<IQ3XStageController>(models->GetSceneModel("hostStageController"));
  Q3X_ASSERT(hostStage != nullptr, "hsc");
  const auto rights = Query<IQ3XInMeetingRightsManager>(models->GetSceneModel("meetingRightsManager"));
  const auto users =
      Query<IQ3XConnectedUserList>(FApplicationContext->GetContextObjectIntf(cCtxConnectedUserList));
  const auto communication =
      Query<IQ3XLocalCommunicationManager>(models->GetSceneModel("localCommunicationManager"));
  const auto meetingUID = Query<IQ3XString>(models->GetSceneModel("meetingUID"));
  const auto bus = Query<IQ3XBus>(FApplicationContext->GetContextObjectIntf(cCtxInternalAppBus));

  // A model without "meetingUID" gives an empty identifier rather than an assertion.
  auto controller = Make<TQ3XModerateController>(AStageController, view, rights, users, communication,
                                                 isOrganizer->GetValue(), invite, hostStage, attendeeServices,
                                                 connectInfos, meetingUID ? meetingUID->GetValue() : "", bus);
  // Must come before Initialize, which calls the view's SetIsOrganizer; that method asserts that a
  // controller is set. The list views are also created here, so the first refresh already finds
  // them.
  viewObject->SetController(Ptr<IQ3XModerateController>(controller));
  controller->Initialize();
  return Ptr<IQ3XSceneController>(controller);
}

}  // namespace q3x
