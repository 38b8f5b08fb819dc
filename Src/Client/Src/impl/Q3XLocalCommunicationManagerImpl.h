// The client's side of the meeting's communication groups: forwards the
// local user's requests to the meeting server's communication manager,
// turns every group list the server sends into local state (the listeners'
// meeting kind and in-group state, the tiles' video-presence mode, the
// bubble colours' group ids) and, while the meeting is in video-presence
// mode, holds the bubble stage view with its layout manager. Everything
// runs on the main thread: the framework delivers the server's calls there.
#pragma once

#include <vector>

#include "Client/Src/Q3XInMeetingContentManager.h"
#include "Client/Src/Q3XNotificationContracts.h"
#include "Common/Q3XCommunicationManager.h"
#include "Common/Q3XInMeetingRights.h"
#include "Packages/Comm/Q3XRemotableObject.h"
#include "Packages/UI/Q3XBrivelStageController.h"
#include "UI/Q3XFmxStageView.h"

namespace q3x {

// Only the meeting server (site 0) may call it through the framework: a
// group list from any other site is dropped before it arrives.
class TQ3XLocalCommunicationManager : public TQ3XUserFinalizableRemotableObject,
                                      public IQ3XInMeetingRightsChangeAware,
                                      public IQ3XCommunicationListener,
                                      public IQ3XLocalCommunicationManager,
                                      public IQ3XServerCallsOnly {
 public:
  Q3X_IMPLEMENTS(TQ3XUserFinalizableRemotableObject, IQ3XInMeetingRightsChangeAware,
                 IQ3XCommunicationListener, IQ3XLocalCommunicationManager, IQ3XServerCallsOnly)
  // Assertions "nac", "nam", "nbsv" (bubble stage view and group colours)
  // and "imrm". The bubble area is hidden until video presence.
  TQ3XLocalCommunicationManager(int32_t ALocalSessionID,
                                const Ptr<IQ3XCommunicationManager>& ACommunicationMangager,
                                const Ptr<IQ3XBrivelStageController>& ABrivelStageController,
                                const Ptr<IQ3XFmxStageView>& ABubbleStageView,
                                const Ptr<IQ3XBubbleGroupColors>& ABubbleGroupColors,
                                const Ptr<IQ3XInMeetingRightsManager>& AInMeetingRightsManager);

  // IQ3XLocalCommunicationManager
  void SwitchMeetingKind(TQ3XMeetingKind AMeetingKind) override;
  // A request naming the local user goes only while the local user may
  // send audio or video; one between two others goes as it is (the server
  // decides).
  void EnterInComm(TQ3XSessionID AFirstSessionId, TQ3XSessionID ASecondSessionId) override;
  void OutOfAllComm(TQ3XSessionID AASessionId) override;
  void Init() override;
  void NeedUpdate() override;
  TQ3XMeetingKind GetMeetindKind() override { return FMeetingKind; }
  void RegisterListener(const Ptr<IQ3EventsCommunicationManagerListener>& AListener) override;
  void UnRegisterListener(const Ptr<IQ3EventsCommunicationManagerListener>& AListener) override;
  bool IsInComm() override { return FIsInComm; }

  // IQ3XCommunicationListener: ignored once finalized.
  void CommunicationChanged(TQ3XMeetingKind AMeetingKind, const Ptr<IQ3XGroupList>& AGroupList) override;
  // IQ3XInMeetingRightsChangeAware: only the local user's entry counts.
  void OnRightsChange(const Ptr<IQ3XAttendee>& AAttendee) override;

  // Unregisters from the server and the rights manager and lets go of them
  // and of the stage.
  void Finalize() override;

  // While in video-presence mode, else nil.
  Ptr<IQ3XBrivelStageView> BubbleBrivelStageView() const { return FBubbleBrivelStageView; }

 private:
  // The tiles on the stage that take a video-presence mode, in stage order.
  std::vector<Ptr<IQ3XVideoPresence>> VideoPresenceTiles();
  // Gives the bubble colours the group id of every grouped tile (duplicates
  // kept) and returns each tile's group (nil without one), in stage order.
  std::vector<Ptr<IQ3XGroup>> UpdateGroupsId(const std::vector<Ptr<IQ3XVideoPresence>>& ATiles,
                                             const Ptr<IQ3XGroupList>& AGroupList, const char* ALogLine);
  void EnableOrDisableCommunication(const Ptr<IQ3XGroupList>& AGroupList, int32_t AGroupIdOfLocalUser);
  void DisableCommunicationWithAllSession(const Ptr<IQ3XGroupList>& AGroupList);
  void EnterVideoPresence();
  void LeaveVideoPresence();
  ui::Control* BubbleRoot();

  Ptr<IQ3XCommunicationManager> FCommunicationManager;
  Ptr<IQ3XBrivelStageController> FBrivelStageController;
  int32_t FLocalSessionID;
  TQ3XMeetingKind FMeetingKind = cMkStandard;
  Ptr<IQ3XFmxStageView> FBubbleStageView;
  Ptr<IQ3XBrivelStageView> FBubbleBrivelStageView;
  Ptr<IQ3XBubbleGroupColors> FBubbleGroupColors;
  std::vector<Ptr<IQ3EventsCommunicationManagerListener>> FEventsCommunicationManagerListeners;
  Ptr<IQ3EventsCommunicationManagerListener> FBubbleLayoutManager;
  bool FIsInComm = false;
  Ptr<IQ3XInMeetingRightsManager> FInMeetingRightsManager;
  bool FCanEnterComm = false;
};

}  // namespace q3x
