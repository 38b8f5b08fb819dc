// The async wrapper over IQ3XUserServiceREST.
#pragma once

#include "WebServices/Async/Q3XAsyncUserServiceREST.h"
#include "WebServices/Async/impl/Q3XAsyncRESTServiceImpl.h"
#include "WebServices/Q3XUserServiceREST.h"

namespace q3x {

Q3X_ASYNC_REST_CLASS(TQ3XAsyncUserServiceREST, IQ3XAsyncUserServiceREST, rest::IQ3XUserServiceREST,
                     Q3X_ASYNC_USER_SERVICE_REST_ENDPOINTS)

}  // namespace q3x
