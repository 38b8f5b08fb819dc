#include "WebServices/Async/impl/Q3XAsyncPinCodeServiceImpl.h"

namespace q3x {

#define Q3X_DEFINE_PIN_CODE_SERVICE(...) Q3X_ASYNC_DEFINE_CALL(TQ3XAsyncPinCodeService, __VA_ARGS__)
Q3X_ASYNC_PIN_CODE_SERVICE(Q3X_DEFINE_PIN_CODE_SERVICE)
#undef Q3X_DEFINE_PIN_CODE_SERVICE

}  // namespace q3x
