#include "WebServices/Async/impl/Q3XAsyncDeviceTokenServiceImpl.h"

namespace q3x {

#define Q3X_DEFINE_DEVICE_TOKEN_SERVICE(...) Q3X_ASYNC_DEFINE_CALL(TQ3XAsyncDeviceTokenService, __VA_ARGS__)
Q3X_ASYNC_DEVICE_TOKEN_SERVICE(Q3X_DEFINE_DEVICE_TOKEN_SERVICE)
#undef Q3X_DEFINE_DEVICE_TOKEN_SERVICE

}  // namespace q3x
