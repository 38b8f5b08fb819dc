// The asynchronous facade over IQ3XStatisticsWebService: each method makes a closure call that
// holds copies of its arguments and no reference to the facade.
#pragma once

#include "WebServices/Async/Q3XAsyncStatisticsService.h"
#include "WebServices/Async/impl/Q3XAsyncServiceImpl.h"

namespace q3x {

class TQ3XAsyncStatisticsService final : public TQ3XAsyncService, public IQ3XAsyncStatisticsService {
 public:
  Q3X_IMPLEMENTS(TQ3XAsyncService, IQ3XAsyncStatisticsService)
  Q3X_CLASS_NAME(TQ3XAsyncStatisticsService)
  using TQ3XAsyncService::TQ3XAsyncService;
  Q3X_ASYNC_STATISTICS_METHODS(Q3X_AF_OVERRIDE)
};

}  // namespace q3x
