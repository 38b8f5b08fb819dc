#include "WebServices/impl/Q3XMeetingServiceRESTImpl.h"

#include "WebServices/impl/RESTQCLImpl.h"

namespace q3x::rest {

std::span<const TRESTOperation> TQ3XMeetingServiceREST::Operations() {
  static constexpr TRESTOperation Rows[] = {
      RESTOperation<TMeetingCallReadDto>("CreateCall", "POST", "/calls"),
      RESTOperation<TMeetingInformationDto>("CreateMeeting", "POST", "/meetings"),
      RESTOperation<TQ3XJX2Response>("DeleteMeeting", "DELETE", "/meetings/{uid}"),
      RESTOperation<TQ3XJX2Response>("DeleteMeetingDeprecatedSoap", "DELETE", "/deprecated/meetings/{id}"),
      RESTOperation<TListResponseDtoMeetingDto>("GetActualUserMeetings", "GET", "/meetings/actual"),
      RESTOperation<TMeetingJoinInfoDto>("GetCurrentMeetingFromUniqueId", "GET", "/web/meetings/join"),
      RESTOperation<TMeetingAttachmentResponseDto>("GetMeetingAttachments", "GET",
                                                   "/meetings/{uid}/attachments"),
      RESTOperation<TMeetingNoAuthDto>("GetMeetingByShortUniqueIdAndPinCode", "GET", "/meetings"),
      RESTOperation<TMeetingInformationDto>("GetMeetingInformation", "GET", "/meetings/{uid}"),
      RESTOperation<TMeetingUserStatusDto>("GetMeetingMyStatus", "GET", "/meetings/{uid}/my-status"),
      RESTOperation<TMeetingsHistoryInfos>("GetPastUserMeetings", "GET", "/meetings/past"),
      RESTOperation<TQ3XJX2Response>("RejectCall", "DELETE", "/calls/{uid}"),
      RESTOperation<TQ3XJX2Response>("StartRecordingMeeting", "PUT", "/meetings/{uid}/recorders"),
      RESTOperation<TMeetingInformationDto>("UpdateMeeting", "PATCH", "/meetings/{uid}"),
      RESTOperation<TQ3XJX2Response>("UpdateMeetingAttendees", "PATCH", "/meetings/{uid}/attendees"),
      RESTOperation<TMeetingConnectionStatusReadDto>("UpdateMeetingConnection", "PUT",
                                                     "/meetings/{uid}/connections-status"),
      RESTOperation<TMeetingInformationDto>("UpdateMeetingDeprecatedSoap", "PATCH",
                                            "/deprecated/meetings/{id}"),
      RESTOperation<TQ3XJX2Response>("UpdateMeetingStatus", "PUT", "/meetings/{uid}/status"),
      RESTOperation<TQ3XJX2Response>("ValidateExistingMeetingInformation", "POST",
                                     "/meetings/validate/{uid}"),
      RESTOperation<TQ3XJX2Response>("ValidateNewMeetingInformation", "POST", "/meetings/validate"),
  };
  return Rows;
}

}  // namespace q3x::rest
