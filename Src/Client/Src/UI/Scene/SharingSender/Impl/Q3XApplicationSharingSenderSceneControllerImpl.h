// The controller of one running share on the sharer: it hands control to
// a viewer through the sender service, asks the content manager once to
// close the share (always later, through the async-call sender, never
// inside the call that asked: a click, a rights notice, a bus message),
// closes it when the local user loses the right to share, and, for an
// application share, when the shared window is gone (checked every
// 100 ms). Finalizing it ends the share: the sender unregisters the
// service, the main window and the shared window get their places back.
// Main thread only.
#pragma once

#include <string>

#include "Client/Src/Q3XInMeetingContentManager.h"
#include "Client/Src/Q3XMainFormManager.h"
#include "Client/Src/UI/Scene/Sharing/Q3XSharingContracts.h"
#include "Packages/UI/Q3XBrivelStageController.h"
#include "Packages/Utils/Q3XAsyncCallReceiver.h"
#include "Packages/Utils/Q3XCadencer.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

inline constexpr char kApplicationSharingSenderSceneName[] = "applicationSharingSenderScene";

class TQ3XApplicationSharingSenderSceneController : public TQ3XFinalizableWeakInterfacedObject,
                                                    public IQ3XApplicationSharingSenderSceneController,
                                                    public IQ3XInMeetingRightsChangeAware,
                                                    public IQ3XCadencerEvent,
                                                    public IQ3XAsyncCallReceiver {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XSceneController,
                 IQ3XApplicationSharingSenderSceneController, IQ3XInMeetingRightsChangeAware,
                 IQ3XCadencerEvent, IQ3XAsyncCallReceiver)
  Q3X_CLASS_NAME(TQ3XApplicationSharingSenderSceneController)
  // Required: the view ("asssv"), the share ("si"), the sender ("ss"), the
  // sender service ("sss"), the content manager ("imcm", kept weakly) and
  // the main form manager ("mfm"); the stage (kept weakly) may be nil. The
  // stage's animation goes off until the first activation.
  TQ3XApplicationSharingSenderSceneController(
      const Ptr<IQ3XApplicationSharingSenderSceneView>& AView, const Ptr<IQ3XSharingInfos>& ASharingInfos,
      const Ptr<IQ3XApplicationSharingSender>& ASharingSender,
      const Ptr<IQ3XLocalApplicationSharingSenderService>& ASharingSenderService,
      const Ptr<IQ3XInMeetingContentManager>& AInMeetingContentManager,
      const Ptr<IQ3XMainFormManager>& AMainFormManager,
      const Ptr<IQ3XBrivelStageController>& AStageController, bool AAllowGiveControl, bool AForceFullScreen);

  // Listens to the rights manager.
  void Initialize() override;
  // Shrinks the main window, then switches the stage's animation on again
  // at the next pass of the main loop.
  void Activate() override;
  void Deactivate() override {}
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override;
  std::string GetSceneName() override { return kApplicationSharingSenderSceneName; }

  void ShareControlWith(const std::string& ASelectedAttendeeID) override;
  void CloseSharing() override;
  Ptr<IQ3XSharingInfos> GetSharingInfos() override { return FSharingInfos; }

  void OnRightsChange(const Ptr<IQ3XAttendee>& AAttendee) override;
  void CadencerEvent() override;
  void ReceiveAsyncCall(const TVariantArray& AValues) override;
  void Finalize() override;

  // Whether the close was passed on to the content manager.
  bool IsClosing() const { return FIsClosing; }

 private:
  Ptr<IQ3XInMeetingRightsManager> RightsManager();

  Ptr<IQ3XApplicationSharingSenderSceneView> FApplicationSharingSenderSceneView;
  Ptr<IQ3XSharingInfos> FSharingInfos;
  Ptr<IQ3XApplicationSharingSender> FSharingSender;
  Ptr<IQ3XLocalApplicationSharingSenderService> FSharingSenderService;
  Ptr<IQ3XCadencer> FCadencer;
  bool FIsClosing = false;
  Ptr<IQ3XWeakRef> FInMeetingContentManager;
  Ptr<IQ3XWeakRef> FBrivelStageController;
  Ptr<IQ3XMainFormManager> FMainFormManager;
  Ptr<IQ3XInMeetingRightsManager> FRightsManager;
  bool FAllowGiveControl;
  bool FForceFullScreen;
  int32_t FSharedWindow = 0;
};

}  // namespace q3x
