// The async wrapper over IQ3XContactServiceREST.
#pragma once

#include "WebServices/Async/Q3XAsyncContactServiceREST.h"
#include "WebServices/Async/impl/Q3XAsyncRESTServiceImpl.h"
#include "WebServices/Q3XContactServiceREST.h"

namespace q3x {

Q3X_ASYNC_REST_CLASS(TQ3XAsyncContactServiceREST, IQ3XAsyncContactServiceREST, rest::IQ3XContactServiceREST,
                     Q3X_ASYNC_CONTACT_SERVICE_REST_ENDPOINTS)

}  // namespace q3x
