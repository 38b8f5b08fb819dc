// The conversation list scene "conversationListScene": one row per
// conversation of the signed-in user (its last message), newest first.
#pragma once

#include <cstdint>

#include "Client/Src/UI/Scene/ConversationList/Q3XConversationEditionGeneralController.h"
#include "Packages/Utils/Q3XInterfaceList.h"

namespace q3x {

inline constexpr const char* kConversationListSceneName = "conversationListScene";

enum class TQ3XConversationListSceneState : uint8_t { clsWaiting = 0, clsActive = 1 };

struct IQ3XConversationListController : virtual IInterface {
  Q3X_INTERFACE(IQ3XConversationListController, IInterface, "{A4C7E2B1-5D3F-4E8A-9B06-1F2C3D4E5A71}")
  // Opens the message list of that conversation.
  virtual void ViewConversation(int64_t AConversationId) = 0;
  // Opens the first page of a new discussion group.
  virtual void CreateConversation() = 0;
  virtual void SendNewContactsRequests(const Ptr<IQ3XInterfaceList>& AAttendees) = 0;
};

}  // namespace q3x
