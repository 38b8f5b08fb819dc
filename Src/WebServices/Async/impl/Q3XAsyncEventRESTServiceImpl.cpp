#include "WebServices/Async/impl/Q3XAsyncEventRESTServiceImpl.h"

#include "WebServices/Q3XEventRESTWebService.h"

namespace q3x {

#define Q3X_AF_CLASS TQ3XAsyncEventRESTService
#define Q3X_AF_CLIENT IQ3XEventRESTWebService
Q3X_ASYNC_EVENTREST_METHODS(Q3X_AF_DEFINE)
#undef Q3X_AF_CLIENT
#undef Q3X_AF_CLASS

}  // namespace q3x
