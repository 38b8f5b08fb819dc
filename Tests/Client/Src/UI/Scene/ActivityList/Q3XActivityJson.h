// Activities of every kind for the tests, read from the server's JSON.
#pragma once

#include <string>

#include "WebServices/impl/RESTActivitiesImpl.h"

namespace q3x::activity_json {

// An activity of AType ("MEETING", ...) with its "data" object ADataJson;
// read when ARead; created at ACreated (ISO text).
inline Ptr<rest_activities::IActivity> Activity(const std::string& AUID, const std::string& AEntity,
                                                const std::string& AType, const std::string& ADataJson,
                                                bool ARead = false,
                                                const std::string& ACreated = "2026-03-01T10:00:00.000Z") {
  // The arguments are spliced in without escaping, so they must not hold quotes or backslashes,
  // and ADataJson must be a complete JSON value. An unread activity has null as its readDatetime.
  return rest_activities::TActivity::Deserialize(
      R"({"activityUID":")" + AUID + R"(","entityUID":")" + AEntity + R"(","type":")" + AType +
      R"(","creationDatetime":")" + ACreated + R"(","readDatetime":)" +
      (ARead ? std::string(R"("2026-03-01T11:00:00.000Z")") : std::string("null")) + R"(,"data":)" +
      ADataJson + "}");
}

inline std::string User(const std::string& AEmail, const std::string& AName) {
  return R"({"email":")" + AEmail + R"(","fullName":")" + AName + R"("})";
}

// A meeting's data: its sub-type, call flag, state, end status, creator,
// attendee count, callees (a JSON array) and the rest as raw members.
inline std::string Meeting(const std::string& ASubType, bool ACall, const std::string& AState,
                           const std::string& AStatus, const std::string& ACreator, int AAttendees = 2,
                           const std::string& ACallees = "[]", const std::string& AMore = "") {
  // The ID is fixed, so requests about any such meeting name U7. An empty state or status leaves
  // its member out altogether. AMore goes in just before the closing brace and must therefore
  // begin with a comma, as in ,"audioOnly":true.
  return R"({"type":")" + ASubType + R"(","id":7,"uniqueId":"U7","call":)" + (ACall ? "true" : "false") +
         R"(,"subject":"Weekly","creator":)" + ACreator + R"(,"nbAttendees":)" + std::to_string(AAttendees) +
         R"(,"callees":)" + ACallees + R"(,"startDate":"2025-03-07T14:05:00.000Z","duration":45)" +
         (AState.empty() ? "" : R"(,"state":")" + AState + "\"") +
         (AStatus.empty() ? "" : R"(,"status":")" + AStatus + "\"") + AMore + "}";
}

inline std::string JoinRequest(const std::string& AName = "Ann", const std::string& ARequest = "R1") {
  // The waiting user is no parameter of Meeting, so it travels in AMore together with the target.
  return Meeting("ATTENDEE_REQUEST", false, "STARTED", "", User("me@x.org", "Me Self"), 2, "[]",
                 R"(,"target":"ORGANIZER","waitingUser":{"fullname":")" + AName + R"(","requestId":")" +
                     ARequest + R"("})");
}

inline std::string Message(const std::string& AConversation, const std::string& ASender,
                           const std::string& AText) {
  // Only the sender's name varies, the email is fixed. An empty conversation name is still
  // written, as "".
  return R"({"type":"NEW","conversationId":9,"messageId":1,"conversationName":")" + AConversation +
         R"(","sender":)" + User("eve@x.org", ASender) + R"(,"message":")" + AText + R"("})";
}

inline std::string Contact(const std::string& ASubType) {
  // Sender and recipient differ so that a test can see which of them a reply is addressed to.
  return R"({"type":")" + ASubType + R"(","sender":)" + User("bob@x.org", "Bob") + R"(,"recipient":)" +
         User("cid@x.org", "Cid") + "}";
}

inline std::string Recording() {
  // The "m" parameter of the link carries the meeting's ID, M5, which the recording click turns
  // into the attachments page.
  return R"({"type":"NEW","meetingCreator":)" + User("ann@x.org", "Ann") +
         R"(,"meetingSubject":"Review","meetingLink":"https://h/meet?m=M5"})";
}

}  // namespace q3x::activity_json
