// The async wrapper over IQ3XActivityServiceREST.
#pragma once

#include "WebServices/Async/Q3XAsyncActivityServiceREST.h"
#include "WebServices/Async/impl/Q3XAsyncRESTServiceImpl.h"
#include "WebServices/Q3XActivityServiceREST.h"

namespace q3x {

Q3X_ASYNC_REST_CLASS(TQ3XAsyncActivityServiceREST, IQ3XAsyncActivityServiceREST,
                     rest::IQ3XActivityServiceREST, Q3X_ASYNC_ACTIVITY_SERVICE_REST_ENDPOINTS)

}  // namespace q3x
