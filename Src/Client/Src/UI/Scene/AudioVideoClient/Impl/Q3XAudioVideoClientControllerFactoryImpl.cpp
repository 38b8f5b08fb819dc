/*
 * Builds the scene of one remote participant: it reads the collaborators from the scene model and
 * the application context, then creates the receiver, its bandwidth consumer, the view, a sub
 * stage inside that view and the controller that ties them together. Required entries are
 * asserted, while the server address, the Brivel stage controller and the launch parameters may be
 * null. Construction follows the dependencies, so the receiver precedes the consumer that takes
 * its bitrate limiter, and the controller comes last.
 */
#include "Client/Src/UI/Scene/AudioVideoClient/Impl/Q3XAudioVideoClientNextGenImpl.h"
#include "Client/Src/UI/Scene/AudioVideoClient/Impl/Q3XAudioVideoClientSceneControllerImpl.h"
#include "Client/Src/UI/Scene/AudioVideoClient/Impl/Q3XAudioVideoClientViewImpl.h"
#include "Common/CommandLine/Q3XLaunchParameters.h"
#include "Common/Media/impl/Q3XAudioVideoQoSManagerImpl.h"
#include "Common/Q3XApplicationContext.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Network/Qos/Q3XAutoRegBandwidthConsumer.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "Packages/Utils/impl/Q3XObserverInMainThreadImpl.h"
#include "UI/Q3XFmxSceneTransitionAnimatorImpl.h"
#include "UI/Q3XGenericSceneFactoryAware.h"
#include "UI/Q3XSceneStackImpl.h"
#include "UI/Q3XSceneTransitionerImpl.h"
#include "UI/Q3XStageControllerImpl.h"

namespace q3x {

namespace {

template <Interface I>
Ptr<I> Entry(const Ptr<IQ3XSceneModelList>& AModel, const char* AKey) {
  return Query<I>(AModel->GetSceneModel(AKey));
}

template <Interface I>
Ptr<I> ContextEntry(const Ptr<IQ3XApplicationContext>& AContext, const char* AName) {
  return Query<I>(AContext->GetContextObjectIntf(AName));
}

}  // namespace

// One main-thread observer factory is made here and shared by every controller that CreateScene
// builds.
TQ3XAudioVideoClientControllerFactory::TQ3XAudioVideoClientControllerFactory()
    : FObserverInMainThreadFactory(
          MakeAs<IQ3XObserverInMainThreadFactory, TQ3XObserverInMainThreadFactory>()) {}

// The scene model (a scene model list, assertion "sml") holds, put there by
// the content manager: "ApplicationContext" ("ap"), "CommEndPoint"
// ("cep"), "ServerAddress" (boxed integer: the site of the participant's
// gateway remote), "MultiCastCadencer" ("cca"), "BrivelStageController",
// "InMeetingRightsManager" ("imrm"), "localCommunicationManager" ("lcm")
// and "RemoteSession" (boxed integer, the participant's session). The
// context gives "MediaGraphEngine" ("mge"), "GatewayRemoteProxies" ("grp"),
// "QoSManager", "LaunchParameters", "BubbleGroupColors", "AudioVideoConfig"
// ("cfg"), "InternalAppBus" ("bus") and the local session id.
Ptr<IQ3XSceneController> TQ3XAudioVideoClientControllerFactory::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  const auto model = Query<IQ3XSceneModelList>(ASceneModel);
  Q3X_ASSERT(model != nullptr, "sml");
  const auto context = Entry<IQ3XApplicationContext>(model, "ApplicationContext");
  Q3X_ASSERT(context != nullptr, "ap");
  const auto commEndPoint = Entry<IQ3XCommEndPoint>(model, "CommEndPoint");
  Q3X_ASSERT(commEndPoint != nullptr, "cep");
  // Not asserted: without it the gateway remote below stays null and the scene is still built.
  const auto serverAddress = Entry<IQ3XInteger>(model, "ServerAddress");
  const auto cadencer = Entry<IQ3XMulticastCadencer>(model, "MultiCastCadencer");
  Q3X_ASSERT(cadencer != nullptr, "cca");
  // Not asserted either; the controller receives it as found, null included.
  const auto stage = Entry<IQ3XBrivelStageController>(model, kBrivelStageControllerModel);
  const auto rights = Entry<IQ3XInMeetingRightsManager>(model, "InMeetingRightsManager");
  Q3X_ASSERT(rights != nullptr, "imrm");
  const auto communication = Entry<IQ3XLocalCommunicationManager>(model, "localCommunicationManager");
  Q3X_ASSERT(communication != nullptr, "lcm");
  const auto remoteSession = Entry<IQ3XInteger>(model, "RemoteSession");
  Q3X_ASSERT(remoteSession != nullptr);

  const auto engine = ContextEntry<IQ3XMediaGraphEngine>(context, cCtxMediaGraphEngine);
  Q3X_ASSERT(engine != nullptr, "mge");
  const auto proxies = ContextEntry<IQ3XGatewayRemoteProxies>(context, cCtxGatewayRemoteProxies);
  Q3X_ASSERT(proxies != nullptr, "grp");
  const auto bandwidth = ContextEntry<IQ3XBandwidthManager>(context, cCtxQoSManager);
  // The launch parameters come as an object, not an interface, hence the dynamic_cast. Both uses
  // below test the pointer first, so NoUIRendering and LogMeetingActivity count as false when it
  // is null.
  const auto* launch =
      dynamic_cast<TQ3XClientLaunchParameters*>(context->GetContextObject(cCtxLaunchParameters));
  const auto colors = ContextEntry<IQ3XBubbleGroupColors>(context, cCtxBubbleGroupColors);
  const auto config = ContextEntry<IQ3XAudioVideoConfig>(context, cCtxAudioVideoConfig);
  Q3X_ASSERT(config != nullptr, "cfg");
  const auto bus = ContextEntry<IQ3XBus>(context, cCtxInternalAppBus);
  Q3X_ASSERT(bus != nullptr, "bus");

  // The test is on the box, not on its value, so an address of 0 is still looked up.
  const Ptr<IQ3XGatewayRemote> gatewayRemote =
      serverAddress ? proxies->Get(serverAddress->GetValue()) : nullptr;
  auto receiver = MakeAs<IQ3XAudioVideoClient, TQ3XAudioVideoClientNextGen>(
      context, commEndPoint, engine, MakeAs<IQ3XPublishedOutPutNameManager, TQ3XPublishedOutputNameManager>(),
      cadencer, remoteSession->GetValue());
  Q3X_ASSERT(bandwidth != nullptr, "qm");
  // args.QoSManager carries this reference to the controller, past the end of this method.
  const IInterfacePtr qos(MakeAs<IQ3XFinalizable, TQ3XAutoRegBandwidthConsumer>(
      bandwidth, MakeAs<IQ3XBandwidthConsumer, TQ3XAudioVideoClientQoSManager>(receiver->GetBitrateLimiter()),
      bwDownload));

  Q3X_ASSERT(colors != nullptr, "FBubbleGroupColors");
  const Ptr<TQ3XAudioVideoClientView> view(
      TInterfacedFrame::Create<TQ3XAudioVideoClientView>(colors, launch && launch->NoUIRendering()));
  // The sub stage builds its scenes with the same generic factory as the outer stage, so the stage
  // controller passed in must offer it.
  const auto aware = Query<IQ3XGenericSceneFactoryAware>(AStageController);
  Q3X_ASSERT(aware != nullptr, "gsfa");
  const Ptr<IQ3XFmxStageView> gatewayStage = view->GetSubStageGateway();
  // The animator and the sub stage controller must get the same stage view, or transitions would
  // animate a stage other than the one whose scenes change.
  auto transitioner =
      Make<TQ3XSimpleSceneTransitioner>(Make<TQ3XFmxSceneTransitionAnimator>(gatewayStage),
                                        Make<TQ3XSceneToShowQueue>(Make<TQ3XSceneToShowFactory>()));
  auto subStage = MakeAs<IQ3XStageController, TQ3XStageController>(
      Ptr<IQ3XStageView>(gatewayStage), Make<TQ3XSceneStack>(), aware->GetGenericSceneFactory(), transitioner,
      true);

  TQ3XAudioVideoClientControllerArgs args;
  args.AudioVideoClient = receiver;
  args.AudioVideoConfig = config;
  args.ObserverInMainThreadFactory = FObserverInMainThreadFactory;
  args.QoSManager = qos;
  args.View = Ptr<IQ3XAudioVideoClientView>(view);
  args.BrivelStageController = stage;
  args.InMeetingRightsManager = rights;
  args.SubStageGatewayController = subStage;
  args.GatewayRemote = gatewayRemote;
  args.LocalSessionID = context->LocalSessionID();
  args.LocalCommunicationManager = communication;
  args.RemoteSessionID = remoteSession->GetValue();
  args.LogMeetingActivity = launch && launch->LogMeetingActivity();
  args.Bus = bus;
  auto controller = Make<TQ3XAudioVideoClientSceneController>(args);
  // The controller takes the view as an argument, so the view can learn its controller only now.
  // Initialize comes after that, so that anything it triggers in the view already finds a
  // controller there.
  view->SetController(Ptr<IQ3XAudioVideoClientController>(controller));
  controller->Initialize();
  return Ptr<IQ3XSceneController>(controller);
}

}  // namespace q3x
