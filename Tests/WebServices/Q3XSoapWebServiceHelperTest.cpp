/*
 * Sends SOAP calls to servers on the loopback interface and checks the envelopes and HTTP headers
 * that arrive, and the errors that come back. A typical test scripts an answer on a path, builds a
 * TClient for the server's base URL, makes a call and then reads the recorded requests. TClient
 * asks its helper for a port, takes the invoker from that port and lets it write and post the
 * envelope. The signed-in user's connect infos are shared by the process: they decide whether the
 * password may go to the endpoint, so they must name the called server before a password is
 * expected. Tests outside the SoapCall fixture set and clear them on their own.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "Fixtures/Q3XHttpFixture.h"
#include "Fixtures/Q3XSoapFixture.h"
#include "Fixtures/Q3XSoapServiceTest.h"
#include "Packages/Network/HTTP1/Q3XHttpClient.h"
#include "Packages/Utils/Q3XInvokeRegistry.h"
#include "Packages/Utils/Q3XLinuxVexloLibBase.h"
#include "Support/Q3XProxyPeers.h"
#include "Support/Q3XTestCA.h"
#include "Support/Q3XTestKeyring.h"
#include "Support/Q3XTestLogHook.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/Q3XSoapNamespaces.h"
#include "WebServices/Q3XSoapRuntime.h"
#include "WebServices/Q3XWebServiceHelper.h"
#include "WebServices/impl/Q3XSOAPHeaderWebServiceAuthenticationImpl.h"

namespace q3x::soap_helper_test {

using test::THttpAnswer;
using test::THttpFixture;

// Routes are keyed by the path without its query. The calls themselves go out with "?wsdl"
// appended, and the server still matches them to this route.
constexpr const char* KMeetingPath = "/meet/services/MeetingService";

// What a meeting-port call with the password "secret" of ann@example.org
// sends, byte for byte.
constexpr std::string_view KGoldenEnvelope =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\">"
    "<soapenv:Header><wsse:Security "
    "xmlns:wsse=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd\" "
    "soapenv:mustUnderstand=\"1\"><wsse:UsernameToken><wsse:Username>ann@example.org</wsse:Username>"
    "<wsse:Password>enc:c2VjcmV0</wsse:Password><wsse:Captcha></wsse:Captcha><wsse:Challenge></"
    "wsse:Challenge>"
    "</wsse:UsernameToken></wsse:Security></soapenv:Header>"
    "<soapenv:Body><ns1:getMeetingFullInfos xmlns:ns1=\"http://services.ws.meet.vexlo.net/MeetingService\">"
    "<arg0>812</arg0></ns1:getMeetingFullInfos></soapenv:Body></soapenv:Envelope>";

// A proxy retriever answering fixed settings.
class TSettingsRetriever final : public TInterfacedObject, public IQ3XProxySettingsRetriever {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XProxySettingsRetriever)
  std::string Host, Login, Password, ByPass;
  // Zero stands for "no port given". Settings with a host but port 0 lead to a direct call, so a
  // test that wants the proxy used has to set both.
  int Port = 0;
  // The settings are built anew on each request from the current fields, and the URL is ignored.
  // The bypass list is just handed on, so matching it against the endpoint is left to whoever uses
  // the settings.
  Ptr<IQ3XProxySettings> ProxySettingsForURL(const std::string&) override {
    Ptr<IQ3XProxySettings> s = CreateProxySettings(nullptr, CreateSecurePasswordStore());
    // The settings are active in each case, so a call that goes direct does so because of its
    // host, port or bypass list and not because the proxy is switched off.
    s->SetActive(true);
    s->SetProxy(Host);
    s->SetPort(Port);
    s->SetLogin(Login);
    s->SetPassword(TQ3XSecureString(std::string_view(Password)));
    s->SetProxyByPass(ByPass);
    return s;
  }
};

// A helper bound to one service together with its credentials. Auth stays reachable so that a test
// can add a captcha or challenge after construction and see it in the next call.
struct TClient {
  Ptr<IQ3XWebServiceAuthentication> Auth;
  Ptr<IQ3XWebServiceHelper> Helper;
  // APassword may be plain text, a "jwt:" token or a reference returned by the password store.
  // ABaseUrl ends in a slash because the getter's relative path is appended to it: ".../meet/" and
  // "services/MeetingService?wsdl" give the endpoint.
  TClient(const std::string& ABaseUrl, const std::string& APassword,
          Ptr<IQ3XWebServicePortTypeGetter> AGetter = NewMeetingServicePortTypeGetter()) {
    Auth = MakeAs<IQ3XWebServiceAuthentication, TQ3XSOAPHeaderWebServiceAuthentication>(
        CreateSecurePasswordStore());
    Auth->SetUsername("ann@example.org");
    Auth->SetPassword(TQ3XSecureString(std::string_view(APassword)));
    Helper = CreateSoapWebServiceHelper(Auth, AGetter);
    // This builds the port. Without it PrepareCall returns false, as the unbound helper in
    // AnotherServicesPortGivesNoCallAndNoRequest shows.
    Helper->SetServicePort(ABaseUrl);
  }
  // One call of AOperation with arg0 on the port of type I.
  template <class I = MeetingServicePortType>
  soap::TSoapNode Call(const std::string& AOperation, const std::string& AArg0, bool AAuthenticate = true) {
    Ptr<IInterface> port;
    // PrepareCall returns false when the getter serves another interface. Throwing here stops the
    // test before the empty port is used.
    if (!Helper->PrepareCall(I::IID, port, AAuthenticate)) throw Exception("no port");
    Ptr<IInvokable> p;
    EXPECT_TRUE(Supports<IInvokable>(port, p));
    // The operation element and its namespace are written by Invoke, and the lambda adds just the
    // arguments inside it. "812" thus becomes <arg0>812</arg0> within <ns1:getMeetingFullInfos>.
    return p->RIO().Invoke(p->Namespace(), AOperation,
                           [&](soap::TQ3XSoapWriter& W) { W.Element("arg0", AArg0); });
  }
};

// The process-wide connect infos of the signed-in user.
class SoapCall : public test::TSoapServiceTest {};

// Follows a password from the keyring to the wire. The client is given the store's reference
// instead of the word itself, and the envelope must still carry the encoded password.
TEST_F(SoapCall, KeyringPasswordGoesOutAsEncBase64InTheGoldenEnvelope) {
  test::TTestKeyring keyring;
  ASSERT_TRUE(keyring.Ready()) << "gnome-keyring-daemon did not start";
  Server.Route("POST", KMeetingPath, {test::SoapAnswer("getMeetingFullInfos", "ok")});
  const std::string base = Server.Url("/meet/");
  // The body hands back a single string, so its three results are joined with bars and compared
  // together outside. An empty optional means the body gave no result.
  const std::optional<std::string> answer = test::RunOnSessionBus(keyring.Address(), [&] {
    SetSoapPasswordStore(nullptr);
    Ptr<IQ3XSecurePasswordStore> store = CreateSecurePasswordStore();
    // The wallet account is made from the login and the server's base URL, so the same login on
    // another server is a different entry.
    const std::string account = GetWalletLogin("ann@example.org", base);
    const TQ3XSecureString ref = store->EncodePassword(account, TQ3XSecureString("secret"));
    Infos->SetPassword(ref);
    TClient c(base, std::string(ref));
    std::string out = std::string(c.Auth->GetPassword()) + "|";
    out += c.Call("getMeetingFullInfos", "812").Child("return")->Text + "|";
    out += Infos->GetWalletPasswordEmpty() ? "empty" : "found";
    return out;
  });
  ASSERT_TRUE(answer);
  // The first part shows that GetPassword answers with the placeholder, not with the reference or
  // the password. "found" shows that looking up the wallet entry did not come back empty.
  EXPECT_EQ(*answer, std::string(KSoapPasswordPlaceholder) + "|ok|found");
  const auto requests = Server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Body, KGoldenEnvelope);
}

// A password that starts with "jwt:" or "jwt_unauthenticated:" is written to the header unchanged,
// while other text is sent as "enc:" followed by its Base64 form.
TEST_F(SoapCall, TokensGoAsTheyAreAndPasswordsNeverEnterTheBody) {
  Server.Route("POST", KMeetingPath, {test::SoapAnswer("op", "")});
  struct TCase {
    std::string Password, Arg0, HeaderText;
  } cases[] = {
      {"jwt:T", "1", "jwt:T"},
      {"jwt_unauthenticated:U", "1", "jwt_unauthenticated:U"},
      // A field holding the placeholder keeps it; the password goes only
      // into the header.
      {"secret", std::string(KSoapPasswordPlaceholder), "enc:c2VjcmV0"},
  };
  for (const TCase& k : cases) {
    TClient c(Server.Url("/meet/"), k.Password);
    c.Call("op", k.Arg0);
    const test::TSoapRequestView v = test::ParseSoapRequest(Server.Requests().back().Body);
    EXPECT_EQ(v.TokenText("Password"), k.HeaderText) << k.Password;
    EXPECT_EQ(v.Arg("arg0"), k.Arg0);
    // The first and last positions are equal when the encoded password occurs once, in the header,
    // and also when it is absent, as in the two token cases where both are npos. A second copy in
    // the body would make them differ.
    EXPECT_EQ(Server.Requests().back().Body.find("c2VjcmV0"),
              Server.Requests().back().Body.rfind("c2VjcmV0"));
    EXPECT_EQ(v.Operation, "op");
    EXPECT_EQ(v.OperationNs, soap_ns::KMeetingService);
  }
}

// The view is parsed back from the recorded body, so it holds what a server would read and not
// what the writer was told.
TEST_F(SoapCall, HeaderHasTheTokenChildrenInOrderAndNoTimestamp) {
  Server.Route("POST", KMeetingPath, {test::SoapAnswer("op", "")});
  TClient c(Server.Url("/meet/"), "secret");
  c.Auth->SetCaptcha("abc");
  // The angle brackets have to be escaped in the XML. Getting "k<1>" back from the parser shows
  // that they were, since raw ones would break the element.
  c.Auth->SetChallenge("k<1>");
  c.Call("op", "1");
  const test::TSoapRequestView v = test::ParseSoapRequest(Server.Requests().back().Body);
  ASSERT_TRUE(v.HasSecurity);
  EXPECT_EQ(v.MustUnderstand, "1");
  const std::vector<std::pair<std::string, std::string>> token = {{"Username", "ann@example.org"},
                                                                  {"Password", "enc:c2VjcmV0"},
                                                                  {"Captcha", "abc"},
                                                                  {"Challenge", "k<1>"}};
  // Comparing vectors checks the order of the children as well as their names and texts, so moving
  // Captcha ahead of Password fails here.
  EXPECT_EQ(v.Token, token);
  EXPECT_TRUE(v.TokenAttributes.empty());
  EXPECT_EQ(Server.Requests().back().Body.find("Timestamp"), std::string::npos);
}

TEST_F(SoapCall, UnauthenticatedCallHasNoHeaderAndTheHeaderGoesWithOneCallOnly) {
  Server.Route("POST", KMeetingPath, {test::SoapAnswer("op", "")});
  TClient c(Server.Url("/meet/"), "secret");
  // The order false, true, false matters: the third call shows that the header of the second was
  // not kept, which a single unauthenticated call could not show.
  c.Call("op", "1", false);
  c.Call("op", "1", true);
  c.Call("op", "1", false);
  const auto r = Server.Requests();
  ASSERT_EQ(r.size(), 3u);
  // An unauthenticated envelope lacks the Header element altogether, which is stricter than
  // lacking the Security element inside it.
  EXPECT_FALSE(test::ParseSoapRequest(r[0].Body).HasHeader);
  EXPECT_TRUE(test::ParseSoapRequest(r[1].Body).HasSecurity);
  EXPECT_FALSE(test::ParseSoapRequest(r[2].Body).HasHeader);
}

// A header whose writer fails, as when the keyring cannot be read.
class TFailingHeader final : public TInterfacedObject, public soap::ISoapHeader {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, soap::ISoapHeader)
  void WriteHeader(soap::TQ3XSoapWriter&, const std::string&) override { throw Exception("keyring locked"); }
};

TEST_F(SoapCall, HeaderWhoseWriterFailsDoesNotGoWithTheNextCall) {
  Server.Route("POST", KMeetingPath, {test::SoapAnswer("op", "")});
  // The invoker is used directly because the test needs its own header object and the same invoker
  // for both calls.
  soap::TQ3XHTTPRIO rio;
  rio.SetURL(Server.Url(KMeetingPath));
  const auto call = [&] { rio.Invoke("urn:x", "op", {}); };
  // The header is set for the next call. That call fails while writing it, and the header must be
  // dropped even so, or the second call would throw too.
  rio.SendHeader(MakeAs<soap::ISoapHeader, TFailingHeader>());
  EXPECT_THROW(call(), Exception);
  ASSERT_NO_THROW(call());
  const auto r = Server.Requests();
  // One recorded request for two calls: the first failed before anything was posted.
  ASSERT_EQ(r.size(), 1u);
  EXPECT_FALSE(test::ParseSoapRequest(r[0].Body).HasHeader);
}

// A loopback port whose connections are never accepted nor read: writes to
// it stall once the socket buffers are full. The connections it takes have a
// small fixed receive buffer, so the sender's buffer is all that fills.
class TStalledListener {
 public:
  // The small receive buffer is set before listen because accepted connections take it from the
  // listening socket, and a fixed size also stops the kernel from growing it. The address leaves
  // the port at 0, so the kernel picks a free one, which getsockname then reads back.
  TStalledListener() : FFd(socket(AF_INET, SOCK_STREAM, 0)) {
    const int receiveBuffer = 4096;
    setsockopt(FFd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(FFd, reinterpret_cast<sockaddr*>(&a), len) != 0 || listen(FFd, 4) != 0 ||
        getsockname(FFd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      throw Exception("no loopback listener");
    FPort = ntohs(a.sin_port);
  }
  ~TStalledListener() { close(FFd); }
  int Port() const { return FPort; }

 private:
  int FFd;
  int FPort = 0;
};

// Nobody reads at the peer, so the upload blocks in a write. The send time-out of 200 ms has to
// end it, not the far longer receive time-out of 120 seconds.
TEST(SoapTransport, AStalledUploadFailsAfterTheSendTimeout) {
  TStalledListener peer;
  soap::TQ3XHTTPRIO rio;
  rio.SetURL("http://127.0.0.1:" + std::to_string(peer.Port()) + "/meet/services/FileService");
  rio.HTTPWebNode.SendTimeout = 200;
  rio.HTTPWebNode.ReceiveTimeout = 120000;
  // Four times what the sender's socket buffer can grow to.
  size_t sendBufferMax = 4 << 20;
  // The file holds the minimum, default and maximum size of the send buffer. Reading three times
  // into the same variable leaves the maximum. If the file cannot be opened, the variable keeps
  // its 4 MiB.
  std::ifstream("/proc/sys/net/ipv4/tcp_wmem") >> sendBufferMax >> sendBufferMax >> sendBufferMax;
  // The text has to exceed what the kernel can buffer, or the write would finish without stalling.
  // A maximum of 4 MiB gives 16 MiB, and one of 1 MiB gives the lower limit of 8 MiB.
  const std::string big(std::max<size_t>(4 * sendBufferMax, 8 << 20), 'a');
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(rio.Invoke("urn:x", "upload", [&](soap::TQ3XSoapWriter& W) { W.Element("arg0", big); }),
               EIdException);
  // Far below the receive time-out the writes would otherwise wait for.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

TEST_F(SoapCall, PasswordIsWithheldFromAnotherServer) {
  // The helper is bound to 127.0.0.1 while the user signed in on localhost.
  Infos->SetQMDSAddress("http://localhost:" + std::to_string(Server.Port()) + "/meet/");
  Server.Route("POST", KMeetingPath, {test::SoapAnswer("op", "")});
  TClient c(Server.Url("/meet/"), "secret");
  c.Call("op", "1");
  // The two names reach the same machine and port, yet they count as different servers because the
  // hosts are not the same text. The call still goes out, with "enc:" and nothing after it.
  EXPECT_EQ(test::ParseSoapRequest(Server.Requests().back().Body).TokenText("Password"), "enc:");
}

// Two IPv6 servers are two hosts: signed in on [::2], a call to [::1]
// carries no password; signed in on [::1], it does.
TEST(SoapCallIpv6, PasswordOnlyForTheSignedInIpv6Server) {
  // Declared outside the try block so that the server outlives it. The constructor throws where
  // the machine has no IPv6 loopback, and the test is then skipped and not failed.
  std::unique_ptr<THttpFixture> server;
  try {
    server = std::make_unique<THttpFixture>(THttpFixture::TIpv6Loopback{});
  } catch (const std::exception& e) {
    GTEST_SKIP() << "no IPv6 loopback: " << e.what();
  }
  server->Route("POST", KMeetingPath, {test::SoapAnswer("op", "")});
  const struct {
    std::string SignedIn;
    const char* Password;
  } cases[] = {{"https://[::2]:8443/meet/", "enc:"}, {server->Url("/meet/"), "enc:c2VjcmV0"}};
  for (const auto& k : cases) {
    test::SignInSoapTestUser(k.SignedIn);
    // A new capture in each pass keeps the warning of the first case out of the lines read for the
    // second.
    test::TLogCapture log;
    TClient c(server->Url("/meet/"), "secret");
    c.Call("op", "1");
    EXPECT_EQ(test::ParseSoapRequest(server->Requests().back().Body).TokenText("Password"), k.Password)
        << k.SignedIn;
    bool warned = false;
    for (const auto& l : log->Lines())
      warned |= l.Level == lvWarning &&
                l.Text == "SOAP password withheld: the endpoint is not on the signed-in server";
    // The warning must appear exactly when the password was withheld: true for [::2], false for
    // the server's own address.
    EXPECT_EQ(warned, std::string(k.Password) == "enc:") << k.SignedIn;
  }
  // This test has no fixture to clear the process-wide sign-in, so it does so itself before other
  // tests run.
  SetConnectInfos(nullptr);
}

TEST_F(SoapCall, PostsToTheServicePathWithSoapHeadersAndNeverFetchesADescription) {
  Server.Route("POST", "/meet/services/VersionService", {test::SoapAnswer("getVersion", "v")});
  TClient c(Server.Url("/meet/"), "secret", NewVersionServicePortTypeGetter());
  EXPECT_EQ(c.Call<VersionServicePortType>("getVersion", "x").Child("return")->Text, "v");
  const auto r = Server.Requests();
  // A single recorded request, and that a POST, shows that the "?wsdl" in the target is merely
  // part of the endpoint and that no description was fetched first.
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].Method, "POST");
  EXPECT_EQ(r[0].Target, "/meet/services/VersionService?wsdl");
  EXPECT_EQ(r[0].Header("User-Agent"), "Vexlo/3.0");
  // The expected value is a pair of quote characters: the header is present and names an empty
  // action.
  EXPECT_EQ(r[0].Header("SOAPAction"), "\"\"");
  EXPECT_EQ(r[0].Header("Content-Type"), "text/xml; charset=utf-8");
}

TEST_F(SoapCall, AnotherServicesPortGivesNoCallAndNoRequest) {
  // The getter serves the version service while the call below asks for the meeting port. The
  // mismatch has to be noticed before anything is sent.
  TClient c(Server.Url("/meet/"), "secret", NewVersionServicePortTypeGetter());
  Ptr<IInterface> port;
  EXPECT_FALSE(c.Helper->PrepareCall(MeetingServicePortType::IID, port, true));
  EXPECT_FALSE(port);
  // A helper whose port was never built gives nothing either.
  Ptr<IQ3XWebServiceHelper> unbound = CreateSoapWebServiceHelper(c.Auth, NewVersionServicePortTypeGetter());
  EXPECT_FALSE(unbound->PrepareCall(VersionServicePortType::IID, port, true));
  EXPECT_TRUE(Server.Requests().empty());
}

TEST(SoapGetters, EveryServiceHasItsPath) {
  const std::pair<Ptr<IQ3XWebServicePortTypeGetter>, std::string> getters[] = {
      {NewUserServicePortTypeGetter(), "UserService"},
      {NewAppSettingsServicePortTypeGetter(), "AppSettingsService"},
      {NewMeetingServicePortTypeGetter(), "MeetingService"},
      {NewMessageServicePortTypeGetter(), "MessageService"},
      {NewServerServicePortTypeGetter(), "ServerService"},
      {NewContactServicePortTypeGetter(), "ContactService"},
      {NewVersionServicePortTypeGetter(), "VersionService"},
      {NewConversationServicePortTypeGetter(), "ConversationService"},
      {NewFileServicePortTypeGetter(), "FileService"},
      {NewTokenServicePortTypeGetter(), "TokenService"},
      {NewPinCodeServicePortTypeGetter(), "PinCodeService"},
      {NewDeviceTokenServicePortTypeGetter(), "DeviceTokenService"},
      {MakeAs<IQ3XWebServicePortTypeGetter, TQ3XConversationServicePortTypeGetter>(), "ConversationService"},
  };
  // The paths are relative, without a leading slash, because they are appended to a base URL such
  // as "/meet/".
  for (const auto& [g, name] : getters) EXPECT_EQ(g->GetWSDL(), "services/" + name + "?wsdl");
  RegisterSoapPortTypes();
  TInterfaceTypeInfo info;
  // The lookup by interface id relies on the registration just above, which is what gives the
  // interface its name.
  ASSERT_TRUE(InvokeRegistry().GetInterfaceTypeInfo(DeviceTokenServicePortType::IID, info));
  EXPECT_EQ(info.Name, "DeviceTokenServicePortType");
}

// Runs each kind of failed answer through the same call and checks which exception type reports
// it: a SOAP fault, an HTTP status or a transport failure.
TEST_F(SoapCall, FailuresRaiseByKind) {
  THttpFixture other;
  // The second server would answer if the redirect were followed, so its empty request list at the
  // end proves that the envelope never left the first origin.
  other.Route("POST", "/x", {THttpAnswer(200)});
  THttpAnswer fault = test::SoapFault("Bad credentials", "AuthenticationFailedException");
  THttpAnswer plain500(500, "Internal Server Error", {{"Content-Type", "text/html"}}, "<html>oops</html>");
  THttpAnswer forbidden(403, "Forbidden", {}, "no");
  THttpAnswer closed;
  closed.CloseBeforeHeaders = true;
  THttpAnswer cut = test::SoapAnswer("op", std::string(200, 'a'));
  cut.CutBody = true;
  THttpAnswer stall = test::SoapAnswer("op", "");
  // Longer than the 300 ms set as the last time-out in the loop below, so the answer comes too
  // late.
  stall.DelayMs = 600;
  THttpAnswer away(307, "Temporary Redirect", {{"Location", other.Url("/x")}});
  // Past the answer bound, as sent or once decompressed.
  THttpAnswer huge = test::SoapAnswer("op", std::string(soap::KMaxSoapAnswerSize, 'a'));
  // The same text shrinks far below the bound when compressed, so this case passes only if the
  // decompressed size is what is limited.
  THttpAnswer hugeGzip = huge;
  hugeGzip.Encoding = "gzip";
  struct TCase {
    const char* Name;
    THttpAnswer Answer;
    int Status;  // -1: a fault; -2: a transport failure
  } cases[] = {
      {"fault", fault, -1},
      {"non-SOAP 500", plain500, 500},
      {"403", forbidden, 403},
      {"closed", closed, 0},
      {"cut", cut, -2},
      {"stall", stall, -2},
      {"cross-origin 307", away, 307},
      {"oversized", huge, -2},
      {"oversized gzip", hugeGzip, -2},
  };
  for (const TCase& k : cases) {
    // Routing the same path again replaces the previous case's answer.
    Server.Route("POST", KMeetingPath, {k.Answer});
    TClient c(Server.Url("/meet/"), "secret");
    SetSoapWebServiceHelperTimeouts(c.Helper, 1000, 1000, 300);
    // Each handler checks that its exception type fits the case, so an error of the wrong kind
    // fails even though something was thrown. A type that is not listed leaves the test body and
    // is reported by googletest.
    try {
      c.Call("op", "1");
      ADD_FAILURE() << k.Name << " did not raise";
    } catch (const ERemotableException& e) {
      EXPECT_EQ(k.Status, -1) << k.Name;
      EXPECT_STREQ(e.what(), "Bad credentials");
      EXPECT_NE(e.FaultDetail().find("<exceptionClass>AuthenticationFailedException</exceptionClass>"),
                std::string::npos);
    } catch (const ESOAPHTTPException& e) {
      // Status 0 stands for a connection closed before any status line arrived. A body cut after
      // the headers is a transport failure instead.
      EXPECT_EQ(e.StatusCode(), k.Status) << k.Name;
    } catch (const EIdException&) {
      EXPECT_EQ(k.Status, -2) << k.Name;
    }
  }
  EXPECT_TRUE(other.Requests().empty());
}

TEST_F(SoapCall, SameOriginRedirectIsFollowed) {
  // The relative location stays on the same server. A 307 keeps the method, so the target is
  // routed for POST as well.
  Server.Route("POST", KMeetingPath, {THttpAnswer(307, "Temporary Redirect", {{"Location", "/meet/other"}})});
  Server.Route("POST", "/meet/other", {test::SoapAnswer("op", "moved")});
  TClient c(Server.Url("/meet/"), "secret");
  EXPECT_EQ(c.Call("op", "1").Child("return")->Text, "moved");
}

TEST_F(SoapCall, DirectWhenTheProxyHasNoPortNoHostOrIsBypassed) {
  Server.Route("POST", KMeetingPath, {test::SoapAnswer("op", "")});
  // Nothing listens on this port, so a call that wrongly went to the proxy would fail to connect
  // instead of passing unnoticed.
  const uint16_t dead = test::FreeLoopbackPort();
  struct TCase {
    std::string Host;
    int Port;
    std::string ByPass;
  } cases[] = {
      {"127.0.0.1", 0, ""}, {"  ", static_cast<int>(dead), ""}, {"127.0.0.1", dead, "localhost;127.0.0.1"}};
  for (const TCase& k : cases) {
    TClient c(Server.Url("/meet/"), "secret");
    auto r = Make<TSettingsRetriever>();
    r->Host = k.Host;
    r->Port = k.Port;
    r->ByPass = k.ByPass;
    c.Helper->SetProxySettingsRetriever(Ptr<IQ3XProxySettingsRetriever>(r));
    EXPECT_NO_THROW(c.Call("op", "1")) << k.Host << ":" << k.Port;
  }
  // Three direct calls, one per case: no port, a host of blanks only, and a bypass list that names
  // the server among entries split by semicolons.
  EXPECT_EQ(Server.Requests().size(), 3u);
}

TEST_F(SoapCall, ThroughSquidWithBasicAuthTheServerSeesNoProxyCredential) {
  test::TProxyPeer squid(test::TProxyPeer::TKind::SquidBasic, "pxuser", "pxpass");
  ASSERT_TRUE(squid.Ok()) << "squid did not start";
  Server.Route("POST", KMeetingPath, {test::SoapAnswer("op", "via")});
  TClient c(Server.Url("/meet/"), "secret");
  auto r = Make<TSettingsRetriever>();
  r->Host = "127.0.0.1";
  r->Port = squid.Port();
  r->Login = "pxuser";
  r->Password = "pxpass";
  c.Helper->SetProxySettingsRetriever(Ptr<IQ3XProxySettingsRetriever>(r));
  EXPECT_EQ(c.Call("op", "1").Child("return")->Text, "via");
  // Squid logs the transaction a moment after the answer, with the user.
  bool logged = false;
  // Polls for up to 100 times 20 ms, about two seconds, and stops as soon as the user shows up in
  // the log.
  for (int i = 0; i < 100 && !logged; ++i) {
    logged = squid.AccessLog().find("pxuser") != std::string::npos;
    if (!logged) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(logged) << squid.AccessLog();
  const auto req = Server.Requests().back();
  // Values are searched in each header, not just in the usual one. The user's own password travels
  // in the envelope, so no authorization header of either name is expected here.
  for (const auto& [n, v] : req.Headers) {
    EXPECT_EQ(v.find("cHh1c2VyOnB4cGFzcw"), std::string::npos) << n;
    EXPECT_FALSE(strcasecmp(n.c_str(), "Authorization") == 0 ||
                 strcasecmp(n.c_str(), "Proxy-Authorization") == 0);
  }
}

}  // namespace q3x::soap_helper_test

namespace q3x::soap_helper_test {

// The management server over TLS with a certificate of the test CA.
class SoapTls : public ::testing::Test {
 protected:
  // The test CA is made once for the suite and shared through static members, along with the chain
  // and key files a server needs.
  static void SetUpTestSuite() {
    CA = new test::TTestCA("Vexlo Soap Test");
    const test::TTestCert leaf = CA->IssueLeaf("soap", "localhost", "DNS:localhost,IP:127.0.0.1");
    Chain = CA->Folder() + "/soap-chain.pem";
    Key = leaf.KeyFile;
    {
      // The leaf comes first and the intermediate after it, the order in which a TLS server has to
      // present its chain. The inner block closes the output, so the file is complete on disk
      // before a server loads it.
      std::ifstream a(leaf.CertFile), b(CA->Intermediate().CertFile);
      std::ofstream out(Chain);
      out << a.rdbuf() << b.rdbuf();
    }
    CA->StartOcsp();
    QztTLSSetTrustFolder(CA->TrustDir().c_str());
  }
  static void TearDownTestSuite() {
    // The trust folder belongs to the CA, so it is unset while the CA still exists.
    QztTLSSetTrustFolder(nullptr);
    delete CA;
  }
  static inline test::TTestCA* CA = nullptr;
  static inline std::string Chain, Key;
};

TEST_F(SoapTls, AuthenticatedCallOverTls) {
  ASSERT_TRUE(CA->Ok());
  THttpFixture server(Chain, Key);
  server.Route("POST", KMeetingPath, {test::SoapAnswer("getMeetingFullInfos", "tls")});
  Ptr<IQ3XConnectInfos> infos = CreateConnectInfos();
  infos->SetLogin("ann@example.org");
  infos->SetPassword(TQ3XSecureString("secret"));
  // The signed-in address has to be on the called server, or the password would be withheld and
  // the envelope would hold a bare "enc:".
  infos->SetQMDSAddress(server.Url("/meet/"));
  SetConnectInfos(infos);
  TClient c(server.Url("/meet/"), "secret");
  EXPECT_EQ(c.Call("getMeetingFullInfos", "812").Child("return")->Text, "tls");
  // Cleared before the ASSERT below, which returns at once on failure and would otherwise leave
  // the sign-in to later tests.
  SetConnectInfos(nullptr);
  ASSERT_EQ(server.Requests().size(), 1u);
  // The same bytes as over plain HTTP, here from a password given directly instead of through the
  // keyring.
  EXPECT_EQ(server.Requests()[0].Body, KGoldenEnvelope);
}

}  // namespace q3x::soap_helper_test
