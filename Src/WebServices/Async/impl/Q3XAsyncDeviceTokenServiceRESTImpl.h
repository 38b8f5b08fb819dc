// The async wrapper over IQ3XDeviceTokenServiceREST.
#pragma once

#include "WebServices/Async/Q3XAsyncDeviceTokenServiceREST.h"
#include "WebServices/Async/impl/Q3XAsyncRESTServiceImpl.h"
#include "WebServices/Q3XDeviceTokenServiceREST.h"

namespace q3x {

Q3X_ASYNC_REST_CLASS(TQ3XAsyncDeviceTokenServiceREST, IQ3XAsyncDeviceTokenServiceREST,
                     rest::IQ3XDeviceTokenServiceREST, Q3X_ASYNC_DEVICE_TOKEN_SERVICE_REST_ENDPOINTS)

}  // namespace q3x
