// Builds the gateway remote scene on a gateway participant's tile from its
// scene model ("GatewayRemote", "AudioVideoClientView"), the context's
// output writer and the process-wide visual notification.
#pragma once

#include "Common/Q3XApplicationContext.h"
#include "UI/Q3XSceneFactory.h"
#include "UI/Q3XStageController.h"

namespace q3x {

class TQ3XGatewayRemoteControllerFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  // Asserts the context ("ac"). ASilentMode: the program runs as a gateway.
  TQ3XGatewayRemoteControllerFactory(const Ptr<IQ3XApplicationContext>& AAppContext, bool ASilentMode);
  // Asserts a scene-model list ("sml"), its two entries ("gr", "avcv") and
  // the output writer ("ow"); the stage is not used.
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  Ptr<IQ3XApplicationContext> FAppContext;
  bool FSilentMode;
};

}  // namespace q3x
