/*
 * Runs the attendees panel between the meeting's managers and the view. The constructor stores the
 * collaborators and builds the lists; Initialize computes the rights and registers for changes,
 * and Activate pushes the current meeting kind and organizer state. Later rights and user changes
 * all end in RefreshRights, which reads the attendees again and sends the outcome to the view.
 * Finalize undoes the registrations and then closes the lists and the view, in that order.
 */
#include "Client/Src/UI/Scene/Moderate/Impl/Q3XModerateControllerImpl.h"

#include "Client/Src/UI/Scene/Meeting/Impl/Q3XMeetingWaitingListImpl.h"
#include "Client/Src/UI/Scene/Moderate/Impl/Q3XAttendeeRightsListImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"

namespace q3x {

// The order of the assignments matters. GetIsOrganizer, used below to decide on the waiting room,
// reads both FIsOrganizer and FInviteInMeetingHelper, and the lists' procedures use FModerateView,
// which the rights list may already need while it is being constructed because it refreshes there.
TQ3XModerateController::TQ3XModerateController(
    const Ptr<IQ3XStageController>& AStageController, const Ptr<IQ3XModerateView>& AModerateView,
    const Ptr<IQ3XInMeetingRightsManager>& AInMeetingRightsManager,
    const Ptr<IQ3XConnectedUserList>& AConnectedUserList,
    const Ptr<IQ3XLocalCommunicationManager>& ALocalCommunicationManager, bool AIsOrganizer,
    const Ptr<IQ3XInviteInMeetingHelper>& AInviteInMeetingHelper,
    const Ptr<IQ3XStageController>& AHostStageController,
    const Ptr<IQ3XAsyncServiceFactory>& AAsyncMeetingAttendeeServiceFactory,
    const Ptr<IQ3XConnectInfos>& AConnectInfos, const std::string& AMeetingUID, const Ptr<IQ3XBus>& ABus) {
  Q3X_ASSERT(AStageController != nullptr, "snn");
  FStageController = WeakRef(AStageController);
  Q3X_ASSERT(AModerateView != nullptr, "snv");
  FModerateView = AModerateView;
  Q3X_ASSERT(AInMeetingRightsManager != nullptr, "imrm");
  FInMeetingRightsManager = WeakRef(AInMeetingRightsManager);
  Q3X_ASSERT(AConnectedUserList != nullptr, "cul");
  FConnectedUserList = AConnectedUserList;
  Q3X_ASSERT(ALocalCommunicationManager != nullptr, "nalcm");
  FLocalCommunicationManager = ALocalCommunicationManager;
  FLocalCommunicationManager->RegisterListener(
      Ptr<IQ3EventsCommunicationManagerListener>(static_cast<IQ3EventsCommunicationManagerListener*>(this)));
  FIsOrganizer = AIsOrganizer;
  Q3X_ASSERT(AHostStageController != nullptr, "sc");
  FHostStageController = WeakRef(AHostStageController);
  Q3X_ASSERT(AInviteInMeetingHelper != nullptr, "iimi");
  FInviteInMeetingHelper = AInviteInMeetingHelper;
  Q3X_ASSERT(AAsyncMeetingAttendeeServiceFactory != nullptr, "amasf");
  FAsyncMeetingAttendeeServiceFactory = AAsyncMeetingAttendeeServiceFactory;
  Q3X_ASSERT(AConnectInfos != nullptr, "ci");
  FConnectInfos = AConnectInfos;
  Q3X_ASSERT(ABus != nullptr, "bus");
  FBus = ABus;
  // The views live as long as this controller, which finalizes the lists
  // first: the change procedures never outlive it.
  if (GetIsOrganizer())
    FMeetingWaitingList = MakeAs<IQ3XMeetingWaitingList, TQ3XMeetingWaitingList>(
        FAsyncMeetingAttendeeServiceFactory, FConnectInfos, AMeetingUID, FBus,
        [this] { FModerateView->MeetingWaitingChange(); });
  FAttendeeRightsList = MakeAs<IQ3XAttendeeRightsList, TQ3XAttendeeRightsList>(
      AMeetingUID, GetIsOrganizer(), AInMeetingRightsManager, FConnectedUserList, FLocalCommunicationManager,
      FAsyncMeetingAttendeeServiceFactory, FConnectInfos, FBus,
      [this] { FModerateView->AttendeeRightsChange(); },
      [this](const std::string& AMessage) {
        // A server call can fail after the panel has closed; its message is then dropped.
        if (!IsFinalized()) FModerateView->ShowServerError(AMessage);
      });
}

Ptr<IQ3XInMeetingRightsManager> TQ3XModerateController::RightsManager() {
  Ptr<IQ3XInMeetingRightsManager> manager;
  WeakRefGetAs(FInMeetingRightsManager, manager);
  return manager;
}

// The view must already know this controller, since RefreshRights ends in SetIsOrganizer, which
// asserts that. The first refresh is explicit because the listeners registered next report later
// changes.
void TQ3XModerateController::Initialize() {
  RefreshRights();
  if (const Ptr<IQ3XInMeetingRightsManager> manager = RightsManager())
    manager->RegisterAsRightsChangeAware(
        Ptr<IQ3XInMeetingRightsChangeAware>(static_cast<IQ3XInMeetingRightsChangeAware*>(this)));
  FConnectedUserList->RegisterChangeListener(
      Ptr<IQ3XConnectedUserChangeAware>(static_cast<IQ3XConnectedUserChangeAware*>(this)));
  // The string handed to this callback is ignored; the view learns of the waiting list through the
  // change procedure given in the constructor.
  if (FMeetingWaitingList) FMeetingWaitingList->RequestItems([](const std::string&) {});
}

// The listener reports changes of the meeting kind, so the present kind is fetched here and sent
// down the same path as a change.
void TQ3XModerateController::Activate() {
  MeetingKindChanged(FLocalCommunicationManager->GetMeetindKind());
  FModerateView->SetIsOrganizer(GetIsOrganizer());
}

void TQ3XModerateController::Back() {
  Ptr<IQ3XStageController> stage;
  if (WeakRefGetAs(FStageController, stage)) stage->PopScene();
}

// False also when the rights manager no longer exists.
bool TQ3XModerateController::GiveRights(const Ptr<IQ3XAttendee>& AAttendee, TQ3XInMeetingRights ARights) {
  const Ptr<IQ3XInMeetingRightsManager> manager = RightsManager();
  return manager && manager->GiveRights(AAttendee, ARights);
}

// -1 when the rights manager no longer exists.
int32_t TQ3XModerateController::GetMyId() {
  const Ptr<IQ3XInMeetingRightsManager> manager = RightsManager();
  return manager ? manager->GetMyID() : -1;
}

// Both the own flag and the helper must agree. RefreshRights overwrites the two with the moderator
// right, so a panel opened with AIsOrganizer true answers false after Initialize when the local
// attendee lacks crCanModerate.
bool TQ3XModerateController::GetIsOrganizer() {
  return FIsOrganizer && FInviteInMeetingHelper->IsOrganizer();
}

// The selection opens on the host stage, not on the stage holding this panel. Nothing happens for
// a non-organizer or when the host stage is gone.
void TQ3XModerateController::InviteAttendee() {
  Ptr<IQ3XStageController> host;
  if (GetIsOrganizer() && WeakRefGetAs(FHostStageController, host))
    FInviteInMeetingHelper->ShowMeetingAttendeesSelection(host);
}

void TQ3XModerateController::MeetingKindChanged(TQ3XMeetingKind AMeetingKind) {
  FMeetingKind = AMeetingKind;
  FModerateView->UpdateMeetingKind(AMeetingKind);
}

// When the rights manager is gone the previous state stays. An attendee list without the local
// session id counts as no moderator right.
void TQ3XModerateController::RefreshRights() {
  if (IsFinalized()) return;
  const Ptr<IQ3XInMeetingRightsManager> manager = RightsManager();
  if (!manager) return;
  FAttendees = manager->GetAttendeeList();
  bool moderator = false;
  const int32_t me = manager->GetMyID();
  // The loop walks a copy, so a nested refresh that replaces FAttendees does not disturb it.
  for (const Ptr<IQ3XAttendee>& attendee : TQ3XAttendees(FAttendees))
    if (attendee && attendee->GetSessionID() == me) {
      moderator = attendee->GetRights().Contains(crCanModerate);
      break;
    }
  FIsOrganizer = moderator;
  // The helper is updated before the view, because GetIsOrganizer on the next line asks the helper
  // too.
  FInviteInMeetingHelper->SetIsOrganizer(moderator);
  FModerateView->SetIsOrganizer(GetIsOrganizer());
  FModerateView->SetIsModerator(moderator);
}

// The base class goes first so that a notification arriving during the teardown finds IsFinalized
// true and RefreshRights returns at once.
void TQ3XModerateController::Finalize() {
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  if (const Ptr<IQ3XInMeetingRightsManager> manager = RightsManager())
    manager->UnRegisterAsRightsChangeAware(
        Ptr<IQ3XInMeetingRightsChangeAware>(static_cast<IQ3XInMeetingRightsChangeAware*>(this)));
  FLocalCommunicationManager->UnRegisterListener(
      Ptr<IQ3EventsCommunicationManagerListener>(static_cast<IQ3EventsCommunicationManagerListener*>(this)));
  FConnectedUserList->UnregisterChangeListener(
      Ptr<IQ3XConnectedUserChangeAware>(static_cast<IQ3XConnectedUserChangeAware*>(this)));
  // The lists first: their change procedures call the view.
  FinalizeIntf(FMeetingWaitingList);
  FinalizeIntf(FAttendeeRightsList);
  FinalizeIntf(FModerateView);
}

}  // namespace q3x
