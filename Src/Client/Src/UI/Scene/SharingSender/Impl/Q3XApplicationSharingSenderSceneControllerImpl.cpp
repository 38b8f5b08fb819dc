/*
 * Runs one share on the sharer's side, from construction to Finalize. A direct request, a lost
 * right and a vanished window all end in CloseSharing, which only queues a call; ReceiveAsyncCall
 * then lets the first one through to the content manager and drops the rest. Initialize starts
 * listening for rights changes, Activate shrinks the main window, and Finalize undoes both before
 * it finalizes the view, the sender and the service.
 */
#include "Client/Src/UI/Scene/SharingSender/Impl/Q3XApplicationSharingSenderSceneControllerImpl.h"

#include "Client/Src/UI/Scene/SharingSender/Impl/Q3XSharingSenderPlacement.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XAsyncCallManager.h"
#include "Packages/Utils/Q3XCadencerUI.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLinuxVexloLib.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"

namespace q3x {

TQ3XApplicationSharingSenderSceneController::TQ3XApplicationSharingSenderSceneController(
    const Ptr<IQ3XApplicationSharingSenderSceneView>& AView, const Ptr<IQ3XSharingInfos>& ASharingInfos,
    const Ptr<IQ3XApplicationSharingSender>& ASharingSender,
    const Ptr<IQ3XLocalApplicationSharingSenderService>& ASharingSenderService,
    const Ptr<IQ3XInMeetingContentManager>& AInMeetingContentManager,
    const Ptr<IQ3XMainFormManager>& AMainFormManager, const Ptr<IQ3XBrivelStageController>& AStageController,
    bool AAllowGiveControl, bool AForceFullScreen)
    : FApplicationSharingSenderSceneView(AView),
      FSharingInfos(ASharingInfos),
      FSharingSender(ASharingSender),
      FSharingSenderService(ASharingSenderService),
      FMainFormManager(AMainFormManager),
      FAllowGiveControl(AAllowGiveControl),
      FForceFullScreen(AForceFullScreen) {
  // All required objects are checked before the stage's animation is switched off or the timer
  // started, so a failed assertion leaves neither changed.
  Q3X_ASSERT(FApplicationSharingSenderSceneView != nullptr, "asssv");
  Q3X_ASSERT(FSharingInfos != nullptr, "si");
  Q3X_ASSERT(FSharingSender != nullptr, "ss");
  Q3X_ASSERT(FSharingSenderService != nullptr, "sss");
  Q3X_ASSERT(AInMeetingContentManager != nullptr, "imcm");
  Q3X_ASSERT(FMainFormManager != nullptr, "mfm");
  FInMeetingContentManager = WeakRef(AInMeetingContentManager);
  if (AStageController) {
    FBrivelStageController = WeakRef(AStageController);
    AStageController->EnableAnimation(false);
  }
  // Only application shares are polled. A source id that is not a number leaves FSharedWindow at
  // 0, which CadencerEvent takes as no window to watch.
  if (FSharingInfos->GetType() == stApplication) {
    if (const std::optional<int32_t> window = SharingSourceNumber(FSharingInfos->GetSourceId()))
      FSharedWindow = *window;
    FCadencer = MakeAs<IQ3XCadencer, TQ3XTimerCadencer>();
    FCadencer->Start(Ptr<IQ3XCadencerEvent>(this), 100);
  }
}

// Gives null once the content manager is gone, since only a weak reference is held; callers must
// test the result.
Ptr<IQ3XInMeetingRightsManager> TQ3XApplicationSharingSenderSceneController::RightsManager() {
  Ptr<IQ3XInMeetingContentManager> manager;
  if (FInMeetingContentManager && FInMeetingContentManager->GetAs(manager))
    return manager->GetInMeetingRightsManager();
  return nullptr;
}

void TQ3XApplicationSharingSenderSceneController::Initialize() {
  // Kept in a field so that Finalize unregisters from the very object registered with here, even
  // if the content manager has gone by then.
  FRightsManager = RightsManager();
  if (FRightsManager) FRightsManager->RegisterAsRightsChangeAware(Ptr<IQ3XInMeetingRightsChangeAware>(this));
}

void TQ3XApplicationSharingSenderSceneController::Activate() {
  FApplicationSharingSenderSceneView->ReduceMainFormSize(true);
  // The stage must not animate the change of the window's size: its
  // animation comes back at the next pass, the controller held till then.
  Ptr<IQ3XApplicationSharingSenderSceneController> self(this);
  // The stage is captured through its weak reference, so the queued call does not keep it alive
  // and skips it if it has gone.
  ForceQueue([self, stage = FBrivelStageController] {
    Ptr<IQ3XBrivelStageController> s;
    if (stage && stage->GetAs(s)) s->EnableAnimation(true);
  });
}

Ptr<IQ3XSceneView> TQ3XApplicationSharingSenderSceneController::GetSceneView() {
  return Ptr<IQ3XSceneView>(FApplicationSharingSenderSceneView);
}

void TQ3XApplicationSharingSenderSceneController::ShareControlWith(const std::string& ASelectedAttendeeID) {
  // After Finalize the service has been finalized too, so late requests are dropped here.
  if (!FAllowGiveControl || IsFinalized()) return;
  FSharingSenderService->ShareControlWith(RawByteString(ASelectedAttendeeID));
}

void TQ3XApplicationSharingSenderSceneController::CloseSharing() {
  // Each call queues another message; duplicates are sorted out on arrival, not here.
  GetAsyncCallSender()->SendAsyncCall(Ptr<IQ3XAsyncCallReceiver>(this), {});
}

void TQ3XApplicationSharingSenderSceneController::ReceiveAsyncCall(const TVariantArray&) {
  // The share may have been closed or finalized between queuing and arrival, so both are tested
  // again here.
  if (FIsClosing || IsFinalized()) return;
  Ptr<IQ3XInMeetingContentManager> manager;
  if (!FInMeetingContentManager || !FInMeetingContentManager->GetAs(manager)) return;
  // Set before the call, so a close request that arrives while CloseAppSharing runs is ignored. It
  // stays false if the content manager could not be reached.
  FIsClosing = true;
  manager->CloseAppSharing(Ptr<IQ3XApplicationSharingSenderSceneController>(this));
}

void TQ3XApplicationSharingSenderSceneController::OnRightsChange(const Ptr<IQ3XAttendee>& AAttendee) {
  if (!AAttendee || !FRightsManager) return;
  // Notices about other attendees are ignored; the right itself is then read from the rights
  // manager, not from the attendee passed in.
  if (AAttendee->GetSessionID() != FRightsManager->GetMyID()) return;
  if (!FRightsManager->GetMyRights().Contains(crCanShare)) CloseSharing();
}

void TQ3XApplicationSharingSenderSceneController::CadencerEvent() {
  Q3X_ASSERT(IsMainThread(), "TQ3XApplicationSharingSenderSceneController.CadencerEvent");
  // Source "0" is the whole desktop, which has no window that could close. FIsClosing turns true
  // only when the queued call arrives, so several ticks may ask for the close before that.
  if (FIsClosing || IsFinalized() || FSharingInfos->GetSourceId() == "0") return;
  // A closed window ends its share: its input must not go on landing on
  // whatever now lies where it was.
  if (FSharedWindow != 0 &&
      qzt_window_exists(static_cast<TQztWindow>(static_cast<uint32_t>(FSharedWindow))) == 0)
    CloseSharing();
}

void TQ3XApplicationSharingSenderSceneController::Finalize() {
  if (IsFinalized()) return;
  // Comes first so that calls arriving during the teardown below find the controller already
  // finalized.
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  // Polling stops before anything it could act on is taken down.
  if (FCadencer) FCadencer->AskToTerminate();
  FCadencer = nullptr;
  // Goes through the view, so it must precede the view's finalization.
  FApplicationSharingSenderSceneView->ReduceMainFormSize(false);
  if (FRightsManager)
    FRightsManager->UnRegisterAsRightsChangeAware(Ptr<IQ3XInMeetingRightsChangeAware>(this));
  FRightsManager = nullptr;
  FinalizeIntf(FApplicationSharingSenderSceneView);
  // The sender goes before the service because finalizing it unregisters that service.
  FinalizeIntf(FSharingSender);
  FinalizeIntf(FSharingSenderService);
}

}  // namespace q3x
