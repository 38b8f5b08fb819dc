// The class of IQ3XAsyncServerService: each method makes its call objects from the
// facade's table and returns a new operation over it, not started.
#pragma once

#include "WebServices/Async/Q3XAsyncServerService.h"
#include "WebServices/Async/impl/Q3XAsyncCallWS.h"
#include "WebServices/Async/impl/Q3XAsyncServiceImpl.h"

namespace q3x {

Q3X_ASYNC_SERVER_SERVICE(Q3X_ASYNC_CALL_CLASS)

class TQ3XAsyncServerService : public TQ3XAsyncService, public virtual IQ3XAsyncServerService {
 public:
  Q3X_IMPLEMENTS(TQ3XAsyncService, IQ3XAsyncServerService)
  Q3X_CLASS_NAME(TQ3XAsyncServerService)
  using TQ3XAsyncService::TQ3XAsyncService;
  Q3X_ASYNC_SERVER_SERVICE(Q3X_ASYNC_OVERRIDE)
};

}  // namespace q3x
