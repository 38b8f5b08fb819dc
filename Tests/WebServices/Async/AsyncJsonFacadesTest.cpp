// The async facades over the JSON services, driven as real operations
// through the real web-service factories and clients against the loopback
// server: every method of each facade's table once (the request it sends
// and the class its observer gets), a failing request as an error object,
// what the calls capture when the method is called, the wipe of the plain
// password, the cloud-storage facade's service infos, the operation list's
// log and the registry entry of the meeting-attendee facade.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "Client/Src/UI/SceneModelInfos/Impl/Q3XAttendeeInfosImpl.h"
#include "Fixtures/Q3XHttpFixture.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Network/Core/Q3XProxySettingsRetriever.h"
#include "Packages/Network/Security/Q3XSecurePasswordStore.h"
#include "Packages/Utils/Q3XAsyncCallManager.h"
#include "Packages/Utils/Q3XInvokeRegistry.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Support/Q3XLoopbackTlsCA.h"
#include "Support/Q3XTestLogHook.h"
#include "WebServices/Async/Q3XAsyncTestSupport.h"
#include "WebServices/Async/impl/Q3XAsyncActivitiesServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncCaptchaServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncDelUserServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncEventRESTServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncMeetingAttendeeServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncNimbrelServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/Async/impl/Q3XAsyncStatisticsServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncUserRegistrationServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncWebServiceManagerHelperImpl.h"
#include "WebServices/Async/impl/Q3XAsyncWorkspaceRESTServiceImpl.h"
#include "WebServices/Q3XContactRESTWebService.h"
#include "WebServices/Q3XWebServiceErrorFactoryImpl.h"
#include "WebServices/impl/Q3XRESTEngineImpl.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"
#include "WebServices/impl/Q3XWebServiceFactoryHelperImpl.h"
#include "WebServices/impl/Q3XWebServiceFactoryImpl.h"
#include "WebServices/impl/RESTActivitiesImpl.h"
#include "WebServices/impl/RESTNimbrelImpl.h"
#include "WebServices/impl/RESTStatisticsImpl.h"
#include "WebServices/impl/RESTWorkspacesImpl.h"

namespace q3x::async_json_facades_test {

using async_test::PumpUntil;
using async_test::TRecordingObserver;
using test::THttpAnswer;

// Paths as the loopback server receives them. FacadeOver gives the facades the base address ending
// in /meet/, so the services/json part is what the clients add to it. The constants build on one
// another and must stay in this order, because globals of one source file are initialised from top
// to bottom.
const std::string KJ = "/meet/services/json";
const std::string KA = KJ + "/activities";
const std::string KM = KJ + "/meetings/m1";
const std::string KW = KJ + "/workspaces";

// ABody may be empty: several DELETE and PATCH rows are answered with 200 and no content, and
// their calls must still succeed.
THttpAnswer Ok(const std::string& ABody) {
  return {200, "OK", {{"Content-Type", "application/json"}}, ABody};
}
// Both numbers are checked further down: Walk expects 77 as the JSON code of the error object, and
// the cloud-storage test expects 500 as the status inside its answer.
const THttpAnswer KServerError(500, "Server Error", {{"Content-Type", "application/json"}},
                               R"({"exception":{"code":77,"message":"refused"}})");

// One slot of a facade's table: its name and the interface its answer has.
struct TSlot {
  // The method's bare name. Overloads share it, as the two Delete and three SetRead entries show,
  // so a row is matched to its slot by position and the name just confirms the match.
  std::string Name;
  // Tells whether an answer has the interface that the table promises for this slot.
  std::function<bool(const IInterfacePtr&)> Answers;
};
// Handed to a facade's method table macro, which applies it to each entry. It uses the name and
// the answer type and drops parameters, captures and call. The comma at the end lets the
// expansions stand side by side inside the braces of a vector of TSlot.
#define Q3X_TEST_SLOT(Name, Params, Captures, Answer, Call) \
  TSlot{#Name, [](const IInterfacePtr& x) { return Supports<Answer>(x); }},

// How the test runs one slot: the operation, the request it must send (the
// target as sent; a trailing "*" compares the start only; no method for a
// call that sends nothing) and the server's answer, or the class of the
// error it ends in before any request.
struct TRow {
  // Must equal the name in the slot at the same index.
  std::string Name;
  // Builds a new operation at each call. It is a function and not a ready operation because Walk
  // runs the failing row twice, each time with an operation of its own.
  std::function<Ptr<IQ3XAsyncServiceOperation>()> Make;
  // An empty Method means that the row must not reach the server; Target and Answer are then
  // unused.
  std::string Method, Target, Answer;
  // When set, the answer must be an error object of this exception class, and the slot's answer
  // type is not checked.
  std::string ErrorClass = {};
  // An optional closer look at the answer, run after the general checks of the row.
  std::function<void(const IInterfacePtr&)> Check = {};
};

// Cuts a row's target down to the path the server routes on.
// "/meet/services/json/workspaces?limit=-1" becomes "/meet/services/json/workspaces". With neither
// "?" nor "*" in it, find_first_of gives npos and the target is returned whole.
std::string RoutedPath(const std::string& ATarget) {
  return ATarget.substr(0, ATarget.find_first_of("?*"));
}

// The id is pasted into the JSON text without escaping, so it must not hold quotes or backslashes.
// The activityUID is "a" for every activity made here; the entity id is what tells them apart in
// the requests.
Ptr<rest_activities::IActivity> Activity(const std::string& AEntityUID) {
  return rest_activities::TActivity::Deserialize(R"({"activityUID":"a","entityUID":")" + AEntityUID +
                                                 R"(","type":"POLL","creationDatetime":null,"readDatetime":null})");
}

// Sets the meeting id and leaves the other fields as the constructor made them, which is why the
// body expected for SendStatistics is compared just up to that id.
Ptr<IStatistics> Record(const std::string& AMeetingId) {
  const Ptr<IStatistics> r = MakeAs<IStatistics, TStatistics>();
  r->SetMeetingId(AMeetingId);
  return r;
}

// A workspace member to add.
Ptr<IQ3XInterfaceList> NewMember(const std::string& AEmail) {
  // The e-mail is the one detail that varies; names, language and time zone are fixed filler.
  const IQ3XUserInfosPtr user = MakeAs<IQ3XUserInfos, TQ3XUserInfos>(
      MakeAs<IQ3XUserBaseInfos, TQ3XUserBaseInfos>(EQ3XUserType::REGISTERED, AEmail, "First", "Last", "en", "UTC"),
      1u, UserOnlineStatusType::ONLINE, nullptr, nullptr);
  const IQ3XAttendeeInfosPtr a = MakeAs<IQ3XAttendeeInfos, TQ3XAttendeeInfos>(user, false, false,
                                                                              TQ3XSetOfTQ3XRoleType{});
  // Marks the entry as newly added. The UpdateMembers row expects a POST to the members path for a
  // list with such an entry.
  a->UpdateOperations(TQ3XOperationStatus::ADDED);
  const Ptr<IQ3XInterfaceList> list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  list->Add(a);
  return list;
}

// The token ends up in the Authorization header, which lets a test read from a recorded request
// which service infos the call used.
Ptr<IQ3XJX2RequestInfos> CloudInfos(const std::string& ABaseURI, const std::string& AToken) {
  const auto infos = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
  infos->SetBaseURI(ABaseURI);
  infos->GetHeaders()->AddOrSetValue("Authorization", "Bearer " + AToken);
  return infos;
}

// Google Test makes a new fixture for each test, so servers, pool and recorded requests are not
// shared between tests. The fields are built in the order they are declared: Retrievers takes
// Cache in its initialiser, so Cache has to stay above it.
class AsyncJsonFacades : public testing::Test {
 protected:
  void SetUp() override {
    // The strings module comes first and the language is chosen after it. A failed ASSERT in SetUp
    // makes Google Test skip the test body.
    ASSERT_TRUE(Strings.DataModuleCreate());
    SetLanguage(wlEn);
  }
  // TearDown runs before the fixture's fields are destroyed, so the pool is terminated while the
  // server, the strings and the factories its calls use still exist.
  void TearDown() override { TerminateThreadPool(Pool); }

  // A facade whose calls reach the server through the clients that
  // AFactory makes, signed in as ann.
  template <class TFacade>
  Ptr<TFacade> FacadeOver(const Ptr<IQ3XWebServiceFactory>& AFactory) {
    // One helper goes both to the facade and to its operation factory, so the two work with the
    // same error factory, client factory, proxy cache and main-thread sender.
    const auto helper = MakeAs<IQ3XAsyncWebServiceManagerHelper, TQ3XAsyncWebServiceManagerHelperImpl>(
        MakeAs<IQ3XWebServiceErrorFactory, TQ3XWebServiceErrorFactoryImpl>(), AFactory, Cache,
        GetMainAsyncCallSender());
    const auto facade = Make<TFacade>(
        helper, MakeAs<IQ3XAsyncServiceOperationFactory, TQ3XAsyncServiceOperationFactory>(helper, Pool));
    // Has to come before the first method call, since it supplies the login, the password and the
    // server address that the calls work with.
    facade->SetUp("ann", TQ3XSecureString("jwt:T"), Server.Url("/meet/"));
    return facade;
  }
  // The caller pairs the facade with the factory of its own client; nothing in the signature ties
  // the two together. Tests that need to wrap the factory call FacadeOver directly.
  template <class TFacade, class TFactory>
  Ptr<TFacade> Facade() {
    return FacadeOver<TFacade>(MakeAs<IQ3XWebServiceFactory, TFactory>(FactoryHelper, Retrievers));
  }

  // Starts AOperation and gives its one answer.
  IInterfacePtr Run(const Ptr<IQ3XAsyncServiceOperation>& AOperation) {
    // The answer is expected on the main thread, which is the thread the test runs on. Waiting
    // therefore has to pump that thread's calls; a plain blocking wait would keep the answer from
    // being delivered.
    const auto observer = Make<TRecordingObserver>();
    AOperation->Start(observer);
    EXPECT_TRUE(PumpUntil([&] { return !observer->Answers.empty(); }));
    // The EXPECT above has already recorded the failure. Leaving here keeps the index 0 below
    // within range and gives the caller null.
    if (observer->Answers.empty()) return nullptr;
    EXPECT_EQ(observer->Answers.size(), 1u);
    EXPECT_TRUE(observer->OnMain[0]);
    return observer->Answers[0];
  }

  // Runs every row once against the slots of the facade's table, then the
  // row AFailing once more with a server that refuses it.
  void Walk(const std::vector<TSlot>& ASlots, const std::vector<TRow>& ARows, size_t AFailing) {
    // Comes first because the loop indexes ASlots with the row's index. It also makes a method
    // added to the table fail the test until it gets a row here.
    ASSERT_EQ(ARows.size(), ASlots.size()) << "one row per slot of the table";
    for (size_t i = 0; i < ARows.size(); ++i) {
      const TRow& row = ARows[i];
      SCOPED_TRACE(row.Name);
      EXPECT_EQ(row.Name, ASlots[i].Name) << "rows in the order of the table";
      // The route is set just before the row runs, because rows may share method and path:
      // DeleteAttendees and PatchAttendeesStatus both PATCH the same attendees path. Row and route
      // differ in the query, which the route leaves out.
      if (!row.Method.empty()) Server.Route(row.Method, RoutedPath(row.Target), {Ok(row.Answer)});
      // The index at which this row's first request will appear. With three requests recorded so
      // far, before is 3 and requests[3] belongs to this row. Counting from here lets several
      // walks share one server.
      const size_t before = Server.Requests().size();
      const IInterfacePtr answer = Run(row.Make());
      // A copy taken after the answer arrived, so the checks below all look at the same list.
      const auto requests = Server.Requests();
      if (!row.ErrorClass.empty()) {
        // Even a call the client refuses by raising must reach the observer as an error object and
        // not as an exception out of Start.
        const Ptr<IQ3XWebServiceError> error = Query<IQ3XWebServiceError>(answer);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->GetExceptionClass(), row.ErrorClass);
      } else {
        // The second check catches an error object in a slot whose answer type is wide enough to
        // fit that object too.
        EXPECT_TRUE(ASlots[i].Answers(answer)) << ClassNameOf(dynamic_cast<const TObject*>(answer.get()));
        EXPECT_FALSE(IsWebServiceError(answer));
      }
      if (row.Method.empty()) {
        // A call that is refused early must leave the server's list as it was.
        EXPECT_EQ(requests.size(), before);
      } else {
        // Needed before requests[before] is read. More than one request is accepted; the first one
        // is compared.
        ASSERT_GT(requests.size(), before);
        EXPECT_EQ(requests[before].Method, row.Method);
        // A trailing "*" is for values the test does not pin. The GetActivities row ends in
        // "&time=*", so the target is compared up to and including "&time=", and the text of the
        // time after it is free.
        const bool prefix = row.Target.ends_with('*');
        const std::string expected = prefix ? row.Target.substr(0, row.Target.size() - 1) : row.Target;
        if (prefix)
          EXPECT_EQ(requests[before].Target.substr(0, expected.size()), expected);
        else
          EXPECT_EQ(requests[before].Target, expected);
      }
      if (row.Check) row.Check(answer);
    }
    // The index must point to a row with a Method, as a row that sends nothing cannot be refused
    // by the server. at() raises on an index past the end instead of reading beyond the vector.
    const TRow& failing = ARows.at(AFailing);
    SCOPED_TRACE("refused: " + failing.Name);
    // Same method and path as in the loop, now answered with the refusal. Make is then called
    // again to get an operation that has not been started yet.
    Server.Route(failing.Method, RoutedPath(failing.Target), {KServerError});
    const Ptr<IQ3XWebServiceError> error = Query<IQ3XWebServiceError>(Run(failing.Make()));
    ASSERT_TRUE(error);
    // The 77 stands in the body of KServerError, so this shows that the JSON of a refused request
    // was read and not just its status.
    EXPECT_EQ(error->GetExceptionJSonCode(), 77);
  }

  // Declared first and so destroyed last: the other fields may still refer to the server while
  // they go away.
  test::THttpFixture Server;
  TStringsModule Strings;
  // Runs the calls of all operations the fixture's facades make; TearDown terminates it.
  Ptr<IQ3XThreadPool> Pool = MakeAs<IQ3XThreadPool, TQ3XThreadPool>(2, "JsonFacadeTest");
  Ptr<IQ3XProxySettingsCache> Cache = CreateProxySettingsCache();
  Ptr<IQ3XProxySettingsRetrieverFactory> Retrievers =
      CreateProxySettingsRetrieverFactory(CreateProxySettings(nullptr, CreateSecurePasswordStore()), Cache);
  Ptr<IQ3XWebServiceFactoryHelper> FactoryHelper =
      MakeAs<IQ3XWebServiceFactoryHelper, TQ3XWebServiceFactoryHelperImpl>();
};

// Index 4 picks the first SetRead, a PATCH, for the refused run. The overloads of Delete and
// SetRead must be listed in the order of the table, as their names alone would not reveal a swap.
TEST_F(AsyncJsonFacades, Activities) {
  const auto f = Facade<TQ3XAsyncActivitiesService, TQ3XActivitiesWebServiceFactoryImpl>();
  // A default time, passed for both time arguments of GetActivities.
  const TDateTime none;
  Walk({Q3X_ASYNC_ACTIVITIES_METHODS(Q3X_TEST_SLOT)},
       {
           {"GetActivities", [&] { return f->GetActivities(none, 20, true, none); }, "GET",
            KA + "?count=20&onlyNotRead=true&time=*", R"({"requestDate":null,"count":0,"items":[]})"},
           {"GetActivitiesInfo", [&] { return f->GetActivitiesInfo(); }, "GET", KA + "/info",
            R"({"nbActivities":3,"nbActivitiesNotRead":1})"},
           {"Delete", [&] { return f->Delete(Activity("e1")); }, "DELETE", KA + "/entity/e1", ""},
           {"Delete", [&] { return f->Delete(); }, "DELETE", KA, ""},
           {"SetRead", [&] { return f->SetRead(true); }, "PATCH", KA, ""},
           {"SetRead", [&] { return f->SetRead(rest_activities::TActivities{Activity("e1")}, false); }, "PATCH",
            KA, ""},
           {"SetRead", [&] { return f->SetRead(std::string("e1"), true); }, "PATCH", KA, ""},
       },
       4);
}

// The server answers with text that is not JSON, and the call still has to succeed: its result
// must not depend on the body.
TEST_F(AsyncJsonFacades, Statistics) {
  const auto f = Facade<TQ3XAsyncStatisticsService, TQ3XStatisticsWebServiceFactoryImpl>();
  Walk({Q3X_ASYNC_STATISTICS_METHODS(Q3X_TEST_SLOT)},
       {{"SendStatistics", [&] { return f->SendStatistics({Record("m-1")}); }, "POST", KJ + "/statistics/qsv",
         "ignored"}},
       0);
}

// Three small facades walked one after the other on the same server. Each starts its count from
// the requests the former left behind. For the sign-up facade index 1 refuses Signup; the two
// others have a single row, index 0.
TEST_F(AsyncJsonFacades, DelUserCaptchaAndUserRegistration) {
  const auto del = Facade<TQ3XAsyncDelUserService, TQ3XDelUserWebServiceFactoryImpl>();
  Walk({Q3X_ASYNC_DELUSER_METHODS(Q3X_TEST_SLOT)},
       {{"SendPassword", [&] { return del->SendPassword(TQ3XSecureString("pw")); }, "POST", KJ + "/users/me/delete",
         ""}},
       0);
  const auto captcha = Facade<TQ3XAsyncCaptchaService, TQ3XCaptchaWebServiceFactoryImpl>();
  Walk({Q3X_ASYNC_CAPTCHA_METHODS(Q3X_TEST_SLOT)},
       {{"GetCaptcha", [&] { return captcha->GetCaptcha("ann"); }, "GET", KJ + "/captcha?login=ann",
         R"({"captchaImageBase64":"aW1n","challenge":"ch"})"}},
       0);
  const auto signup = Facade<TQ3XAsyncUserRegistrationService, TQ3XUserRegistrationWebServiceFactoryImpl>();
  Walk({Q3X_ASYNC_USERREGISTRATION_METHODS(Q3X_TEST_SLOT)},
       {
           {"GetConstraints", [&] { return signup->GetConstraints(); }, "GET", KJ + "/signup/constraints",
            R"({"firstname":{"maxLength":40},"lastname":{},"password":{"minimumSize":8}})"},
           {"Signup", [&] { return signup->Signup("z@x", "Zo", "L", TQ3XSecureString("p1")); }, "POST",
            KJ + "/signup/user", R"({"isUserActivated":true})"},
           {"RegistrationEmail", [&] { return signup->RegistrationEmail("z@x"); }, "POST",
            KJ + "/signup/user/registration-email", ""},
       },
       1);
}

// Index 5 refuses DeleteAttendees, which is sent as a PATCH in spite of its name. PostJoinMeeting
// is answered with a body that is not JSON and must succeed all the same.
TEST_F(AsyncJsonFacades, MeetingAttendee) {
  const auto f = Facade<TQ3XAsyncMeetingAttendeeService, TQ3XMeetingAttendeeWebServiceFactoryImpl>();
  // The answer for the GetUserMe row. The adjacent raw strings are joined into one JSON object, so
  // a comma or bracket at a break belongs to just one of the two pieces.
  const std::string userMe =
      R"({"firstName":"Ann","lastName":"Lee","email":"ann@x.org","language":"fr","timeZoneID":"Europe/Paris",)"
      R"("userToken":{"sessionToken":"S","sessionTokenExpiryDelay":30,"refreshToken":"R",)"
      R"("refreshTokenExpiryDelay":60},"features":{"x":"1"}})";
  Walk({Q3X_ASYNC_MEETINGATTENDEE_METHODS(Q3X_TEST_SLOT)},
       {
           {"GetInfos", [&] { return f->GetInfos("m1"); }, "GET", KM,
            R"({"id":"812","subject":"S","duration":30,"state":"STARTED","serverAddress":"qsv.x.org"})"},
           {"GetMeetingUID", [&] { return f->GetMeetingUID("s1", "123"); }, "GET",
            KJ + "/meetings?sumi=s1&pinCode=123",
            R"({"uid":"u","subject":"S","startDateTime":"2026-07-01T08:00:00.000Z","creatorEmail":"c@x"})"},
           {"PostJoinMeeting", [&] { return f->PostJoinMeeting("m1"); }, "POST",
            KM + "/registered-attendees-requests", "whatever"},
           {"PostAnonymousJoinMeeting", [&] { return f->PostAnonymousJoinMeeting("m1", "Jo"); }, "POST",
            KM + "/unauthenticated-attendees-requests",
            R"({"uniqueRequestId":"q","userToken":{"sessionToken":"S","sessionTokenExpiryDelay":30,)"
            R"("refreshToken":"R","refreshTokenExpiryDelay":60}})"},
           {"PatchWaitingUserStatus",
            [&] { return f->PatchWaitingUserStatus("m1", WaitingUserStatus::APPROVED, "r1"); }, "PATCH",
            KM + "/attendees-requests", ""},
           {"DeleteAttendees", [&] { return f->DeleteAttendees("m1", {"k1"}); }, "PATCH", KM + "/attendees", ""},
           {"PatchAttendeesStatus",
            [&] { return f->PatchAttendeesStatus("m1", UserMeetingStatus::ATTENDEE, {"k1"}); }, "PATCH",
            KM + "/attendees", ""},
           {"GetWaitingList", [&] { return f->GetWaitingList("m1"); }, "GET", KM + "/waiting",
            R"([{"userKey":"w"}])"},
           {"GetMyStatus", [&] { return f->GetMyStatus("m1"); }, "GET", KM + "/my-status",
            R"({"status":"waiting"})"},
           {"GetWaitingRequestStatus", [&] { return f->GetWaitingRequestStatus("r1"); }, "GET",
            KJ + "/meetings/attendees-requests/r1", R"({"status":"PENDING"})"},
           {"GetUserMe", [&] { return f->GetUserMe(); }, "GET", KJ + "/users/me", userMe},
           {"GetUserMeFeatures", [&] { return f->GetUserMeFeatures(); }, "GET", KJ + "/users/me/features",
            R"({"features":[{"key":"a","value":"1"}]})"},
       },
       5);
}

// Index 8 refuses DeleteWorkspace. The next row, ArchiveWorkspace, could not serve for this, since
// it has no method to route.
TEST_F(AsyncJsonFacades, WorkspaceREST) {
  const auto f = Facade<TQ3XAsyncWorkspaceRESTService, TQ3XWorkspaceRESTWebServiceFactoryImpl>();
  // Check for the GetWorkspaceMembers row. The server sends a page object with a cursor and items;
  // the facade has to hand on the list found inside it.
  const auto members = [](const IInterfacePtr& AAnswer) {
    // The members themselves, not the paged answer.
    EXPECT_FALSE(Supports<IWorkspaceMembers>(AAnswer));
    const Ptr<IQ3XInterfaceList> list = Query<IQ3XInterfaceList>(AAnswer);
    ASSERT_TRUE(list);
    // One item was served, so one must arrive. The ASSERT also keeps Get(0) below from reading an
    // empty list.
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_EQ(As<IQ3XAttendeeInfos>(list->Get(0))->GetUserInfos()->GetEmail(), "a@example.com");
  };
  Walk({Q3X_ASYNC_WORKSPACEREST_METHODS(Q3X_TEST_SLOT)},
       {
           {"GetWorkspaces", [&] { return f->GetWorkspaces(); }, "GET", KW + "?limit=-1",
            R"({"nextCursor":"","items":[{"uid":"a"}]})"},
           {"GetWorkspacesInformations", [&] { return f->GetWorkspacesInformations(); }, "GET", KW + "/info",
            R"({"totalUnreadMessages":12})"},
           {"GetLoggedUser", [&] { return f->GetLoggedUser("w1"); }, "GET", KW + "/w1/logged-user",
            R"({"isModerator":true,"isConnected":true,"firstName":"M","lastName":"E","email":"me@example.com",)"
            R"("onlinestatus":"ONLINE","contactInfosSource":"PERSONAL"})"},
           {"GetWorkspaceMeeting", [&] { return f->GetWorkspaceMeeting("w1"); }, "GET", KW + "/w1/meeting",
            R"({"uniqueMeetingId":"u","meetingId":1,"creator":"c","isOrganizer":false,"isCall":false,)"
            R"("audioOnly":true,"name":"n"})"},
           {"GetWorkspaceMembers", [&] { return f->GetWorkspaceMembers("w1"); }, "GET",
            KW + "/w1/members?limit=-1",
            R"({"nextCursor":"","items":[{"isModerator":false,"isConnected":false,"firstName":"F",)"
            R"("lastName":"L","email":"a@example.com","onlinestatus":"ONLINE","contactInfosSource":"PERSONAL"}]})",
            {}, members},
           {"GetWorkspaceMessages", [&] { return f->GetWorkspaceMessages("w1"); }, "GET", KW + "/w1/messages",
            R"({"anything":1})"},
           {"CreateWorkspace", [&] { return f->CreateWorkspace(MakeAs<IWorkspace, TWorkspace>()); }, "POST", KW,
            R"({"uid":"w9","name":"answer"})"},
           {"UpdateMembers", [&] { return f->UpdateMembers("w1", NewMember("b@example.com")); }, "POST",
            KW + "/w1/members", "{}"},
           {"DeleteWorkspace", [&] { return f->DeleteWorkspace("w1"); }, "DELETE", KW + "/w1", ""},
           // The client knows no archiving request: it refuses before
           // sending anything.
           {"ArchiveWorkspace", [&] { return f->ArchiveWorkspace("w1"); }, "", "", "", "ENotSupportedException"},
           {"UpdateWorkspace", [&] { return f->UpdateWorkspace(TWorkspace::Deserialize(R"({"uid":"w9"})")); },
            "PATCH", KW + "/w9", R"({"uid":"w9"})"},
       },
       8);
}

// GetEvents takes no argument here, yet the request must carry since=30.
TEST_F(AsyncJsonFacades, EventREST) {
  const auto f = Facade<TQ3XAsyncEventRESTService, TQ3XEventRESTWebServiceFactoryImpl>();
  Walk({Q3X_ASYNC_EVENTREST_METHODS(Q3X_TEST_SLOT)},
       {{"GetEvents", [&] { return f->GetEvents(); }, "GET", KJ + "/events?since=30",
         R"({"items":[{"event":"CONTACTS","timestamp":"1"}]})"}},
       0);
}

// The outside cloud storage speaks only HTTPS: its stand-in serves over TLS
// with a test CA that the client trusts while the suite runs.
class AsyncJsonFacadesCloud : public AsyncJsonFacades {
 protected:
  // Made once for the whole suite, while each test gets a cloud server of its own from SetUp.
  static void SetUpTestSuite() { Tls = new test::TLoopbackTlsCA("Vexlo Async Cloud Test", "asynccloud"); }
  static void TearDownTestSuite() {
    delete Tls;
    // Cleared so that the static pointer does not keep the address of the deleted CA.
    Tls = nullptr;
  }
  void SetUp() override {
    AsyncJsonFacades::SetUp();
    // The server below is built from the chain and key file of this CA, so a CA that could not be
    // made has to stop the test here.
    ASSERT_TRUE(Tls->CA.Ok());
    Cloud = std::make_unique<test::THttpFixture>(Tls->Chain, Tls->Leaf.KeyFile);
  }

  // Owned by the suite's set-up and tear-down functions. It must outlive every Cloud server, as
  // these are started with its files.
  static inline test::TLoopbackTlsCA* Tls = nullptr;
  // Created anew for each test, so its request list starts empty. The TearDown of the base class
  // terminates the pool before this server is destroyed.
  std::unique_ptr<test::THttpFixture> Cloud;
};

// Does not use Walk: the requests go to Cloud and not to Server, each must carry the token, and a
// refused call ends in an ordinary answer and not in an error object.
TEST_F(AsyncJsonFacadesCloud, Nimbrel) {
  const auto f = Facade<TQ3XAsyncNimbrelService, TQ3XNimbrelWebServiceFactoryImpl>();
  // The address and token of the storage are given here, apart from the login and server address
  // set in FacadeOver, and before any operation is made.
  f->SetUpService(CloudInfos(Cloud->Url("/share/api"), "ft-1"));
  const auto children = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
  // Fills the "id" part of the path: with "f1" the request goes to
  // /share/api/v1/items/f1/children.
  children->GetPath()->AddOrSetValue("id", "f1");
  const auto share = Make<rest::TNBCreateShareReq>();
  share->SetisActive(true);
  // The targets have neither query nor "*", so they serve unchanged both as the route and as the
  // expected target.
  const std::vector<TRow> rows = {
      {"RootItems", [&] { return f->RootItems(nullptr, nullptr); }, "GET", "/share/api/v1/items",
       R"({"$collection":[{"id":"f1","isDir":true}]})"},
      {"GetChildren", [&] { return f->GetChildren(children, nullptr); }, "GET", "/share/api/v1/items/f1/children",
       R"({"$collection":[]})"},
      {"CreateShare", [&] { return f->CreateShare(nullptr, Ptr<IJX2>(share)); }, "POST", "/share/api/v1/sharings",
       R"({"link":"https://share.example/s/1"})"},
  };
  const std::vector<TSlot> slots = {Q3X_ASYNC_NIMBREL_METHODS(Q3X_TEST_SLOT)};
  ASSERT_EQ(rows.size(), slots.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].Name);
    EXPECT_EQ(rows[i].Name, slots[i].Name);
    Cloud->Route(rows[i].Method, rows[i].Target, {Ok(rows[i].Answer)});
    const IInterfacePtr answer = Run(rows[i].Make());
    EXPECT_TRUE(slots[i].Answers(answer));
    const auto requests = Cloud->Requests();
    ASSERT_FALSE(requests.empty());
    // Run returns after the answer has come, so the last recorded request is the one this row
    // sent.
    const auto sent = requests.back();
    EXPECT_EQ(sent.Method + " " + sent.Target, rows[i].Method + " " + rows[i].Target);
    EXPECT_EQ(sent.Header("Authorization"), "Bearer ft-1");
  }
  // The cloud-storage client keeps a failure inside its answer.
  Cloud->Route("GET", "/share/api/v1/items", {KServerError});
  // Repeats the first row against the refusing server. The answer must still have the item-list
  // interface, with the 500 to be read from its response infos.
  const IInterfacePtr failed = Run(f->RootItems(nullptr, nullptr));
  EXPECT_TRUE(Supports<rest::INBItems>(failed));
  const Ptr<IQ3XJX2Response> response = Query<IQ3XJX2Response>(failed);
  ASSERT_TRUE(response && response->GetInfos());
  EXPECT_EQ(response->GetInfos()->GetStatusCode().AsInteger(), 500);
}

// Both operations start after the second SetUpService. Had the first one read the infos at its
// start, both requests would carry "new".
TEST_F(AsyncJsonFacadesCloud, OperationsMadeBeforeSetUpServiceKeepTheOldServiceInfos) {
  const auto f = Facade<TQ3XAsyncNimbrelService, TQ3XNimbrelWebServiceFactoryImpl>();
  Cloud->Route("GET", "/share/api/v1/items", {Ok(R"({"$collection":[]})")});
  f->SetUpService(CloudInfos(Cloud->Url("/share/api"), "old"));
  const Ptr<IQ3XAsyncServiceOperation> before = f->RootItems(nullptr, nullptr);
  f->SetUpService(CloudInfos(Cloud->Url("/share/api"), "new"));
  const Ptr<IQ3XAsyncServiceOperation> after = f->RootItems(nullptr, nullptr);
  // Run waits for the answer, so the two requests cannot overlap and requests[0] is surely the one
  // of the operation made first.
  Run(before);
  Run(after);
  const auto requests = Cloud->Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Header("Authorization"), "Bearer old");
  EXPECT_EQ(requests[1].Header("Authorization"), "Bearer new");
}

// Each case makes its operation from a facade of its own and an array of
// its own, then empties the array and drops the facade before the
// operation starts: what is sent is what the array held at the call.
TEST_F(AsyncJsonFacades, CallsKeepWhatTheArgumentsHeldAtTheMethodCall) {
  // Body is the whole expected request body, or just its beginning when it ends in "*". Make does
  // the complete scene: build the array, call the method, change the array and return the
  // operation.
  const struct {
    const char* Name;
    std::string Method, Path;
    std::function<Ptr<IQ3XAsyncServiceOperation>()> Make;
    std::string Body;
  } cases[] = {
      {"SetRead", "PATCH", KA,
       [&] {
         rest_activities::TActivities activities = {Activity("e1"), Activity("e2")};
         const auto op = Facade<TQ3XAsyncActivitiesService, TQ3XActivitiesWebServiceFactoryImpl>()->SetRead(
             activities, true);
         // Emptied and then refilled with another activity. An operation that still looked at the
         // caller's array could not send e1 and e2 as expected.
         activities.clear();
         activities.push_back(Activity("e3"));
         return op;
       },
       R"({"action":"SET_READ","entitiesUID":["e1","e2"]})"},
      {"SendStatistics", "POST", KJ + "/statistics/qsv",
       [&] {
         std::vector<Ptr<IStatistics>> records = {Record("m-1")};
         const auto op =
             Facade<TQ3XAsyncStatisticsService, TQ3XStatisticsWebServiceFactoryImpl>()->SendStatistics(records);
         // The facade is a temporary and its last handle here is gone by now, so the returned
         // operation has to hold what its call needs.
         records.clear();
         return op;
       },
       R"([{"meetingId":"m-1",*)"},
      {"DeleteAttendees", "PATCH", KM + "/attendees",
       [&] {
         std::vector<std::string> keys = {"k1", "k2"};
         const auto op = Facade<TQ3XAsyncMeetingAttendeeService, TQ3XMeetingAttendeeWebServiceFactoryImpl>()
                             ->DeleteAttendees("m1", keys);
         // Replaced, not just cleared. The expected body still names k1 and k2, each with the
         // status NONE, which is how this method asks for a removal.
         keys = {"other"};
         return op;
       },
       R"({"attendees":[{"userKey":"k1","status":"NONE"},{"userKey":"k2","status":"NONE"}]})"},
      {"PatchAttendeesStatus", "PATCH", KM + "/attendees",
       [&] {
         std::vector<std::string> keys = {"k1"};
         const auto op = Facade<TQ3XAsyncMeetingAttendeeService, TQ3XMeetingAttendeeWebServiceFactoryImpl>()
                             ->PatchAttendeesStatus("m1", UserMeetingStatus::ORGANIZER, keys);
         keys.clear();
         return op;
       },
       R"({"attendees":[{"userKey":"k1","status":"ORGANIZER"}]})"},
      // An interface argument is shared: the call sends the object as it
      // is when the call runs.
      {"CreateWorkspace", "POST", KW,
       [&] {
         // The opposite of the array cases: the name is changed from "early" to "late" after the
         // call, and "late" must be sent. A facade that copied the workspace would fail here.
         const Ptr<IWorkspace> workspace = MakeAs<IWorkspace, TWorkspace>();
         workspace->SetName("early");
         const auto op = Facade<TQ3XAsyncWorkspaceRESTService, TQ3XWorkspaceRESTWebServiceFactoryImpl>()
                             ->CreateWorkspace(workspace);
         workspace->SetName("late");
         return op;
       },
       R"({"name":"late",*)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // An answer every one of these clients takes.
    Server.Route(c.Method, c.Path, {Ok(R"({"uid":"w9"})")});
    EXPECT_FALSE(IsWebServiceError(Run(c.Make())));
    // The answer has arrived by now, so the last request is the one this case sent.
    const std::string body = Server.Requests().back().Body;
    if (c.Body.ends_with('*'))
      EXPECT_EQ(body.substr(0, c.Body.size() - 1), c.Body.substr(0, c.Body.size() - 1));
    else
      EXPECT_EQ(body, c.Body);
  }
}

// What the secure-storage wipe hook sees: each wiped block, on which
// thread, in order.
struct TWipe {
  // Kept as an address to compare with. It must not be read through, since the block may be freed
  // once it has been wiped.
  const void* Data;
  size_t Size;
  std::thread::id Thread;
};
// Guards GWipes: the hook runs on whichever thread does the wiping, while the test reads the list
// on its own thread.
std::mutex GWipesLock;
// Global because the hook is installed as a plain function pointer and has no object to store its
// records in.
std::vector<TWipe> GWipes;
void RecordWipe(const void* AData, size_t ASize) {
  std::lock_guard g(GWipesLock);
  GWipes.push_back({AData, ASize, std::this_thread::get_id()});
}
// Between two clears the list just grows, so the count taken at some moment is also the index of
// the first wipe after it.
size_t WipeCount() {
  std::lock_guard g(GWipesLock);
  return GWipes.size();
}

// The account-deletion client with a window on its call: which secure block
// it was given, on which thread, and how many wipes had happened when it
// returned or raised.
class TDelUserSpy final : public TInterfacedObject, public IQ3XDelUserWebService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XDelUserWebService)
  explicit TDelUserSpy(Ptr<IQ3XDelUserWebService> AInner) : FInner(std::move(AInner)) {}
  Ptr<IQ3XWebServiceHelper> GetWebServiceHelper() override { return FInner->GetWebServiceHelper(); }
  void SendPassword(const TQ3XSecureString& APassword) override {
    // The address of the secure block itself, not of a copy. The test needs it to leave the wipes
    // of this block out of its search.
    Given = static_cast<const char*>(APassword);
    Thread = std::this_thread::get_id();
    // The count is taken on both ways out. Without the handler a refused call would leave
    // WipesAtReturn at its former value, and wipes made during the client's own work would pass
    // for later ones. Rethrowing lets the facade see the failure as if no spy were there.
    try {
      FInner->SendPassword(APassword);
    } catch (...) {
      WipesAtReturn = WipeCount();
      throw;
    }
    WipesAtReturn = WipeCount();
  }
  const void* Given = nullptr;
  std::thread::id Thread;
  size_t WipesAtReturn = 0;

 private:
  Ptr<IQ3XDelUserWebService> FInner;
};

class TDelUserSpyFactory final : public TInterfacedObject, public IQ3XWebServiceFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWebServiceFactory)
  explicit TDelUserSpyFactory(Ptr<IQ3XWebServiceFactory> AInner) : FInner(std::move(AInner)) {}
  Ptr<IQ3XWebService> CreateWebService(const std::string& ALogin, const TQ3XSecureString& APassword,
                                       const std::string& ACaptcha, const std::string& AChallenge,
                                       const std::string& AQMDSAddress) override {
    // Wraps the real client, which must have the account-deletion interface. Each client made
    // replaces Spy, so Spy belongs to the latest one.
    Spy = Make<TDelUserSpy>(
        As<IQ3XDelUserWebService>(FInner->CreateWebService(ALogin, APassword, ACaptcha, AChallenge, AQMDSAddress)));
    return Ptr<IQ3XWebService>(Spy);
  }
  // Held here so that the test can still read the spy's notes after the call has let go of its
  // client.
  Ptr<TDelUserSpy> Spy;

 private:
  Ptr<IQ3XWebServiceFactory> FInner;
};

TEST_F(AsyncJsonFacades, SendPasswordWipesItsPlainCopyAfterSuccessAndFailure) {
  // Longer than any in-place string buffer, so the plain copy is a heap
  // block of its own.
  const std::string secret = "correct-horse-battery-staple-0123456789";
  // Kept under its concrete type because the test reads Spy from it later; the facade gets the
  // same object as a plain factory.
  const auto spies = Make<TDelUserSpyFactory>(
      MakeAs<IQ3XWebServiceFactory, TQ3XDelUserWebServiceFactoryImpl>(FactoryHelper, Retrievers));
  const auto f = FacadeOver<TQ3XAsyncDelUserService>(Ptr<IQ3XWebServiceFactory>(spies));
  // Used in both rounds. If the first call wiped the caller's value, the comparison at the end of
  // the loop would show it.
  const TQ3XSecureString password(secret);
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "refused" : "accepted");
    Server.Route("POST", KJ + "/users/me/delete", {refused ? KServerError : Ok("")});
    {
      // The lock ends with this block, before the call starts. RecordWipe takes the same mutex on
      // the call's thread, so holding it during Run would block the call for good.
      std::lock_guard g(GWipesLock);
      GWipes.clear();
    }
    // Installed just for the call and removed straight after it, so wipes by the checks or by the
    // next round's preparation are not recorded.
    SetSecureWipeObserver(&RecordWipe);
    const IInterfacePtr answer = Run(f->SendPassword(password));
    SetSecureWipeObserver(nullptr);
    EXPECT_EQ(IsWebServiceError(answer), refused);
    // The request did carry the password in plain text, so there was a plain copy to wipe.
    EXPECT_NE(Server.Requests().back().Body.find(secret), std::string::npos);
    ASSERT_TRUE(spies->Spy);
    // After the client was done, on the call's thread, a block other than
    // the secure value the client was given was overwritten whole: the
    // plain copy.
    bool plainWiped = false;
    {
      std::lock_guard g(GWipesLock);
      // Starts at the first wipe after the client was done: with four recorded by then, at index
      // 4. The three conditions must hold for the same block, and the size must be at least the 39
      // characters of the secret, so a wiped fragment does not count.
      for (size_t i = spies->Spy->WipesAtReturn; i < GWipes.size(); ++i)
        plainWiped |= GWipes[i].Thread == spies->Spy->Thread && GWipes[i].Data != spies->Spy->Given &&
                      GWipes[i].Size >= secret.size();
    }
    EXPECT_TRUE(plainWiped);
    EXPECT_EQ(password, secret) << "the caller's secure value stays";
  }
}

// Starts the operation through the list and not by its own Start, because the log line under test
// comes from the list.
TEST_F(AsyncJsonFacades, TheOperationListLogsClosureCallsUnderTheAdaptersName) {
  test::TLogCapture log;
  const auto list = MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>();
  Server.Route("GET", KJ + "/events", {Ok(R"({"items":[]})")});
  const auto f = Facade<TQ3XAsyncEventRESTService, TQ3XEventRESTWebServiceFactoryImpl>();
  const auto observer = Make<TRecordingObserver>();
  list->Start(f->GetEvents(), observer);
  // Gives the first line of the first captured text that begins with "[ASYNC] ", or an empty
  // string while there is none. A text without a line break is returned whole, since find then
  // gives npos.
  const auto asyncLine = [&] {
    for (const std::string& t : log->Texts())
      if (t.starts_with("[ASYNC] ")) return t.substr(0, t.find('\n'));
    return std::string();
  };
  // Waits for the log line, not for the answer.
  ASSERT_TRUE(PumpUntil([&] { return !asyncLine().empty(); }));
  // rfind with position 0 can match just at the start, so 0 means the line begins with this text.
  // What follows the colon is left open.
  EXPECT_EQ(asyncLine().rfind("[ASYNC] TAsyncWSCallCallback(): ", 0), 0u) << asyncLine();
}

TEST_F(AsyncJsonFacades, TheMeetingAttendeeFacadeIsRegisteredWithItsMethods) {
  // Called here so that the test does not depend on another part of the program having registered
  // the interface before.
  RegisterAsyncMeetingAttendeeServiceInterface();
  TInterfaceTypeInfo info;
  ASSERT_TRUE(InvokeRegistry().GetInterfaceTypeInfo(IQ3XAsyncMeetingAttendeeService::IID, info));
  EXPECT_EQ(info.Name, "IQ3XAsyncMeetingAttendeeService");
  EXPECT_EQ(info.UnitName, "Q3XAsyncMeetingAttendeeService");
  // The same twelve methods, in the same order, as the rows of the MeetingAttendee test. The
  // ASSERT keeps the indexes up to 11 below in range.
  ASSERT_EQ(info.Methods.size(), 12u);
  EXPECT_EQ(info.Methods[0], "GetInfos(const std::string& AUID)");
  // Entries hold the whole parameter list as text, names included, so renaming a parameter in the
  // table changes the entry as well.
  EXPECT_EQ(info.Methods[4], "PatchWaitingUserStatus(const std::string& AMeetingUID, WaitingUserStatus AStatus, "
                             "const std::string& ARequestUID)");
  EXPECT_EQ(info.Methods[11], "GetUserMeFeatures()");
}

}  // namespace q3x::async_json_facades_test
