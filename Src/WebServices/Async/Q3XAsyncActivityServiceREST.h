// The async wrapper of the REST client of the signed-in user's activity feed: each
// endpoint method returns a new operation, not started, that calls the
// client method of the same name on a pool thread.
#pragma once

#include "WebServices/Async/Q3XAsyncRESTEndpoints.h"

namespace q3x {

Q3X_ASYNC_REST_INTERFACE(IQ3XAsyncActivityServiceREST, "{5D93E1BF-7A1F-41D8-B5AF-FA2EE53279D7}",
                         Q3X_ASYNC_ACTIVITY_SERVICE_REST_ENDPOINTS)

}  // namespace q3x
