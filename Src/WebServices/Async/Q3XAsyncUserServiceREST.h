// The async wrapper of the REST client of the user's own account and the adding of users: each
// endpoint method returns a new operation, not started, that calls the
// client method of the same name on a pool thread.
#pragma once

#include "WebServices/Async/Q3XAsyncRESTEndpoints.h"

namespace q3x {

Q3X_ASYNC_REST_INTERFACE(IQ3XAsyncUserServiceREST, "{DE425CAE-9A9C-488E-A8C6-4BE9F16F7147}",
                         Q3X_ASYNC_USER_SERVICE_REST_ENDPOINTS)

}  // namespace q3x
