// The contact scene ("contactScene"): one contact of the user with what can
// be done with it (invite into the meeting the user organizes, call, open
// the private conversation, delete).
#pragma once

#include "UI/Q3XSceneController.h"

namespace q3x {

inline constexpr const char* kContactSceneName = "contactScene";

struct IQ3XContactSceneController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XContactSceneController, IQ3XSceneController, "{C8C5B40A-8199-4717-AA43-F26CB4833988}")
  virtual void InviteContactToInstantMeeting(bool AAudioOnly) = 0;
  virtual void CallContact(bool AAudioOnly) = 0;
  virtual void SendTextMessage() = 0;
  virtual void BackToContactList() = 0;
  // Called once the user confirmed.
  virtual void DeleteContact() = 0;
};

}  // namespace q3x
