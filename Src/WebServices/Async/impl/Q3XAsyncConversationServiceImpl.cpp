#include "WebServices/Async/impl/Q3XAsyncConversationServiceImpl.h"

namespace q3x {

#define Q3X_DEFINE_CONVERSATION_SERVICE(...) Q3X_ASYNC_DEFINE_CALL(TQ3XAsyncConversationService, __VA_ARGS__)
Q3X_ASYNC_CONVERSATION_SERVICE(Q3X_DEFINE_CONVERSATION_SERVICE)
#undef Q3X_DEFINE_CONVERSATION_SERVICE

}  // namespace q3x
