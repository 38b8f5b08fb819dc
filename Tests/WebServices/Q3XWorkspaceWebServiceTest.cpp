#include <gtest/gtest.h>

#include "Client/Src/UI/SceneModelInfos/Impl/Q3XAttendeeInfosImpl.h"
#include "Fixtures/Q3XHttpFixture.h"
#include "Packages/Utils/Q3XBase64.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Support/Q3XTestLogHook.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"
#include "WebServices/impl/Q3XWorkspaceWebServiceImpl.h"
#include "WebServices/impl/RESTWorkspacesImpl.h"

namespace q3x::workspace_ws_test {

using test::THttpAnswer;
using test::THttpFixture;

const std::string KW = "/meet/services/json/workspaces";

THttpAnswer Ok(const std::string& ABody) {
  return {200, "OK", {{"Content-Type", "application/json"}}, ABody};
}

std::string Page(const std::string& ACursor, std::initializer_list<const char*> AUids) {
  std::string items;
  for (const char* uid : AUids)
    items += std::string(items.empty() ? "" : ",") + R"({"uid":")" + uid + R"("})";
  return R"({"nextCursor":")" + ACursor + R"(","items":[)" + items + "]}";
}

std::string MembersPage(const std::string& ACursor, const std::string& AEmail) {
  return R"({"nextCursor":")" + ACursor +
         R"(","items":[{"isModerator":false,"isConnected":false,"firstName":"F","lastName":"L","email":")" +
         AEmail + R"(","onlinestatus":"ONLINE","contactInfosSource":"PERSONAL"}]})";
}

IQ3XAttendeeInfosPtr Attendee(const std::string& AEmail, bool AAlreadyIn, TQ3XSetOfTQ3XRoleType ARoles,
                              TQ3XOperationStatus AChange) {
  const IQ3XUserInfosPtr user = MakeAs<IQ3XUserInfos, TQ3XUserInfos>(
      MakeAs<IQ3XUserBaseInfos, TQ3XUserBaseInfos>(EQ3XUserType::REGISTERED, AEmail, "First", "Last", "en",
                                                   "UTC"),
      1u, UserOnlineStatusType::ONLINE, nullptr, nullptr);
  const IQ3XAttendeeInfosPtr a =
      MakeAs<IQ3XAttendeeInfos, TQ3XAttendeeInfos>(user, AAlreadyIn, false, ARoles);
  a->UpdateOperations(AChange);
  return a;
}

std::vector<std::string> UpdateMembersLines(test::TLogCapture& ALog) {
  std::vector<std::string> r;
  for (const auto& l : ALog->Lines())
    if (l.Text.starts_with("UpdateMembers")) {
      EXPECT_EQ(l.Level, lvDebug);
      r.push_back(l.Text);
    }
  return r;
}

class WorkspaceWebServiceTest : public testing::Test {
 protected:
  std::vector<test::THttpRecordedRequest> Requests() { return FServer.Requests(); }
  std::vector<std::string> Targets() {
    std::vector<std::string> r;
    for (const auto& q : FServer.Requests()) r.push_back(q.Method + " " + q.Target);
    return r;
  }

  THttpFixture FServer;
  Ptr<IQ3XWorkspaceRESTWebService> FService = CreateWorkspaceRESTWebService(
      CreateRESTWebServiceHelper(CreateRESTWebServiceAuthentication("ann", "jwt:T"), FServer.Url("/meet/")));
};

TEST_F(WorkspaceWebServiceTest, WorkspacePagesFollowTheCursor) {
  FServer.Route("GET", KW, {Ok(Page("abc", {"a"})), Ok(Page("", {"b"}))});
  const Ptr<IWorkspaceList> first = FService->GetNextWorkspaces(-1);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->GetNextCursor(), "abc");
  ASSERT_TRUE(FService->GetNextWorkspaces(-1));
  EXPECT_FALSE(FService->GetNextWorkspaces(-1));
  EXPECT_EQ(Targets(),
            (std::vector<std::string>{"GET " + KW + "?limit=-1", "GET " + KW + "?cursor=abc&limit=-1"}));
  for (const auto& r : Requests()) EXPECT_EQ(r.Header("Authorization"), "Basic " + EncodeBase64("ann:jwt:T"));
  FService->ResetWorkspacesCursor();
  FService->GetNextWorkspaces(20);
  EXPECT_EQ(Requests().back().Target, KW + "?limit=20");
}

TEST_F(WorkspaceWebServiceTest, FullListingChainsPagesAndStartsOver) {
  const std::vector<THttpAnswer> pages = {Ok(Page("c/1+", {"1", "2"})), Ok(Page("c2", {"3", "4"})),
                                          Ok(Page("", {"5", "6"}))};
  std::vector<THttpAnswer> twice = pages;
  twice.insert(twice.end(), pages.begin(), pages.end());
  FServer.Route("GET", KW, twice);
  for (int round = 0; round < 2; ++round) {
    const Ptr<IWorkspaceList> all = FService->GetAllWorkspaces();
    ASSERT_TRUE(all);
    ASSERT_EQ(all->GetCount(), 6);
    const Ptr<IQ3XInterfaceList> items = all->GetItems();
    for (int32_t i = 0; i < 6; ++i)
      EXPECT_EQ(As<IWorkspace>(items->Get(i))->GetWorkspaceUID(), std::to_string(i + 1));
    EXPECT_EQ(all->GetNextCursor(), "c/1+");
  }
  const std::vector<std::string> expected = {"GET " + KW + "?limit=-1",
                                             "GET " + KW + "?cursor=c%2F1%2B&limit=-1",
                                             "GET " + KW + "?cursor=c2&limit=-1"};
  std::vector<std::string> both = expected;
  both.insert(both.end(), expected.begin(), expected.end());
  EXPECT_EQ(Targets(), both);
}

// A server that names the same next cursor again would page for ever.
TEST_F(WorkspaceWebServiceTest, FullListingsEndOnARepeatedCursor) {
  FServer.Route("GET", KW, {Ok(R"({"nextCursor":"abc","items":[]})")});
  FServer.Route("GET", KW + "/w1/members", {Ok(R"({"nextCursor":"abc","items":[]})")});
  EXPECT_THROW(FService->GetAllWorkspaces(), EQ3XJsonDecodeError);
  EXPECT_EQ(Requests().size(), 2u);
  EXPECT_THROW(FService->GetWorkspaceMembers("w1"), EQ3XJsonDecodeError);
  EXPECT_EQ(Requests().size(), 4u);
}

TEST_F(WorkspaceWebServiceTest, MemberCursorsPerWorkspaceAndAFailedPageIsAskedAgain) {
  FServer.Route("GET", KW + "/w1/members",
                {Ok(MembersPage("m1", "a@example.com")), Ok(MembersPage("", "b@x"))});
  FServer.Route("GET", KW + "/w2/members", {Ok(MembersPage("m2", "c@example.com"))});
  ASSERT_TRUE(FService->GetNextWorkspaceMembers("w1", -1));
  ASSERT_TRUE(FService->GetNextWorkspaceMembers("w2", -1));
  ASSERT_TRUE(FService->GetNextWorkspaceMembers("w1", -1));
  EXPECT_FALSE(FService->GetNextWorkspaceMembers("w1", -1));
  EXPECT_EQ(Targets(), (std::vector<std::string>{"GET " + KW + "/w1/members?limit=-1",
                                                 "GET " + KW + "/w2/members?limit=-1",
                                                 "GET " + KW + "/w1/members?cursor=m1&limit=-1"}));

  THttpFixture server;
  server.Route("GET", KW + "/w3/members",
               {Ok(MembersPage("p2", "a@example.com")),
                {500, "Internal Server Error", {}, R"({"exception":{"code":7,"message":"busy"}})"},
                Ok(MembersPage("", "b@example.com"))});
  const Ptr<IQ3XWorkspaceRESTWebService> service = CreateWorkspaceRESTWebService(
      CreateRESTWebServiceHelper(CreateRESTWebServiceAuthentication("ann", "jwt:T"), server.Url("/meet/")));
  try {
    service->GetWorkspaceMembers("w3");
    ADD_FAILURE() << "no error";
  } catch (const EQ3XJSonExceptionResult& e) {
    EXPECT_EQ(e.Code(), 7);
  }
  const Ptr<IWorkspaceMembers> again = service->GetNextWorkspaceMembers("w3", -1);
  ASSERT_TRUE(again);
  EXPECT_EQ(As<IQ3XAttendeeInfos>(again->GetItems()->Get(0))->GetUserInfos()->GetEmail(), "b@example.com");
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[1].Target, KW + "/w3/members?cursor=p2&limit=-1");
  EXPECT_EQ(requests[2].Target, KW + "/w3/members?cursor=p2&limit=-1");
}

TEST_F(WorkspaceWebServiceTest, UpdateMembersSendsOneRequestPerChange) {
  FServer.Route("POST", KW + "/w1/members", {Ok("{}")});
  FServer.Route("DELETE", KW + "/w1/members/c@example.com", {Ok("")});
  const Ptr<IQ3XInterfaceList> list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  list->Add(Attendee("a@example.com", false, {TQ3XRoleType::MODERATOR}, TQ3XOperationStatus::ADDED));
  list->Add(Attendee("b@example.com", true, {}, TQ3XOperationStatus::ALREADY_IN_ATTENDEES));
  list->Add(Attendee("c@example.com", true, {}, TQ3XOperationStatus::REMOVED));
  {
    test::TLogCapture log;
    FService->UpdateMembers("w1", list);
    EXPECT_EQ(UpdateMembersLines(log),
              (std::vector<std::string>{"UpdateMembers start", "UpdateMembers attendee a@example.com ADDED",
                                        "UpdateMembers add member a@example.com",
                                        "UpdateMembers attendee b@example.com ALREADY_IN_ATTENDEES",
                                        "UpdateMembers attendee c@example.com REMOVED",
                                        "UpdateMembers remove member c@example.com", "UpdateMembers end"}));
  }
  const auto requests = Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Method, "POST");
  EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
  EXPECT_EQ(requests[0].Body,
            R"({"isModerator":true,"isConnected":false,"usertype":"REGISTERED","firstName":"First",)"
            R"("lastName":"Last","email":"a@example.com","language":"","timezone":"","userid":0,)"
            R"("onlinestatus":"UNKNOWN","canaddascontact":false,"contactInfosSource":"SUBSCRIPTION"})");
  EXPECT_EQ(requests[1].Method, "DELETE");
  EXPECT_EQ(requests[1].Target, KW + "/w1/members/c@example.com");
  EXPECT_EQ(requests[1].Body, "");

  // Nothing to send: only the start and end lines.
  {
    test::TLogCapture log;
    FService->UpdateMembers("w1", MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>());
    EXPECT_EQ(UpdateMembersLines(log),
              (std::vector<std::string>{"UpdateMembers start", "UpdateMembers end"}));
  }
  EXPECT_EQ(Requests().size(), 2u);

  // The first failure stops the run: no later request, no end line.
  FServer.Route("POST", KW + "/w1/members",
                {{400, "Bad Request", {}, R"({"exception":{"code":3,"message":"no"}})"}});
  {
    test::TLogCapture log;
    EXPECT_THROW(FService->UpdateMembers("w1", list), EQ3XJSonExceptionResult);
    const auto lines = UpdateMembersLines(log);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "UpdateMembers add member a@example.com");
  }
  EXPECT_EQ(Requests().size(), 3u);
  // Another kind of element is refused.
  const Ptr<IQ3XInterfaceList> wrong = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  wrong->Add(IInterfacePtr(Make<TWorkspace>()));
  EXPECT_THROW(FService->UpdateMembers("w1", wrong), EIntfCastError);
}

TEST_F(WorkspaceWebServiceTest, IdsAndAddressesStayOneSegment) {
  const std::string id = "a/b?c&d";
  const std::string encodedId = "a%2Fb%3Fc&d";
  const std::string email = "x/y?z&w@example.com";
  const std::string member = KW + "/" + encodedId + "/members/x%2Fy%3Fz&w@example.com";
  // The characters of a segment ("+", "!", "$", "'", "(", ")", "*", ",", ";", "=", ":") go as they are.
  const std::string plain = "ann+news!$'()*,;=:@example.com";
  const std::string removed = KW + "/" + encodedId + "/members/" + plain;
  FServer.Route("PATCH", member, {Ok("")});
  FServer.Route("DELETE", removed, {Ok("")});
  FServer.Route("DELETE", KW + "/" + encodedId, {Ok("")});
  FServer.Route(
      "GET", KW + "/" + encodedId + "/meeting",
      {Ok(R"({"uniqueMeetingId":"u","meetingId":1,"creator":"c","isOrganizer":false,"isCall":false,)"
          R"("audioOnly":true,"name":"n"})")});
  FServer.Route(
      "GET", KW + "/" + encodedId + "/logged-user",
      {Ok(R"({"isModerator":true,"isConnected":true,"firstName":"M","lastName":"E","email":"me@example.com",)"
          R"("onlinestatus":"ONLINE","contactInfosSource":"PERSONAL"})")});
  FServer.Route("GET", KW + "/" + encodedId + "/messages", {Ok(R"({"anything":1})")});
  FServer.Route("GET", KW + "/info", {Ok(R"({"totalUnreadMessages":12})")});

  const Ptr<IQ3XInterfaceList> list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  const IQ3XAttendeeInfosPtr updated = Attendee(email, true, {}, TQ3XOperationStatus::ALREADY_IN_ATTENDEES);
  updated->AddRole(TQ3XRoleType::MODERATOR);
  list->Add(updated);
  list->Add(Attendee(plain, true, {}, TQ3XOperationStatus::REMOVED));
  FService->UpdateMembers(id, list);
  FService->DeleteWorkspace(id);
  EXPECT_TRUE(FService->GetWorkspaceMeeting(id)->GetAudioOnly());
  EXPECT_EQ(FService->GetLoggedUser(id)->GetEmail(), "me@example.com");
  EXPECT_FALSE(FService->GetWorkspaceMessages(id)->GetMessages());
  EXPECT_EQ(FService->GetWorkspacesInformations()->GetTotalUnreadMessages(), 12);
  const auto requests = Requests();
  ASSERT_EQ(requests.size(), 7u);
  EXPECT_EQ(requests[0].Method + " " + requests[0].Target, "PATCH " + member);
  EXPECT_NE(requests[0].Body.find(R"("isModerator":true)"), std::string::npos);
  EXPECT_EQ(requests[1].Method + " " + requests[1].Target, "DELETE " + removed);
  EXPECT_EQ(requests[2].Method + " " + requests[2].Target, "DELETE " + KW + "/" + encodedId);
  EXPECT_EQ(requests[6].Target, KW + "/info");
}

TEST_F(WorkspaceWebServiceTest, EmptyAndDotValuesAreRefusedBeforeSending) {
  for (const char* bad : {"", ".", ".."}) {
    SCOPED_TRACE(std::string("value \"") + bad + "\"");
    EXPECT_THROW(FService->DeleteWorkspace(bad), EArgumentException);
    EXPECT_THROW(FService->GetWorkspaceMeeting(bad), EArgumentException);
    EXPECT_THROW(FService->GetWorkspaceMembers(bad), EArgumentException);
    const Ptr<IQ3XInterfaceList> list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
    list->Add(Attendee(bad, true, {}, TQ3XOperationStatus::REMOVED));
    EXPECT_THROW(FService->UpdateMembers("w1", list), EArgumentException);
  }
  EXPECT_TRUE(Requests().empty());
  // A value that only starts or ends with dots is an ordinary segment.
  FServer.Route("DELETE", KW + "/...", {Ok("")});
  FService->DeleteWorkspace("...");
  EXPECT_EQ(Targets(), std::vector<std::string>{"DELETE " + KW + "/..."});
}

TEST_F(WorkspaceWebServiceTest, CreateAndUpdateCutTheNameOnTheCallersObject) {
  FServer.Route("POST", KW, {Ok(R"({"uid":"w9","name":"answer"})")});
  FServer.Route("PATCH", KW + "/w9", {Ok(R"({"uid":"w9"})")});
  FServer.Route("PATCH", KW + "/-1",
                {{404, "Not Found", {}, R"({"exception":{"code":4,"message":"none"}})"}});
  const std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 code units
  struct {
    std::string Name, Sent;
  } names[] = {{std::string(101, 'x'), std::string(100, 'x')},
               {std::string(100, 'y'), std::string(100, 'y')},
               {std::string(99, 'z') + emoji, std::string(99, 'z')},
               {std::string(98, 'e') + emoji + "e", std::string(98, 'e') + emoji}};
  for (const auto& n : names) {
    const Ptr<IWorkspace> w = MakeAs<IWorkspace, TWorkspace>();
    w->SetName(n.Name);
    const Ptr<IWorkspace> created = FService->CreateWorkspace(w);
    EXPECT_EQ(created->GetWorkspaceUID(), "w9");
    EXPECT_EQ(w->GetName(), n.Sent);
    EXPECT_EQ(w->GetWorkspaceUID(), "-1");
    const TJson body = TJson::parse(Requests().back().Body);
    EXPECT_EQ(body["name"], n.Sent);
    EXPECT_EQ(body["uid"], "-1");
    EXPECT_EQ(body.begin().key(), "name");
  }
  const Ptr<IWorkspace> existing =
      TWorkspace::Deserialize(R"({"uid":"w9","name":")" + std::string(120, 'n') + "\"}");
  EXPECT_EQ(FService->UpdateWorkspace(existing)->GetName(), "");
  EXPECT_EQ(Requests().back().Method, "PATCH");
  EXPECT_EQ(existing->GetName(), std::string(100, 'n'));
  // A failed request keeps the cut.
  const Ptr<IWorkspace> fresh = MakeAs<IWorkspace, TWorkspace>();
  fresh->SetName(std::string(105, 'f'));
  EXPECT_THROW(FService->UpdateWorkspace(fresh), EQ3XJSonExceptionResult);
  EXPECT_EQ(fresh->GetName(), std::string(100, 'f'));
}

TEST_F(WorkspaceWebServiceTest, ArchivingIsRefusedAndSendsNothing) {
  EXPECT_THROW(FService->ArchiveWorkspace("w1"), ENotSupportedException);
  EXPECT_TRUE(Requests().empty());
}

}  // namespace q3x::workspace_ws_test
