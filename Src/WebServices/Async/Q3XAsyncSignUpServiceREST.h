// The async wrapper of the REST client of self sign-up, its constraints and the registration e-mail: each
// endpoint method returns a new operation, not started, that calls the
// client method of the same name on a pool thread.
#pragma once

#include "WebServices/Async/Q3XAsyncRESTEndpoints.h"

namespace q3x {

Q3X_ASYNC_REST_INTERFACE(IQ3XAsyncSignUpServiceREST, "{F65FD770-1A3E-4447-B6C8-AB838E777BCB}",
                         Q3X_ASYNC_SIGN_UP_SERVICE_REST_ENDPOINTS)

}  // namespace q3x
