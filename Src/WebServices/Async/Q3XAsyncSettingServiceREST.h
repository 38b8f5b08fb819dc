// The async wrapper of the REST client of the server's settings: each
// endpoint method returns a new operation, not started, that calls the
// client method of the same name on a pool thread.
#pragma once

#include "WebServices/Async/Q3XAsyncRESTEndpoints.h"

namespace q3x {

Q3X_ASYNC_REST_INTERFACE(IQ3XAsyncSettingServiceREST, "{1CF2732B-73A3-4969-A9A3-548FC7846EAE}",
                         Q3X_ASYNC_SETTING_SERVICE_REST_ENDPOINTS)

}  // namespace q3x
