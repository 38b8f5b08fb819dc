// The meeting-attendee JSON client: one request per call on a client of its
// own, no state. Values put into paths and queries are encoded as one
// segment or one value.
#include "Packages/Utils/Q3XAssertions.h"
#include "WebServices/Q3XMeetingAttendeeWebService.h"
#include "WebServices/Q3XRESTWebServiceTypes.h"
#include "WebServices/impl/Q3XRESTBodies.h"
#include "WebServices/impl/RESTMeetingAttendeeImpl.h"

namespace q3x {

namespace meeting_attendee_ws_detail {

constexpr std::string_view KMeetingsPath = "/meet/services/json/meetings";

std::string MeetingPath(const std::string& AMeetingUID, std::string_view ASuffix = {}) {
  return std::string(KMeetingsPath) + "/" + RESTPathSegment(AMeetingUID) + std::string(ASuffix);
}

// {"attendees":[{"userKey":...,"status":...}, ...]}
std::string AttendeesBody(const std::vector<std::string>& AUserKeys, std::string_view AStatus) {
  TJson attendees = TJson::array();
  for (const std::string& key : AUserKeys) {
    TJson attendee = TJson::object();
    attendee["userKey"] = key;
    attendee["status"] = std::string(AStatus);
    attendees.push_back(std::move(attendee));
  }
  TJson body = TJson::object();
  body["attendees"] = std::move(attendees);
  return RESTJsonBody(body);
}

}  // namespace meeting_attendee_ws_detail

class TQ3XMeetingAttendeeWebService final : public TInterfacedObject, public IQ3XMeetingAttendeeWebService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMeetingAttendeeWebService)
  explicit TQ3XMeetingAttendeeWebService(Ptr<IQ3XRESTWebServiceHelper> AWebServiceHelper)
      : FWebServiceHelper(std::move(AWebServiceHelper)) {
    Q3X_ASSERT(FWebServiceHelper.get() != nullptr, "web service helper");
  }
  Ptr<IQ3XWebServiceHelper> GetWebServiceHelper() override { return FWebServiceHelper; }

  IQ3XMeetingAttendeeInfosPtr GetInfos(const std::string& AMeetingUID) override {
    return TQ3XJSonMeetingAttendeeInfosResult::Deserialize(
        Get(meeting_attendee_ws_detail::MeetingPath(AMeetingUID), true));
  }

  Ptr<IQ3XExtendedMeetingUIDResult> GetMeetingUID(const std::string& ASUMI,
                                                  const std::string& APinCode) override {
    const std::string path = std::string(meeting_attendee_ws_detail::KMeetingsPath) +
                             "?sumi=" + RESTQueryValue(ASUMI) + "&pinCode=" + RESTQueryValue(APinCode);
    return TQ3XJSonExtendedMeetingUIDResult::Deserialize(Get(path, false));
  }

  void PostJoinMeeting(const std::string& AMeetingUID) override {
    const std::string path =
        meeting_attendee_ws_detail::MeetingPath(AMeetingUID, "/registered-attendees-requests");
    const std::unique_ptr<THTTPBaseURL> client = FWebServiceHelper->PrepareCall(true);
    client->Post(path, std::string());
  }

  Ptr<IQ3XAnonymousJoinMeetingResult> PostAnonymousJoinMeeting(const std::string& AMeetingUID,
                                                               const std::string& AFullname) override {
    const std::string path =
        meeting_attendee_ws_detail::MeetingPath(AMeetingUID, "/unauthenticated-attendees-requests");
    TJson body = TJson::object();
    body["userFullName"] = AFullname;
    const std::unique_ptr<THTTPBaseURL> client = FWebServiceHelper->PrepareCall(false);
    return TQ3XJSonAnonymousJoinMeetingResult::Deserialize(client->Post(path, RESTRawJsonBody(body)));
  }

  void PatchWaitingUserStatus(const std::string& AMeetingUID, WaitingUserStatus AStatus,
                              const std::string& ARequestUID) override {
    const std::string path = meeting_attendee_ws_detail::MeetingPath(AMeetingUID, "/attendees-requests");
    TJson body = TJson::object();
    body["listRequestId"] = TJson::array({ARequestUID});
    body["status"] = std::string(soap::EnumText(AStatus));
    const std::unique_ptr<THTTPBaseURL> client = FWebServiceHelper->PrepareCall(true);
    client->Patch(path, RESTRawJsonBody(body));
  }

  void DeleteAttendees(const std::string& AMeetingUID, const std::vector<std::string>& AUserKeys) override {
    PatchAttendees(AMeetingUID, UserMeetingStatus::NONE, AUserKeys);
  }

  void PatchAttendeesStatus(const std::string& AMeetingUID, UserMeetingStatus AStatus,
                            const std::vector<std::string>& AUserKeys) override {
    PatchAttendees(AMeetingUID, AStatus, AUserKeys);
  }

  Ptr<IQ3XWaitingListResult> GetWaitingList(const std::string& AMeetingUID) override {
    return TQ3XJSonWaitingListResult::Deserialize(
        Get(meeting_attendee_ws_detail::MeetingPath(AMeetingUID, "/waiting"), true));
  }

  Ptr<IQ3XMyStatusResult> GetMyStatus(const std::string& AMeetingUID) override {
    return TQ3XJSonMyStatusResult::Deserialize(
        Get(meeting_attendee_ws_detail::MeetingPath(AMeetingUID, "/my-status"), true));
  }

  Ptr<IQ3XWaitingRequestStatusResult> GetWaitingRequestStatus(const std::string& ARequestUID) override {
    const std::string path = std::string(meeting_attendee_ws_detail::KMeetingsPath) + "/attendees-requests/" +
                             RESTPathSegment(ARequestUID);
    return TQ3XJSonWaitingRequestStatusResult::Deserialize(Get(path, false));
  }

  Ptr<IQ3XUserMeResult> GetUserMe() override {
    return TQ3XJSonUserMeResult::Deserialize(Get("/meet/services/json/users/me", true));
  }

  Ptr<IQ3XUserMeFeaturesResult> GetUserMeFeatures() override {
    return TQ3XJSonUserMeFeaturesResult::Deserialize(Get("/meet/services/json/users/me/features", true));
  }

 private:
  std::string Get(const std::string& APath, bool AAuthenticate) {
    const std::unique_ptr<THTTPBaseURL> client = FWebServiceHelper->PrepareCall(AAuthenticate);
    return client->Get(APath);
  }

  void PatchAttendees(const std::string& AMeetingUID, UserMeetingStatus AStatus,
                      const std::vector<std::string>& AUserKeys) {
    const std::string path = meeting_attendee_ws_detail::MeetingPath(AMeetingUID, "/attendees");
    const std::string body = meeting_attendee_ws_detail::AttendeesBody(AUserKeys, soap::EnumText(AStatus));
    const std::unique_ptr<THTTPBaseURL> client = FWebServiceHelper->PrepareCall(true);
    client->Patch(path, body);
  }

  Ptr<IQ3XRESTWebServiceHelper> FWebServiceHelper;
};

Ptr<IQ3XMeetingAttendeeWebService> CreateMeetingAttendeeWebService(
    const Ptr<IQ3XRESTWebServiceHelper>& AWebServiceHelper) {
  return MakeAs<IQ3XMeetingAttendeeWebService, TQ3XMeetingAttendeeWebService>(AWebServiceHelper);
}

}  // namespace q3x
