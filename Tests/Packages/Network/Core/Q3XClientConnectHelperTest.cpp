#include "Packages/Network/Core/Q3XClientConnectHelper.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Support/Q3XTestLogHook.h"

namespace q3x::connect_helper_test {

TQ3XServer Server() {
  TQ3XServer s;
  s.SetAddress("meet.example.org");
  s.SetTCPPort(8443);
  s.SetUDPPort(5000);
  s.SetLogin("ann@example.org");
  s.SetPassword("pw");
  return s;
}

Ptr<IQ3XClientConnectHelper> Helper(const TQ3XServer& AServer, TQ3XConnectFunction AFunc) {
  return MakeAs<IQ3XClientConnectHelperFactory, TQ3XClientConnectHelperFactory>()->CreateConnectHelper(
      "Ann", &AServer, "M-1", std::move(AFunc));
}

TEST(ClientConnectHelperTest, ConnectsOnACopyOfTheServerAndLogsTheAttemptAndItsResult) {
  for (bool result : {true, false}) {
    SCOPED_TRACE(result);
    test::TLogCapture log;
    const TQ3XServer server = Server();
    std::vector<std::string> seen;
    Ptr<IQ3XClientConnectHelper> helper =
        Helper(server, [&](const std::string& nick, TQ3XServer& s, const std::string& meeting) {
          seen = {nick,
                  s.Address(),
                  std::to_string(s.TCPPort()),
                  std::to_string(s.UDPPort()),
                  s.Login(),
                  std::string(s.Password()),
                  meeting};
          // Changes to the copy stay there.
          s.SetAddress("elsewhere");
          s.SetTCPPort(1);
          return result;
        });
    EXPECT_EQ(helper->Connect(), result);
    EXPECT_EQ(seen, (std::vector<std::string>{"Ann", "meet.example.org", "8443", "5000", "ann@example.org",
                                              "pw", "M-1"}));
    EXPECT_EQ(server.Address(), "meet.example.org");
    EXPECT_EQ(server.TCPPort(), 8443);
    EXPECT_EQ(log->Texts(),
              (std::vector<std::string>{"Try to connect to meet.example.org:8443...",
                                        std::string("Connection result: ") + (result ? "1" : "0")}));
    for (const test::TLoggedLine& l : log->Lines()) EXPECT_EQ(l.Level, lvInfo);
  }
}

TEST(ClientConnectHelperTest, WhatTheFunctionRaisesReachesTheCallerWithoutAResultLine) {
  test::TLogCapture log;
  const TQ3XServer server = Server();
  Ptr<IQ3XClientConnectHelper> helper =
      Helper(server, [](const std::string&, TQ3XServer&, const std::string&) -> bool {
        throw std::runtime_error("refused");
      });
  EXPECT_THROW(helper->Connect(), std::runtime_error);
  EXPECT_EQ(log->Texts(), (std::vector<std::string>{"Try to connect to meet.example.org:8443..."}));
}

TEST(ClientConnectHelperTest, ANicknameAServerAndAFunctionAreRequired) {
  const TQ3XServer server = Server();
  const auto ok = [](const std::string&, TQ3XServer&, const std::string&) { return true; };
  struct TCase {
    const char* Tag;
    std::string Nick;
    const TQ3XServer* Server;
    TQ3XConnectFunction Func;
  };
  const TCase cases[] = {{"n", "", &server, ok}, {"s", "Ann", nullptr, ok}, {"c", "Ann", &server, nullptr}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Tag);
    test::TLogCapture log;
    EXPECT_ANY_THROW(Make<TQ3XClientConnectHelper>(c.Nick, c.Server, "M", c.Func));
    EXPECT_TRUE(test::LoggedAssert(log, c.Tag));
  }
}

}  // namespace q3x::connect_helper_test
