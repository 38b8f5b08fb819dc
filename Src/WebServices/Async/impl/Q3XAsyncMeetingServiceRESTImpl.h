// The async wrapper over IQ3XMeetingServiceREST.
#pragma once

#include "WebServices/Async/Q3XAsyncMeetingServiceREST.h"
#include "WebServices/Async/impl/Q3XAsyncRESTServiceImpl.h"
#include "WebServices/Q3XMeetingServiceREST.h"

namespace q3x {

Q3X_ASYNC_REST_CLASS(TQ3XAsyncMeetingServiceREST, IQ3XAsyncMeetingServiceREST, rest::IQ3XMeetingServiceREST,
                     Q3X_ASYNC_MEETING_SERVICE_REST_ENDPOINTS)

}  // namespace q3x
