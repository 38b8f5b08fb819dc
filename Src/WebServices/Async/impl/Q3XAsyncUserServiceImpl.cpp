#include "WebServices/Async/impl/Q3XAsyncUserServiceImpl.h"

namespace q3x {

#define Q3X_DEFINE_USER_SERVICE(...) Q3X_ASYNC_DEFINE_CALL(TQ3XAsyncUserServiceImpl, __VA_ARGS__)
Q3X_ASYNC_USER_SERVICE(Q3X_DEFINE_USER_SERVICE)
#undef Q3X_DEFINE_USER_SERVICE

}  // namespace q3x
