// The asynchronous conversation service: the private conversation of a
// set of users with its messages, creating, reading, updating and deleting
// conversations. CreateConversation answers the new conversation's 64-bit
// id in a TQ3XInt64. The e-mail array is copied when the method is called;
// the infos objects are read when the call runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "WebServices/Async/Q3XAsyncFacadeTable.h"
#include "WebServices/Q3XConversationInfos.h"

namespace q3x {

#define Q3X_ASYNC_CONVERSATION_SERVICE(X)                                                                    \
  X(GetPrivateConversationAndMessages, GetPrivateConversationAndMessages, IQ3XConversationWebService,        \
    GetPrivateConversationAndMessages, Result, "ws", (const std::vector<std::string>& AEmails), (AEmails))   \
  X(CreateConversation, CreateConversation, IQ3XConversationWebService, CreateConversation, Int64, "ws",     \
    (const IQ3XConversationInfosPtr& AConversationInfos), (AConversationInfos))                              \
  X(GetConversationById, GetConversationById, IQ3XConversationWebService, GetConversationById, Result, "ws", \
    (int64_t AId), (AId))                                                                                    \
  X(DeleteConversation, DeleteConversation, IQ3XConversationWebService, DeleteConversation, Success, "ws",   \
    (int64_t AId), (AId))                                                                                    \
  X(UpdateConversation, UpdateConversation, IQ3XConversationWebService, UpdateConversation, Success, "ws",   \
    (const IQ3XConversationFullInfosPtr& AConversationInfos), (AConversationInfos))

struct IQ3XAsyncConversationService : virtual IQ3XAsyncService {
  Q3X_INTERFACE(IQ3XAsyncConversationService, IQ3XAsyncService, "{CC07F574-12B8-4237-AD77-EFD4244E948F}")
  Q3X_ASYNC_CONVERSATION_SERVICE(Q3X_ASYNC_DECLARE)
};

}  // namespace q3x
