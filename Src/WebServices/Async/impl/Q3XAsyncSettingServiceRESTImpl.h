// The async wrapper over IQ3XSettingServiceREST.
#pragma once

#include "WebServices/Async/Q3XAsyncSettingServiceREST.h"
#include "WebServices/Async/impl/Q3XAsyncRESTServiceImpl.h"
#include "WebServices/Q3XSettingServiceREST.h"

namespace q3x {

Q3X_ASYNC_REST_CLASS(TQ3XAsyncSettingServiceREST, IQ3XAsyncSettingServiceREST, rest::IQ3XSettingServiceREST,
                     Q3X_ASYNC_SETTING_SERVICE_REST_ENDPOINTS)

}  // namespace q3x
