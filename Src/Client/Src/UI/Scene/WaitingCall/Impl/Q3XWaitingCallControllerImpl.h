// The waiting-call tile's controller: the called party's name, and a
// repeating timer that tells the listener every 30 s that the tile has
// waited long enough, for as long as the controller lives.
#pragma once

#include <memory>
#include <string>

#include "Client/Src/UI/Scene/WaitingCall/Q3XWaitingCallController.h"
#include "Client/Src/UI/Scene/WaitingCall/Q3XWaitingCallView.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XUITimer.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XStageController.h"

namespace q3x {

class TQ3XWaitingCallController : public TQ3XFinalizableWeakInterfacedObject,
                                  public IQ3XWaitingCallController {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XSceneController, IQ3XWaitingCallController)
  Q3X_CLASS_NAME(TQ3XWaitingCallController)
  // The stage ("sc", kept weakly) and the view ("smv") are required; the
  // view shows the name at once and the timer starts.
  TQ3XWaitingCallController(const Ptr<IQ3XStageController>& AStageController,
                            const Ptr<IQ3XWaitingCallView>& AWaitingCallView, const std::string& ANickName);
  ~TQ3XWaitingCallController() override;

  void Initialize() override {}
  void Activate() override {}
  void Deactivate() override {}
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return Ptr<IQ3XSceneView>(FWaitingCallView); }
  std::string GetSceneName() override { return kWaitingCallSceneName; }

  std::string GetNickName() override { return FNickName; }
  void SetElaspedTimeWaitinCall(const Ptr<IQ3XElapsedTimeWaitingCall>& AElaspedTimeWaitinCall) override;
  // Finalizes the view (its sound stops).
  void Finalize() override;

 private:
  void TimerElapsed();

  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XWaitingCallView> FWaitingCallView;
  std::string FNickName;
  std::unique_ptr<TQ3XUITimer> FTimer;
  Ptr<IQ3XWeakRef> FElaspedTimeWaitinCall;
};

}  // namespace q3x
