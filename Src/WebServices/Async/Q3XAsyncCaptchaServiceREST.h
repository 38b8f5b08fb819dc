// The async wrapper of the REST client of the captcha of the sign-in and sign-up forms: each
// endpoint method returns a new operation, not started, that calls the
// client method of the same name on a pool thread.
#pragma once

#include "WebServices/Async/Q3XAsyncRESTEndpoints.h"

namespace q3x {

Q3X_ASYNC_REST_INTERFACE(IQ3XAsyncCaptchaServiceREST, "{C3A8AC30-F53E-4A38-99F1-70CEC51985C0}",
                         Q3X_ASYNC_CAPTCHA_SERVICE_REST_ENDPOINTS)

}  // namespace q3x
