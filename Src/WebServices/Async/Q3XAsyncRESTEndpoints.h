// The endpoints of every async REST wrapper, one table per wrapper: the
// method (named after the typed REST client's method it calls), the verb
// and the path the client sends relative to the base URI, and the interface
// of the answer the observer gets on success. The wrappers' interfaces and
// classes are written from these rows, and the tests check the requests
// against them.
//
// Each table is a list macro: TABLE(X) expands X(Method, Verb, Path, Result)
// once per endpoint, in the client's order (alphabetical). Result names an
// interface of the REST API model or IQ3XJX2Response for an endpoint
// without an answer body.
#pragma once

#include <string>

#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/Q3XRESTEngine.h"

#define Q3X_ASYNC_ACTIVITY_SERVICE_REST_ENDPOINTS(X)                           \
  X(DeleteActivity, DELETE, "/activities/entity/{entityUID}", IQ3XJX2Response) \
  X(DeleteAllActivities, DELETE, "/activities", IQ3XJX2Response)               \
  X(GetActivityInfo, GET, "/activities/info", IActivityInfoDto)                \
  X(GetAllActivities, GET, "/activities", IIndexedResponseDtoActivityDto)      \
  X(PatchActivities, PATCH, "/activities", IQ3XJX2Response)

#define Q3X_ASYNC_CAPTCHA_SERVICE_REST_ENDPOINTS(X) X(GetCaptcha, GET, "/captcha", ICaptchaDto)

#define Q3X_ASYNC_CONTACT_SERVICE_REST_ENDPOINTS(X)                                    \
  X(AcceptContact, POST, "/contacts/accept/{contactEmail}", IQ3XJX2Response)           \
  X(AddContact, POST, "/contacts", IQ3XJX2Response)                                    \
  X(DeleteContact, DELETE, "/contacts/{contactEmail}", IQ3XJX2Response)                \
  X(GetAllContacts, GET, "/contacts", IListResponseDtoContactDto)                      \
  X(GetPendingContacts, GET, "/contacts/pending", IListResponseDtoContactDto)          \
  X(SearchDirectoryContact, GET, "/contacts/search", IListResponseDtoSearchContactDto) \
  X(UpdateContactRequestStatus, PATCH, "/contacts", IQ3XJX2Response)

#define Q3X_ASYNC_DEVICE_TOKEN_SERVICE_REST_ENDPOINTS(X) \
  X(AddDeviceToken, POST, "/devices/token", IQ3XJX2Response)

#define Q3X_ASYNC_EVENT_SERVICE_REST_ENDPOINTS(X) X(SearchEvent, GET, "/events", IListResponseDtoEventDto)

// The methods ending in _1 call the newer endpoints under /v1; the caller
// chooses which of a pair it uses.
#define Q3X_ASYNC_LOGIN_SERVICE_REST_ENDPOINTS(X)                                   \
  X(GenerateOtp, POST, "/login/otp/send-request", IQ3XJX2Response)                  \
  X(GetOutlookTokens, GET, "/outlook/login/tokens", IUserToken)                     \
  X(LoginWithApiKey, POST, "/v1/login/apikey", IUserToken)                          \
  X(LoginWithAuthorizationCode, POST, "/login/sso", IUserToken)                     \
  X(LoginWithAuthorizationCode_1, POST, "/v1/login/authorization-code", IUserToken) \
  X(LoginWithOtp, POST, "/login/otp", IUserToken)                                   \
  X(LoginWithPassword, POST, "/login/password", IUserToken)                         \
  X(LoginWithPassword_1, POST, "/v1/login/password", IUserToken)                    \
  X(LoginWithRememberMeToken, POST, "/login/remember-me-token", IUserToken)         \
  X(LoginWithRememberMeToken_1, POST, "/v1/login/remember-me-token", IUserToken)    \
  X(RefreshToken, POST, "/login/refresh-token", IUserToken)                         \
  X(RefreshToken_1, POST, "/v1/login/refresh", IUserToken)

#define Q3X_ASYNC_MEETING_SERVICE_REST_ENDPOINTS(X)                                                      \
  X(CreateCall, POST, "/calls", IMeetingCallReadDto)                                                     \
  X(CreateMeeting, POST, "/meetings", IMeetingInformationDto)                                            \
  X(DeleteMeeting, DELETE, "/meetings/{uid}", IQ3XJX2Response)                                           \
  X(DeleteMeetingDeprecatedSoap, DELETE, "/deprecated/meetings/{id}", IQ3XJX2Response)                   \
  X(GetActualUserMeetings, GET, "/meetings/actual", IListResponseDtoMeetingDto)                          \
  X(GetCurrentMeetingFromUniqueId, GET, "/web/meetings/join", IMeetingJoinInfoDto)                       \
  X(GetMeetingAttachments, GET, "/meetings/{uid}/attachments", IMeetingAttachmentResponseDto)            \
  X(GetMeetingByShortUniqueIdAndPinCode, GET, "/meetings", IMeetingNoAuthDto)                            \
  X(GetMeetingInformation, GET, "/meetings/{uid}", IMeetingInformationDto)                               \
  X(GetMeetingMyStatus, GET, "/meetings/{uid}/my-status", IMeetingUserStatusDto)                         \
  X(GetPastUserMeetings, GET, "/meetings/past", IMeetingsHistoryInfos)                                   \
  X(RejectCall, DELETE, "/calls/{uid}", IQ3XJX2Response)                                                 \
  X(StartRecordingMeeting, PUT, "/meetings/{uid}/recorders", IQ3XJX2Response)                            \
  X(UpdateMeeting, PATCH, "/meetings/{uid}", IMeetingInformationDto)                                     \
  X(UpdateMeetingAttendees, PATCH, "/meetings/{uid}/attendees", IQ3XJX2Response)                         \
  X(UpdateMeetingConnection, PUT, "/meetings/{uid}/connections-status", IMeetingConnectionStatusReadDto) \
  X(UpdateMeetingDeprecatedSoap, PATCH, "/deprecated/meetings/{id}", IMeetingInformationDto)             \
  X(UpdateMeetingStatus, PUT, "/meetings/{uid}/status", IQ3XJX2Response)                                 \
  X(ValidateExistingMeetingInformation, POST, "/meetings/validate/{uid}", IQ3XJX2Response)               \
  X(ValidateNewMeetingInformation, POST, "/meetings/validate", IQ3XJX2Response)

#define Q3X_ASYNC_MEETING_ATTENDEE_REQUEST_SERVICE_REST_ENDPOINTS(X)                                      \
  X(CreateMeetingAttendeeRequest, POST, "/meetings/{uid}/registered-attendees-requests", IQ3XJX2Response) \
  X(CreateMeetingAttendeeRequestForUnauthenticatedUser, POST,                                             \
    "/meetings/{uid}/unauthenticated-attendees-requests",                                                 \
    IMeetingAttendeeRequestUnauthenticatedUserCreateResponseDto)                                          \
  X(GetMeetingAttendeeRequest, GET, "/meetings/attendees-requests/{requestId}",                           \
    IMeetingAttendeeRequestStatusDto)                                                                     \
  X(UpdateMeetingAttendeeRequest, PATCH, "/meetings/{uid}/attendees-requests", IQ3XJX2Response)

#define Q3X_ASYNC_USER_SERVICE_REST_ENDPOINTS(X)                                 \
  X(AddUser, POST, "/users", IQ3XJX2Response)                                    \
  X(DeleteMyAccount, POST, "/users/me/delete", IQ3XJX2Response)                  \
  X(GetFileSharingToken, GET, "/users/file-sharing-token", IFileSharingTokenDto) \
  X(GetMyFeatures, GET, "/users/me/features", IUserFeaturesDto)                  \
  X(GetMyInformation, GET, "/users/me", IUserMeDto)                              \
  X(GetPrivacy, GET, "/users/privacy", IPrivacyDto)                              \
  X(GetUserInformation, GET, "/users/{email}", IUserDto)                         \
  X(UpdateOnlineStatus, PATCH, "/users/me/online-status", IQ3XJX2Response)

#define Q3X_ASYNC_SETTING_SERVICE_REST_ENDPOINTS(X)                               \
  X(GetOutlookSettings, GET, "/settings/outlook", IOutlookSettingsDto)            \
  X(GetPrivateSettings, GET, "/settings/{platform}/private", ISettingsPrivateDto) \
  X(GetPublicSettings, GET, "/settings/{platform}/public", ISettingsResponseDto)  \
  X(GetSettings, GET, "/v1/settings/{platform}", ISettingsResponseDto)            \
  X(GetSettingsDefault, GET, "/v1/settings", ISettingsResponseDto)

#define Q3X_ASYNC_SIGN_UP_SERVICE_REST_ENDPOINTS(X)                                            \
  X(GetSignUpConstraints, GET, "/signup/constraints", ISignUpConstraintsDto)                   \
  X(RegenerateUserRegistrationEmail, POST, "/signup/user/registration-email", IQ3XJX2Response) \
  X(SignUpUser, POST, "/signup/user", IQ3XJX2Response)                                         \
  X(ValidateSignUp, PATCH, "/signup/validate", IQ3XJX2Response)

#define Q3X_ASYNC_STATISTIC_SERVICE_REST_ENDPOINTS(X) \
  X(PostQsvStatistics, POST, "/statistics/qsv", IQ3XJX2Response)

#define Q3X_ASYNC_USERSERVER_QSV_SERVICE_REST_ENDPOINTS(X) \
  X(GetQsvServers, GET, "/users-qsv", IUserQsvListDto)     \
  X(SetReachableQSV, PATCH, "/users-qsv/set-reachable", IQ3XJX2Response)

// The searches fetch what their own request infos ask for: no wrapper
// keeps a cursor between operations.
#define Q3X_ASYNC_WORKSPACE_SERVICE_REST_ENDPOINTS(X)                            \
  X(CreateWorkspace, POST, "/workspaces", IWorkspaceDto)                         \
  X(DeleteWorkspace, DELETE, "/workspaces/{uid}", IQ3XJX2Response)               \
  X(GetWorkspace, GET, "/workspaces/{uid}", IWorkspaceDto)                       \
  X(GetWorkspaceMeeting, GET, "/workspaces/{uid}/meeting", IWorkspaceMeetingDto) \
  X(SearchWorkspace, GET, "/workspaces", ICursorResponseDtoWorkspaceDto)         \
  X(UpdateWorkspace, PATCH, "/workspaces/{uid}", IWorkspaceDto)                  \
  X(WorkspacesInfo, GET, "/workspaces/info", IWorkspacesInfoDto)

#define Q3X_ASYNC_WORKSPACEMEMBERS_SERVICE_REST_ENDPOINTS(X)                                        \
  X(AddWorkspaceMember, POST, "/workspaces/{uid}/members", IWorkspaceMemberDto)                     \
  X(DeleteWorkspaceMember, DELETE, "/workspaces/{uid}/members/{email}", IQ3XJX2Response)            \
  X(SearchWorkspaceLoggedUser, GET, "/workspaces/{uid}/logged-user", IWorkspaceMemberDto)           \
  X(SearchWorkspaceMembers, GET, "/workspaces/{uid}/members", ICursorResponseDtoWorkspaceMemberDto) \
  X(UpdateWorkspaceMember, PATCH, "/workspaces/{uid}/members/{email}", IWorkspaceMemberDto)

#define Q3X_ASYNC_WORKSPACE_FILES_SERVICE_REST_ENDPOINTS(X)                              \
  X(CreateWorkspaceFile, POST, "/workspaces/{uid}/files", IAttachmentFileDto)            \
  X(DeleteWorkspaceFile, DELETE, "/workspaces/{uid}/files/{fileUid}", IQ3XJX2Response)   \
  X(GetWorkspaceFiles, GET, "/workspaces/{uid}/files", IAttachmentFileSearchResponseDto) \
  X(UpdateWorkspaceFile, PATCH, "/workspaces/{uid}/files/{fileUid}", IQ3XJX2Response)

namespace q3x {

// The base URI template the callers of Setup pass: "{qmds-server}" stands
// for the host (and ":port" when the server address names one) of the
// connect infos' server address.
inline constexpr const char* KAsyncRESTServerURI = "https://{qmds-server}/meet/services/json";

}  // namespace q3x

// What every wrapper interface declares after the two inherited SetUp
// overloads: Setup, then one method per row of its table.
//
// Setup fixes the connect infos and the service request infos every later
// call of the wrapper hands to its REST client (AConnectInfos required,
// AHeaders may be nil: new, empty ones). When the service request infos
// have no base URI yet, it becomes AServerURI with every "{qmds-server}"
// replaced by the host of the connect infos' server address, or by
// "host:port" when the address names a port; a base URI already set stays.
#define Q3X_ASYNC_REST_SETUP_DECLARATION                                       \
  virtual void Setup(const ::q3x::Ptr<::q3x::IQ3XConnectInfos>& AConnectInfos, \
                     const ::q3x::Ptr<::q3x::IQ3XJX2RequestInfos>& AHeaders,   \
                     const std::string& AServerURI) = 0;

// An endpoint method: a new operation, not started, whose call hands the
// connect infos and service request infos of the latest Setup (as they are
// when the call runs), AReqInfo (path values, query, headers of this call)
// and AReq (the JSON body; nil where the endpoint takes none) to the REST
// client method of the same name. The observer gets that method's answer,
// whose response infos hold the status, also of a refused request; a call
// that raises (no Setup yet, a client of another kind) gives it an error
// object.
#define Q3X_ASYNC_REST_ENDPOINT_PARAMS \
  const ::q3x::Ptr<::q3x::IQ3XJX2RequestInfos>&AReqInfo, const ::q3x::Ptr<::q3x::IJX2>&AReq
#define Q3X_ASYNC_REST_ENDPOINT_DECLARATION(NAME, VERB, PATH, RESULT) \
  virtual ::q3x::Ptr<::q3x::IQ3XAsyncServiceOperation> NAME(Q3X_ASYNC_REST_ENDPOINT_PARAMS) = 0;

// A wrapper interface over one table.
#define Q3X_ASYNC_REST_INTERFACE(NAME, GUIDTEXT, TABLE)    \
  struct NAME : virtual ::q3x::IQ3XAsyncService {          \
    Q3X_INTERFACE(NAME, ::q3x::IQ3XAsyncService, GUIDTEXT) \
    Q3X_ASYNC_REST_SETUP_DECLARATION                       \
    TABLE(Q3X_ASYNC_REST_ENDPOINT_DECLARATION)             \
  };
