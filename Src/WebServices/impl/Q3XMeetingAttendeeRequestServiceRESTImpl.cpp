#include "WebServices/impl/Q3XMeetingAttendeeRequestServiceRESTImpl.h"

#include "WebServices/impl/RESTQCLImpl.h"

namespace q3x::rest {

std::span<const TRESTOperation> TQ3XMeetingAttendeeRequestServiceREST::Operations() {
  static constexpr TRESTOperation Rows[] = {
      RESTOperation<TQ3XJX2Response>("CreateMeetingAttendeeRequest", "POST",
                                     "/meetings/{uid}/registered-attendees-requests"),
      RESTOperation<TMeetingAttendeeRequestUnauthenticatedUserCreateResponseDto>(
          "CreateMeetingAttendeeRequestForUnauthenticatedUser", "POST",
          "/meetings/{uid}/unauthenticated-attendees-requests"),
      RESTOperation<TMeetingAttendeeRequestStatusDto>("GetMeetingAttendeeRequest", "GET",
                                                      "/meetings/attendees-requests/{requestId}"),
      RESTOperation<TQ3XJX2Response>("UpdateMeetingAttendeeRequest", "PATCH",
                                     "/meetings/{uid}/attendees-requests"),
  };
  return Rows;
}

}  // namespace q3x::rest
