// The async wrapper over IQ3XSignUpServiceREST.
#pragma once

#include "WebServices/Async/Q3XAsyncSignUpServiceREST.h"
#include "WebServices/Async/impl/Q3XAsyncRESTServiceImpl.h"
#include "WebServices/Q3XSignUpServiceREST.h"

namespace q3x {

Q3X_ASYNC_REST_CLASS(TQ3XAsyncSignUpServiceREST, IQ3XAsyncSignUpServiceREST, rest::IQ3XSignUpServiceREST,
                     Q3X_ASYNC_SIGN_UP_SERVICE_REST_ENDPOINTS)

}  // namespace q3x
