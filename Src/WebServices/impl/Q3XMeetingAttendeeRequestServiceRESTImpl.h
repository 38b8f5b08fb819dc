// The class of IQ3XMeetingAttendeeRequestServiceREST: one row per operation, in slot order.
#pragma once

#include "WebServices/Q3XMeetingAttendeeRequestServiceREST.h"
#include "WebServices/impl/Q3XRESTServiceClientImpl.h"

namespace q3x::rest {

class TQ3XMeetingAttendeeRequestServiceREST final
    : public TQ3XRESTServiceClient<IQ3XMeetingAttendeeRequestServiceREST> {
 public:
  using TQ3XRESTServiceClient::TQ3XRESTServiceClient;
  // Name, verb, path template and answer class of each operation.
  static std::span<const TRESTOperation> Operations();
  Q3X_REST_OPERATION_IMPL(IQ3XJX2Response, CreateMeetingAttendeeRequest, 0)
  Q3X_REST_OPERATION_IMPL(IMeetingAttendeeRequestUnauthenticatedUserCreateResponseDto,
                          CreateMeetingAttendeeRequestForUnauthenticatedUser, 1)
  Q3X_REST_OPERATION_IMPL(IMeetingAttendeeRequestStatusDto, GetMeetingAttendeeRequest, 2)
  Q3X_REST_OPERATION_IMPL(IQ3XJX2Response, UpdateMeetingAttendeeRequest, 3)
};

}  // namespace q3x::rest
