// The three workspace clients against the loopback fixture over TLS: each
// endpoint's verb, target (path values encoded, paging query), body and
// answer class on the echo route, with the helper asked only for its
// retriever.
#include <gtest/gtest.h>

#include <functional>

#include "Fixtures/Q3XHttpFixture.h"
#include "Support/Q3XFixedProxyRetriever.h"
#include "Support/Q3XLoopbackTlsCA.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/impl/Q3XWorkspaceFilesServiceRESTImpl.h"
#include "WebServices/impl/Q3XWorkspaceServiceRESTImpl.h"
#include "WebServices/impl/Q3XWorkspacemembersServiceRESTImpl.h"
#include "WebServices/impl/RESTQCLImpl.h"

namespace q3x::rest::workspace_clients_test {

// Path prefix shared by the server's base URI, the routes and the expected targets. With the
// target "/workspaces/info" the recorded request must read "/meet/services/json/workspaces/info".
constexpr const char* KBase = "/meet/services/json";

// Builds the three clients on one helper, so a setting made on that helper, such as its proxy
// retriever, reaches all of them. The member names double as the CLIENT argument of
// Q3X_WORKSPACE_OP.
struct TWorkspaceClients {
  explicit TWorkspaceClients(const Ptr<IQ3XRESTWebServiceHelper>& AHelper)
      : Workspace(MakeAs<IQ3XWorkspaceServiceREST, TQ3XWorkspaceServiceREST>(AHelper)),
        Members(MakeAs<IQ3XWorkspacemembersServiceREST, TQ3XWorkspacemembersServiceREST>(AHelper)),
        Files(MakeAs<IQ3XWorkspaceFilesServiceREST, TQ3XWorkspaceFilesServiceREST>(AHelper)) {}
  Ptr<IQ3XWorkspaceServiceREST> Workspace;
  Ptr<IQ3XWorkspacemembersServiceREST> Members;
  Ptr<IQ3XWorkspaceFilesServiceREST> Files;
};

using TWorkspaceCall =
    std::function<Ptr<IJX2>(TWorkspaceClients&, const Ptr<IQ3XConnectInfos>&, const Ptr<IQ3XJX2RequestInfos>&,
                            const Ptr<IQ3XJX2RequestInfos>&, const Ptr<IJX2>&)>;
// Expands to two initialisers, the method's name as text and a lambda calling it, which fill Name
// and Call of a row. Q3X_WORKSPACE_OP(Files, GetWorkspaceFiles) gives "GetWorkspaceFiles" and a
// call of c.Files->GetWorkspaceFiles(ci, si, ri, r). The declared return type turns each method's
// own answer interface into Ptr<IJX2>, so one table can hold them all.
#define Q3X_WORKSPACE_OP(CLIENT, NAME)                                                   \
#NAME, [](TWorkspaceClients & c, auto& ci, auto& si, auto& ri, auto& r) -> Ptr < IJX2> \
  { return c.CLIENT->NAME(ci, si, ri, r); }

// One row of the endpoint table. Rows are filled by position and the macro supplies the first two
// fields, so the order of the fields must not change.
struct TWorkspaceCase {
  const char* Name;
  TWorkspaceCall Call;
  const char* Verb;
  // After the base URI, with uid "w/1", email "a b@x" and fileUid "f?1".
  const char* Target;
  // Class name of the object the call must return, compared with what ClassOfAnswer reads from it.
  const char* Answer;
};

// The table is built on the first call and then shared, so route setup, the calls and the final
// count work on the same rows. Several rows have the same target and differ only in verb: GET,
// DELETE and PATCH all use "/workspaces/w%2F1". In the targets "/" becomes %2F, a space %20 and
// "?" %3F, while "@" stays as it is.
const std::vector<TWorkspaceCase>& WorkspaceCases() {
  static const std::vector<TWorkspaceCase> cases = {
      {Q3X_WORKSPACE_OP(Workspace, CreateWorkspace), "POST", "/workspaces", "TWorkspaceDto"},
      {Q3X_WORKSPACE_OP(Workspace, DeleteWorkspace), "DELETE", "/workspaces/w%2F1", "TQ3XJX2Response"},
      {Q3X_WORKSPACE_OP(Workspace, GetWorkspace), "GET", "/workspaces/w%2F1", "TWorkspaceDto"},
      {Q3X_WORKSPACE_OP(Workspace, GetWorkspaceMeeting), "GET", "/workspaces/w%2F1/meeting",
       "TWorkspaceMeetingDto"},
      {Q3X_WORKSPACE_OP(Workspace, SearchWorkspace), "GET", "/workspaces", "TCursorResponseDtoWorkspaceDto"},
      {Q3X_WORKSPACE_OP(Workspace, UpdateWorkspace), "PATCH", "/workspaces/w%2F1", "TWorkspaceDto"},
      {Q3X_WORKSPACE_OP(Workspace, WorkspacesInfo), "GET", "/workspaces/info", "TWorkspacesInfoDto"},
      {Q3X_WORKSPACE_OP(Members, AddWorkspaceMember), "POST", "/workspaces/w%2F1/members",
       "TWorkspaceMemberDto"},
      {Q3X_WORKSPACE_OP(Members, DeleteWorkspaceMember), "DELETE", "/workspaces/w%2F1/members/a%20b@x",
       "TQ3XJX2Response"},
      {Q3X_WORKSPACE_OP(Members, SearchWorkspaceLoggedUser), "GET", "/workspaces/w%2F1/logged-user",
       "TWorkspaceMemberDto"},
      {Q3X_WORKSPACE_OP(Members, SearchWorkspaceMembers), "GET", "/workspaces/w%2F1/members",
       "TCursorResponseDtoWorkspaceMemberDto"},
      {Q3X_WORKSPACE_OP(Members, UpdateWorkspaceMember), "PATCH", "/workspaces/w%2F1/members/a%20b@x",
       "TWorkspaceMemberDto"},
      {Q3X_WORKSPACE_OP(Files, CreateWorkspaceFile), "POST", "/workspaces/w%2F1/files", "TAttachmentFileDto"},
      {Q3X_WORKSPACE_OP(Files, DeleteWorkspaceFile), "DELETE", "/workspaces/w%2F1/files/f%3F1",
       "TQ3XJX2Response"},
      {Q3X_WORKSPACE_OP(Files, GetWorkspaceFiles), "GET", "/workspaces/w%2F1/files",
       "TAttachmentFileSearchResponseDto"},
      // The bare answer, where the other updates answer the updated object.
      {Q3X_WORKSPACE_OP(Files, UpdateWorkspaceFile), "PATCH", "/workspaces/w%2F1/files/f%3F1",
       "TQ3XJX2Response"},
  };
  return cases;
}

// A null answer and an object that is no TIJX2 both give "(nil)", so a wrong answer shows up as a
// readable mismatch of names.
std::string ClassOfAnswer(const Ptr<IJX2>& AObject) {
  auto* object = dynamic_cast<TIJX2*>(AObject.get());
  return object ? std::string(object->JX2Class().Name) : "(nil)";
}

class RESTWorkspaceClients : public testing::Test {
 protected:
  // The certificates are made once for the suite and shared by its tests through the static
  // pointer; the server and the clients are new for each test.
  static void SetUpTestSuite() { Tls = new test::TLoopbackTlsCA("Vexlo REST Workspace Test", "workspace"); }
  static void TearDownTestSuite() { delete Tls; }
  void SetUp() override {
    // A failed assertion here ends SetUp and keeps the test body from running, so no server is
    // started without usable certificates.
    ASSERT_TRUE(Tls->CA.Ok());
    Server = std::make_unique<test::THttpFixture>(Tls->Chain, Tls->Leaf.KeyFile);
    Svc->SetBaseURI(Server->Url(KBase));
    Helper->SetProxySettingsRetriever(Retriever);
    auto token = MakeAs<IUserToken, TUserToken>();
    // The part after "jwt:" is what the calls must send: "jwt:w1" becomes "Authorization: Bearer
    // w1".
    token->SetsessionToken("jwt:w1");
    Infos->GetREST()->SetTokens(token);
    Infos->GetREST()->SetLastUpdate(TDateTime(1.0));
  }
  // Gives every endpoint all three values, though most need fewer. GetWorkspace uses only uid, and
  // the exact comparison of targets shows that the other two do not leak into its path or query.
  Ptr<IQ3XJX2RequestInfos> PathValues() {
    auto r = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
    r->GetPath()->Add("uid", "w/1");
    r->GetPath()->Add("email", "a b@x");
    r->GetPath()->Add("fileUid", "f?1");
    return r;
  }

  static inline test::TLoopbackTlsCA* Tls = nullptr;
  std::unique_ptr<test::THttpFixture> Server;
  Ptr<IQ3XJX2RequestInfos> Svc = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
  Ptr<IQ3XConnectInfos> Infos = CreateConnectInfos();
  Ptr<test::TFixedProxyRetriever> Retriever = Make<test::TFixedProxyRetriever>();
  Ptr<IQ3XRESTWebServiceHelper> Helper = CreateRESTWebServiceHelper(
      CreateRESTWebServiceAuthentication("", TQ3XSecureString()), "https://unused/");
  // Must stay declared after Helper: members are initialised in declaration order and this one
  // reads it.
  TWorkspaceClients Clients{Helper};
};

TEST_F(RESTWorkspaceClients, EveryEndpointOnTheEchoRoute) {
  test::THttpAnswer echo;
  echo.Echo = true;
  // All routes are in place before the first call, each under its verb and encoded target.
  for (const TWorkspaceCase& c : WorkspaceCases())
    Server->Route(c.Verb, KBase + std::string(c.Target), {echo});
  // The same body goes to every method, whatever the endpoint, which makes the expected JSON one
  // constant text.
  auto body = MakeAs<IWorkspaceUpdateDto, TWorkspaceUpdateDto>();
  body->Setname("Team");
  for (const TWorkspaceCase& c : WorkspaceCases()) {
    SCOPED_TRACE(c.Name);
    // Taken before the call so that the check below measures this call alone: exactly one more
    // question to the retriever.
    const size_t asked = Retriever->Asked.size();
    const Ptr<IJX2> result = c.Call(Clients, Infos, Svc, PathValues(), body);
    EXPECT_EQ(ClassOfAnswer(result), c.Answer);
    EXPECT_EQ(Retriever->Asked.size(), asked + 1) << "the helper's retriever serves every call";
    const test::THttpRecordedRequest sent = Server->Requests().back();
    EXPECT_EQ(sent.Method, c.Verb);
    EXPECT_EQ(sent.Target, KBase + std::string(c.Target));
    // GET and DELETE are handed the body too, but must send an empty one.
    const bool sends = std::string_view(c.Verb) == "POST" || std::string_view(c.Verb) == "PATCH";
    EXPECT_EQ(sent.Body, sends ? R"({"name":"Team"})" : "");
    EXPECT_EQ(sent.Header("Authorization"), "Bearer w1");
    EXPECT_TRUE(Query<IQ3XJX2Response>(result)->GetInfos()->GetSuccess().AsBoolean());
  }
  // One recorded request per row, so no call sent a second one.
  EXPECT_EQ(Server->Requests().size(), WorkspaceCases().size());
}

TEST_F(RESTWorkspaceClients, FurtherPagesAndTheHelper) {
  Server->Route("GET", std::string(KBase) + "/workspaces",
                {test::THttpAnswer(200, "OK", {}, R"({"items":[{"uid":"w9"}],"nextCursor":"c3"})")});
  // Paging values go in the query part of the request infos and appear in the order they were
  // added. The route is registered without a query and still answers the request that carries one.
  auto paging = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
  paging->GetQuery()->Add("cursor", "c2");
  paging->GetQuery()->Add("limit", "50");
  const Ptr<ICursorResponseDtoWorkspaceDto> page =
      Clients.Workspace->SearchWorkspace(Infos, Svc, paging, nullptr);
  EXPECT_EQ(page->GetnextCursor().ToString(), "c3");
  EXPECT_EQ(Server->Requests().back().Target, std::string(KBase) + "/workspaces?cursor=c2&limit=50");
  // Compares identity, not content: each client must hand back the very helper it was built with.
  // The cast brings both pointers to the same interface type before they are compared.
  for (const Ptr<IQ3XWebService>& s :
       std::vector<Ptr<IQ3XWebService>>{Clients.Workspace, Clients.Members, Clients.Files})
    EXPECT_EQ(s->GetWebServiceHelper().get(), static_cast<IQ3XWebServiceHelper*>(Helper.get()));
}

}  // namespace q3x::rest::workspace_clients_test
