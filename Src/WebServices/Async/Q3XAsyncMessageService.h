// The asynchronous message service: sending a message to a conversation,
// the last messages of one conversation or of all, and deleting a message.
#pragma once

#include <cstdint>
#include <string>

#include "WebServices/Async/Q3XAsyncFacadeTable.h"
#include "WebServices/Q3XConversationInfos.h"

namespace q3x {

#define Q3X_ASYNC_MESSAGE_SERVICE(X)                                                                         \
  X(SendMessage, SendMessage, IQ3XMessageWebService, SendMessage, Success, "ws",                             \
    (int64_t AConversationId, const std::string& AMessage), (AConversationId, AMessage))                     \
  X(GetLastMessagesByConversation, GetLastMessagesByConversation, IQ3XMessageWebService,                     \
    GetLastMessagesByConversation, Result, "ws", (int64_t AConversationId, int32_t ANbMsg),                  \
    (AConversationId, ANbMsg))                                                                               \
  X(GetLastMessageForAllConversations, GetLastMessageForAllConversations, IQ3XMessageWebService,             \
    GetLastMessageForAllConversations, Result, "ws", (), ())                                                 \
  X(DeleteMessage, DeleteMessage, IQ3XMessageWebService, DeleteMessage, Success, "ws", (int64_t AMessageId), \
    (AMessageId))

struct IQ3XAsyncMessageService : virtual IQ3XAsyncService {
  Q3X_INTERFACE(IQ3XAsyncMessageService, IQ3XAsyncService, "{C45CC2DE-71C3-4240-AEF6-26501D2BE690}")
  Q3X_ASYNC_MESSAGE_SERVICE(Q3X_ASYNC_DECLARE)
};

}  // namespace q3x
