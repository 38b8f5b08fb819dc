#include "WebServices/Async/impl/Q3XAsyncStatisticsServiceImpl.h"

#include "WebServices/Q3XStatisticsWebService.h"

namespace q3x {

#define Q3X_AF_CLASS TQ3XAsyncStatisticsService
#define Q3X_AF_CLIENT IQ3XStatisticsWebService
Q3X_ASYNC_STATISTICS_METHODS(Q3X_AF_DEFINE)
#undef Q3X_AF_CLIENT
#undef Q3X_AF_CLASS

}  // namespace q3x
