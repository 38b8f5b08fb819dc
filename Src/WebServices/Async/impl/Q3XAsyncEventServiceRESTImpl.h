// The async wrapper over IQ3XEventServiceREST.
#pragma once

#include "WebServices/Async/Q3XAsyncEventServiceREST.h"
#include "WebServices/Async/impl/Q3XAsyncRESTServiceImpl.h"
#include "WebServices/Q3XEventServiceREST.h"

namespace q3x {

Q3X_ASYNC_REST_CLASS(TQ3XAsyncEventServiceREST, IQ3XAsyncEventServiceREST, rest::IQ3XEventServiceREST,
                     Q3X_ASYNC_EVENT_SERVICE_REST_ENDPOINTS)

}  // namespace q3x
