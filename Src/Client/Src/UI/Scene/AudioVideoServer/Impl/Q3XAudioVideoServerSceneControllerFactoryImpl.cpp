#include "Client/Src/UI/Scene/AudioVideoServer/Impl/Q3XAudioVideoServerSceneControllerFactoryImpl.h"

#include "Client/Src/UI/Scene/AudioVideoServer/Impl/Q3XAudioVideoServerFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/AudioVideoServer/Impl/Q3XAudioVideoServerSceneControllerImpl.h"
#include "Client/Src/impl/Q3XAudioVideoServerNextGenImpl.h"
#include "Common/CommandLine/Q3XLaunchParameters.h"
#include "Common/Media/Device/impl/Q3XAudioDeviceChooserImpl.h"
#include "Common/Media/Device/impl/Q3XVideoInputDeviceChooserImpl.h"
#include "Common/Media/impl/Q3XAudioVideoQoSManagerImpl.h"
#include "Common/Q3XApplicationContext.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Network/Qos/Q3XAutoRegBandwidthConsumer.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "Packages/Utils/impl/Q3XObserverInMainThreadImpl.h"

namespace q3x {

Ptr<IQ3XSceneController> TQ3XAudioVideoServerControllerFactory::CreateScene(const IInterfacePtr& ASceneModel,
                                                                            const Ptr<IQ3XStageController>&) {
  Ptr<IQ3XSceneModelList> model;
  Q3X_ASSERT(Supports(ASceneModel, model), "sml");
  const auto context = Query<IQ3XApplicationContext>(model->GetSceneModel("ApplicationContext"));
  const auto stage = Query<IQ3XBrivelStageController>(model->GetSceneModel("BrivelStageController"));
  const auto rights = Query<IQ3XInMeetingRightsManager>(model->GetSceneModel("InMeetingRightsManager"));
  Q3X_ASSERT(rights != nullptr, "mrm");
  Q3X_ASSERT(context != nullptr, "ap");

  // The meeting's bandwidth manager takes the sender's upload consumer.
  const auto bandwidth = Query<IQ3XBandwidthManager>(context->GetContextObjectIntf(cCtxQoSManager));
  Q3X_ASSERT(bandwidth != nullptr, "qos");
  const auto config = Query<IQ3XAudioVideoConfig>(context->GetContextObjectIntf(cCtxAudioVideoConfig));
  Q3X_ASSERT(config != nullptr, "cfg");
  const auto webcam = Query<IQ3XWebcamConfigController>(context->GetContextObjectIntf(cCtxAudioVideoConfig));
  Q3X_ASSERT(webcam != nullptr, "cfg");
  const auto engine = Query<IQ3XMediaGraphEngine>(context->GetContextObjectIntf(cCtxMediaGraphEngine));
  Q3X_ASSERT(engine != nullptr, "mge");
  auto* launch = dynamic_cast<TQ3XClientLaunchParameters*>(context->GetContextObject(cCtxLaunchParameters));
  Q3X_ASSERT(launch != nullptr, "lp");
  const auto communication =
      Query<IQ3XCommunicationManager>(context->GetContextObjectIntf(cCtxCommunicationManager));
  const IInterfacePtr devices = context->GetContextObjectIntf(cCtxDeviceManager);
  const Ptr<IQ3XAudioVideoSettings> settings = config->GetSettings();
  Q3X_ASSERT(settings != nullptr, "cfg");

  const auto sender = Make<TQ3XAudioVideoServerNextGen>(
      engine, MakeAs<IQ3XPublishedOutPutNameManager, TQ3XPublishedOutputNameManager>(),
      CreateAudioInputDeviceChooser(devices, launch->SilentMode(), settings),
      CreateVideoInputDeviceChooser(settings), settings);
  const Ptr<IQ3XAudioVideoServer> server(sender);
  Ptr<IQ3XFinalizable> qos;
  Ptr<TQ3XAudioVideoServerView> viewObject;
  Ptr<IQ3XAudioVideoServerView> view;
  try {
    const auto consumer = Make<TQ3XAutoRegBandwidthConsumer>(
        bandwidth, MakeAs<IQ3XBandwidthConsumer, TQ3XAudioVideoServerQoSManager>(server->GetBitrateLimiter()),
        bwUpload);
    qos = Ptr<IQ3XFinalizable>(consumer);
    view = Ptr<IQ3XAudioVideoServerView>(static_cast<IQ3XAudioVideoServerView*>(
        TInterfacedFrame::Create<TQ3XAudioVideoServerView>(nullptr, launch->NoUIRendering())));
    const auto bus = Query<IQ3XBus>(context->GetContextObjectIntf(cCtxInternalAppBus));
    Q3X_ASSERT(bus != nullptr, "bus");
    const auto controller = Make<TQ3XAudioVideoServerSceneController>(
        rights, server, config, webcam,
        MakeAs<IQ3XObserverInMainThreadFactory, TQ3XObserverInMainThreadFactory>(), qos, view, stage,
        communication, launch->NoVideoServer(), bus);
    view->SetController(Ptr<IQ3XAudioVideoServerController>(controller));
    return Ptr<IQ3XSceneController>(controller);
  } catch (...) {
    // What was made so far goes: the sender leaves the meeting's switches.
    if (qos) qos->Finalize();
    if (Ptr<IQ3XFinalizable> v; Supports(view, v)) v->Finalize();
    sender->Finalize();
    throw;
  }
}

}  // namespace q3x
