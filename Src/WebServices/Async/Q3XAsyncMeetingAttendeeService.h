// The asynchronous facade of a meeting's attendees and waiting room.
#pragma once

#include <string>
#include <vector>

#include "WebServices/Async/Q3XAsyncFacadeTable.h"
#include "WebServices/Q3XMeetingAttendeeWebService.h"

// X(Name, (parameters), (captures), answer, service call): see
// Q3XAsyncFacadeTable.h.
#define Q3X_ASYNC_MEETINGATTENDEE_METHODS(X)                                                            \
  X(GetInfos, (const std::string& AUID), (AUID), IQ3XMeetingAttendeeInfos, S->GetInfos(AUID))           \
  X(GetMeetingUID, (const std::string& ASUMI, const std::string& APinCode), (ASUMI, APinCode),          \
    IQ3XExtendedMeetingUIDResult, S->GetMeetingUID(ASUMI, APinCode))                                    \
  X(PostJoinMeeting, (const std::string& AMeetingUID), (AMeetingUID), IQ3XWebServiceSuccess,            \
    S->PostJoinMeeting(AMeetingUID))                                                                    \
  X(PostAnonymousJoinMeeting, (const std::string& AMeetingUID, const std::string& AFullname),           \
    (AMeetingUID, AFullname), IQ3XAnonymousJoinMeetingResult,                                           \
    S->PostAnonymousJoinMeeting(AMeetingUID, AFullname))                                                \
  X(PatchWaitingUserStatus,                                                                             \
    (const std::string& AMeetingUID, WaitingUserStatus AStatus, const std::string& ARequestUID),        \
    (AMeetingUID, AStatus, ARequestUID), IQ3XWebServiceSuccess,                                         \
    S->PatchWaitingUserStatus(AMeetingUID, AStatus, ARequestUID))                                       \
  X(DeleteAttendees, (const std::string& AMeetingUID, const std::vector<std::string>& AUserKeys),       \
    (AMeetingUID, LUserKeys = AUserKeys), IQ3XWebServiceSuccess, S->DeleteAttendees(AMeetingUID, LUserKeys)) \
  X(PatchAttendeesStatus,                                                                               \
    (const std::string& AMeetingUID, UserMeetingStatus AStatus, const std::vector<std::string>& AUserKeys), \
    (AMeetingUID, AStatus, LUserKeys = AUserKeys), IQ3XWebServiceSuccess,                               \
    S->PatchAttendeesStatus(AMeetingUID, AStatus, LUserKeys))                                           \
  X(GetWaitingList, (const std::string& AMeetingUID), (AMeetingUID), IQ3XWaitingListResult,            \
    S->GetWaitingList(AMeetingUID))                                                                     \
  X(GetMyStatus, (const std::string& AMeetingUID), (AMeetingUID), IQ3XMyStatusResult,                  \
    S->GetMyStatus(AMeetingUID))                                                                        \
  X(GetWaitingRequestStatus, (const std::string& ARequestUID), (ARequestUID),                          \
    IQ3XWaitingRequestStatusResult, S->GetWaitingRequestStatus(ARequestUID))                            \
  X(GetUserMe, (), (), IQ3XUserMeResult, S->GetUserMe())                                                \
  X(GetUserMeFeatures, (), (), IQ3XUserMeFeaturesResult, S->GetUserMeFeatures())

namespace q3x {

struct IQ3XAsyncMeetingAttendeeService : virtual IQ3XAsyncService {
  Q3X_INTERFACE(IQ3XAsyncMeetingAttendeeService, IQ3XAsyncService, "{7110A247-855A-4476-B897-7C73068D778F}")
  Q3X_ASYNC_MEETINGATTENDEE_METHODS(Q3X_AF_DECLARE)
};

// Enters the interface, with its methods and their parameters, in the invoke
// registry; called once by the program's start-up.
void RegisterAsyncMeetingAttendeeServiceInterface();

}  // namespace q3x
