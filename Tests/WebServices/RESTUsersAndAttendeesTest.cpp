// Decoding the JSON models of users, sign-up and meeting attendees: required
// and optional keys, the converters' handling of values of the wrong kind,
// the computed getters and clones.
#include <gtest/gtest.h>

#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "WebServices/impl/Q3XRESTBodies.h"
#include "WebServices/impl/RESTMeetingAttendeeImpl.h"
#include "WebServices/impl/RESTUserRegistrationImpl.h"
#include "WebServices/impl/RESTUsersImpl.h"

namespace q3x::rest_users_attendees_test {

using rest_users::TUserMe;

std::map<std::string, std::string> Entries(const IQ3XDictionaryPtr<std::string, std::string>& ADict) {
  std::map<std::string, std::string> r;
  for (const auto& [k, v] : ADict->ToArray()) r[k] = v;
  return r;
}

const std::string KToken =
    R"("userToken":{"sessionToken":"S","sessionTokenExpiryDelay":30,"refreshToken":"R","refreshTokenExpiryDelay":60})";

TEST(RESTUsersModel, SignedInUserDecodesAndClonesItsOwnParts) {
  const std::string base = R"({"lastName":"Lee","email":"a@x","timeZoneID":"Europe/Paris",)" + KToken;
  const Ptr<rest_users::IUserMe> me =
      TUserMe::Deserialize(base + R"(,"language":"fr","features":{"x":"1","y":true,"z":2.50}})");
  EXPECT_EQ(me->GetFirstName(), "");
  EXPECT_EQ(me->GetLanguage(), "fr");
  EXPECT_EQ(me->GetUserToken()->GetRefreshTokenExpiryDelay(), 60);
  EXPECT_EQ(Entries(me->GetFeatures()),
            (std::map<std::string, std::string>{{"x", "1"}, {"y", "true"}, {"z", "2.50"}}));

  const Ptr<rest_users::IUserMe> copy = As<rest_users::IUserMe>(As<IQ3XCloneable>(me)->Clone());
  EXPECT_EQ(copy->GetEMail(), "a@x");
  EXPECT_EQ(copy->GetUserToken()->GetSessionToken(), "S");
  EXPECT_NE(copy->GetUserToken().get(), me->GetUserToken().get());
  EXPECT_NE(copy->GetFeatures().get(), me->GetFeatures().get());
  copy->GetFeatures()->AddOrSetValue("x", "changed");
  EXPECT_EQ(me->GetFeatures()->GetItem("x"), "1");

  for (const std::string& bad : {base + R"(,"features":{}})",  // no language
                                 std::string(R"({"email":"a@x","language":"fr","timeZoneID":"Z",)"
                                             R"("userToken":{"sessionToken":"S","sessionTokenExpiryDelay":1,)"
                                             R"("refreshTokenExpiryDelay":1},"features":{}})")}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(TUserMe::Deserialize(bad), EQ3XJsonDecodeError);
  }
  EXPECT_THROW(rest_users::TUser::Deserialize(R"({"firstName":"A"})"), EQ3XJsonDecodeError);
}

TEST(RESTUsersModel, PrivacyTextsAreDecodedFromBase64Lines) {
  const Ptr<rest_users::IPrivacy> p = rest_users::TPrivacy::Deserialize(
      R"({"gdprText":"TG9uZyB0ZXh0IG9uIHR3byBsaW5lcyBvZiBCYXNlNjQsIGRlY29kZWQgaW50byBvbmUgdGV4dCB3aXRob3V0IGJy\r\nZWFrcw==","gdprFullText":"","privacyUrl":"aHR0cHM6Ly94"})");
  EXPECT_EQ(p->GetGdprText(), "Long text on two lines of Base64, decoded into one text without breaks");
  EXPECT_EQ(p->GetPrivacyUrl(), "https://x");
}

TEST(RESTUserRegistrationModel, ConstraintsAndActivationNotices) {
  const Ptr<IQ3XConstraints> c = TQ3XJSonConstraintsResult::Deserialize(
      R"({"firstname":{"minimumSize":1,"maxLength":40},"lastname":null,"password":{"minimumSize":8}})");
  EXPECT_EQ(c->GetFirstname()->GetMaxLength(), 40);
  EXPECT_FALSE(c->GetLastname());
  const Ptr<IQ3XPasswordFieldConstraint> p = c->GetPassword();
  EXPECT_EQ(p->GetMinLength(), 8);
  EXPECT_EQ(p->GetMaxLength(), 0);
  EXPECT_FALSE(p->GetOneLowercase() || p->GetOneUppercase() || p->GetOneSpecialchar() || p->GetOneDigit());
  EXPECT_FALSE(TQ3XJSonConstraintsResult::Deserialize(R"({"firstname":3,"lastname":[],"password":"x"})")
                   ->GetFirstname());
  EXPECT_THROW(TQ3XJSonConstraintsResult::Deserialize(R"({"firstname":{},"password":{}})"),
               EQ3XJsonDecodeError);

  EXPECT_EQ(TQ3XJSonUserActivationResult::Deserialize(R"({"email":"a@x"})")->GetEmail(), "a@x");
  EXPECT_THROW(TQ3XJSonUserActivationResult::Deserialize("{}"), EQ3XJsonDecodeError);
}

std::string Meeting(const std::string& AExtra) {
  return R"({"subject":"S","duration":30,"state":"STARTED","serverAddress":"q")" +
         (AExtra.empty() ? "" : "," + AExtra) + "}";
}

TEST(RESTMeetingAttendeeModel, AttendeeInfosKeysAndComputedValues) {
  struct TCase {
    const char* Name;
    std::string Extra;
    int64_t ShortID;
    MeetingState State;
  };
  const MeetingState unlisted = static_cast<MeetingState>(-1);
  const std::vector<TCase> cases = {
      {"nothing optional", "", 0, MeetingState::STARTED},
      {"id only", R"("id":"812")", 812, MeetingState::STARTED},
      {"id not a number", R"("id":"8a")", 0, MeetingState::STARTED},
      {"uid with meetingId", R"("id":"5","uid":"u","meetingId":812)", 812, MeetingState::STARTED},
      {"empty uid", R"("id":"5","uid":"","meetingId":812)", 5, MeetingState::STARTED},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const IQ3XMeetingAttendeeInfosPtr m = TQ3XJSonMeetingAttendeeInfosResult::Deserialize(Meeting(c.Extra));
    EXPECT_EQ(m->GetMeetingShortID(), c.ShortID);
    EXPECT_EQ(m->GetState(), c.State);
    EXPECT_FALSE(m->GetCreator());
    EXPECT_EQ(m->GetAttendees()->GetCount(), 0);
    EXPECT_FALSE(m->IsAttendee(""));
    EXPECT_FALSE(m->IsInWaitingList("a"));
    EXPECT_TRUE(m->GetOrganizerUserKeys().empty());
  }
  // The state through the enumeration converter: a name in any letter case,
  // a number by its text (which names no value), null as the first value.
  const std::vector<std::pair<std::string, MeetingState>> states = {{R"("stopped")", MeetingState::STOPPED},
                                                                    {"2", unlisted},
                                                                    {R"("PAUSED")", unlisted},
                                                                    {"null", MeetingState::SCHEDULED},
                                                                    {"true", MeetingState::SCHEDULED}};
  for (const auto& [json, state] : states) {
    SCOPED_TRACE(json);
    EXPECT_EQ(TQ3XJSonMeetingAttendeeInfosResult::Deserialize(
                  R"({"subject":"S","duration":1,"serverAddress":"q","state":)" + json + "}")
                  ->GetState(),
              state);
  }
  for (const char* missing : {"subject", "duration", "state", "serverAddress"}) {
    SCOPED_TRACE(missing);
    TJson j = TJson::parse(Meeting(""));
    j.erase(missing);
    EXPECT_THROW(TQ3XJSonMeetingAttendeeInfosResult::Deserialize(j.dump()), EQ3XJsonDecodeError);
  }
  EXPECT_THROW(TQ3XJSonMeetingAttendeeInfosResult::Deserialize(Meeting(R"("creator":{"firstName":"A"})")),
               EQ3XJsonDecodeError);
  EXPECT_EQ(TQ3XJSonMeetingAttendeeInfosResult::Deserialize(Meeting(R"("creator":{"email":"c@x"})"))
                ->GetCreator()
                ->GetEMail(),
            "c@x");
  EXPECT_FALSE(TQ3XJSonMeetingAttendeeInfosResult::Deserialize(Meeting(R"("creator":null)"))->GetCreator());
}

TEST(RESTMeetingAttendeeModel, PeopleListsOrganizersAndKeyMatching) {
  const IQ3XMeetingAttendeeInfosPtr m = TQ3XJSonMeetingAttendeeInfosResult::Deserialize(Meeting(
      R"("startDate":"2026-07-01T08:00:00.000Z","attendees":[{"userKey":"Ann.Lee@X","organizer":true},3,)"
      R"({"userKey":"b\u00c9"},{"userKey":"ann.lee@x","organizer":true},{"userKey":"Ann.Lee@X","organizer":true}],)"
      R"("waitingList":{"userKey":"w"})"));
  EXPECT_EQ(m->GetAttendees()->GetCount(), 4);
  EXPECT_EQ(m->GetWaitingList()->GetCount(), 0);
  EXPECT_EQ(m->GetOrganizerUserKeys(), (std::vector<std::string>{"Ann.Lee@X", "ann.lee@x", "Ann.Lee@X"}));
  const std::vector<std::pair<std::string, bool>> keys = {{"ANN.LEE@x", true},   {"b\xC3\x89", true},
                                                          {"B\xC3\x89", true},   {"b\xC3\xA9", false},
                                                          {"Ann.Lee@X ", false}, {"Ann.Lee", false}};
  for (const auto& [key, found] : keys) {
    SCOPED_TRACE(key);
    EXPECT_EQ(m->IsAttendee(key), found);
  }
  EXPECT_EQ(m->GetStartDate(), EncodeDateTime(2026, 7, 1, 8, 0, 0, 0));

  // Lists handed out and taken in are copies; a clone has its own people.
  m->GetAttendees()->Delete(0);
  EXPECT_EQ(m->GetAttendees()->GetCount(), 4);
  const IQ3XMeetingAttendeeInfosPtr copy = As<IQ3XMeetingAttendeeInfos>(As<IQ3XCloneable>(m)->Clone());
  EXPECT_EQ(copy->GetOrganizerUserKeys(), m->GetOrganizerUserKeys());
  EXPECT_NE(copy->GetAttendees()->Get(0).get(), m->GetAttendees()->Get(0).get());
  EXPECT_EQ(copy->GetStartDate(), m->GetStartDate());

  const Ptr<IQ3XMeetingUser> user = MakeAs<IQ3XMeetingUser, TQ3XJsonMeetingUser>("k", "Jo", true, true, "r");
  const Ptr<IQ3XMeetingUser> other = TQ3XJsonMeetingUser::Deserialize("{}");
  other->Assign(user);
  other->Assign(nullptr);
  EXPECT_EQ(TQ3XMeetingUserConv::ToJSON(other).dump(),
            R"({"userKey":"k","fullname":"Jo","organizer":true,"unauthenticated":true,"requestId":"r"})");
  EXPECT_TRUE(TQ3XMeetingUserConv::ToJSON(nullptr).is_null());
  EXPECT_FALSE(TQ3XMeetingUserConv::FromJSON(TJson("k")));
}

TEST(RESTMeetingAttendeeModel, UserAnswersFeaturesAndTokens) {
  const std::string who = R"("firstName":"A","lastName":"B","email":"a@x","language":"fr","timeZoneID":"Z")";
  const std::vector<std::pair<std::string, std::map<std::string, std::string>>> features = {
      {R"([{"key":"a","value":"1"},"x",{"key":"b","value":"2"}])", {{"a", "1"}, {"b", "2"}}},
      {R"({"key":"a","value":"1"})", {}},
      {R"([{"key":"a","value":"1"},{"key":"a","value":"2"}])", {{"a", "2"}}},
  };
  for (const auto& [json, expected] : features) {
    SCOPED_TRACE(json);
    EXPECT_EQ(
        Entries(TQ3XJSonUserMeResult::Deserialize("{" + who + R"(,"features":)" + json + "}")->GetFeatures()),
        expected);
    EXPECT_EQ(
        Entries(TQ3XJSonUserMeFeaturesResult::Deserialize(R"({"features":)" + json + "}")->GetFeatures()),
        expected);
  }
  EXPECT_FALSE(TQ3XJSonUserMeResult::Deserialize("{" + who + R"(,"userToken":null})")->GetUserToken());
  EXPECT_THROW(
      TQ3XJSonUserMeResult::Deserialize(R"({"firstName":"A","lastName":"B","email":"a@x","language":"fr"})"),
      EQ3XJsonDecodeError);

  const Ptr<IQ3XUserMeResult> me = TQ3XJSonUserMeResult::Deserialize(
      "{" + who + "," + KToken + R"(,"features":[{"key":"a","value":"1"}]})");
  const Ptr<IQ3XUserMeResult> copy = As<IQ3XUserMeResult>(As<IQ3XCloneable>(me)->Clone());
  EXPECT_NE(copy->GetUserToken().get(), me->GetUserToken().get());
  EXPECT_EQ(copy->GetUserToken()->GetSessionTokenExpiryDelay(), 30);
  EXPECT_NE(copy->GetFeatures().get(), me->GetFeatures().get());
  EXPECT_EQ(Entries(copy->GetFeatures()), Entries(me->GetFeatures()));

  EXPECT_THROW(TQ3XJSonAnonymousJoinMeetingResult::Deserialize(R"({"uniqueRequestId":"q"})"),
               EQ3XJsonDecodeError);
  EXPECT_THROW(TQ3XJSonAnonymousJoinMeetingResult::Deserialize(
                   R"({"uniqueRequestId":"q","userToken":{"sessionToken":"S"}})"),
               EQ3XJsonDecodeError);
}

TEST(RESTMeetingAttendeeModel, FindByPinWaitingListsAndStatuses) {
  const std::string pin =
      R"({"uid":"u","subject":"S","startDateTime":"2026-01-15T12:30:00.000Z","creatorEmail":"c")";
  const Ptr<IQ3XExtendedMeetingUIDResult> started = TQ3XJSonExtendedMeetingUIDResult::Deserialize(pin + "}");
  EXPECT_EQ(started->GetState(), MeetingState::STARTED);
  EXPECT_EQ(started->GetStartDateTime(), UTCToLocal(EncodeDateTime(2026, 1, 15, 12, 30, 0, 0)));
  EXPECT_EQ(TQ3XJSonExtendedMeetingUIDResult::Deserialize(pin + R"(,"state":"Scheduled"})")->GetState(),
            MeetingState::SCHEDULED);
  EXPECT_EQ(TQ3XJSonExtendedMeetingUIDResult::Deserialize(pin + R"(,"state":""})")->GetState(),
            static_cast<MeetingState>(-1));
  EXPECT_THROW(
      TQ3XJSonExtendedMeetingUIDResult::Deserialize(R"({"uid":"u","subject":"S","creatorEmail":"c"})"),
      EQ3XJsonDecodeError);

  const std::vector<std::pair<std::string, int32_t>> lists = {
      {"[]", 0}, {"{}", 0}, {R"([{"userKey":"a","requestId":"r1"},null,{"userKey":"b"}])", 2}};
  for (const auto& [json, count] : lists) {
    SCOPED_TRACE(json);
    EXPECT_EQ(TQ3XJSonWaitingListResult::Deserialize(json)->GetItems()->GetCount(), count);
  }
  EXPECT_EQ(As<IQ3XMeetingUser>(TQ3XJSonWaitingListResult::Deserialize(lists[2].first)->GetItems()->Get(0))
                ->GetRequestUID(),
            "r1");
  // The answer can only ever be the list itself.
  EXPECT_THROW(TQ3XJSonWaitingListResult::Deserialize(R"([],"items":[{}])"), EQ3XJsonDecodeError);

  EXPECT_EQ(TQ3XJSonWaitingRequestStatusResult::Deserialize(R"({"status":"approved"})")->GetStatus(),
            WaitingUserStatus::APPROVED);
  EXPECT_EQ(TQ3XJSonWaitingRequestStatusResult::Deserialize(R"({"status":null})")->GetStatus(),
            WaitingUserStatus::APPROVED);
  EXPECT_EQ(TQ3XJSonMyStatusResult::Deserialize(R"({"status":"GUEST"})")->GetStatus(),
            static_cast<UserMeetingStatus>(-1));
  EXPECT_THROW(TQ3XJSonMyStatusResult::Deserialize("{}"), EQ3XJsonDecodeError);
}

// Bodies holding a secret are written by hand into one buffer; they must
// read exactly as the escaped bodies of every other request.
TEST(RESTSecretBody, EscapesAsTheOtherBodiesAndWipes) {
  const std::vector<std::string> texts = {"plain", "q\"u\\o/te", std::string("c\x01\x1f\x7f\t\n\r\b\f", 10),
                                          "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", ""};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    TQ3XSecretJsonBody body;
    body.Add("k\xC3\xA9y", text);
    body.AddSecret("password", TQ3XSecureString(text));
    TJson expected = TJson::object();
    expected["k\xC3\xA9y"] = text;
    expected["password"] = text;
    EXPECT_EQ(body.Text(), RESTJsonBody(expected));
    const std::string before = body.Text();
    body.Wipe();
    EXPECT_EQ(body.Text(), std::string(before.size(), '$'));
  }
}

}  // namespace q3x::rest_users_attendees_test
