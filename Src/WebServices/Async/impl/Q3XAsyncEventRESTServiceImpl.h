// The asynchronous facade over IQ3XEventRESTWebService: each method makes a closure call that
// holds copies of its arguments and no reference to the facade.
#pragma once

#include "WebServices/Async/Q3XAsyncEventRESTService.h"
#include "WebServices/Async/impl/Q3XAsyncServiceImpl.h"

namespace q3x {

class TQ3XAsyncEventRESTService final : public TQ3XAsyncService, public IQ3XAsyncEventRESTService {
 public:
  Q3X_IMPLEMENTS(TQ3XAsyncService, IQ3XAsyncEventRESTService)
  Q3X_CLASS_NAME(TQ3XAsyncEventRESTService)
  using TQ3XAsyncService::TQ3XAsyncService;
  Q3X_ASYNC_EVENTREST_METHODS(Q3X_AF_OVERRIDE)
};

}  // namespace q3x
