// The controller of "sharingSelectionScene". While the panel is active it
// lists what can be shared: the desktop entries once, 350 ms after the panel
// shows, and the windows then and every 5 s (an unchanged window list is
// shown again only while nothing is shared, which refreshes its
// thumbnails). A chosen description goes to the in-meeting content manager
// on the main thread's next pass, after the panel was closed. On Wayland the
// lists cannot be made: the panel shows the hint and, when the user may
// share, asks at once for a share that the desktop's own dialog chooses.
#pragma once

#include <cstdint>
#include <memory>

#include "Client/Src/Q3XInMeetingContentManager.h"
#include "Client/Src/UI/Scene/InMeeting/Q3XInMeetingController.h"
#include "Client/Src/UI/Scene/SharingSelection/Q3XSharingSelectionContracts.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XUITimer.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XStageController.h"

namespace q3x {

// Equal lists: the same length and, at each position, descriptions that
// are IsSame.
bool SameSharingLists(const Ptr<IQ3XInterfaceList>& ALeft, const Ptr<IQ3XInterfaceList>& ARight);

class TQ3XSharingSelectionSceneController : public TQ3XFinalizableWeakInterfacedObject,
                                            public IQ3XSharingSelectionSceneController {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XSceneController,
                 IQ3XSharingSelectionSceneController)
  Q3X_CLASS_NAME(TQ3XSharingSelectionSceneController)
  // Asserts its arguments ("sc", "sssv", "imcm", "imc", "sl", "ralt"); keeps
  // the stage, the content manager and the in-meeting controller weakly.
  // AWaylandShareAllowed: desktop or application sharing is on for the
  // user (the Wayland share also needs the local user's right to share).
  TQ3XSharingSelectionSceneController(const Ptr<IQ3XStageController>& AStageController,
                                      const Ptr<IQ3XSharingSelectionSceneView>& ASharingSelectionSceneView,
                                      const Ptr<IQ3XInMeetingContentManager>& AInMeetingContentManager,
                                      const Ptr<IQ3XInMeetingController>& AInMeetingController,
                                      const Ptr<IQ3XSharablesLister>& ASharablesLister,
                                      std::unique_ptr<TQ3XUITimer> ARefreshApplicationListTimer,
                                      bool AWaylandShareAllowed);
  ~TQ3XSharingSelectionSceneController() override;

  void Initialize() override {}
  void Activate() override;
  void Deactivate() override;
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return Ptr<IQ3XSceneView>(FSharingSelectionSceneView); }
  std::string GetSceneName() override { return kSharingSelectionSceneName; }
  void Finalize() override;

  void Back() override;
  void Share(const Ptr<IQ3XSharingInfos>& ASharingInfos) override;

  // The timer's tick.
  void Refresh();
  const TQ3XUITimer& RefreshTimer() const { return *FRefreshApplicationListTimer; }
  int32_t ShareCount() const { return FShareCount; }

 private:
  // True when the local user holds the right to share.
  bool MayShare();
  void RequestShare(const Ptr<IQ3XSharingInfos>& ASharingInfos);

  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XSharingSelectionSceneView> FSharingSelectionSceneView;
  Ptr<IQ3XWeakRef> FInMeetingContentManager;
  Ptr<IQ3XWeakRef> FInMeetingController;
  Ptr<IQ3XSharablesLister> FSharablesLister;
  std::unique_ptr<TQ3XUITimer> FRefreshApplicationListTimer;
  bool FFirstRefresh = true;
  Ptr<IQ3XInterfaceList> FLastSharedApplicationList;
  int32_t FShareCount = 0;
  // Set while a refresh or a share request runs (both on the main thread):
  // a tick or a request reached from inside the other, through a nested
  // main loop, waits instead of running into it.
  bool FScreenCaptureBusy = false;
};

}  // namespace q3x
