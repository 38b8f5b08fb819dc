// The async wrapper of the REST client of the media servers the user may use and the report of the reachable
// ones: each endpoint method returns a new operation, not started, that calls the client method of the same
// name on a pool thread.
#pragma once

#include "WebServices/Async/Q3XAsyncRESTEndpoints.h"

namespace q3x {

Q3X_ASYNC_REST_INTERFACE(IQ3XAsyncUserserverQSVServiceREST, "{37E78101-D8D0-430E-B075-E849C728574E}",
                         Q3X_ASYNC_USERSERVER_QSV_SERVICE_REST_ENDPOINTS)

}  // namespace q3x
