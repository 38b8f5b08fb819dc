// The async wrapper of the REST client of the sign-in operations and the token refresh: each
// endpoint method returns a new operation, not started, that calls the
// client method of the same name on a pool thread.
#pragma once

#include "WebServices/Async/Q3XAsyncRESTEndpoints.h"

namespace q3x {

Q3X_ASYNC_REST_INTERFACE(IQ3XAsyncLoginServiceREST, "{70B5F79B-4427-4014-9DF3-640D0EA4215C}",
                         Q3X_ASYNC_LOGIN_SERVICE_REST_ENDPOINTS)

}  // namespace q3x
