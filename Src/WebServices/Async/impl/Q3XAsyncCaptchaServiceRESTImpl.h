// The async wrapper over IQ3XCaptchaServiceREST.
#pragma once

#include "WebServices/Async/Q3XAsyncCaptchaServiceREST.h"
#include "WebServices/Async/impl/Q3XAsyncRESTServiceImpl.h"
#include "WebServices/Q3XCaptchaServiceREST.h"

namespace q3x {

Q3X_ASYNC_REST_CLASS(TQ3XAsyncCaptchaServiceREST, IQ3XAsyncCaptchaServiceREST, rest::IQ3XCaptchaServiceREST,
                     Q3X_ASYNC_CAPTCHA_SERVICE_REST_ENDPOINTS)

}  // namespace q3x
