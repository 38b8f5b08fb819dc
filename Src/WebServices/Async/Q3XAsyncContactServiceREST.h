// The async wrapper of the REST client of the contacts and contact requests: each
// endpoint method returns a new operation, not started, that calls the
// client method of the same name on a pool thread.
#pragma once

#include "WebServices/Async/Q3XAsyncRESTEndpoints.h"

namespace q3x {

Q3X_ASYNC_REST_INTERFACE(IQ3XAsyncContactServiceREST, "{BCB7DE0E-6DFE-427A-8D95-8019ED653D19}",
                         Q3X_ASYNC_CONTACT_SERVICE_REST_ENDPOINTS)

}  // namespace q3x
