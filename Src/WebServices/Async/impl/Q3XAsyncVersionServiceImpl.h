// The class of IQ3XAsyncVersionService: each method makes its call objects from the
// facade's table and returns a new operation over it, not started.
#pragma once

#include "WebServices/Async/Q3XAsyncVersionService.h"
#include "WebServices/Async/impl/Q3XAsyncCallWS.h"
#include "WebServices/Async/impl/Q3XAsyncServiceImpl.h"

namespace q3x {

Q3X_ASYNC_VERSION_SERVICE(Q3X_ASYNC_CALL_CLASS)

class TQ3XAsyncVersionServiceImpl : public TQ3XAsyncService, public virtual IQ3XAsyncVersionService {
 public:
  Q3X_IMPLEMENTS(TQ3XAsyncService, IQ3XAsyncVersionService)
  Q3X_CLASS_NAME(TQ3XAsyncVersionServiceImpl)
  using TQ3XAsyncService::TQ3XAsyncService;
  Q3X_ASYNC_VERSION_SERVICE(Q3X_ASYNC_OVERRIDE)
};

}  // namespace q3x
