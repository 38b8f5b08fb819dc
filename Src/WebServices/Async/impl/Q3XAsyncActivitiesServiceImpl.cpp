#include "WebServices/Async/impl/Q3XAsyncActivitiesServiceImpl.h"

#include "WebServices/Q3XActivitiesWebService.h"

namespace q3x {

#define Q3X_AF_CLASS TQ3XAsyncActivitiesService
#define Q3X_AF_CLIENT IQ3XActivitiesWebService
Q3X_ASYNC_ACTIVITIES_METHODS(Q3X_AF_DEFINE)
#undef Q3X_AF_CLIENT
#undef Q3X_AF_CLASS

}  // namespace q3x
