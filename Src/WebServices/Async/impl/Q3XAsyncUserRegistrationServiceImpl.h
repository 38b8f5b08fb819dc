// The asynchronous facade over IQ3XUserRegistrationWebService: each method makes a closure call that
// holds copies of its arguments and no reference to the facade.
#pragma once

#include "WebServices/Async/Q3XAsyncUserRegistrationService.h"
#include "WebServices/Async/impl/Q3XAsyncServiceImpl.h"

namespace q3x {

class TQ3XAsyncUserRegistrationService final : public TQ3XAsyncService, public IQ3XAsyncUserRegistrationService {
 public:
  Q3X_IMPLEMENTS(TQ3XAsyncService, IQ3XAsyncUserRegistrationService)
  Q3X_CLASS_NAME(TQ3XAsyncUserRegistrationService)
  using TQ3XAsyncService::TQ3XAsyncService;
  Q3X_ASYNC_USERREGISTRATION_METHODS(Q3X_AF_OVERRIDE)
};

}  // namespace q3x
