// The class of IQ3XAsyncContactRESTService: each method makes its closure calls from the
// facade's table and returns a new operation over it, not started.
#pragma once

#include "WebServices/Async/Q3XAsyncContactRESTService.h"
#include "WebServices/Async/impl/Q3XAsyncCallWS.h"
#include "WebServices/Async/impl/Q3XAsyncServiceImpl.h"

namespace q3x {

class TQ3XAsyncContactRESTService : public TQ3XAsyncService, public virtual IQ3XAsyncContactRESTService {
 public:
  Q3X_IMPLEMENTS(TQ3XAsyncService, IQ3XAsyncContactRESTService)
  Q3X_CLASS_NAME(TQ3XAsyncContactRESTService)
  using TQ3XAsyncService::TQ3XAsyncService;
  Q3X_ASYNC_CONTACT_REST_SERVICE(Q3X_ASYNC_OVERRIDE)
};

}  // namespace q3x
