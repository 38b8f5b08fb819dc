// Opens a conversation's message list from outside the conversation scenes,
// in practice from a click on a new-message notification.
#pragma once

#include <cstdint>

#include "Client/Src/Q3XNotificationContracts.h"

namespace q3x {

struct IQ3XMessageListDisplayer : virtual IInterface {
  Q3X_INTERFACE(IQ3XMessageListDisplayer, IInterface, "{CFAC0488-4F8C-4D40-B54B-99D4DA08E5B8}")
  // The main scene that opens the conversations (held weakly).
  virtual void SetMainSceneController(const Ptr<IQ3XMainSceneController>& AMainSceneController) = 0;
  // Opens the conversation through the main scene's ShowConversation, the
  // whole 64-bit id handed on; nothing once the main scene is gone.
  virtual void ShowMessageList(int64_t AConversationId) = 0;
};

}  // namespace q3x
