// What the conversation scenes share to open a conversation and to ask the
// new people of a discussion group for contact: opening the message list of
// a conversation on a stage, and contact requests to the members who have
// no user id on the server yet.
#pragma once

#include <cstdint>

#include "Packages/Utils/Q3XInterfaceList.h"

namespace q3x {

// The scene-model key under which the helper travels between scenes.
inline constexpr const char* kConversationHelperModelName = "cConversationHelper";

struct IQ3XConversationHelper : virtual IInterface {
  Q3X_INTERFACE(IQ3XConversationHelper, IInterface, "{9E27C4B1-6D30-4A8F-B15E-2C7A93D0E864}")
  // Opens the message list of the conversation (its whole 64-bit id).
  virtual void ViewConversation(int64_t AConversationId) = 0;
  // Asks each member of the list (IQ3XUserInfos) with user id 0, other than
  // the signed-in user, for contact.
  virtual void SendNewContactsRequests(const Ptr<IQ3XInterfaceList>& ANewConversationAttendees) = 0;
};
using IQ3XConversationHelperPtr = Ptr<IQ3XConversationHelper>;

}  // namespace q3x
