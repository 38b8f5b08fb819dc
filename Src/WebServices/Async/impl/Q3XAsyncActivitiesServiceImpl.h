// The asynchronous facade over IQ3XActivitiesWebService: each method makes a closure call that
// holds copies of its arguments and no reference to the facade.
#pragma once

#include "WebServices/Async/Q3XAsyncActivitiesService.h"
#include "WebServices/Async/impl/Q3XAsyncServiceImpl.h"

namespace q3x {

class TQ3XAsyncActivitiesService final : public TQ3XAsyncService, public IQ3XAsyncActivitiesService {
 public:
  Q3X_IMPLEMENTS(TQ3XAsyncService, IQ3XAsyncActivitiesService)
  Q3X_CLASS_NAME(TQ3XAsyncActivitiesService)
  using TQ3XAsyncService::TQ3XAsyncService;
  Q3X_ASYNC_ACTIVITIES_METHODS(Q3X_AF_OVERRIDE)
};

}  // namespace q3x
