// The generic attendee selection: the user builds the attendee list of a
// team space from contacts and directory results, gives or takes the
// moderator role, and hands the result to a pluggable save handler. The
// scene does not know what it saves.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Client/Src/UI/Scene/Q3XSceneKitModels.h"
#include "Packages/Utils/Q3XInterfaceList.h"
#include "UI/Q3XSceneController.h"
#include "UI/Q3XScenePageView.h"
#include "WebServices/Q3XAttendeeInfos.h"
#include "WebServices/Q3XUserInfos.h"

namespace q3x {

inline constexpr const char* kGenericAttendeesSelectionSceneName = "genericAttendeesSelectionScene";
// The most directory results one search asks for.
inline constexpr int32_t kGenericDirectorySearchMaxResults = 100;

// meassConsult is a read-only look at the attendees.
enum class TQ3XGenericAttendeesSelectionSceneState : uint8_t {
  meassWaiting = 0,
  meassActive = 1,
  meassError = 2,
  meassConsult = 3
};

// Told once the save handler considers the save over; ASaveStatus false
// keeps the scene open (its error is shown).
using TQ3XSaveFinalizedCallback = std::function<void(bool ASaveStatus)>;

struct IQ3XGenericAttendeesSelectionController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XGenericAttendeesSelectionController, IQ3XSceneController,
                "{6C0B7E52-93A1-4D8F-B2E4-15F7A9C3D861}")
  virtual void Save() = 0;
  virtual void Back() = 0;
  virtual void AddAttendee(const IQ3XUserInfosPtr& AUserInfos) = 0;
  virtual void RemoveAttendee(const IQ3XAttendeeInfosPtr& AAttendeeInfos) = 0;
  virtual void AddModerator(const IQ3XAttendeeInfosPtr& AAttendeeInfos) = 0;
  virtual void RemoveModerator(const IQ3XAttendeeInfosPtr& AAttendeeInfos) = 0;
  // Also true for a member whose removal is pending.
  virtual bool IsAttendee(const IQ3XUserInfosPtr& AUserInfos) = 0;
  virtual bool IsModerator(const IQ3XUserInfosPtr& AUserInfos) = 0;
  virtual void OnSearchBoxChanged(const std::string& AText) = 0;
  virtual void OnContactTypeChanged(TContactType AContactType) = 0;
  virtual void AddOrRemoveAllModeratorRight() = 0;
  virtual void RemoveAllAttendees() = 0;
  virtual void AddAllAttendees(const Ptr<IQ3XInterfaceList>& AContacts) = 0;
  virtual void Quit() = 0;
  virtual bool Saveable() = 0;
};
using IQ3XGenericAttendeesSelectionControllerPtr = Ptr<IQ3XGenericAttendeesSelectionController>;

struct IQ3XGenericAttendeesSelectionView : virtual IQ3XScenePageView {
  Q3X_INTERFACE(IQ3XGenericAttendeesSelectionView, IQ3XScenePageView,
                "{A81F3D64-2E5C-4B97-8A06-C3D92E714B5F}")
  virtual void SetAvailableSeats(int32_t AValue) = 0;
  // Shows the message and goes to meassError.
  virtual void SetErrorMessage(const std::string& AErrorMessage) = 0;
  virtual void SetState(TQ3XGenericAttendeesSelectionSceneState ASceneState) = 0;
  virtual TQ3XGenericAttendeesSelectionSceneState GetState() = 0;
  virtual void SetTitle(const std::string& ATitle) = 0;
  virtual void SetAllowedContactTypes(bool ASIP_enabled, bool AH323_enabled, bool APSTN_enabled,
                                      bool ADirectory_enabled) = 0;
  virtual void ShowCallButton(bool AValue) = 0;
  // AContacts nil keeps the rows; the search box is enabled again.
  virtual void SetContacts(TContactType AContactType, const std::string& AFilter,
                           const Ptr<IQ3XInterfaceList>& AContacts,
                           const Ptr<IQ3XInterfaceList>& ADisabledContacts) = 0;
  virtual void UpdateDirectoryContacts(const Ptr<IQ3XInterfaceList>& ADirectoryContacts,
                                       const Ptr<IQ3XInterfaceList>& ADisabledContacts) = 0;
  virtual void SetAttendees(const Ptr<IQ3XInterfaceList>& AAttendees,
                            const Ptr<IQ3XInterfaceList>& ADisabledAttendees) = 0;
};
using IQ3XGenericAttendeesSelectionViewPtr = Ptr<IQ3XGenericAttendeesSelectionView>;

struct IQ3XAttendeesSelectionOnSaveHandler : virtual IInterface {
  Q3X_INTERFACE(IQ3XAttendeesSelectionOnSaveHandler, IInterface, "{2F94C6B1-7A3E-4E05-9D18-B6E0C53A7F29}")
  // AAttendeeList holds every attendee the save must look at: the present
  // ones, the new ones (ADDED), the changed ones (UPDATED) and the members
  // whose removal is pending (REMOVED). The handler owns the whole save and
  // calls the callback when it considers the save over.
  virtual void Save(const Ptr<IQ3XInterfaceList>& AAttendeeList,
                    const TQ3XSaveFinalizedCallback& AOnSaveFinalizedCallback) = 0;
};
using IQ3XAttendeesSelectionOnSaveHandlerPtr = Ptr<IQ3XAttendeesSelectionOnSaveHandler>;

}  // namespace q3x
