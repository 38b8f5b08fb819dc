// The factory of "customFileDialogScene": a new view and controller for
// each opening; it needs nothing of the application context.
#pragma once

#include "UI/Q3XSceneFactory.h"

namespace q3x {

class TQ3XCustomFileDialogSceneFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  // Asserts the stage controller ("sc"). The view starts listing the back
  // end's root when it gets its controller.
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;
};

}  // namespace q3x
