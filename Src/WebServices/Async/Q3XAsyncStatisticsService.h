// The asynchronous facade that posts statistics records.
#pragma once

#include <vector>

#include "WebServices/Async/Q3XAsyncFacadeTable.h"
#include "WebServices/RESTStatistics.h"

// X(Name, (parameters), (captures), answer, service call): see
// Q3XAsyncFacadeTable.h.
#define Q3X_ASYNC_STATISTICS_METHODS(X)                                                   \
  X(SendStatistics, (const std::vector<Ptr<IStatistics>>& AStatisticsArray),               \
    (LStatisticsArray = AStatisticsArray), IQ3XWebServiceSuccess, S->SendStatistics(LStatisticsArray))

namespace q3x {

struct IQ3XAsyncStatisticsService : virtual IQ3XAsyncService {
  Q3X_INTERFACE(IQ3XAsyncStatisticsService, IQ3XAsyncService, "{D4E3AB03-0418-4CC8-BAC9-E910295201F8}")
  Q3X_ASYNC_STATISTICS_METHODS(Q3X_AF_DECLARE)
};

}  // namespace q3x
