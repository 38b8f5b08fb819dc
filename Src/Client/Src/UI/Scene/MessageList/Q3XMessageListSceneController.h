// The message list scene: the messages of one conversation, sending,
// copying, opening and deleting messages, calling the members, scheduling a
// meeting with them and managing or deleting the conversation.
#pragma once

#include <cstdint>
#include <string>

#include "UI/Q3XSceneController.h"

namespace q3x {

enum class TQ3XMessageListSceneState : uint8_t {
  mlsWaiting = 0,
  mlsConvStateNoInvite = 1,
  mlsConvStateCanInvite = 2,
  mlsErrorState = 3,
  mlsMessageSent = 4,
};

// The longest message the server takes; longer texts go as several.
inline constexpr size_t kMessageChunkUnits = 255;

struct IQ3XMessageListSceneController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XMessageListSceneController, IQ3XSceneController, "{5B2E8C41-7A09-4D3F-B6E1-2C4D5E6F7A81}")
  // Sends the text in chunks of at most 255 UTF-16 units, one after the
  // other; a failed chunk stops the rest.
  virtual void SendTextMessage(const std::string& AMessage) = 0;
  virtual void DeleteMessage(int64_t AMessageId) = 0;
  virtual void VideoCall(bool AAudioOnly) = 0;
  virtual void ScheduleMeeting() = 0;
  virtual void Back() = 0;
  virtual void EditConversation() = 0;
  virtual void DeleteConversation() = 0;
  virtual void ViewParticipants() = 0;
};

}  // namespace q3x
