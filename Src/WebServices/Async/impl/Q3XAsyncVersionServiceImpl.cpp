/*
 * Expands the service's method table into the definitions of the methods its class declares.
 */
#include "WebServices/Async/impl/Q3XAsyncVersionServiceImpl.h"

namespace q3x {

#define Q3X_DEFINE_VERSION_SERVICE(...) Q3X_ASYNC_DEFINE_CALL(TQ3XAsyncVersionServiceImpl, __VA_ARGS__)
Q3X_ASYNC_VERSION_SERVICE(Q3X_DEFINE_VERSION_SERVICE)
#undef Q3X_DEFINE_VERSION_SERVICE

}  // namespace q3x
