#include "Client/Src/UI/Scene/GatewayRemote/Impl/Q3XGatewayRemoteControllerFactoryImpl.h"

#include "Client/Src/UI/Scene/GatewayRemote/Impl/Q3XGatewayRemoteControllerImpl.h"
#include "Client/Src/UI/Scene/GatewayRemote/Impl/Q3XGatewayRemoteViewImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSceneModelList.h"

namespace q3x {

TQ3XGatewayRemoteControllerFactory::TQ3XGatewayRemoteControllerFactory(
    const Ptr<IQ3XApplicationContext>& AAppContext, bool ASilentMode)
    : FSilentMode(ASilentMode) {
  Q3X_ASSERT(AAppContext != nullptr, "ac");
  FAppContext = AAppContext;
}

Ptr<IQ3XSceneController> TQ3XGatewayRemoteControllerFactory::CreateScene(const IInterfacePtr& ASceneModel,
                                                                         const Ptr<IQ3XStageController>&) {
  Ptr<IQ3XSceneModelList> models;
  Q3X_ASSERT(Supports<IQ3XSceneModelList>(ASceneModel, models), "sml");
  const auto gatewayRemote = Query<IQ3XGatewayRemote>(models->GetSceneModel("GatewayRemote"));
  Q3X_ASSERT(gatewayRemote != nullptr, "gr");
  const auto tileView = Query<IQ3XAudioVideoClientView>(models->GetSceneModel("AudioVideoClientView"));
  Q3X_ASSERT(tileView != nullptr, "avcv");
  const auto writer = Query<IQ3XOutputWriter>(FAppContext->GetContextObjectIntf(cCtxOutputWriter));
  Q3X_ASSERT(writer != nullptr, "ow");
  auto* viewObject = TInterfacedFrame::Create<TQ3XGatewayRemoteView>(nullptr, tileView);
  const Ptr<IQ3XGatewayRemoteView> view(static_cast<IQ3XGatewayRemoteView*>(viewObject));
  auto controller =
      Make<TQ3XGatewayRemoteController>(gatewayRemote, view, GetVisualNotification(), FSilentMode, writer);
  viewObject->SetController(Ptr<IQ3XGatewayRemoteController>(controller));
  return Ptr<IQ3XSceneController>(controller);
}

}  // namespace q3x
