// The async wrapper of the REST client of the upload of media-server statistics: each
// endpoint method returns a new operation, not started, that calls the
// client method of the same name on a pool thread.
#pragma once

#include "WebServices/Async/Q3XAsyncRESTEndpoints.h"

namespace q3x {

Q3X_ASYNC_REST_INTERFACE(IQ3XAsyncStatisticServiceREST, "{6A404780-9833-464A-B56F-C918218D8CF2}",
                         Q3X_ASYNC_STATISTIC_SERVICE_REST_ENDPOINTS)

}  // namespace q3x
