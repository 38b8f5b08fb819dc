// The attendee selection view's contract: the lists it shows, the seats
// left, the error panel and the waiting state, and the contact types the
// user may choose.
#pragma once

#include <cstdint>
#include <string>

#include "Client/Src/UI/Scene/Q3XSceneKitModels.h"
#include "Packages/Utils/Q3XInterfaceList.h"
#include "UI/Q3XScenePageView.h"

namespace q3x {

// meassConsult is a read-only look at the attendee list.
enum class TQ3XAttendeesSelectionSceneState : uint8_t { meassWaiting, meassActive, meassError, meassConsult };

struct IQ3XAttendeesSelectionView : virtual IQ3XScenePageView {
  Q3X_INTERFACE(IQ3XAttendeesSelectionView, IQ3XScenePageView, "{8D2E4A76-1B9C-4F53-A0E7-C6359B1D2F48}")
  // The attendee list with its moderators and the attendees the user may
  // not remove (shown disabled).
  virtual void SetAttendees(const Ptr<IQ3XInterfaceList>& AAttendees,
                            const Ptr<IQ3XInterfaceList>& AModerators,
                            const Ptr<IQ3XInterfaceList>& ADisabledAttendees) = 0;
  // Keeps the moderator marks; the list is redrawn by the next SetAttendees.
  virtual void UpdateOrganizersList(const Ptr<IQ3XInterfaceList>& AModerators) = 0;
  virtual void SetContactList(const Ptr<IQ3XInterfaceList>& AContacts) = 0;
  virtual void SetAvailableSeats(int32_t AValue) = 0;
  // An empty text makes the view active, any other shows the error.
  virtual void SetErrorMessage(const std::string& AErrorMessage) = 0;
  virtual void SetState(TQ3XAttendeesSelectionSceneState ASceneState) = 0;
  virtual TQ3XAttendeesSelectionSceneState GetState() = 0;
  virtual void SetTitle(const std::string& ATitle) = 0;
  virtual void SetAllowedContactTypes(bool ASIP_enabled, bool AH323_enabled, bool APSTN_enabled,
                                      bool ADirectory_enabled) = 0;
  // The Call button in place of Finish.
  virtual void ShowCallButton(bool AValue) = 0;
  // Refills the contact list from the user's contacts, or from directory
  // results when ADirectoryContacts is given.
  virtual void UpdateContacts(const std::string& AFilter, TContactType AContactType) = 0;
  virtual void UpdateContacts(const std::string& AFilter, TContactType AContactType,
                              const Ptr<IQ3XInterfaceList>& ADirectoryContacts) = 0;
};
using IQ3XAttendeesSelectionViewPtr = Ptr<IQ3XAttendeesSelectionView>;

}  // namespace q3x
