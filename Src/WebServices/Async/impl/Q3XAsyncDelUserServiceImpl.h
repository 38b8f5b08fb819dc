// The asynchronous facade over IQ3XDelUserWebService: each method makes a closure call that
// holds copies of its arguments and no reference to the facade.
#pragma once

#include "WebServices/Async/Q3XAsyncDelUserService.h"
#include "WebServices/Async/impl/Q3XAsyncServiceImpl.h"

namespace q3x {

class TQ3XAsyncDelUserService final : public TQ3XAsyncService, public IQ3XAsyncDelUserService {
 public:
  Q3X_IMPLEMENTS(TQ3XAsyncService, IQ3XAsyncDelUserService)
  Q3X_CLASS_NAME(TQ3XAsyncDelUserService)
  using TQ3XAsyncService::TQ3XAsyncService;
  Q3X_ASYNC_DELUSER_METHODS(Q3X_AF_OVERRIDE)
};

}  // namespace q3x
