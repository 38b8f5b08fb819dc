/*
 * Builds a ready-to-run outgoing call screen: it unpacks a scene model into typed parts, creates
 * the view with its helpers, creates the controller around both and starts it. The wave player and
 * the constructor's services are kept across scenes, while the view, the circle animation, the
 * pending list and the meeting service are made anew for each one. A required part that is absent
 * from the model stops the build with an assertion. The view must know its controller before that
 * controller is initialized.
 */
#include "Client/Src/UI/Scene/WaitingForCallees/Impl/Q3XWaitingForCalleesSceneFactoryImpl.h"

#include "Client/Src/UI/Scene/Impl/Q3XCircleAnimationHelperImpl.h"
#include "Client/Src/UI/Scene/Q3XListHelperFactories.h"
#include "Client/Src/UI/Scene/WaitingForCallees/Impl/Q3XWaitingForCalleesControllerImpl.h"
#include "Client/Src/UI/Scene/WaitingForCallees/Impl/Q3XWaitingForCalleesFmxSceneViewImpl.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XUserInfosUtilImpl.h"
#include "Common/Q3XApplicationContext.h"
#include "Packages/PlatformTools/impl/Q3XSimpleWavePlayerCrossImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"

namespace q3x {

// The wave player is the one argument that may be null here, so it gets no assertion; CreateScene
// fills it in.
TQ3XWaitingForCalleesSceneFactory::TQ3XWaitingForCalleesSceneFactory(
    const Ptr<IQ3XAsyncServiceFactory>& AMeetingServiceFactory,
    const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
    const Ptr<IQ3XAsyncServicePeriodicOperation>& APeriodicMeetingToAttend, const std::string& ASoundPath,
    Ptr<IQ3XSimpleWavePlayer> ASimpleWavePlayer)
    : FMeetingServiceFactory(AMeetingServiceFactory),
      FMeetingConnectionService(AMeetingConnectionService),
      FPeriodicMeetingToAttend(APeriodicMeetingToAttend),
      FSimpleWavePlayer(std::move(ASimpleWavePlayer)),
      FSoundPath(ASoundPath) {
  Q3X_ASSERT(FMeetingServiceFactory != nullptr, "");
  Q3X_ASSERT(FMeetingConnectionService != nullptr, "");
  Q3X_ASSERT(FPeriodicMeetingToAttend != nullptr, "");
}

Ptr<IQ3XSceneController> TQ3XWaitingForCalleesSceneFactory::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  // The player looks its program up when it is made: made with the first
  // scene, not at start-up.
  if (!FSimpleWavePlayer) FSimpleWavePlayer = CreateMediaWavePlayer();
  // The lookups in these assertions also fill their variables, and the code below uses the
  // results, so the calls must run whatever the assertion does.
  Ptr<IQ3XSceneModelList> models;
  Q3X_ASSERT(Supports<IQ3XSceneModelList>(ASceneModel, models), "sml");
  // Stays null when the model has no application context; the list helper is then created with
  // null features.
  IQ3XUserFeaturesManagerPtr features;
  if (const Ptr<IQ3XApplicationContext> context =
          Query<IQ3XApplicationContext>(models->GetSceneModel("ApplicationContext")))
    features = Query<IQ3XUserFeaturesManager>(context->GetContextObjectIntf("FeaturesManager"));
  const IQ3XItemListFmxSceneHelperPtr helper =
      CreateContactListHelper(MakeAs<IQ3XUserInfosUtil, TQ3XUserInfosUtil>(), "", false, features);
  const auto circles = MakeAs<IQ3XCircleAnimationHelper, TQ3XCircleAnimationHelperImpl>();
  // The path is joined by plain concatenation: "sounds/" gives "sounds/call-ring.wav", but
  // "sounds" would give "soundscall-ring.wav".
  auto* viewObject = TInterfacedFrame::Create<TQ3XWaitingForCalleesFmxSceneView>(
      helper, FSoundPath + kWaitingForCalleesRingFile, FSimpleWavePlayer, circles);
  // Takes hold of the new frame through its view interface; the controller receives this pointer,
  // not the raw one.
  Ptr<IQ3XWaitingForCalleesView> view(static_cast<IQ3XWaitingForCalleesView*>(viewObject));

  Ptr<IQ3XConnectInfos> connectInfos;
  Q3X_ASSERT(Supports<IQ3XConnectInfos>(models->GetSceneModel("ConnectInfos"), connectInfos), "ci");
  Ptr<IQ3XInterfaceList> attendees;
  Q3X_ASSERT(Supports<IQ3XInterfaceList>(models->GetSceneModel("AttendeesList"), attendees), "");
  Ptr<IQ3XInteger> meetingId;
  Q3X_ASSERT(Supports<IQ3XInteger>(models->GetSceneModel("MeetingID"), meetingId), "");
  IQ3XMeetingEditingInfosPtr meetingInfos;
  Q3X_ASSERT(Supports<IQ3XMeetingEditingInfos>(models->GetSceneModel("MeetingInfos"), meetingInfos), "");
  const auto pending = MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>();
  Ptr<IQ3XAsyncMeetingService> meetingService;
  Q3X_ASSERT(Supports<IQ3XAsyncMeetingService>(FMeetingServiceFactory->CreateAsyncService(), meetingService),
             "");

  auto controller = Make<TWaitingForCalleesController>(
      AStageController, connectInfos, attendees, view, meetingService, meetingId->GetValue(),
      FMeetingConnectionService, pending, FPeriodicMeetingToAttend, meetingInfos);
  // The view keeps the controller only weakly, so the returned pointer is what the caller must
  // hold on to.
  view->SetController(Ptr<IQ3XWaitingForCalleesController>(controller));
  controller->Initialize();
  return Ptr<IQ3XSceneController>(controller);
}

}  // namespace q3x
