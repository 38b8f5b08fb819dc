/*
 * Reduces a series of edits to one attendee to the net change still pending. Role edits report
 * UPDATED to UpdateOperations, which pushes or pops the status stack, and GetOperation reads the
 * top. Opposite changes cancel out: adding a newcomer and then removing them leads back to
 * NOT_IN_ATTENDEES.
 */
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XAttendeeInfosImpl.h"

#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

TQ3XAttendeeInfos::TQ3XAttendeeInfos(IQ3XUserInfosPtr AUserInfos, bool AIsAlreadyInAttendees,
                                     bool AIsConnected, TQ3XSetOfTQ3XRoleType ARoles)
    : FUserInfos(std::move(AUserInfos)), FRoles(ARoles), FIsConnected(AIsConnected) {
  FOperationStatus.push_back(AIsAlreadyInAttendees ? TQ3XOperationStatus::ALREADY_IN_ATTENDEES
                                                   : TQ3XOperationStatus::NOT_IN_ATTENDEES);
}

IInterfacePtr TQ3XAttendeeInfos::Clone() {
  Ptr<IQ3XCloneable> cloneable;
  Q3X_ASSERT(Supports<IQ3XCloneable>(FUserInfos, cloneable), "uinf");
  // The false is only provisional: the status it produces is replaced by the copied stack below.
  const Ptr<TQ3XAttendeeInfos> copy =
      Make<TQ3XAttendeeInfos>(As<IQ3XUserInfos>(cloneable->Clone()), false, FIsConnected, FRoles);
  copy->FOperationStatus = FOperationStatus;
  return Ptr<IQ3XCloneable>(copy);
}

void TQ3XAttendeeInfos::AddRole(TQ3XRoleType ARoleType) {
  FRoles.Include(ARoleType);
  UpdateOperations(TQ3XOperationStatus::UPDATED);
}

void TQ3XAttendeeInfos::RemoveRole(TQ3XRoleType ARoleType) {
  FRoles.Exclude(ARoleType);
  UpdateOperations(TQ3XOperationStatus::UPDATED);
}

void TQ3XAttendeeInfos::UpdateOperations(TQ3XOperationStatus AOperationType) {
  using enum TQ3XOperationStatus;
  // The top is read afresh before each test; the bottom is never popped.
  const auto top = [this] { return FOperationStatus.back(); };
  const auto pop = [this] {
    if (FOperationStatus.size() > 1) FOperationStatus.pop_back();
  };
  switch (AOperationType) {
    case UPDATED:
      // A newcomer stays ADDED when roles change, and a second edit pushes nothing more.
      if (top() == ALREADY_IN_ATTENDEES) FOperationStatus.push_back(UPDATED);
      break;
    case ADDED:
      if (top() == NOT_IN_ATTENDEES) FOperationStatus.push_back(ADDED);
      if (top() == REMOVED) pop();
      break;
    case REMOVED:
      FRoles.Clear();
      // From ALREADY_IN_ATTENDEES, UPDATED the update is dropped first, leaving
      // ALREADY_IN_ATTENDEES, REMOVED.
      if (top() == UPDATED) pop();
      if (top() == ADDED) pop();
      if (top() == ALREADY_IN_ATTENDEES) FOperationStatus.push_back(REMOVED);
      break;
    case NOT_IN_ATTENDEES:
    case ALREADY_IN_ATTENDEES:
      break;
  }
}

}  // namespace q3x
