/*
 * Sends syslog records over TLS to a local server and looks for them in its output, then checks
 * that a listener with the wrong certificate gets no connection. The fixture issues a leaf for
 * localhost and sets its authority as trusted before a sink is made, because the sink connects
 * while it is being created.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "Packages/Logging/Q3XLogDispatcher.h"
#include "Packages/Logging/Q3XLoggingToSysLog.h"
#include "Packages/Network/Security/Q3XSecureSocket.h"
#include "Packages/Utils/Q3XLinuxVexloLibBase.h"
#include "Support/Q3XTestCA.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::syslog_over_tls_test {

using namespace std::chrono_literals;
using test::TTestCA;
using test::TTlsServer;

// Polls up to 250 times at 20 ms, about five seconds. On a time-out it returns what has arrived,
// so the caller's own check fails and can show it.
std::string WaitForOutput(const TTlsServer& AServer, const std::string& ANeedle) {
  for (int i = 0; i < 250; ++i) {
    const std::string out = AServer.Output();
    if (out.find(ANeedle) != std::string::npos) return out;
    std::this_thread::sleep_for(20ms);
  }
  return AServer.Output();
}

class SysLogOverTls : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CA.Ok());
    Leaf = CA.IssueLeaf("leaf", "localhost", "DNS:localhost");
    ASSERT_TRUE(CA.StartOcsp());
    QztTLSSetTrustFolder(CA.TrustDir().c_str());
    // Empties the cache, so no certificate validated earlier for localhost can stand in for the
    // check.
    InitializeSecureSocket();
  }
  void TearDown() override { QztTLSSetTrustFolder(nullptr); }

  TTestCA CA;
  test::TTestCert Leaf;
};

TEST_F(SysLogOverTls, RecordsReachATlsListenerThatPassesTheCheck) {
  TTlsServer server(CA.Folder(), Leaf, CA.Intermediate().CertFile);
  ASSERT_NE(server.Port(), 0);
  test::TLogCapture log;
  auto d = Make<TQ3XLogDispatcher>();
  const std::string address = "localhost:" + std::to_string(server.Port());
  TQ3XLogToSysLog::AddSysloggersFromParameter(d, address, lvWarning, Q3XSysLogProtocol::SSLOverTCP);
  auto sinks = d->GetAllLogers();
  ASSERT_EQ(sinks->GetCount(), 1);
  Ptr<TQ3XLogToSysLog> sink(dynamic_cast<TQ3XLogToSysLog*>(sinks->Get(0).get()));
  ASSERT_TRUE(sink && sink->Connected()) << ::testing::PrintToString(log->Texts());
  const auto texts = log->Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "TQ3XLogToSysLog connected to " + address), texts.end());
  sink->Log(TLogItem(lvWarning, "-", "over tls", "", Now(), 1));
  sink->Log(TLogItem(lvInfo, "-", "below the level", "", Now(), 1));
  sink->Log(TLogItem(lvError, "-", "second record", "", Now(), 1));
  // One connection keeps the order of its records. Once the last one has arrived, the record below
  // the level would be there too if it had been sent.
  const std::string out = WaitForOutput(server, "second record");
  // A syslog priority is facility times 8 plus severity: 13 is facility 1 with severity 5, and 12
  // below is facility 1 with severity 4, the graver of the two. The 1 after the bracket is the
  // protocol version.
  EXPECT_NE(out.find("<13>1 "), std::string::npos) << out;
  EXPECT_NE(out.find(" over tls"), std::string::npos) << out;
  EXPECT_NE(out.find("<12>1 "), std::string::npos) << out;
  EXPECT_EQ(out.find("below the level"), std::string::npos);
}

TEST_F(SysLogOverTls, AListenerWhoseCertificateIsRefusedGetsNothing) {
  // Issued by the trusted authority, so only the host name is wrong.
  const test::TTestCert other = CA.IssueLeaf("other", "other.example", "DNS:other.example");
  TTlsServer server(CA.Folder(), other, CA.Intermediate().CertFile);
  test::TLogCapture log;
  auto sink = Make<TQ3XLogToSysLog>("localhost", server.Port(), Q3XSysLogProtocol::SSLOverTCP);
  // A refused connection does not throw out of the constructor; the sink exists and reports itself
  // unconnected.
  EXPECT_FALSE(sink->Connected());
  const auto texts = log->Texts();
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const std::string& t) {
    return t.rfind("TQ3XLogToSysLog connection failed to localhost:" + std::to_string(server.Port()) + " - ",
                   0) == 0;
  })) << ::testing::PrintToString(texts);
}

}  // namespace q3x::syslog_over_tls_test
