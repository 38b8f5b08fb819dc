// The asynchronous facade over IQ3XMeetingAttendeeWebService: each method makes a closure call that
// holds copies of its arguments and no reference to the facade.
#pragma once

#include "WebServices/Async/Q3XAsyncMeetingAttendeeService.h"
#include "WebServices/Async/impl/Q3XAsyncServiceImpl.h"

namespace q3x {

class TQ3XAsyncMeetingAttendeeService final : public TQ3XAsyncService, public IQ3XAsyncMeetingAttendeeService {
 public:
  Q3X_IMPLEMENTS(TQ3XAsyncService, IQ3XAsyncMeetingAttendeeService)
  Q3X_CLASS_NAME(TQ3XAsyncMeetingAttendeeService)
  using TQ3XAsyncService::TQ3XAsyncService;
  Q3X_ASYNC_MEETINGATTENDEE_METHODS(Q3X_AF_OVERRIDE)
};

}  // namespace q3x
