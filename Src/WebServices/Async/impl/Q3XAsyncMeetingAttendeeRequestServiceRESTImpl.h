// The async wrapper over IQ3XMeetingAttendeeRequestServiceREST.
#pragma once

#include "WebServices/Async/Q3XAsyncMeetingAttendeeRequestServiceREST.h"
#include "WebServices/Async/impl/Q3XAsyncRESTServiceImpl.h"
#include "WebServices/Q3XMeetingAttendeeRequestServiceREST.h"

namespace q3x {

Q3X_ASYNC_REST_CLASS(TQ3XAsyncMeetingAttendeeRequestServiceREST, IQ3XAsyncMeetingAttendeeRequestServiceREST,
                     rest::IQ3XMeetingAttendeeRequestServiceREST,
                     Q3X_ASYNC_MEETING_ATTENDEE_REQUEST_SERVICE_REST_ENDPOINTS)

}  // namespace q3x
