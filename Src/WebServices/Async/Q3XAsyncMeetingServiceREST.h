// The async wrapper of the REST client of calls and meetings: each
// endpoint method returns a new operation, not started, that calls the
// client method of the same name on a pool thread.
#pragma once

#include "WebServices/Async/Q3XAsyncRESTEndpoints.h"

namespace q3x {

Q3X_ASYNC_REST_INTERFACE(IQ3XAsyncMeetingServiceREST, "{A075287C-FBE2-4474-AC29-4D17CF3C71C6}",
                         Q3X_ASYNC_MEETING_SERVICE_REST_ENDPOINTS)

}  // namespace q3x
