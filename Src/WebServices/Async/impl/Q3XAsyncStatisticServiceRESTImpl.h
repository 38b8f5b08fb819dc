// The async wrapper over IQ3XStatisticServiceREST.
#pragma once

#include "WebServices/Async/Q3XAsyncStatisticServiceREST.h"
#include "WebServices/Async/impl/Q3XAsyncRESTServiceImpl.h"
#include "WebServices/Q3XStatisticServiceREST.h"

namespace q3x {

Q3X_ASYNC_REST_CLASS(TQ3XAsyncStatisticServiceREST, IQ3XAsyncStatisticServiceREST,
                     rest::IQ3XStatisticServiceREST, Q3X_ASYNC_STATISTIC_SERVICE_REST_ENDPOINTS)

}  // namespace q3x
