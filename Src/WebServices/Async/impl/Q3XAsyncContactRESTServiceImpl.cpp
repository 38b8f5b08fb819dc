#include "WebServices/Async/impl/Q3XAsyncContactRESTServiceImpl.h"

namespace q3x {

#define Q3X_DEFINE_CONTACT_REST_SERVICE(...) \
  Q3X_ASYNC_DEFINE_CLOSURE(TQ3XAsyncContactRESTService, __VA_ARGS__)
Q3X_ASYNC_CONTACT_REST_SERVICE(Q3X_DEFINE_CONTACT_REST_SERVICE)
#undef Q3X_DEFINE_CONTACT_REST_SERVICE

}  // namespace q3x
