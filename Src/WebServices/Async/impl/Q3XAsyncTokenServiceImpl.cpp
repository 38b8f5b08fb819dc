#include "WebServices/Async/impl/Q3XAsyncTokenServiceImpl.h"

namespace q3x {

#define Q3X_DEFINE_TOKEN_SERVICE(...) Q3X_ASYNC_DEFINE_CALL(TQ3XAsyncTokenService, __VA_ARGS__)
Q3X_ASYNC_TOKEN_SERVICE(Q3X_DEFINE_TOKEN_SERVICE)
#undef Q3X_DEFINE_TOKEN_SERVICE

}  // namespace q3x
