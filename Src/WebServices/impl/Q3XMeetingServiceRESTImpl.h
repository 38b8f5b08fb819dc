// The class of IQ3XMeetingServiceREST: one row per operation, in slot order.
#pragma once

#include "WebServices/Q3XMeetingServiceREST.h"
#include "WebServices/impl/Q3XRESTServiceClientImpl.h"

namespace q3x::rest {

class TQ3XMeetingServiceREST final : public TQ3XRESTServiceClient<IQ3XMeetingServiceREST> {
 public:
  using TQ3XRESTServiceClient::TQ3XRESTServiceClient;
  // Name, verb, path template and answer class of each operation.
  static std::span<const TRESTOperation> Operations();
  Q3X_REST_OPERATION_IMPL(IMeetingCallReadDto, CreateCall, 0)
  Q3X_REST_OPERATION_IMPL(IMeetingInformationDto, CreateMeeting, 1)
  Q3X_REST_OPERATION_IMPL(IQ3XJX2Response, DeleteMeeting, 2)
  Q3X_REST_OPERATION_IMPL(IQ3XJX2Response, DeleteMeetingDeprecatedSoap, 3)
  Q3X_REST_OPERATION_IMPL(IListResponseDtoMeetingDto, GetActualUserMeetings, 4)
  Q3X_REST_OPERATION_IMPL(IMeetingJoinInfoDto, GetCurrentMeetingFromUniqueId, 5)
  Q3X_REST_OPERATION_IMPL(IMeetingAttachmentResponseDto, GetMeetingAttachments, 6)
  Q3X_REST_OPERATION_IMPL(IMeetingNoAuthDto, GetMeetingByShortUniqueIdAndPinCode, 7)
  Q3X_REST_OPERATION_IMPL(IMeetingInformationDto, GetMeetingInformation, 8)
  Q3X_REST_OPERATION_IMPL(IMeetingUserStatusDto, GetMeetingMyStatus, 9)
  Q3X_REST_OPERATION_IMPL(IMeetingsHistoryInfos, GetPastUserMeetings, 10)
  Q3X_REST_OPERATION_IMPL(IQ3XJX2Response, RejectCall, 11)
  Q3X_REST_OPERATION_IMPL(IQ3XJX2Response, StartRecordingMeeting, 12)
  Q3X_REST_OPERATION_IMPL(IMeetingInformationDto, UpdateMeeting, 13)
  Q3X_REST_OPERATION_IMPL(IQ3XJX2Response, UpdateMeetingAttendees, 14)
  Q3X_REST_OPERATION_IMPL(IMeetingConnectionStatusReadDto, UpdateMeetingConnection, 15)
  Q3X_REST_OPERATION_IMPL(IMeetingInformationDto, UpdateMeetingDeprecatedSoap, 16)
  Q3X_REST_OPERATION_IMPL(IQ3XJX2Response, UpdateMeetingStatus, 17)
  Q3X_REST_OPERATION_IMPL(IQ3XJX2Response, ValidateExistingMeetingInformation, 18)
  Q3X_REST_OPERATION_IMPL(IQ3XJX2Response, ValidateNewMeetingInformation, 19)
};

}  // namespace q3x::rest
