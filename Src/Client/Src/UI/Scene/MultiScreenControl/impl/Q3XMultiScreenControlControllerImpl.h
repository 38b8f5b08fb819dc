// The multi-screen control scene's controller: the video stage whose
// other-monitor views the view shows; the view runs while the scene is
// active.
#pragma once

#include <string>

#include "Client/Src/UI/Scene/MultiScreenControl/Q3XMultiScreenControlController.h"
#include "Client/Src/UI/Scene/MultiScreenControl/Q3XMultiScreenControlView.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XStageController.h"

namespace q3x {

class TQ3XMultiScreenControlController : public TQ3XFinalizableWeakInterfacedObject,
                                         public IQ3XMultiScreenControlController {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XSceneController, IQ3XMultiScreenControlController)
  Q3X_CLASS_NAME(TQ3XMultiScreenControlController)
  // Asserts the stage ("sc"), the video stage ("avc") and the view ("smv");
  // both stages are kept weakly.
  TQ3XMultiScreenControlController(const Ptr<IQ3XStageController>& AStageController,
                                   const Ptr<IQ3XBrivelStageController>& ABrivelStageController,
                                   const Ptr<IQ3XMultiScreenControlView>& AMultiScreenControlView);
  ~TQ3XMultiScreenControlController() override;

  void Initialize() override {}
  void Activate() override;
  void Deactivate() override;
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return Ptr<IQ3XSceneView>(FMultiScreenControlView); }
  std::string GetSceneName() override { return cMultiScreenControlSceneName; }

  Ptr<IQ3XBrivelStageController> GetBrivelStageController() override;
  void MonitorsUpdate() override;
  Ptr<IQ3XBrivelStageViewList> GetMonitorViewList() override;
  // Stops the view, then finalizes it.
  void Finalize() override;

 private:
  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XMultiScreenControlView> FMultiScreenControlView;
  Ptr<IQ3XWeakRef> FBrivelStageController;
};

}  // namespace q3x
