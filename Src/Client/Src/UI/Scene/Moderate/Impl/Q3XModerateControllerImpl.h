// The attendees panel's controller: who may see and do what (the local
// user's moderator right, recomputed at each rights change), the waiting
// room (only when built for an organizer) and the attendee rights list it
// hands to the view. Main thread only.
#pragma once

#include <string>

#include "Client/Src/Q3XInviteInMeetingHelper.h"
#include "Client/Src/UI/Scene/Moderate/Q3XModerateController.h"
#include "Client/Src/UI/Scene/Moderate/Q3XModerateView.h"
#include "Common/Q3XCommunicationManager.h"
#include "Packages/MediaGraph/Q3XStreamClientLists.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XStageController.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

// The stages and the rights manager are held weakly, the view, the lists and the other services
// strongly. The view refers back weakly, so the two do not keep each other alive. Call order:
// constructor, the view's SetController, Initialize, Activate, and Finalize at the end.
class TQ3XModerateController : public TQ3XFinalizableWeakInterfacedObject,
                               public IQ3XModerateController,
                               public IQ3EventsCommunicationManagerListener,
                               public IQ3XConnectedUserChangeAware,
                               public IQ3XInMeetingRightsChangeAware {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XSceneController, IQ3XModerateController,
                 IQ3EventsCommunicationManagerListener, IQ3XConnectedUserChangeAware,
                 IQ3XInMeetingRightsChangeAware)
  Q3X_CLASS_NAME(TQ3XModerateController)
  // Asserts "snn", "snv", "imrm", "cul", "nalcm", "sc", "iimi", "amasf",
  // "ci", "bus". Builds the waiting room when the panel opens for an
  // organizer, and the attendee rights list.
  TQ3XModerateController(const Ptr<IQ3XStageController>& AStageController,
                         const Ptr<IQ3XModerateView>& AModerateView,
                         const Ptr<IQ3XInMeetingRightsManager>& AInMeetingRightsManager,
                         const Ptr<IQ3XConnectedUserList>& AConnectedUserList,
                         const Ptr<IQ3XLocalCommunicationManager>& ALocalCommunicationManager,
                         bool AIsOrganizer, const Ptr<IQ3XInviteInMeetingHelper>& AInviteInMeetingHelper,
                         const Ptr<IQ3XStageController>& AHostStageController,
                         const Ptr<IQ3XAsyncServiceFactory>& AAsyncMeetingAttendeeServiceFactory,
                         const Ptr<IQ3XConnectInfos>& AConnectInfos, const std::string& AMeetingUID,
                         const Ptr<IQ3XBus>& ABus);

  // IQ3XSceneController
  void Initialize() override;
  void Activate() override;
  // Hiding or deactivating the panel changes nothing: the listeners stay registered until
  // Finalize, so the rights remain current in the background.
  void Deactivate() override {}
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return Ptr<IQ3XSceneView>(FModerateView); }
  std::string GetSceneName() override { return kModerateSceneName; }

  // IQ3XModerateController
  void Back() override;
  bool GiveRights(const Ptr<IQ3XAttendee>& AAttendee, TQ3XInMeetingRights ARights) override;
  // The session id of the local user, as compared with the attendees' session ids.
  int32_t GetMyId() override;
  TQ3XMeetingKind GetMeetingKind() override { return FMeetingKind; }
  // Can change during the meeting, as it follows the moderator right; ask again rather than keep
  // the answer.
  bool GetIsOrganizer() override;
  void InviteAttendee() override;
  // Null when the panel was not built for an organizer, and it stays null if the user gains the
  // moderator right later.
  Ptr<IQ3XMeetingWaitingList> GetMeetingWaitingList() override { return FMeetingWaitingList; }
  Ptr<IQ3XAttendeeRightsList> GetAttendeeRightsList() override { return FAttendeeRightsList; }

  // Listeners.
  void MeetingKindChanged(TQ3XMeetingKind AMeetingKind) override;
  void InComm() override {}
  void OutOfComm() override {}
  // Who connected does not matter here: the whole attendee list is read again, as it is for the
  // two events below.
  void UserConnected(int32_t, const std::string&, bool) override { RefreshRights(); }
  void UserDisconnected(int32_t) override { RefreshRights(); }
  void OnRightsChange(const Ptr<IQ3XAttendee>&) override { RefreshRights(); }

  // The members are used without null checks, which the constructor's assertions allow.
  void Finalize() override;

 private:
  // The manager behind the weak reference, or null once it is gone; callers must test the result.
  Ptr<IQ3XInMeetingRightsManager> RightsManager();
  // Recomputes the local user's moderator right and passes it to the invite helper and the view.
  void RefreshRights();

  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XModerateView> FModerateView;
  Ptr<IQ3XWeakRef> FInMeetingRightsManager;
  Ptr<IQ3XConnectedUserList> FConnectedUserList;
  Ptr<IQ3XLocalCommunicationManager> FLocalCommunicationManager;
  // Holds cMkStandard until Activate or a change notification brings the real kind.
  TQ3XMeetingKind FMeetingKind = cMkStandard;
  // Starts as the constructor's argument, then carries the moderator right from the first refresh
  // on.
  bool FIsOrganizer;
  Ptr<IQ3XInviteInMeetingHelper> FInviteInMeetingHelper;
  Ptr<IQ3XWeakRef> FHostStageController;
  // The attendees as of the last refresh that found the rights manager.
  TQ3XAttendees FAttendees;
  Ptr<IQ3XAsyncServiceFactory> FAsyncMeetingAttendeeServiceFactory;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XMeetingWaitingList> FMeetingWaitingList;
  Ptr<IQ3XAttendeeRightsList> FAttendeeRightsList;
  Ptr<IQ3XBus> FBus;
};

}  // namespace q3x
