// The async wrapper over IQ3XUserserverQSVServiceREST.
#pragma once

#include "WebServices/Async/Q3XAsyncUserserverQSVServiceREST.h"
#include "WebServices/Async/impl/Q3XAsyncRESTServiceImpl.h"
#include "WebServices/Q3XUserserverQSVServiceREST.h"

namespace q3x {

// Generates one asynchronous class over the synchronous REST interface, with its methods taken
// from the endpoint table, so an endpoint is added there.
Q3X_ASYNC_REST_CLASS(TQ3XAsyncUserserverQSVServiceREST, IQ3XAsyncUserserverQSVServiceREST,
                     rest::IQ3XUserserverQSVServiceREST, Q3X_ASYNC_USERSERVER_QSV_SERVICE_REST_ENDPOINTS)

}  // namespace q3x
