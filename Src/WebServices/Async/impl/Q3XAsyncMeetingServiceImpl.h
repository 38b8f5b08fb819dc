// The class of IQ3XAsyncMeetingService: each method makes its call objects from the
// facade's table and returns a new operation over it, not started.
#pragma once

#include "WebServices/Async/Q3XAsyncMeetingService.h"
#include "WebServices/Async/impl/Q3XAsyncCallWS.h"
#include "WebServices/Async/impl/Q3XAsyncServiceImpl.h"

namespace q3x {

Q3X_ASYNC_MEETING_SERVICE(Q3X_ASYNC_CALL_CLASS)

class TQ3XAsyncMeetingService : public TQ3XAsyncService, public virtual IQ3XAsyncMeetingService {
 public:
  Q3X_IMPLEMENTS(TQ3XAsyncService, IQ3XAsyncMeetingService)
  Q3X_CLASS_NAME(TQ3XAsyncMeetingService)
  using TQ3XAsyncService::TQ3XAsyncService;
  Q3X_ASYNC_MEETING_SERVICE(Q3X_ASYNC_OVERRIDE)
};

}  // namespace q3x
