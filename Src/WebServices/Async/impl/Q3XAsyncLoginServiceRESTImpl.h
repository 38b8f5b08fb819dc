// The async wrapper over IQ3XLoginServiceREST.
#pragma once

#include "WebServices/Async/Q3XAsyncLoginServiceREST.h"
#include "WebServices/Async/impl/Q3XAsyncRESTServiceImpl.h"
#include "WebServices/Q3XLoginServiceREST.h"

namespace q3x {

Q3X_ASYNC_REST_CLASS(TQ3XAsyncLoginServiceREST, IQ3XAsyncLoginServiceREST, rest::IQ3XLoginServiceREST,
                     Q3X_ASYNC_LOGIN_SERVICE_REST_ENDPOINTS)

}  // namespace q3x
