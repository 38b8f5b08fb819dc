// The class of IQ3XAsyncTokenService: each method makes its call objects from the
// facade's table and returns a new operation over it, not started.
#pragma once

#include "WebServices/Async/Q3XAsyncTokenService.h"
#include "WebServices/Async/impl/Q3XAsyncCallWS.h"
#include "WebServices/Async/impl/Q3XAsyncServiceImpl.h"

namespace q3x {

Q3X_ASYNC_TOKEN_SERVICE(Q3X_ASYNC_CALL_CLASS)

class TQ3XAsyncTokenService : public TQ3XAsyncService, public virtual IQ3XAsyncTokenService {
 public:
  Q3X_IMPLEMENTS(TQ3XAsyncService, IQ3XAsyncTokenService)
  Q3X_CLASS_NAME(TQ3XAsyncTokenService)
  using TQ3XAsyncService::TQ3XAsyncService;
  Q3X_ASYNC_TOKEN_SERVICE(Q3X_ASYNC_OVERRIDE)
};

}  // namespace q3x
