/*
 * Makes a view and its controller for each pushed web scene. CreateScene casts the model first,
 * then creates the view with the factory's debug switch and http origins, and hands view and model
 * to the controller, which it initializes before returning it.
 */
#include "Client/Src/UI/Scene/Web/Impl/Q3XWebSceneFactoryImpl.h"

#include <utility>

#include "Client/Src/UI/Scene/Web/Impl/Q3XWebControllerImpl.h"
#include "Client/Src/UI/Scene/Web/Impl/Q3XWebFmxSceneViewImpl.h"
#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

TQ3XWebSceneFactory::TQ3XWebSceneFactory(const Ptr<IQ3XBus>& ABus, bool ADebug,
                                         std::vector<std::string> AHttpOrigins)
    : FBus(ABus), FDebug(ADebug), FHttpOrigins(std::move(AHttpOrigins)) {
  Q3X_ASSERT(FBus != nullptr, "b");
}

Ptr<IQ3XSceneController> TQ3XWebSceneFactory::CreateScene(const IInterfacePtr& ASceneModel,
                                                          const Ptr<IQ3XStageController>& AStageController) {
  // The model first: a refused model leaves no view behind.
  Ptr<IQ3XWebParam> param = As<IQ3XWebParam>(ASceneModel);
  Q3X_ASSERT(param != nullptr, "w");
  auto* viewObject = TInterfacedFrame::Create<TQ3XWebFmxSceneView>(FDebug, FHttpOrigins);
  // The interface pointer takes hold of the view before the controller is made, so the view has a
  // holder while that constructor runs.
  Ptr<IQ3XWebView> view(static_cast<IQ3XWebView*>(viewObject));
  auto controller = MakeAs<IQ3XSceneController, TWebController>(AStageController, view, param);
  controller->Initialize();
  return controller;
}

}  // namespace q3x
