#include "WebServices/Async/impl/Q3XAsyncContactServiceImpl.h"

namespace q3x {

#define Q3X_DEFINE_CONTACT_SERVICE(...) Q3X_ASYNC_DEFINE_CALL(TQ3XAsyncContactService, __VA_ARGS__)
Q3X_ASYNC_CONTACT_SERVICE(Q3X_DEFINE_CONTACT_SERVICE)
#undef Q3X_DEFINE_CONTACT_SERVICE

}  // namespace q3x
