// The attendee selection contract: what a view that builds a list of
// participants (contacts on one side, the chosen attendees with their
// moderator marks on the other) asks of its controller. The meeting invite
// page and the conversation attendee selection implement it.
#pragma once

#include <cstdint>
#include <string>

#include "Client/Src/UI/Scene/Q3XSceneKitModels.h"
#include "Packages/Utils/Q3XInterfaceList.h"
#include "UI/Q3XSceneController.h"
#include "WebServices/Q3XUserInfos.h"

namespace q3x {

// The batch actions of the view's header buttons.
enum class EAttendeeAction : uint8_t {
  AddAttendee,
  RemoveAttendee,
  AddModeratorRight,
  RemoveModeratorRight,
  AddOrRemoveModeratorRight
};

struct IQ3XAttendeesSelectionController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XAttendeesSelectionController, IQ3XSceneController,
                "{3F6B8C21-94D7-4A0E-B5C3-7E12D9A46F85}")
  // Finish (or Call).
  virtual void Save() = 0;
  // The previous page.
  virtual void Back() = 0;
  // Without ANoUpdateList the controller shows the attendee side again.
  virtual void AddAttendee(const IQ3XUserInfosPtr& AUser, bool ANoUpdateList) = 0;
  virtual void RemoveAttendee(const IQ3XUserInfosPtr& AUser, bool ANoUpdateList) = 0;
  // With ANoUpdateList only the moderator marks are refreshed.
  virtual void AddModerator(const IQ3XUserInfosPtr& AUser, bool ANoUpdateList) = 0;
  virtual void RemoveModerator(const IQ3XUserInfosPtr& AUser, bool ANoUpdateList) = 0;
  virtual bool IsAttendee(const IQ3XUserInfosPtr& AUser) = 0;
  virtual bool IsModerator(const IQ3XUserInfosPtr& AUser) = 0;
  // Shows the attendee side again.
  virtual void UpdateList() = 0;
  // The search text or the contact type changed: the controller calls the
  // view's UpdateContacts back and may start a directory search.
  virtual void GetContactList(const std::string& AFilter, TContactType AContactType) = 0;
  // One action over every user of AList (a batch of the header buttons).
  virtual void Perform(const Ptr<IQ3XInterfaceList>& AList, EAttendeeAction AAction, bool ANoUpdateList) = 0;
  // Leaves the whole flow.
  virtual void Quit() = 0;
  // Whether Finish (or Call) may be used.
  virtual bool Saveable() = 0;
};
using IQ3XAttendeesSelectionControllerPtr = Ptr<IQ3XAttendeesSelectionController>;

// The declarations of the selection's operations that each controller
// writes its own way (all but Quit and Saveable), written once for the
// controllers' bodies.
#define Q3X_ATTENDEES_SELECTION_OPERATIONS                                             \
  void Save() override;                                                                \
  void Back() override;                                                                \
  void AddAttendee(const IQ3XUserInfosPtr& AUser, bool ANoUpdateList) override;        \
  void RemoveAttendee(const IQ3XUserInfosPtr& AUser, bool ANoUpdateList) override;     \
  void AddModerator(const IQ3XUserInfosPtr& AUser, bool ANoUpdateList) override;       \
  void RemoveModerator(const IQ3XUserInfosPtr& AUser, bool ANoUpdateList) override;    \
  bool IsAttendee(const IQ3XUserInfosPtr& AUser) override;                             \
  bool IsModerator(const IQ3XUserInfosPtr& AUser) override;                            \
  void UpdateList() override;                                                          \
  void GetContactList(const std::string& AFilter, TContactType AContactType) override; \
  void Perform(const Ptr<IQ3XInterfaceList>& AList, EAttendeeAction AAction, bool ANoUpdateList) override

}  // namespace q3x
