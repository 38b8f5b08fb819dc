/*
 * Checks the management server fixture from outside, with curl over TLS, so that its answers are
 * seen as an HTTP client gets them. The first test sends sign-in requests one after another and
 * then compares the server's log with them, its first two entries by index, so a request put in
 * front shifts what they must match. The second test upgrades a connection on the same port to the
 * push channel. Each test has its own CA and server, so no log or port is shared.
 */
#include "Fixtures/Q3XManagementServerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Fixtures/Q3XSoapFixture.h"
#include "Packages/Network/Security/Q3XSCrypt.h"
#include "Support/Q3XLoopbackTlsCA.h"
#include "Support/Q3XRunCommand.h"

namespace q3x::management_fixture_test {

// The answer of one request made with curl (the CA's root trusted).
std::string Curl(const test::TLoopbackTlsCA& ACA, const std::string& AArgs) {
  // 2>&1 merges standard error into the answer, so -s has to keep the progress meter out of it.
  // AArgs goes in unescaped: callers quote their own bodies and headers.
  return test::RunCommand("curl -s --cacert " + ACA.CA.Root().CertFile + " " + AArgs + " 2>&1");
}

TEST(ManagementServerFixtureTest, TheSignInRoutesAnswerAsTheServerDoes) {
  test::TLoopbackTlsCA ca("Management Fixture", "mgmt");
  test::TManagementServerFixture server(ca.Chain, ca.Leaf.KeyFile);
  const std::string base = "https://localhost:" + std::to_string(server.Port());
  EXPECT_EQ(server.Address(), "localhost:" + std::to_string(server.Port()));

  // Travels between single quotes on the command line, so the body must hold none itself.
  const std::string soap =
      "<?xml version=\"1.0\"?><soap:Envelope "
      "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
      "<ns:getVersionInfosForPlatform "
      "xmlns:ns=\"urn:x\"><arg0>Linux/x64</arg0></ns:getVersionInfosForPlatform>"
      "</soap:Body></soap:Envelope>";
  const std::string version = Curl(ca, "-d '" + soap + "' " + base + "/meet/services/VersionService");
  EXPECT_NE(version.find("protocol=17.1.11"), std::string::npos) << version;

  // Derived from the login and the password together, so changing either in the options makes this
  // sign-in fail.
  const std::string credential =
      std::string(HashPasswordScryptSha1("demo@vexlo.invalid", TQ3XSecureString("demo")));
  const std::string good = "{\"username\":\"demo@vexlo.invalid\",\"password\":\"" + credential + "\"}";
  const std::string tokens = Curl(ca, "-d '" + good + "' " + base + "/meet/services/json/login/password");
  EXPECT_NE(tokens.find("\"sessionToken\":\"S1\""), std::string::npos) << tokens;
  const std::string old = Curl(ca, "-d '" + good + "' " + base + "/meet/services/json/v1/login/password");
  EXPECT_NE(old.find("\"sessionToken\":\"S1\""), std::string::npos) << old;
  // The password itself is no credential.
  const std::string plain =
      Curl(ca, "-w ' %{http_code}' -d '{\"username\":\"demo@vexlo.invalid\",\"password\":\"demo\"}' " + base +
                   "/meet/services/json/login/password");
  EXPECT_NE(plain.find("\"code\":1014"), std::string::npos) << plain;
  // -w prints the status after the body, which is why it is looked for at the end.
  EXPECT_TRUE(plain.ends_with(" 401")) << plain;

  EXPECT_NE(Curl(ca, "-H 'Authorization: Bearer S1' " + base + "/meet/services/json/users/me")
                .find("\"email\":\"demo@vexlo.invalid\""),
            std::string::npos);
  EXPECT_NE(Curl(ca, "-w ' %{http_code}' " + base + "/meet/services/json/users/me").find(" 401"),
            std::string::npos);
  EXPECT_NE(Curl(ca, "-w ' %{http_code}' " + base + "/meet/services/json/anything").find(" 404"),
            std::string::npos)
      << "another page is no failure";

  const std::vector<std::string> log = server.Log();
  // An ASSERT, since the indexing below would run past the end of a shorter log.
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[0], "POST /meet/services/VersionService getVersionInfosForPlatform Authorization: none");
  EXPECT_EQ(
      log[1],
      "POST /meet/services/json/login/password username=demo@vexlo.invalid password=scryptsha1:\xE2\x80\xA6 "
      "Authorization: none");
  for (const std::string& l : log) EXPECT_EQ(l.find(credential), std::string::npos) << "no credential logged";
  // An Authorization header shows its scheme, never its credential.
  EXPECT_NE(std::find(log.begin(), log.end(),
                      "GET /meet/services/json/users/me Authorization: Bearer \xE2\x80\xA6"),
            log.end());
  // The session token went out in a Bearer header above. The search is case-sensitive, so
  // "scryptsha1" in the log does not match.
  for (const std::string& l : log) EXPECT_EQ(l.find("S1"), std::string::npos) << l;
}

TEST(ManagementServerFixtureTest, ThePushChannelSharesThePortAndAnswersAuth) {
  test::TLoopbackTlsCA ca("Management Fixture Push", "mgmt-push");
  test::TManagementServerOptions options;
  options.PushEvents = {"EVENT demo"};
  test::TManagementServerFixture server(ca.Chain, ca.Leaf.KeyFile, options);
  // A WebSocket handshake by hand: the upgrade is answered 101 on the same port.
  const std::string answer = Curl(
      ca,
      "-i -N --max-time 2 -H 'Connection: Upgrade' -H 'Upgrade: websocket' -H 'Sec-WebSocket-Version: 13' "
      "-H 'Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==' https://localhost:" +
          std::to_string(server.Port()) + "/meet/qcl");
  // -i puts the response headers into the output, and --max-time bounds the wait on a channel that
  // can stay open after the upgrade.
  EXPECT_NE(answer.find("101 Switching Protocols"), std::string::npos) << answer;
  // The Base64 of the SHA-1 over the sent key and the protocol's fixed GUID: another key in the
  // request needs another value here.
  EXPECT_NE(answer.find("Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo="), std::string::npos) << answer;
}

}  // namespace q3x::management_fixture_test
