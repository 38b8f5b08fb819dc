// Opens a conversation's message list on a stage and sends contact requests
// to the people of a new conversation who are not yet users of the server.
#pragma once

#include <cstdint>

#include "Packages/Utils/Q3XInterfaceList.h"

namespace q3x {

// The scene-model key under which the conversation scenes hand the helper on.
inline constexpr const char* kConversationHelperModelName = "cConversationHelper";

struct IQ3XConversationHelper : virtual IInterface {
  Q3X_INTERFACE(IQ3XConversationHelper, IInterface, "{3F0E6A52-8B41-4C9D-A7E2-5D1B9C0F4A61}")
  // Pushes "messageListScene" for the conversation on the helper's stage.
  virtual void ViewConversation(int64_t AConversationId) = 0;
  // One contact request for each IQ3XUserInfos of the list with user id 0
  // that is not the signed-in user, in list order.
  virtual void SendNewContactsRequests(const Ptr<IQ3XInterfaceList>& ANewConversationAttendees) = 0;
};
using IQ3XConversationHelperPtr = Ptr<IQ3XConversationHelper>;

}  // namespace q3x
