// The cloud-storage data objects and client: writing the share request,
// decoding listings and share answers, and the three operations against
// two loopback fixtures over TLS, the conferencing server handing out the
// file-sharing token that names the cloud-storage one.
#include <gtest/gtest.h>
#include <strings.h>

#include "Fixtures/Q3XHttpFixture.h"
#include "Packages/Utils/Q3XLinuxVexloLibBase.h"
#include "Support/Q3XLoopbackTlsCA.h"
#include "Support/Q3XTestCA.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/impl/Q3XNimbrelWebServiceImpl.h"
#include "WebServices/impl/Q3XUserServiceRESTImpl.h"
#include "WebServices/impl/RESTNimbrelImpl.h"
#include "WebServices/impl/RESTQCLImpl.h"

namespace q3x::rest::nimbrel_test {

using test::THttpAnswer;
using test::THttpFixture;
using test::THttpRecordedRequest;

// The two flags follow different rules: isActive is written even on a fresh object, as false,
// while isMine appears only once it has been set. So the first text holds one key and the second
// holds both.
TEST(RESTNimbrelObjects, AShareRequestAlwaysWritesItsFlag) {
  auto req = Make<TNBCreateShareReq>();
  EXPECT_EQ(JX2ToJSON(Ptr<IJX2>(req)), R"({"isActive":false})");
  req->SetisActive(true);
  req->SetisMine(false);
  // Setting isMine to false is not the same as leaving it unset: the false goes out as a key of
  // its own.
  EXPECT_EQ(JX2ToJSON(Ptr<IJX2>(req)), R"({"isActive":true,"isMine":false})");
  // A decoded flag, and a copy of it.
  auto back = JX2Decode<TNBCreateShareReq>(R"({"isActive":true})");
  EXPECT_TRUE(back->GetisActive());
  EXPECT_TRUE(As<INBCreateShareReq>(back->CloneSelf())->GetisActive());
}

// The listing sits under "$collection", and its elements decode into item objects that are
// reachable both by interface and by class. The folder entry leaves out size and the file entry
// leaves out creator, so one body covers present and absent fields.
TEST(RESTNimbrelObjects, AListingIsReadOnlyUnderItsDollarKey) {
  const auto items = JX2Decode<TNBItems>(
      R"({"$collection":[{"id":"f1","name":"Docs","isDir":true,"creator":{"type":"USER","uuid":"u1"}},)"
      R"({"id":"i2","name":"big.bin","isDir":false,"size":12345678901,"lastModificationDate":"2026-01-02T03:04:05Z"}]})");
  const Ptr<IJX2ObjList> list = items->Getcollection();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->Count(), 2);
  const Ptr<INBItem> folder = As<INBItem>(list->Items(0));
  EXPECT_EQ(folder->Getid().ToString(), "f1");
  EXPECT_TRUE(folder->GetisDir().AsBoolean());
  EXPECT_EQ(folder->Getcreator()->Getuuid().ToString(), "u1");
  // A key missing from the JSON reads as an empty value, not as 0, so a folder can be told from a
  // file of zero bytes.
  EXPECT_TRUE(dynamic_cast<TNBItem&>(*folder).GetSize().IsEmpty());
  auto& file = dynamic_cast<TNBItem&>(*list->Items(1));
  // 12345678901 is above 4294967295, the largest unsigned 32-bit number, so the size survives only
  // if decoding and reading both use 64 bits.
  EXPECT_EQ(file.GetSize().AsInt64(), 12345678901LL);
  EXPECT_EQ(file.lastModificationDate.ToString(), "2026-01-02T03:04:05Z");

  // The key without its dollar sign, no key at all and another dollar key each leave the
  // collection null. That differs from an empty array under the right key, which gives a list with
  // no elements.
  for (const char* body : {R"({"collection":[{"id":"x"}]})", "{}", R"({"$items":[{"id":"x"}]})"}) {
    SCOPED_TRACE(body);
    EXPECT_FALSE(JX2Decode<TNBItems>(body)->Getcollection());
  }
}

TEST(RESTNimbrelObjects, AShareAnswerOwnsItsOptionsAndCreators) {
  // Declared outside the inner block so that it outlives the decoded answer and can be read after
  // the answer is released.
  Ptr<TNBCreateShareOptionsReq> options;
  {
    const auto res = JX2Decode<TNBCreateShareRes>(
        R"({"link":"https://share.example/s/abc","options":{"notify":true,"ownerNotificationRate":"DAILY"},)"
        R"("$items":[{"id":"i1","creator":{"type":"USER","uuid":"u1"}},{"id":"i2","creator":{"uuid":"u2"}}],)"
        R"("items":[{"id":"ignored"}]})");
    EXPECT_EQ(res->Getlink().ToString(), "https://share.example/s/abc");
    ASSERT_TRUE(res->Getoptions());
    EXPECT_TRUE(res->Getoptions()->Getnotify().AsBoolean());
    const Ptr<IJX2ObjList> items = res->Getitems();
    ASSERT_TRUE(items);
    // Both "$items" and "items" are in the body. A count of 2 shows that i1 and i2 were read and
    // that the single "ignored" entry under the plain key was not.
    ASSERT_EQ(items->Count(), 2);
    auto& second = dynamic_cast<TNBCreateShareItems&>(*items->Items(1));
    ASSERT_TRUE(second.Getcreator());
    EXPECT_EQ(second.Getcreator()->uuid.ToString(), "u2");
    EXPECT_EQ(As<INBCreateShareItems>(items->Items(0))->Getcreator()->Gettype().ToString(), "USER");

    // A copy holds objects of its own.
    const auto copy = As<INBCreateShareRes>(res->CloneSelf());
    ASSERT_TRUE(copy->Getoptions());
    // Comparing addresses shows that the nested options were cloned too. If the copy shared them,
    // a change made through one answer would show in the other.
    EXPECT_NE(copy->Getoptions().get(), res->Getoptions().get());
    EXPECT_EQ(copy->Getoptions()->GetownerNotificationRate().ToString(), "DAILY");
    // Takes a reference of its own before the block ends and res is destroyed, so the options
    // object stays alive through this pointer alone.
    options = res->Getoptions();
  }
  // The answer is gone; what it held lives only as long as a holder does
  // (the sanitizer build checks that nothing is left behind).
  EXPECT_EQ(options->GetownerNotificationRate().ToString(), "DAILY");
}

// The helper of the clients: no proxy.
class TPlainHelper final : public TInterfacedObject, public virtual IQ3XRESTWebServiceHelper {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XRESTWebServiceHelper)
  void SetServicePort(const std::string&) override {}
  void SetProxySettingsRetriever(const Ptr<IQ3XProxySettingsRetriever>&) override {}
  Ptr<IQ3XProxySettingsRetriever> GetProxySettingsRetriever() override { return nullptr; }
  // The PrepareCall overloads give back nothing. The requests in these tests take their address
  // from the base URI of the request infos instead.
  Ptr<IInterface> PrepareCall(const TGUID&, Ptr<IInterface>&, bool) override { return nullptr; }
  std::unique_ptr<THTTPBaseURL> PrepareCall(bool) override { return nullptr; }
  std::unique_ptr<THTTPBaseURL> PrepareCall(const std::string&) override { return nullptr; }
};

// Used both to register the route and to build the client's base URI. The two have to agree or the
// token request finds no route.
constexpr const char* KConf = "/meet/services/json";

// Runs two TLS servers under one certificate. Conf plays the conferencing server and Cloud the
// storage; a test first fetches a token from Conf, turns it into service infos and then calls
// Cloud through Client. Keeping the servers apart lets a test check which credentials reached
// which side.
class RESTNimbrelClient : public ::testing::Test {
 protected:
  // Made once for the whole suite and freed in TearDownTestSuite. Each SetUp reads the chain and
  // key file from it, so it has to exist before the first test starts.
  static void SetUpTestSuite() { Tls = new test::TLoopbackTlsCA("Vexlo Cloud Storage Test", "nimbrel"); }
  static void TearDownTestSuite() { delete Tls; }
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with null
    // servers.
    ASSERT_TRUE(Tls->CA.Ok());
    Conf = std::make_unique<THttpFixture>(Tls->Chain, Tls->Leaf.KeyFile);
    Cloud = std::make_unique<THttpFixture>(Tls->Chain, Tls->Leaf.KeyFile);
    Infos = CreateConnectInfos();
    auto t = MakeAs<IUserToken, TUserToken>();
    // The stored text has a "jwt:" prefix that does not go on the wire: the conferencing server is
    // expected to receive "Bearer session".
    t->SetsessionToken("jwt:session");
    Infos->GetREST()->SetTokens(t);
    Infos->GetREST()->SetLastUpdate(TDateTime(1.0));
  }
  // The timeouts are set through a static call and so outlast the test. They are put back here
  // because TearDown also runs after a failed assertion.
  void TearDown() override { TRestEngine::SetTimeouts(4000, 10000); }

  // The file-sharing token from the conferencing server, its "baseUrl"
  // being ABaseUrl.
  Ptr<IFileSharingTokenDto> FetchToken(const std::string& ABaseUrl) {
    // The adjacent raw literals join first, then the address is spliced in between the opening
    // quote of "baseUrl" and the closing one. ABaseUrl goes in unescaped, so it must hold no
    // quotes or backslashes.
    Conf->Route("GET", std::string(KConf) + "/users/file-sharing-token",
                {THttpAnswer(200, "OK", {{"Content-Type", "application/json"}},
                             R"({"token":"ft-1","clientId":"cid-7","expiresInSeconds":600,"type":"Bearer",)"
                             R"("baseUrl":")" +
                                 ABaseUrl + R"("})")});
    auto svc = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
    svc->SetBaseURI(Conf->Url(KConf));
    const auto user = MakeAs<IQ3XUserServiceREST, TQ3XUserServiceREST>(Helper);
    return As<IFileSharingTokenDto>(user->GetFileSharingToken(Infos, svc, nullptr, nullptr));
  }
  // The service infos of the cloud file dialog, made from the token.
  static Ptr<IQ3XJX2RequestInfos> ServiceInfos(const Ptr<IFileSharingTokenDto>& AToken) {
    auto svc = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
    // The client appends its own "/v1/..." part to this base, which gives targets such as
    // /share/api/v1/items.
    svc->SetBaseURI(AToken->GetbaseUrl().ToString() + "/share/api");
    // This header carries the file-sharing token in place of the session bearer. The listing test
    // checks that exactly one Authorization header goes out.
    svc->GetHeaders()->AddOrSetValue("Authorization", "Bearer " + AToken->Gettoken().ToString());
    svc->GetHeaders()->AddOrSetValue("X-Client-Id", AToken->GetclientId().ToString());
    return svc;
  }
  static Ptr<IQ3XJX2RequestInfos> ChildrenOf(const std::string& AId) {
    auto req = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
    req->GetPath()->AddOrSetValue("id", AId);
    // Only the first element names std::pair: the list's element type is deduced from it, and the
    // other braces convert to that type. The order here is the order expected in the recorded
    // query.
    for (const auto& [k, v] :
         {std::pair{"count", "300"}, {"order", "asc"}, {"sort", "name"}, {"type", "all"}})
      req->GetQuery()->AddOrSetValue(k, v);
    return req;
  }
  // A failed call still returns an object: its collection is null and its response infos carry
  // status -1 with a text. The ASSERT lines leave only this helper, so the calling test goes on
  // after a failure here.
  static void ExpectFailed(const Ptr<INBItems>& AItems) {
    ASSERT_TRUE(AItems);
    EXPECT_FALSE(AItems->Getcollection());
    const Ptr<IQ3XJX2Response> answer = Query<IQ3XJX2Response>(AItems);
    ASSERT_TRUE(answer && answer->GetInfos());
    EXPECT_EQ(answer->GetInfos()->GetStatusCode().AsInteger(), -1);
    EXPECT_FALSE(answer->GetInfos()->GetStatusText().ToString().empty());
  }

  static inline test::TLoopbackTlsCA* Tls = nullptr;
  std::unique_ptr<THttpFixture> Conf;
  std::unique_ptr<THttpFixture> Cloud;
  Ptr<IQ3XConnectInfos> Infos;
  Ptr<TPlainHelper> Helper = Make<TPlainHelper>();
  // Members are initialized in declaration order, so Helper has to stay above Client, which is
  // built from it.
  Ptr<IQ3XNimbrelWebService> Client = NewQ3XNimbrelWebService(Helper);
};

TEST_F(RESTNimbrelClient, ListsAndSharesWithTheFileSharingToken) {
  const std::string json = "application/json";
  Cloud->Route("GET", "/share/api/v1/items",
               {THttpAnswer(200, "OK", {{"Content-Type", json}},
                            R"({"$collection":[{"id":"f1","isDir":true},{"id":"a/b","isDir":true}]})")});
  Cloud->Route(
      "GET", "/share/api/v1/items/f1/children",
      {THttpAnswer(200, "OK", {{"Content-Type", json}}, R"({"$collection":[{"id":"i1"},{"id":"i2"}]})")});
  // The route is registered in its encoded form. If the client sent the slash of "a/b" as it is,
  // the request would have one segment more and miss this route. The empty array still has to give
  // a non-null collection.
  Cloud->Route("GET", "/share/api/v1/items/a%2Fb/children",
               {THttpAnswer(200, "OK", {{"Content-Type", json}}, R"({"$collection":[]})")});
  Cloud->Route("POST", "/share/api/v1/sharings",
               {THttpAnswer(200, "OK", {{"Content-Type", json}},
                            R"({"link":"https://share.example/s/1","options":{"notify":false},)"
                            R"("$items":[{"id":"i1","creator":{"uuid":"u1"}}]})")});

  const Ptr<IFileSharingTokenDto> token = FetchToken(Cloud->Url(""));
  ASSERT_EQ(token->Gettoken().ToString(), "ft-1");
  const Ptr<IQ3XJX2RequestInfos> svc = ServiceInfos(token);

  const Ptr<INBItems> root = Client->RootItems(svc, nullptr, nullptr);
  ASSERT_TRUE(root->Getcollection());
  ASSERT_EQ(root->Getcollection()->Count(), 2);
  const std::string folder = As<INBItem>(root->Getcollection()->Items(0))->Getid().ToString();
  const Ptr<INBItems> children = Client->GetChildren(svc, ChildrenOf(folder), nullptr);
  ASSERT_TRUE(children->Getcollection());
  EXPECT_EQ(children->Getcollection()->Count(), 2);
  // An id with a slash from the listing stays one path segment.
  const std::string slashed = As<INBItem>(root->Getcollection()->Items(1))->Getid().ToString();
  EXPECT_TRUE(Client->GetChildren(svc, ChildrenOf(slashed), nullptr)->Getcollection());

  auto req = Make<TNBCreateShareReq>();
  req->Setmode("LINK");
  req->Settype("CLASSIC");
  req->SetisActive(true);
  req->SetisMine(true);
  // The list has to be set before GetitemIds() is used to add to it in the next line.
  req->SetitemIds(NewJX2ValueList());
  for (const char* id : {"i1", "i2"}) req->GetitemIds()->Add(id);
  auto opts = MakeAs<INBCreateShareOptions, TNBCreateShareOptions>();
  opts->SetownerNotificationRate("DAILY");
  // These flags are set to false on purpose: the expected body lists each of them, while a field
  // left unset would be missing.
  opts->SethasSharingEndDate(false);
  opts->SethasPassword(false);
  opts->SethasMaxDownload(false);
  opts->SethasWatermark(false);
  req->Setoptions(opts);
  const Ptr<INBCreateShareRes> share = Client->CreateShare(svc, nullptr, Ptr<IJX2>(req));
  EXPECT_EQ(share->Getlink().ToString(), "https://share.example/s/1");
  ASSERT_TRUE(share->Getoptions());
  EXPECT_FALSE(share->Getoptions()->Getnotify().AsBoolean());

  const std::vector<THttpRecordedRequest> sent = Cloud->Requests();
  // The loop below indexes expected by position, so the count has to be certain before it starts.
  ASSERT_EQ(sent.size(), 4u);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"GET", "/share/api/v1/items"},
      {"GET", "/share/api/v1/items/f1/children?count=300&order=asc&sort=name&type=all"},
      {"GET", "/share/api/v1/items/a%2Fb/children?count=300&order=asc&sort=name&type=all"},
      {"POST", "/share/api/v1/sharings"}};
  for (size_t i = 0; i < sent.size(); ++i) {
    SCOPED_TRACE(sent[i].Target);
    EXPECT_EQ(sent[i].Method, expected[i].first);
    EXPECT_EQ(sent[i].Target, expected[i].second);
    EXPECT_EQ(sent[i].Header("Authorization"), "Bearer ft-1");
    EXPECT_EQ(sent[i].Header("X-Client-Id"), "cid-7");
    // Expected on the GET requests too, although they carry no body.
    EXPECT_EQ(sent[i].Header("Content-Type"), "application/json; charset=utf-8");
    int authorizations = 0;
    for (const auto& [n, v] : sent[i].Headers) {
      // The stored session token contains "session", so finding that text in any header value
      // would mean the conferencing credential had reached the storage server.
      EXPECT_EQ(v.find("session"), std::string::npos) << n;
      // Header names are case-insensitive in HTTP, so the count also catches a second header in
      // another spelling.
      if (strcasecmp(n.c_str(), "Authorization") == 0) ++authorizations;
    }
    EXPECT_EQ(authorizations, 1);
  }
  // The body is compared as one string, so the field order counts as well as the values.
  EXPECT_EQ(sent[3].Body,
            R"({"mode":"LINK","type":"CLASSIC","isActive":true,"isMine":true,"itemIds":["i1","i2"],)"
            R"("options":{"ownerNotificationRate":"DAILY","hasSharingEndDate":false,"hasPassword":false,)"
            R"("hasMaxDownload":false,"hasWatermark":false}})");
  // The conferencing server got its own session bearer, the cloud storage never.
  ASSERT_EQ(Conf->Requests().size(), 1u);
  EXPECT_EQ(Conf->Requests()[0].Header("Authorization"), "Bearer session");
  // The interfaces of one object can sit at different addresses, so the helper is cast to the
  // returned interface type before the pointers are compared.
  EXPECT_EQ(Client->GetWebServiceHelper().get(), static_cast<IQ3XWebServiceHelper*>(Helper.get()));
}

TEST_F(RESTNimbrelClient, RefusesWhatWouldLeaveTheTokenUnprotected) {
  // A dot segment in an id would climb out of the items path: nothing goes out.
  const Ptr<IQ3XJX2RequestInfos> svc = ServiceInfos(FetchToken(Cloud->Url("")));
  // A bad path value raises an exception, unlike a connection failure, which comes back as an
  // answer with status -1.
  EXPECT_ANY_THROW(Client->GetChildren(svc, ChildrenOf(".."), nullptr));
  EXPECT_TRUE(Cloud->Requests().empty());

  // A base that is not https: the plain listener hears nothing.
  THttpFixture plain;
  ExpectFailed(Client->RootItems(ServiceInfos(FetchToken(plain.Url(""))), nullptr, nullptr));
  // Zero connections is stricter than zero requests: the client must turn the address down before
  // it opens a socket.
  EXPECT_EQ(plain.Connections(), 0);
  EXPECT_TRUE(plain.Requests().empty());

  // An unreachable base.
  const std::string closed = Cloud->Url("");
  Cloud.reset();
  TRestEngine::SetTimeouts(2000, 2000);
  Ptr<INBItems> items;
  EXPECT_NO_THROW(items = Client->RootItems(ServiceInfos(FetchToken(closed)), nullptr, nullptr));
  ExpectFailed(items);
}

}  // namespace q3x::rest::nimbrel_test
