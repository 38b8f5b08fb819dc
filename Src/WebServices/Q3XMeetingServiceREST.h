// The typed REST client of meetings and calls: creating and rejecting calls,
// creating, reading, listing, changing, validating and deleting meetings,
// their attachments, attendees, recording, status and the client's
// connection report.
#pragma once

#include "WebServices/Q3XRESTServiceClient.h"
#include "WebServices/RESTQCL.h"

namespace q3x::rest {

struct IQ3XMeetingServiceREST : virtual IQ3XWebService {
  Q3X_INTERFACE(IQ3XMeetingServiceREST, IQ3XWebService, "{4589D040-28B7-46CA-96F1-FF9BF9776DCA}")
  // POST /calls (TMeetingCallCreateDto).
  Q3X_REST_OPERATION(IMeetingCallReadDto, CreateCall)
  // POST /meetings (TMeetingCreateUpdateDto).
  Q3X_REST_OPERATION(IMeetingInformationDto, CreateMeeting)
  // DELETE /meetings/{uid}.
  Q3X_REST_OPERATION(IQ3XJX2Response, DeleteMeeting)
  // DELETE /deprecated/meetings/{id}: the path value is "id", not "uid".
  Q3X_REST_OPERATION(IQ3XJX2Response, DeleteMeetingDeprecatedSoap)
  // GET /meetings/actual: items TMeetingDto.
  Q3X_REST_OPERATION(IListResponseDtoMeetingDto, GetActualUserMeetings)
  // GET /web/meetings/join.
  Q3X_REST_OPERATION(IMeetingJoinInfoDto, GetCurrentMeetingFromUniqueId)
  // GET /meetings/{uid}/attachments.
  Q3X_REST_OPERATION(IMeetingAttachmentResponseDto, GetMeetingAttachments)
  // GET /meetings: the query keys "sumi" (short unique id) and "pinCode".
  Q3X_REST_OPERATION(IMeetingNoAuthDto, GetMeetingByShortUniqueIdAndPinCode)
  // GET /meetings/{uid}.
  Q3X_REST_OPERATION(IMeetingInformationDto, GetMeetingInformation)
  // GET /meetings/{uid}/my-status.
  Q3X_REST_OPERATION(IMeetingUserStatusDto, GetMeetingMyStatus)
  // GET /meetings/past.
  Q3X_REST_OPERATION(IMeetingsHistoryInfos, GetPastUserMeetings)
  // DELETE /calls/{uid}.
  Q3X_REST_OPERATION(IQ3XJX2Response, RejectCall)
  // PUT /meetings/{uid}/recorders (TMeetingRecordStatusDto).
  Q3X_REST_OPERATION(IQ3XJX2Response, StartRecordingMeeting)
  // PATCH /meetings/{uid} (TMeetingCreateUpdateDto).
  Q3X_REST_OPERATION(IMeetingInformationDto, UpdateMeeting)
  // PATCH /meetings/{uid}/attendees (TMeetingAttendeeUpdateDto).
  Q3X_REST_OPERATION(IQ3XJX2Response, UpdateMeetingAttendees)
  // PUT /meetings/{uid}/connections-status (TMeetingConnectionStatusDto).
  Q3X_REST_OPERATION(IMeetingConnectionStatusReadDto, UpdateMeetingConnection)
  // PATCH /deprecated/meetings/{id} (a body of the caller's choice): the
  // path value is "id", not "uid".
  Q3X_REST_OPERATION(IMeetingInformationDto, UpdateMeetingDeprecatedSoap)
  // PUT /meetings/{uid}/status (TMeetingStatusDto).
  Q3X_REST_OPERATION(IQ3XJX2Response, UpdateMeetingStatus)
  // POST /meetings/validate/{uid} (a body of the caller's choice).
  Q3X_REST_OPERATION(IQ3XJX2Response, ValidateExistingMeetingInformation)
  // POST /meetings/validate (a body of the caller's choice).
  Q3X_REST_OPERATION(IQ3XJX2Response, ValidateNewMeetingInformation)
};

}  // namespace q3x::rest
