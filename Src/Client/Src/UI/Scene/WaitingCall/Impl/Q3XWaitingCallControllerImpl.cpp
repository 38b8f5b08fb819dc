#include "Client/Src/UI/Scene/WaitingCall/Impl/Q3XWaitingCallControllerImpl.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"

namespace q3x {

TQ3XWaitingCallController::TQ3XWaitingCallController(const Ptr<IQ3XStageController>& AStageController,
                                                     const Ptr<IQ3XWaitingCallView>& AWaitingCallView,
                                                     const std::string& ANickName) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  FStageController = WeakRef(AStageController);
  Q3X_ASSERT(AWaitingCallView != nullptr, "smv");
  FWaitingCallView = AWaitingCallView;
  FNickName = ANickName;
  FWaitingCallView->SetNickName(FNickName);
  FTimer = std::make_unique<TQ3XUITimer>();
  FTimer->SetInterval(kWaitingCallElapsedMs);
  FTimer->SetOnTimer([this](TObject*) { TimerElapsed(); });
  FTimer->SetEnabled(true);
}

TQ3XWaitingCallController::~TQ3XWaitingCallController() {
  FTimer.reset();
  FStageController.reset();
  FWaitingCallView.reset();
}

void TQ3XWaitingCallController::SetElaspedTimeWaitinCall(
    const Ptr<IQ3XElapsedTimeWaitingCall>& AElaspedTimeWaitinCall) {
  FElaspedTimeWaitinCall = AElaspedTimeWaitinCall ? WeakRef(AElaspedTimeWaitinCall) : nullptr;
}

void TQ3XWaitingCallController::TimerElapsed() {
  // The listener usually removes this tile: the controller stays alive
  // until the handler is done.
  Ptr<TQ3XWaitingCallController> self(this);
  Ptr<IQ3XElapsedTimeWaitingCall> listener;
  if (WeakRefGetAs(FElaspedTimeWaitinCall, listener)) listener->ElapsedTime(FNickName);
}

void TQ3XWaitingCallController::Finalize() {
  if (IsFinalized()) return;
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  FinalizeIntf(FWaitingCallView);
}

}  // namespace q3x
