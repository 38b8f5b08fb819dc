#include "WebServices/Async/impl/Q3XAsyncUserServiceExImpl.h"

namespace q3x {

#define Q3X_DEFINE_USER_SERVICE_EX(...) Q3X_ASYNC_DEFINE_CLOSURE(TQ3XAsyncUserServiceEx, __VA_ARGS__)
Q3X_ASYNC_USER_SERVICE_EX(Q3X_DEFINE_USER_SERVICE_EX)
#undef Q3X_DEFINE_USER_SERVICE_EX

}  // namespace q3x
