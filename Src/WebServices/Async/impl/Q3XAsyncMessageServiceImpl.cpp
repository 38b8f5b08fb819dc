#include "WebServices/Async/impl/Q3XAsyncMessageServiceImpl.h"

namespace q3x {

#define Q3X_DEFINE_MESSAGE_SERVICE(...) Q3X_ASYNC_DEFINE_CALL(TQ3XAsyncMessageService, __VA_ARGS__)
Q3X_ASYNC_MESSAGE_SERVICE(Q3X_DEFINE_MESSAGE_SERVICE)
#undef Q3X_DEFINE_MESSAGE_SERVICE

}  // namespace q3x
