// The typed REST client of requests to enter a meeting: a signed-in user's
// request, a guest's request (made unmanaged by its caller), a request's
// status and the host's answer to several requests.
#pragma once

#include "WebServices/Q3XRESTServiceClient.h"
#include "WebServices/RESTQCL.h"

namespace q3x::rest {

struct IQ3XMeetingAttendeeRequestServiceREST : virtual IQ3XWebService {
  Q3X_INTERFACE(IQ3XMeetingAttendeeRequestServiceREST, IQ3XWebService,
                "{2D69A86C-68C4-48DB-9D41-F633BBCF39EA}")
  // POST /meetings/{uid}/registered-attendees-requests (a body of the
  // caller's choice).
  Q3X_REST_OPERATION(IQ3XJX2Response, CreateMeetingAttendeeRequest)
  // POST /meetings/{uid}/unauthenticated-attendees-requests
  // (TMeetingAttendeeRequestUnregisteredUserCreateDto): the request's id
  // and the guest's tokens, which are not stored.
  Q3X_REST_OPERATION(IMeetingAttendeeRequestUnauthenticatedUserCreateResponseDto,
                     CreateMeetingAttendeeRequestForUnauthenticatedUser)
  // GET /meetings/attendees-requests/{requestId}.
  Q3X_REST_OPERATION(IMeetingAttendeeRequestStatusDto, GetMeetingAttendeeRequest)
  // PATCH /meetings/{uid}/attendees-requests
  // (TMeetingAttendeeRequestMultipleUpdateDto).
  Q3X_REST_OPERATION(IQ3XJX2Response, UpdateMeetingAttendeeRequest)
};

}  // namespace q3x::rest
