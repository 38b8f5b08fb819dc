// The async wrapper of the REST client of the user's events: each
// endpoint method returns a new operation, not started, that calls the
// client method of the same name on a pool thread.
#pragma once

#include "WebServices/Async/Q3XAsyncRESTEndpoints.h"

namespace q3x {

Q3X_ASYNC_REST_INTERFACE(IQ3XAsyncEventServiceREST, "{C34EC0B5-1852-4115-831C-5291920A2581}",
                         Q3X_ASYNC_EVENT_SERVICE_REST_ENDPOINTS)

}  // namespace q3x
