// The factory of "webViewScene": a view and a controller for each push,
// with the program's debug switch.
#pragma once

#include <string>
#include <vector>

#include "Packages/Utils/Q3XBus.h"
#include "UI/Q3XSceneFactory.h"

namespace q3x {

class TQ3XWebSceneFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  // Asserts the bus ("b"). AHttpOrigins: the origins the scene's browser
  // may load over plain http (none: https and about:blank only).
  TQ3XWebSceneFactory(const Ptr<IQ3XBus>& ABus, bool ADebug, std::vector<std::string> AHttpOrigins = {});
  // The model must be an IQ3XWebParam (else the cast raises and no scene
  // is made).
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  Ptr<IQ3XBus> FBus;
  bool FDebug;
  std::vector<std::string> FHttpOrigins;
};

}  // namespace q3x
