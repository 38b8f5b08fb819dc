// The asynchronous meeting service: the user's meetings to attend and
// their history, a meeting's full infos, creating, validating, updating,
// stopping and deleting meetings, calls, connecting to and disconnecting
// from a meeting, and its recording. The editing infos given are read when
// the call runs, so a change made after the operation was created is sent.
// The history's paging goes to the server as given.
#pragma once

#include <cstdint>
#include <string>

#include "WebServices/Async/Q3XAsyncFacadeTable.h"
#include "WebServices/Q3XMeetingWebService.h"

namespace q3x {

#define Q3X_ASYNC_MEETING_SERVICE(X)                                                                         \
  X(GetMyMeetingsToAttend, GetMyMeetingsToAttend, IQ3XMeetingWebService, GetMyMeetingsToAttend, Result,      \
    "ws", (), ())                                                                                            \
  X(GetMyMeetingsHistory, GetMyMeetingsHistory, IQ3XMeetingWebService, GetMyMeetingsHistory, Result, "ws",   \
    (int64_t AStartIndex, int64_t ACount), (AStartIndex, ACount))                                            \
  X(GetMeetingFullInfos, GetMeetingFullInfos, IQ3XMeetingWebService, GetMeetingFullInfos, Result, "ws",      \
    (int64_t AMeetingId), (AMeetingId))                                                                      \
  X(StopMeeting, StopMeeting, IQ3XMeetingWebService, StopMeeting, Success, "ws", (int64_t AMeetingId),       \
    (AMeetingId))                                                                                            \
  X(DeleteMeeting, DeleteMeeting, IQ3XMeetingWebService, DeleteMeeting, Success, "ws", (int64_t AMeetingId), \
    (AMeetingId))                                                                                            \
  X(ValidateMeetingInfos, ValidateMeetingInfos, IQ3XMeetingWebService, ValidateMeetingInfos, Result, "ws",   \
    (const IQ3XMeetingEditingInfosPtr& AMeetingInfos), (AMeetingInfos))                                      \
  X(GetMyDefaultMeetingInfos, GetMyDefaultMeetingInfos, IQ3XMeetingWebService, GetMyDefaultMeetingInfos,     \
    Result, "ws",                                                                                            \
    (const std::string& AEmail, const std::string& AFirstName, const std::string& ALastName, bool AIsCall),  \
    (AEmail, AFirstName, ALastName, AIsCall))                                                                \
  X(UpdateMeeting, UpdateMeeting, IQ3XMeetingWebService, UpdateMeeting, Success, "ws",                       \
    (const IQ3XMeetingEditingInfosPtr& AMeetingEditingInfos), (AMeetingEditingInfos))                        \
  X(CreateMeeting, CreateMeeting, IQ3XMeetingWebService, CreateMeeting, Result, "ws",                        \
    (const IQ3XMeetingEditingInfosPtr& AMeetingEditingInfos), (AMeetingEditingInfos))                        \
  X(ConnectToMeeting, ConnectToMeeting, IQ3XMeetingWebService, ConnectToMeeting, Result, "ws",               \
    (const std::string& AUniqueMeetingId), (AUniqueMeetingId))                                               \
  X(DisconnectFromMeeting, DisconnectFromMeeting, IQ3XMeetingWebService, DisconnectFromMeeting, Success,     \
    "ws", (const std::string& AUniqueMeetingId, const std::string& AEmail), (AUniqueMeetingId, AEmail))      \
  X(MakeCall, MakeCall, IQ3XMeetingWebService, MakeCall, Result, "ws",                                       \
    (const IQ3XMeetingEditingInfosPtr& AMeetingEditingInfos), (AMeetingEditingInfos))                        \
  X(RejectCall, RejectCall, IQ3XMeetingWebService, RejectCall, Success, "ws",                                \
    (int64_t AMeetingId, const std::string& AUserEmail), (AMeetingId, AUserEmail))                           \
  X(startRecordingMeeting, StartRecordingMeeting, IQ3XMeetingWebService, startRecordingMeeting, Success,     \
    "ws", (int64_t AMeetingId), (AMeetingId))                                                                \
  X(stopRecordingMeeting, StopRecordingMeeting, IQ3XMeetingWebService, stopRecordingMeeting, Success, "ws",  \
    (int64_t AMeetingId), (AMeetingId))

struct IQ3XAsyncMeetingService : virtual IQ3XAsyncService {
  Q3X_INTERFACE(IQ3XAsyncMeetingService, IQ3XAsyncService, "{DD65FF18-5B93-478A-843F-BE3491837D3E}")
  Q3X_ASYNC_MEETING_SERVICE(Q3X_ASYNC_DECLARE)
};

}  // namespace q3x
