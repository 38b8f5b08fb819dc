#include "WebServices/Async/impl/Q3XAsyncServerServiceImpl.h"

namespace q3x {

#define Q3X_DEFINE_SERVER_SERVICE(...) Q3X_ASYNC_DEFINE_CALL(TQ3XAsyncServerService, __VA_ARGS__)
Q3X_ASYNC_SERVER_SERVICE(Q3X_DEFINE_SERVER_SERVICE)
#undef Q3X_DEFINE_SERVER_SERVICE

}  // namespace q3x
