/*
 * Drives the meeting web service over HTTP against a local fixture server and checks both
 * directions: the SOAP request that goes out and the object or exception that the answer becomes.
 * A test routes canned answers by operation name, then calls Bind to give the service its port,
 * then makes its calls and reads the recorded requests back. A table of cases pairs a call with
 * its canned answer, expected arguments and checks; it is run once without a port and once with
 * one. The remaining tests take one rule at a time: dropped items, dates, ids out of range,
 * attendees, assertions and faults.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Client/Src/UI/SceneModelInfos/Impl/Q3XMeetingInfosImpl.h"
#include "Fixtures/Q3XHttpFixture.h"
#include "Fixtures/Q3XSoapFixture.h"
#include "Packages/Network/Security/Q3XSecurePasswordStore.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XTimeZoneGuard.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Support/Q3XTestLogHook.h"
#include "WebServices/Q3XMeetingWebService.h"
#include "WebServices/impl/Q3XSOAPHeaderWebServiceAuthenticationImpl.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"
#include "WebServices/impl/Q3XWebServiceErrorImpl.h"

namespace q3x::meeting_ws_test {

using test::THttpAnswer;
using test::THttpFixture;

// A POSIX zone rule, where the sign counts westwards: CET-1 is one hour ahead of UTC. Summer time
// runs from the last Sunday of March (02:00 by default) to the last Sunday of October at 03:00,
// which in 2026 are 29 March and 25 October. Spelling the rule out keeps the dates independent of
// the machine's zone.
constexpr const char* KCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

// A listing item's elements; AUniqueId empty gives an item that does not
// validate.
std::string ListingXml(int64_t AId, const std::string& AUniqueId) {
  // The capitals in the creator's address, the PIN_CODE option and the time zone are there for the
  // checks: the first must come back in lower case, the other two must be ignored. The id also
  // makes the subject, so 3 gives "S3", and results can be joined to form an answer of several
  // items.
  return "<MeetingListingInfos><call>false</call><creatorEmail>Boss@X.org</creatorEmail><duration>30</"
         "duration>"
         "<meetingId>" +
         std::to_string(AId) +
         "</meetingId><options><MeetingOption>PIN_CODE</MeetingOption></options>"
         "<startDate>2026-07-01T08:00:00Z</startDate><subject>S" +
         std::to_string(AId) +
         "</subject><timeZone>Europe/Paris</timeZone><serverAddress>ms.x</serverAddress>"
         "<uniqueId>" +
         AUniqueId + "</uniqueId></MeetingListingInfos>";
}

// Complete without a conference call, so it serves alone for a meeting that has none, or followed
// by KConfCall. The start carries its own offset: 10:00+02:00 is 08:00 UTC.
constexpr const char* KFullInfos =
    "<creatorEmail>boss@x.org</creatorEmail><duration>60</duration><meetingId>812</meetingId>"
    "<options><MeetingOption>WEB_RTC</MeetingOption></options><startDate>2026-07-01T10:00:00+02:00</"
    "startDate>"
    "<subject>Board</subject><timeZone>Europe/Paris</timeZone><attendeesEmails><string>a@x</string>"
    "</attendeesEmails><iCalendarUid>ical-1</iCalendarUid><recurrence>R</recurrence>"
    "<attendees><MeetingUserInfos><email>a@x</email><userId>3</userId><callState>RINGING</callState>"
    "</MeetingUserInfos></attendees><uniqueId>u812</uniqueId>";

constexpr const char* KConfCall =
    "<confCall><accessCode>1234</accessCode><confCallId>9</confCallId><sipProviders><SipProviderInfos>"
    "<callNumber>+331</callNumber><countryCode>FR</countryCode><name>P</name><price>0.1</price>"
    "<sipProviderId>5</sipProviderId></SipProviderInfos></sipProviders><started>true</started></confCall>";

// AEmails is inserted as raw XML, so the caller passes whole string elements, and their number
// decides how many attendees the answer has.
std::string DefaultInfosXml(const std::string& AEmails, const std::string& ACreator) {
  return "<creatorEmail>" + ACreator +
         "</creatorEmail><duration>15</duration><startDate>2026-07-01T08:00:00Z</startDate>"
         "<subject>New</subject><attendeesEmails>" +
         AEmails + "</attendeesEmails><iCalendarUid>i</iCalendarUid>";
}

// Gives infos that pass the conversion to a request: every call builds a new object with two
// registered attendees. AStart is local time; the service turns it into UTC when it sends.
IQ3XMeetingEditingInfosPtr EditingInfos(const std::string& ASubject, bool AAudioOnly, TDateTime AStart) {
  const Ptr<TQ3XMeetingEditingInfos> m = Make<TQ3XMeetingEditingInfos>();
  m->SetSubject(ASubject);
  m->SetAudioOnly(AAudioOnly);
  m->SetStartDate(AStart);
  m->SetDuration(45);
  m->SetMeetingId(77);
  m->SetCreatorEmail("boss@x.org");
  m->SetTimeZone("Europe/Paris");
  const Ptr<IQ3XInterfaceList> attendees = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  // The list holds plain interfaces, so each user is built as user infos around base infos and
  // then converted. The code that sends the meeting queries the entries back for their e-mail.
  for (const char* e : {"a@x", "b@x"})
    attendees->Add(IInterfacePtr(MakeAs<IQ3XUserInfos, TQ3XUserInfos>(
        MakeAs<IQ3XUserBaseInfos, TQ3XUserBaseInfos>(EQ3XUserType::REGISTERED, e, "", "", "", ""), 0u,
        UserOnlineStatusType::ONLINE, nullptr, nullptr)));
  m->SetAttendees(attendees);
  return m;
}

// The meeting service against the server's stand-in, authenticated as ann.
class MeetingWs : public testing::Test {
 protected:
  // No port is set here. A test that leaves out Bind therefore works with an unbound service,
  // which is what the test of the empty values relies on.
  MeetingWs() {
    auto auth = MakeAs<IQ3XWebServiceAuthentication, TQ3XSOAPHeaderWebServiceAuthentication>(
        CreateSecurePasswordStore());
    auth->SetUsername("ann@example.org");
    FWs = CreateMeetingWebService(CreateSoapWebServiceHelper(auth, NewMeetingServicePortTypeGetter()));
  }
  // Setting the port is what lets calls go out. The base ends in "/meet/", and the service's own
  // path is added to it, giving the target that Sent checks.
  void Bind() { FWs->GetWebServiceHelper()->SetServicePort(FServer.Url("/meet/")); }
  // Several answers to one operation are given out in order, one for each call. A single answer
  // also serves repeated calls, as in the tests that update or create more than once.
  void Answer(const std::string& AOperation, std::vector<THttpAnswer> AAnswers) {
    test::RouteSoap(FServer, "MeetingService", AOperation, std::move(AAnswers));
  }
  void Answer(const std::string& AOperation, const std::string& AReturnXml) {
    Answer(AOperation, {test::SoapAnswer(AOperation, AReturnXml)});
  }
  // An answer without a return element.
  void AnswerNothing(const std::string& AOperation) {
    // An empty text still leaves an empty return element in the envelope, which is not the same as
    // none, so the element is cut out of the body. Should the envelope ever be written
    // differently, find gives npos and erase throws, so the test fails instead of running with the
    // wrong answer.
    THttpAnswer a = test::SoapAnswer(AOperation, "");
    const std::string empty = "<return></return>";
    a.Body.erase(a.Body.find(empty), empty.size());
    Answer(AOperation, {a});
  }
  // Gives the requests in the order the server received them, parsed, after checking that each
  // went to the meeting service's address.
  std::vector<test::TSoapRequestView> Sent() {
    std::vector<test::TSoapRequestView> r;
    for (const auto& q : FServer.Requests()) {
      EXPECT_EQ(q.Target, "/meet/services/MeetingService?wsdl");
      r.push_back(test::ParseSoapRequest(q.Body));
    }
    return r;
  }
  THttpFixture FServer;
  IQ3XMeetingWebServicePtr FWs;
};

using TArgs = std::vector<std::pair<std::string, std::string>>;

// A result that is no integer box gives -99, a value no case expects, so it cannot pass for the 0
// of an empty answer. Enumerated answers come boxed too: ATTENDEE from connectToMeeting is
// expected as 1.
int32_t BoxedValue(const IInterfacePtr& AResult) {
  const Ptr<IQ3XInteger> i = Query<IQ3XInteger>(AResult);
  return i ? i->GetValue() : -99;
}

// Each operation: what it sends, what it makes of the answer, and what it
// gives without a port.
struct TOperationCase {
  // Used twice: as the name the canned answer is routed under and as the operation expected in the
  // recorded request.
  const char* Operation;
  std::string ReturnXml;  // nullptr-like "-" : the answer has no return element
  // Brings all operations to one signature. Those that return nothing are called on the left of a
  // comma operator, and the lambda then gives nil itself.
  std::function<IInterfacePtr(IQ3XMeetingWebService&)> Call;
  TArgs Args;  // element names and (for simple types) their texts; "*" skips the text
  std::function<void(const IInterfacePtr&)> CheckAnswer;
  std::function<void(const IInterfacePtr&)> CheckEmpty;
};

// For operations without a result this holds by construction, since their lambda gives nil; what
// counts there is that the call does not throw and that the request is right.
void ExpectNil(const IInterfacePtr& R) { EXPECT_FALSE(R); }
// Operations that answer a number or an enumerated value give a box holding 0 when there is no
// port, not nil, so callers can read the value without a check.
void ExpectZero(const IInterfacePtr& R) { EXPECT_EQ(BoxedValue(R), 0); }

// Each operation may stand here only once: answers are routed by operation name, and the recorded
// requests are compared with the cases by position. A new operation needs one entry whose call
// sends exactly one request.
std::vector<TOperationCase> OperationCases() {
  const TDateTime start = EncodeDateTime(2026, 7, 1, 10, 0, 0, 0);
  // Captures the date by value because the lambdas outlive this function. Each call makes its own
  // infos, so no case sees an object that another has used.
  const auto editing = [start] { return EditingInfos("Plan", false, start); };
  return {
      {"getMyMeetingsToAttend",
       ListingXml(1, "u1"),
       [](IQ3XMeetingWebService& S) { return IInterfacePtr(S.GetMyMeetingsToAttend()); },
       {},
       [](const IInterfacePtr& R) {
         // The ASSERT macros return from the enclosing function, which must be void; here they
         // leave only this check, and the loop over the cases goes on.
         const Ptr<IQ3XInterfaceList> l = Query<IQ3XInterfaceList>(R);
         ASSERT_TRUE(l);
         ASSERT_EQ(l->GetCount(), 1);
         const IQ3XMeetingListingInfosPtr m = Query<IQ3XMeetingListingInfos>(l->Get(0));
         ASSERT_TRUE(m);
         EXPECT_EQ(m->GetUniqueMeetingId(), "u1");
         EXPECT_EQ(m->GetCreatorEmail(), "boss@x.org");
         EXPECT_EQ(m->GetTimeZone(), "") << "not read for meetings to attend";
         // Empty although the answer carries PIN_CODE; like the time zone, the options are not
         // taken over for this operation.
         EXPECT_TRUE(m->GetMeetingOptions().empty());
         EXPECT_EQ(m->GetServerAddress(), "ms.x");
       },
       ExpectNil},
      {"getMyMeetingsHistory",
       "<count>2</count><firstIndex>10</firstIndex><items><MeetingHistoryInfos><countAttachments>4294967297"
       "</countAttachments><creatorEmail> "
       "Boss@X.org</creatorEmail><meetingId>5</meetingId><uniqueId>h5</uniqueId>"
       "<startDateTime>2026-07-01T08:00:00Z</startDateTime><subject>Old</subject></MeetingHistoryInfos>"
       "</items>",
       [](IQ3XMeetingWebService& S) { return IInterfacePtr(S.GetMyMeetingsHistory(10, 20)); },
       {{"arg0", "10"}, {"arg1", "20"}},
       [](const IInterfacePtr& R) {
         const IQ3XPaginedListPtr p = Query<IQ3XPaginedList>(R);
         ASSERT_TRUE(p);
         EXPECT_EQ(p->GetFirstIndex(), 10);
         // The count is the one the server states, not the number of items received: the answer
         // says 2 and brings a single item.
         EXPECT_EQ(p->GetCount(), 2);
         ASSERT_EQ(p->GetItems()->GetCount(), 1);
         const IQ3XMeetingHistoryInfosPtr h = Query<IQ3XMeetingHistoryInfos>(p->GetItems()->Get(0));
         // 4294967297 is 2^32 + 1, so its low 32 bits are 1. Meeting ids are treated differently:
         // one that does not fit raises an error.
         EXPECT_EQ(h->GetcountAttachments(), 1) << "cut to 32 bits";
         // The leading blank and the capitals survive here, unlike in the listing items, where the
         // address is put in lower case.
         EXPECT_EQ(h->GetCreatorEmail(), " Boss@X.org") << "stored as received";
         EXPECT_EQ(h->GetUniqueId(), "h5");
       },
       ExpectNil},
      {"getMeetingFullInfos",
       std::string(KFullInfos) + KConfCall,
       [](IQ3XMeetingWebService& S) { return IInterfacePtr(S.GetMeetingFullInfos(812)); },
       {{"arg0", "812"}},
       [](const IInterfacePtr& R) {
         const IQ3XMeetingFullInfosPtr f = Query<IQ3XMeetingFullInfos>(R);
         ASSERT_TRUE(f);
         EXPECT_EQ(f->GetUniqueMeetingId(), "u812");
         EXPECT_EQ(f->GetiCalendarUid(), "ical-1");
         // The full infos do take over the options, but the time zone in the answer is left unread
         // here as well.
         EXPECT_EQ(f->GetMeetingOptions(), ArrayOfMeetingOption{MeetingOption::WEB_RTC});
         EXPECT_EQ(f->GetTimeZone(), "");
         ASSERT_TRUE(f->GetConfCall());
         EXPECT_EQ(f->GetConfCall()->GetAccessCode(), 1234);
         const IQ3XSipProviderInfosPtr p =
             Query<IQ3XSipProviderInfos>(f->GetConfCall()->GetSipProviders()->Get(0));
         EXPECT_EQ(p->GetSipProviderId(), 5);
         ASSERT_EQ(f->GetAttendees()->GetCount(), 1);
         const IQ3XMeetingUserInfosPtr a = Query<IQ3XMeetingUserInfos>(f->GetAttendees()->Get(0));
         EXPECT_EQ(a->GetCallState(), MeetingUserCallState::RINGING);
       },
       ExpectNil},
      {"stopMeeting",
       "-",
       [](IQ3XMeetingWebService& S) { return S.StopMeeting(4), IInterfacePtr(); },
       {{"arg0", "4"}},
       ExpectNil,
       ExpectNil},
      {"deleteMeeting",
       "-",
       [](IQ3XMeetingWebService& S) { return S.DeleteMeeting(5), IInterfacePtr(); },
       {{"arg0", "5"}},
       ExpectNil,
       ExpectNil},
      {"deleteMeetingWithoutSendingEmails",
       "-",
       [](IQ3XMeetingWebService& S) { return S.DeleteMeetingWithoutSendingEmails(6), IInterfacePtr(); },
       {{"arg0", "6"}},
       ExpectNil,
       ExpectNil},
      {"updateMeeting",
       "-",
       [editing](IQ3XMeetingWebService& S) { return S.UpdateMeeting(editing()), IInterfacePtr(); },
       {{"arg0", "*"}},
       ExpectNil,
       ExpectNil},
      {"createMeeting",
       "42",
       [editing](IQ3XMeetingWebService& S) { return IInterfacePtr(S.CreateMeeting(editing())); },
       {{"arg0", "*"}},
       [](const IInterfacePtr& R) { EXPECT_EQ(BoxedValue(R), 42); },
       ExpectZero},
      {"getMyDefaultMeetingInfos",
       DefaultInfosXml("<string>ann@x.org</string>", "Ann@X.org"),
       [](IQ3XMeetingWebService& S) {
         // Only the flag travels, as arg0. The address and the two names stay on this side: the
         // address is compared with the creator in the answer, and the names make up the
         // attendee's full name.
         return IInterfacePtr(S.GetMyDefaultMeetingInfos("ann@x.org", "Ann", "Lee", true));
       },
       {{"arg0", "true"}},
       [](const IInterfacePtr& R) {
         const IQ3XMeetingEditingInfosPtr e = Query<IQ3XMeetingEditingInfos>(R);
         ASSERT_TRUE(e);
         ASSERT_EQ(e->GetAttendees()->GetCount(), 1);
         const IQ3XUserInfosPtr u = Query<IQ3XUserInfos>(e->GetAttendees()->Get(0));
         EXPECT_EQ(u->GetFullName(), "Ann Lee");
         EXPECT_EQ(u->GetOnlineStatus(), UserOnlineStatusType::ONLINE);
         EXPECT_EQ(u->GetUserType(), EQ3XUserType::REGISTERED);
         // The single attendee is also entered as the organizer, so both must show the same
         // address.
         EXPECT_EQ(e->GetOrganizersEmails(), std::vector<std::string>{u->GetEmail()});
         EXPECT_EQ(e->GetCreatorEmail(), "ann@x.org");
         EXPECT_EQ(e->GetiCalendarUid(), "i");
       },
       ExpectNil},
      {"validateMeetingInfos",
       "7",
       [editing](IQ3XMeetingWebService& S) { return IInterfacePtr(S.ValidateMeetingInfos(editing())); },
       {{"arg0", "*"}},
       [](const IInterfacePtr& R) { EXPECT_EQ(BoxedValue(R), 7); },
       ExpectZero},
      {"connectToMeeting",
       "ATTENDEE",
       [](IQ3XMeetingWebService& S) { return IInterfacePtr(S.ConnectToMeeting("u812")); },
       {{"arg0", "u812"}},
       [](const IInterfacePtr& R) { EXPECT_EQ(BoxedValue(R), 1); },
       ExpectZero},
      {"disconnectFromMeeting",
       "-",
       [](IQ3XMeetingWebService& S) { return S.DisconnectFromMeeting("u812", "ann@x.org"), IInterfacePtr(); },
       {{"arg0", "u812"}, {"arg1", "ann@x.org"}},
       ExpectNil,
       ExpectNil},
      {"makeCall",
       "43",
       [editing](IQ3XMeetingWebService& S) { return IInterfacePtr(S.MakeCall(editing())); },
       {{"arg0", "*"}},
       [](const IInterfacePtr& R) { EXPECT_EQ(BoxedValue(R), 43); },
       ExpectZero},
      {"rejectCall",
       "-",
       [](IQ3XMeetingWebService& S) { return S.RejectCall(9, "ann@x.org"), IInterfacePtr(); },
       {{"arg0", "9"}, {"arg1", "ann@x.org"}},
       ExpectNil,
       ExpectNil},
      {"startRecordingMeeting",
       "-",
       [](IQ3XMeetingWebService& S) { return S.startRecordingMeeting(10), IInterfacePtr(); },
       {{"arg0", "10"}},
       ExpectNil,
       ExpectNil},
      {"stopRecordingMeeting",
       "-",
       [](IQ3XMeetingWebService& S) { return S.stopRecordingMeeting(11), IInterfacePtr(); },
       {{"arg0", "11"}},
       ExpectNil,
       ExpectNil},
  };
}

// Bind is left out on purpose. The server is running, so the empty list of requests at the end
// shows that the service itself held the calls back.
TEST_F(MeetingWs, EveryOperationWithoutPortSendsNothingAndAnswersItsEmptyValue) {
  for (const TOperationCase& k : OperationCases()) {
    SCOPED_TRACE(k.Operation);
    k.CheckEmpty(k.Call(*FWs));
  }
  EXPECT_TRUE(FServer.Requests().empty());
}

TEST_F(MeetingWs, EveryOperationSendsItsArgumentsAuthenticatedAndConvertsTheAnswer) {
  // Sending a meeting converts its local start to UTC and reading one converts back, so the zone
  // has to be fixed before the calls are made.
  test::TTimeZoneGuard tz(KCentralEurope);
  const std::vector<TOperationCase> cases = OperationCases();
  for (const TOperationCase& k : cases) {
    // "-" stands for an answer without a return element, which is what the operations without a
    // result receive.
    if (k.ReturnXml == "-")
      AnswerNothing(k.Operation);
    else
      Answer(k.Operation, k.ReturnXml);
  }
  Bind();
  for (const TOperationCase& k : cases) {
    SCOPED_TRACE(k.Operation);
    k.CheckAnswer(k.Call(*FWs));
  }
  const auto sent = Sent();
  // Stops the test here on a difference, because the loop below pairs requests and cases by index
  // and would read past the end.
  ASSERT_EQ(sent.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].Operation);
    EXPECT_EQ(sent[i].Operation, cases[i].Operation);
    EXPECT_TRUE(sent[i].HasSecurity);
    EXPECT_EQ(sent[i].MustUnderstand, "1");
    EXPECT_EQ(sent[i].TokenText("Username"), "ann@example.org");
    // Comparing the number of arguments catches one too many as well as one too few, and keeps the
    // index below in range.
    ASSERT_EQ(sent[i].Args.size(), cases[i].Args.size());
    for (size_t a = 0; a < cases[i].Args.size(); ++a) {
      EXPECT_EQ(sent[i].Args[a].first, cases[i].Args[a].first);
      // "*" marks an argument that is a whole record, which has no single text to compare; its
      // content is checked in the tests of the subject and the dates.
      if (cases[i].Args[a].second != "*") {
        EXPECT_EQ(sent[i].Args[a].second, cases[i].Args[a].second);
      }
    }
  }
}

TEST_F(MeetingWs, ListingItemsThatDoNotValidateAreLeftOutWithAWarning) {
  test::TTimeZoneGuard tz(KCentralEurope);
  // The middle item has no unique id. It is dropped alone, so the third one moves up to index 1.
  Answer("getMyMeetingsToAttend", ListingXml(1, "u1") + ListingXml(2, "") + ListingXml(3, "u3"));
  // An answer without an items element must still give a page with an empty list, not nil.
  Answer("getMyMeetingsHistory", "<count>0</count>");
  Bind();
  // Set up before the call, since it has to be in place when the warning is written.
  test::TLogCapture log;
  const Ptr<IQ3XInterfaceList> l = FWs->GetMyMeetingsToAttend();
  ASSERT_EQ(l->GetCount(), 2);
  EXPECT_EQ(Query<IQ3XMeetingListingInfos>(l->Get(1))->GetUniqueMeetingId(), "u3");
  // The start (08:00 UTC) reads on the local clock, two hours ahead in July.
  EXPECT_EQ(DateTimeToMSecs(Query<IQ3XMeetingListingInfos>(l->Get(0))->GetStartDate()),
            DateTimeToMSecs(EncodeDateTime(2026, 7, 1, 10, 0, 0, 0)));
  int warnings = 0;
  for (const auto& line : log->Lines())
    if (line.Level == lvWarning && line.Text == "Invalid MeetingListingInfos") ++warnings;
  EXPECT_EQ(warnings, 1);
  const IQ3XPaginedListPtr page = FWs->GetMyMeetingsHistory(0, 5);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->GetItems()->GetCount(), 0);
}

// A missing start date is not handled like a missing unique id: the conversion error ends the
// whole call, and the item is not just left out with a warning.
TEST_F(MeetingWs, AnAnswerWithoutItsStartDateFailsTheCall) {
  Answer("getMyMeetingsToAttend",
         "<MeetingListingInfos><creatorEmail>b@x</creatorEmail><meetingId>1</meetingId><subject>S</subject>"
         "<uniqueId>u</uniqueId></MeetingListingInfos>");
  Answer("getMeetingFullInfos", "<creatorEmail>b@x</creatorEmail><meetingId>1</meetingId>");
  Bind();
  EXPECT_THROW(FWs->GetMyMeetingsToAttend(), EConvertError);
  EXPECT_THROW(FWs->GetMeetingFullInfos(1), EConvertError);
}

// The same object is sent twice. If the mark were written into it, the second request would carry
// "Daily (audio only) (audio only)" and the caller would see the changed subject.
TEST_F(MeetingWs, AudioOnlySubjectIsMarkedInEachRequestOnly) {
  Answer("updateMeeting", {test::SoapAnswer("updateMeeting", "")});
  Bind();
  const IQ3XMeetingEditingInfosPtr m = EditingInfos("Daily", true, EncodeDateTime(2026, 1, 5, 9, 0, 0, 0));
  FWs->UpdateMeeting(m);
  FWs->UpdateMeeting(m);
  EXPECT_EQ(m->GetSubject(), "Daily");
  for (const auto& q : FServer.Requests()) {
    const size_t first = q.Body.find("<subject>Daily (audio only)</subject>");
    EXPECT_NE(first, std::string::npos) << q.Body;
    // The mark begins 15 characters into the match (9 for the tag, 6 for "Daily "), so a search
    // from 20 on passes over it and finds only a second one.
    EXPECT_EQ(q.Body.find("(audio only)", first + 20), std::string::npos);
    // The request record lists every attendee and qualifies its element.
    EXPECT_NE(q.Body.find("<attendeesEmails><string>a@x</string><string>b@x</string></attendeesEmails>"),
              std::string::npos);
    EXPECT_NE(q.Body.find("<d:arg0 xmlns:d=\"http://data.ws.meet.vexlo.net/\">"), std::string::npos);
    EXPECT_EQ(q.Body.find("serverFQDN"), std::string::npos);
  }
  // Needed for the loop above to mean anything: over an empty list of requests it would pass
  // without a single check.
  EXPECT_EQ(FServer.Requests().size(), 2u);
}

TEST_F(MeetingWs, StartDatesGoOutInUtcWithTheLocalRules) {
  test::TTimeZoneGuard tz(KCentralEurope);
  Answer("createMeeting", "1");
  Bind();
  // Central Europe is two hours ahead of UTC in July (10:00 becomes 08:00) and one in January
  // (10:00 becomes 09:00). For the repeated hour in October standard time gives 01:30; summer time
  // would have given 00:30.
  struct {
    TDateTime Local;
    const char* Utc;
  } cases[] = {
      {EncodeDateTime(2026, 7, 14, 10, 0, 0, 0), "2026-07-14T08:00:00.000Z"},
      {EncodeDateTime(2026, 1, 14, 10, 0, 0, 0), "2026-01-14T09:00:00.000Z"},
      // 02:30 on 25 October occurs twice: taken as standard time.
      {EncodeDateTime(2026, 10, 25, 2, 30, 0, 0), "2026-10-25T01:30:00.000Z"},
  };
  for (const auto& k : cases) FWs->CreateMeeting(EditingInfos("S", false, k.Local));
  const auto requests = FServer.Requests();
  // The three calls share one canned answer and are told apart by position only, so the number has
  // to match before the loop pairs them with the cases.
  ASSERT_EQ(requests.size(), std::size(cases));
  for (size_t i = 0; i < requests.size(); ++i)
    EXPECT_NE(requests[i].Body.find(std::string("<startDate>") + cases[i].Utc + "</startDate>"),
              std::string::npos)
        << cases[i].Utc;
  // 02:30 on 29 March never occurs.
  EXPECT_THROW(FWs->CreateMeeting(EditingInfos("S", false, EncodeDateTime(2026, 3, 29, 2, 30, 0, 0))),
               ELocalTimeInvalid);
  // Still three requests: the start is converted while the request is being built, so a time that
  // does not exist stops the call before anything is sent.
  EXPECT_EQ(FServer.Requests().size(), std::size(cases)) << "nothing sent for a skipped hour";
}

// Two different failures: a missing list fails an assertion and aborts, while an entry that is not
// a user raises a cast error. Neither may leave a half-built request on the wire.
TEST_F(MeetingWs, EditingInfosNeedAListOfUsersAsAttendees) {
  Answer("updateMeeting", "-");
  Bind();
  const IQ3XMeetingEditingInfosPtr none = EditingInfos("S", false, EncodeDate(2026, 1, 5));
  none->SetAttendees(nullptr);
  test::TLogCapture log;
  EXPECT_THROW(FWs->UpdateMeeting(none), EAbort);
  EXPECT_TRUE(LoggedAssert(log, "attendees"));
  const IQ3XMeetingEditingInfosPtr other = EditingInfos("S", false, EncodeDate(2026, 1, 5));
  // Added behind two valid users, so one wrong entry is enough to refuse the whole list.
  other->GetAttendees()->Add(IInterfacePtr(MakeAs<IQ3XInteger, TQ3XInteger>(1)));
  EXPECT_THROW(FWs->UpdateMeeting(other), EIntfCastError);
  EXPECT_TRUE(FServer.Requests().empty());
}

TEST_F(MeetingWs, NilEditingInfosFailTheAssertionBeforeSending) {
  // Binding matters here: an unbound service sends nothing in any case, and the final check would
  // then prove nothing.
  Bind();
  const std::function<void(IQ3XMeetingWebService&)> calls[] = {
      [](IQ3XMeetingWebService& S) { S.UpdateMeeting(nullptr); },
      [](IQ3XMeetingWebService& S) { S.CreateMeeting(nullptr); },
      [](IQ3XMeetingWebService& S) { S.MakeCall(nullptr); },
      [](IQ3XMeetingWebService& S) { S.ValidateMeetingInfos(nullptr); },
  };
  for (size_t i = 0; i < std::size(calls); ++i) {
    SCOPED_TRACE(i);
    // A new capture for each call, so that the assertion logged by one call cannot satisfy the
    // check of the next.
    test::TLogCapture log;
    EXPECT_THROW(calls[i](*FWs), EAbort);
    EXPECT_TRUE(LoggedAssert(log, "i"));
  }
  EXPECT_TRUE(FServer.Requests().empty());
}

// The box holds 32 bits. 4294967297 cut to that size would be 1, the id of some other meeting, so
// it must raise. 2147483647 is the largest value that fits and passes; -2147483649 is one below
// the smallest and raises.
TEST_F(MeetingWs, IdsThatDoNotFitTheBoxRaiseInsteadOfNamingAnotherMeeting) {
  Answer("createMeeting",
         {test::SoapAnswer("createMeeting", "4294967297"), test::SoapAnswer("createMeeting", "2147483647")});
  Answer("makeCall", "-2147483649");
  Bind();
  // Written out instead of using EXPECT_THROW because the message is checked too: it has to name
  // the number that did not fit.
  try {
    FWs->CreateMeeting(EditingInfos("S", false, EncodeDate(2026, 1, 5)));
    ADD_FAILURE() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_NE(std::string(e.what()).find("4294967297"), std::string::npos) << e.what();
  }
  // Takes the second canned answer; the first was used up by the failed call, which did reach the
  // server.
  EXPECT_EQ(FWs->CreateMeeting(EditingInfos("S", false, EncodeDate(2026, 1, 5)))->GetValue(), 2147483647);
  EXPECT_THROW(FWs->MakeCall(EditingInfos("S", false, EncodeDate(2026, 1, 5))), EConvertError);
}

// The first answer lacks only the conference call, which is optional. The second has a start date,
// since without one the call would throw, but no unique id, creator or subject, so it is
// converted, found invalid, logged and given back as nil.
TEST_F(MeetingWs, FullInfosWithoutConfCallValidateAndInvalidOnesGiveNil) {
  Answer("getMeetingFullInfos", {test::SoapAnswer("getMeetingFullInfos", KFullInfos),
                                 test::SoapAnswer("getMeetingFullInfos",
                                                  "<meetingId>1</meetingId><startDate>"
                                                  "2026-07-01T08:00:00Z</startDate>")});
  Bind();
  test::TLogCapture log;
  const IQ3XMeetingFullInfosPtr f = FWs->GetMeetingFullInfos(812);
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->GetConfCall());
  EXPECT_FALSE(FWs->GetMeetingFullInfos(1));
  const auto texts = log->Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Invalid MeetingFullInfos"), texts.end());
}

// The three answers are used in order: one attendee with no address to compare, then two
// attendees, then one attendee but the creator other@x where a@x was given. The last two each fail
// one assertion.
TEST_F(MeetingWs, DefaultInfosNeedOneAttendeeAndTheGivenCreator) {
  Answer("getMyDefaultMeetingInfos",
         {test::SoapAnswer("getMyDefaultMeetingInfos", DefaultInfosXml("<string>a@x</string>", "a@x")),
          test::SoapAnswer("getMyDefaultMeetingInfos",
                           DefaultInfosXml("<string>a@x</string><string>b@x</string>", "a@x")),
          test::SoapAnswer("getMyDefaultMeetingInfos", DefaultInfosXml("<string>a@x</string>", "other@x"))});
  Bind();
  test::TLogCapture log;
  EXPECT_TRUE(FWs->GetMyDefaultMeetingInfos("", "A", "B", false)) << "no e-mail given: any creator";
  EXPECT_THROW(FWs->GetMyDefaultMeetingInfos("a@x", "A", "B", false), EAbort);
  EXPECT_THROW(FWs->GetMyDefaultMeetingInfos("a@x", "A", "B", false), EAbort);
  int asserts = 0;
  // Adds a bool as 0 or 1, so the sum is the number of assertion lines in the log.
  for (const std::string& t : log->Texts()) asserts += t.starts_with("[ASSERT] ");
  EXPECT_EQ(asserts, 2);
}

TEST_F(MeetingWs, FaultsReachTheCallerAndMapThroughTheAsyncCall) {
  // This one fault serves both the direct call and the one made through the callback object.
  Answer("stopMeeting", {test::SoapFault("Meeting not found", "MeetingNotFoundException")});
  Bind();
  EXPECT_THROW(FWs->StopMeeting(3), ERemotableException);
  const Ptr<IQ3XAsyncWSCall> call =
      MakeAs<IQ3XAsyncWSCall, TAsyncWSCallCallback>([](const Ptr<IQ3XWebService>& AService, IInterfacePtr&) {
        // The callback receives the general service interface and has to cast it to the meeting
        // service before it can call the operation.
        As<IQ3XMeetingWebService>(AService)->StopMeeting(3);
      });
  try {
    call->CallWS(Ptr<IQ3XWebService>(FWs));
    ADD_FAILURE() << "no error";
  } catch (const std::exception& e) {
    // Built inside the handler because it is given a pointer to the caught exception, which does
    // not outlive the handler. The server's text and exception class must both have survived the
    // way through CallWS.
    const Ptr<IQ3XWebServiceError> err = MakeAs<IQ3XWebServiceError, TQ3XWebServiceErrorImpl>(&e);
    EXPECT_EQ(err->GetExceptionMsg(wseNone), "Meeting not found");
    EXPECT_EQ(err->GetExceptionClass(), "MeetingNotFoundException");
  }
}

// Needs no server: the factory itself refuses a nil helper, so a service without one is never
// handed out and the failure shows at creation, not at the first call.
TEST(MeetingWsAssert, ANilHelperFailsItsAssertion) {
  test::TLogCapture log;
  EXPECT_THROW(CreateMeetingWebService(nullptr), EAbort);
  EXPECT_TRUE(LoggedAssert(log, "web service helper"));
}

}  // namespace q3x::meeting_ws_test
