// The async wrapper of the REST client of the requests of users who ask to be let into a meeting: each
// endpoint method returns a new operation, not started, that calls the
// client method of the same name on a pool thread.
#pragma once

#include "WebServices/Async/Q3XAsyncRESTEndpoints.h"

namespace q3x {

Q3X_ASYNC_REST_INTERFACE(IQ3XAsyncMeetingAttendeeRequestServiceREST, "{9BB13F06-E08F-4EAC-A342-5C5F87D30D6B}",
                         Q3X_ASYNC_MEETING_ATTENDEE_REQUEST_SERVICE_REST_ENDPOINTS)

}  // namespace q3x
