// The async wrapper of the REST client of the push device tokens: each
// endpoint method returns a new operation, not started, that calls the
// client method of the same name on a pool thread.
#pragma once

#include "WebServices/Async/Q3XAsyncRESTEndpoints.h"

namespace q3x {

Q3X_ASYNC_REST_INTERFACE(IQ3XAsyncDeviceTokenServiceREST, "{B42A446C-1518-4085-BC7E-E00468C42DDB}",
                         Q3X_ASYNC_DEVICE_TOKEN_SERVICE_REST_ENDPOINTS)

}  // namespace q3x
