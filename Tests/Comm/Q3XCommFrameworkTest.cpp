// The client framework's login against the loopback meeting server, the
// well-known proxies it makes, groups and the service registry across
// three clients, and the rights value that travels by content.
#include <gtest/gtest.h>

#include "Comm/Q3XMeetingClientHarness.h"
#include "Packages/Comm/Q3XCommTestSupport.h"
#include "Packages/RemoteInterfaceCall/Q3XRemoteInterface.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x {

// Drives whole meeting clients against a loopback server and compares what each side recorded:
// blocks on the wire, calls the server decoded, and events the client's callback heard. The
// fixture makes one server per test and hands out clients whose site number is chosen in advance,
// so addresses such as 12.1310897609 can be written as literals. Probe and listener objects stand
// at the receiving end of proxies and keep what arrives. Deliveries between clients take time, so
// a test waits for a server call or pumps until the values are there before it asserts on them.
// The rights test at the end uses no server.
#define Q3X_IQ3XFrameworkTestProbe_METHODS(M) M(Take, Q3X_PARAM(int32_t, AValue))
Q3X_REMOTE_INTERFACE(IQ3XFrameworkTestProbe, "{7D2E4A91-3B6C-4F58-9E07-A1C5D8B3F264}",
                     Q3X_IQ3XFrameworkTestProbe_METHODS)

namespace comm_framework_test {

using meetingserver::Hex;
using meetingserver::TLoginEntry;
using meetingserver::TMeetingServer;
using meetingserver::TWire;
using test::TMeetingClient;

// Receiving end of a proxy. It asks for its calls on the main thread, where the test bodies run
// too, so Values is kept without a lock and the tests wait for it with WaitPumping.
class TProbe : public TQ3XRemotableObject, public IQ3XFrameworkTestProbe {
 public:
  Q3X_IMPLEMENTS(TQ3XRemotableObject, IQ3XFrameworkTestProbe)
  TProbe() { SetRemoteCallType(rtInMainThread); }
  void Take(int32_t AValue) override { Values.push_back(AValue); }
  // In order of arrival, with repeats kept: the group test counts two copies of 1, and the delay
  // test depends on the order 2, 4, 3.
  std::vector<int32_t> Values;
};

// Turns each registry notice into one line of text, "+" for registered and "-" for unregistered,
// so that a whole history can be compared as a vector of strings.
class TListener : public TQ3XRemotableObject, public IQ3XCommServiceRegistryChangeAware {
 public:
  Q3X_IMPLEMENTS(TQ3XRemotableObject, IQ3XCommServiceRegistryChangeAware)
  TListener() { SetRemoteCallType(rtInMainThread); }
  void ServiceRegistered(int64_t A, const RawByteString& AKind, const Ptr<IQ3XProperties>& AProps) override {
    // Gives for example "+12.132073 OuputFilterService cam_51539607561". Null properties are
    // written as "-", so a notice that lost them fails the comparison instead of crashing.
    Seen.push_back("+" + TQ3XCommAddress(A).ToString() + " " + AKind.str() + " " +
                   (AProps ? AProps->GetParam(RawByteString("PublishedOutputName")).ToString() : "-"));
  }
  // Leaves the properties out, so the expected text is the address and the kind alone.
  void ServiceUnregistered(int64_t A, const RawByteString& AKind, const Ptr<IQ3XProperties>&) override {
    Seen.push_back("-" + TQ3XCommAddress(A).ToString() + " " + AKind.str());
  }
  std::vector<std::string> Seen;
};

struct CommFramework : ::testing::Test {
  void SetUp() override { RegisterRemoteInterface<IQ3XFrameworkTestProbe>("Q3XCommFrameworkTest"); }
  void TearDown() override {
    // Stops every client while the server still exists. Some tests have already called Stop on a
    // client, so Stop has to bear a second call.
    for (auto& c : clients) c->Stop();
  }
  // Makes a client that will get ASite as its session id when it logs in. The fixture keeps a
  // reference too, so TearDown can stop it even when the test body ends early on a failed ASSERT.
  Ptr<TMeetingClient> Client(int32_t ASite) {
    // Must come before the client is made and logged in: the server gives out this number, and
    // every expected address of the client starts with it.
    server->SetNextSessionId(ASite);
    auto c = Make<TMeetingClient>(server, "abc@h");
    clients.push_back(c);
    return c;
  }
  // Declared before the clients, so it is destroyed after them.
  std::shared_ptr<TMeetingServer> server = std::make_shared<TMeetingServer>();
  std::vector<Ptr<TMeetingClient>> clients;
};

// Follows one login from the wire up to the proxies it creates. The numbering is part of what is
// checked: the login goes out from 12.1310897609, the callback sits at 12.1310897610, and the
// three proxies take 1310897611 to 1310897613.
TEST_F(CommFramework, LoginSendsTheWorkedBlockAndMakesTheServerProxiesInOrder) {
  Ptr<TMeetingClient> c = Client(12);
  ASSERT_TRUE(c->LogIn());
  EXPECT_EQ(c->events->Events(), (std::vector<std::string>{"CommStarted 12", "AuthenticateSuccess"}));
  EXPECT_TRUE(c->events->AllOnMain());
  EXPECT_EQ(c->events->Framework, static_cast<IQ3XCommFramework*>(c->framework.get()));

  // The login block, as the server read it and as it went on the wire.
  const std::string content =
      "03000000"
      "02000000"
      "61006C00"
      "02000000"
      "70007700"
      "01000000"
      "4E00"
      "00"
      "19000000"
      "61"
      "CAB5224E0C000000"
      "C0BAA2E37F474E4CA6275DF960BB927B";
  ASSERT_FALSE(server->Blocks().empty());
  // The server's text for a block is site, kind, number of the block, source, destination and
  // content in hex.
  EXPECT_EQ(server->Blocks()[0], "12 T 1 12.1310897609 > 0.100 " + content);
  const std::vector<TBytes> sent = c->network->Sent();
  ASSERT_FALSE(sent.empty());
  // 23 bytes stand before the content (1 + 4 + 8 + 2 + 8) and the content has 56, which makes 79.
  ASSERT_EQ(sent[0].size(), 79u);
  TWire clear(sent[0].begin(), sent[0].end());
  const TWire key = meetingserver::MeetingKey("abc@h");
  // Scrambling is an XOR with the key, so applying it once more to a copy of the sent bytes gives
  // the clear block back.
  meetingserver::Scramble(clear, key);
  EXPECT_EQ(Hex(clear),
            "54"
            "01000000"
            "C9B5224E0C000000"
            "0100"
            "6400000000000000" +
                content);
  // The first 1 + 4 + 8 bytes, up to and including the source address, are equal before and after
  // scrambling.
  EXPECT_EQ(Hex(TWire(sent[0].begin(), sent[0].begin() + 13)), Hex(TWire(clear.begin(), clear.begin() + 13)))
      << "bytes 0 to 12 in clear";
  // Scrambling starts at byte 13 and uses the key byte of the same index, not key[0]. The clear
  // byte there is 0x01, the first of the "0100" field.
  EXPECT_EQ(sent[0][13], 0x01 ^ key[13]);
  EXPECT_NE(server->Calls()[1].find("12 0.100 AuthenticateUser(\"al\", <2>, \"N\", false, 12.1310897610)"),
            std::string::npos)
      << "the password recorded by its length";

  // 121, 120 and 118, at the next three addresses, all at high priority.
  ASSERT_TRUE(c->framework->GetCommUserManager() && c->framework->GetCommMulticastAddressManager() &&
              c->framework->GetCommServiceRegistry());
  // These three calls are made only to put one block each on the wire; the arguments do not matter
  // beyond that. The blocks are read right after with no wait, so the check relies on the loopback
  // recording a block before the call returns.
  c->framework->GetCommUserManager()->ImminentDisconnectionForAll();
  c->framework->GetCommMulticastAddressManager()->CreateVirtualAddress(MakeCommAddress(0, 437609).Value);
  c->framework->GetCommServiceRegistry()->UnregisterService(1, RawByteString("k"));
  const std::vector<std::string> blocks = server->Blocks();
  ASSERT_EQ(blocks.size(), 4u);
  // 33 characters reach just past the first two content bytes, so the comparison covers number,
  // source, destination and the start of the call but not its arguments.
  EXPECT_EQ(blocks[1].substr(0, 33), "12 T 2 12.1310897611 > 0.121 0800");
  EXPECT_EQ(blocks[2].substr(0, 33), "12 T 3 12.1310897612 > 0.120 0300");
  EXPECT_EQ(blocks[3].substr(0, 33), "12 T 4 12.1310897613 > 0.118 0400");
  EXPECT_TRUE(c->context->GetContextObjectIntf("CommEndPointFactory"));

  // Finalize tells the meeting session once.
  c->Stop();
  // Counts the event instead of looking for it, so a second CommEnded from the same Stop would
  // fail too.
  int ended = 0;
  for (const std::string& e : c->events->Events()) ended += e == "CommEnded";
  EXPECT_EQ(ended, 1);
}

// Each code set on the server must arrive unchanged as the single event, on the main thread, and
// leave the client without any of the three server proxies. A new site, 21 to 25, is used for each
// code.
TEST_F(CommFramework, RefusedLoginsReachTheCallbackWithTheirCodes) {
  for (uint8_t code = 1; code <= 5; ++code) {
    SCOPED_TRACE(int(code));
    server->SetLogin("al", TLoginEntry{"pw", code, 0});
    Ptr<TMeetingClient> c = Client(20 + code);
    EXPECT_FALSE(c->LogIn());
    EXPECT_EQ(c->events->Events(), std::vector<std::string>{"AuthenticationFail " + std::to_string(code)});
    EXPECT_TRUE(c->events->AllOnMain());
    EXPECT_FALSE(c->framework->GetCommUserManager());
    EXPECT_FALSE(c->framework->GetCommMulticastAddressManager());
    EXPECT_FALSE(c->framework->GetCommServiceRegistry());
  }
  // A wrong password is an invalid login.
  server->SetLogin("al", TLoginEntry{"secret", 0, 0x3F});
  // The entry now carries code 0, so the 1 reported here comes from the password mismatch and not
  // from a configured refusal.
  Ptr<TMeetingClient> c = Client(30);
  EXPECT_FALSE(c->LogIn());
  EXPECT_EQ(c->events->Events(), std::vector<std::string>{"AuthenticationFail 1"});
}

// The callback's address is guessable; only the server may answer on it.
TEST_F(CommFramework, AnotherParticipantCannotAnswerTheLogin) {
  test::TLogCapture log;
  // Keeps the login of site 12 pending, so its callback still exists and waits while site 3 calls
  // it. Answers are switched on again only after the server has read that login; otherwise it
  // would be answered, and site 3 needs an answer to its own.
  server->SetNoAnswers(true);
  Ptr<TMeetingClient> victim = Client(12);
  victim->Start(true);
  ASSERT_TRUE(server->WaitForCall("12 0.100 AuthenticateUser", 20000));
  server->SetNoAnswers(false);
  Ptr<TMeetingClient> other = Client(3);
  ASSERT_TRUE(other->LogIn());
  // 1310897610 is the address right after the login's source, where the pending callback listens.
  Ptr<IQ3XCommUserAuthenticatorCallback> forged =
      As<IQ3XCommUserAuthenticatorCallback>(other->framework->GetProxyClientFactory()->CreateProxyClient(
          IQ3XCommUserAuthenticatorCallback::IID, MakeCommAddress(12, 1310897610), mpHigh));
  forged->AuthenticationFail(aecInvalidLoginOrPassword);
  forged->AuthenticateSuccess(12, Ptr<IQ3XInMeetingRights>(Make<TQ3XInMeetingRightsObj>()));
  // A later message to 12 shows that the forged ones were delivered first.
  auto probe = Make<TProbe>();
  // The default address leaves the choice to the factory; the address it took is read back with
  // GetCommAddress for the proxy on the other side.
  Ptr<IQ3XInterfaceProxyCommServer> exposed = victim->framework->GetProxyServerFactory()->CreateProxyServer(
      IInterfacePtr(Ptr<IQ3XFrameworkTestProbe>(probe)), IQ3XFrameworkTestProbe::IID, TQ3XCommAddress());
  // Uses the same priority, mpHigh, as the two calls before it, so that it cannot overtake them.
  // Without this marker an empty event list could just mean that nothing had arrived yet.
  As<IQ3XFrameworkTestProbe>(other->framework->GetProxyClientFactory()->CreateProxyClient(
                                 IQ3XFrameworkTestProbe::IID, exposed->GetCommAddress(), mpHigh))
      ->Take(1);
  ASSERT_TRUE(WaitPumping([&] { return !probe->Values.empty(); }, 20000));
  EXPECT_TRUE(victim->events->Events().empty());
  EXPECT_FALSE(victim->framework->GetCommUserManager());
  // One line for each of the two calls, which shows that they arrived and were turned away, not
  // lost on the way.
  EXPECT_EQ(test::CountLogLines(log, "it takes calls from the server only"), 2);
}

// With site 0 Connect returns without sending and without an event, so the caller learns of it
// from the log alone. Finalize still reports CommEnded.
TEST_F(CommFramework, WithoutAPositiveSiteConnectOnlyLogs) {
  test::TLogCapture log;
  Ptr<TMeetingClient> c = Client(5);
  c->framework->SetSiteID(0);
  c->framework->Connect("al", "pw", "N", false, Ptr<IQ3XCommConnectionCallBack>(c->events));
  EXPECT_TRUE(c->network->Sent().empty());
  EXPECT_TRUE(c->events->Events().empty());
  EXPECT_EQ(
      test::CountLogLines(log, "attempt to connect commFrameWork client without userauthenticator created"),
      1);
  c->framework->Finalize();
  EXPECT_EQ(c->events->Events(), std::vector<std::string>{"CommEnded"});
  // Finalize was called directly above, so the harness is told that this client is already down
  // before TearDown calls Stop.
  c->stopped = true;
}

// Runs a group call and a service registration through three clients: site 12 is the sender, sites
// 3 and 5 receive. The simulated clock is set up after the logins and drives the 200 ms window in
// which a new member is also called directly.
TEST_F(CommFramework, GroupsAndServicesAcrossThreeClients) {
  Ptr<TMeetingClient> a = Client(12);
  ASSERT_TRUE(a->LogIn());
  Ptr<TMeetingClient> b = Client(3);
  ASSERT_TRUE(b->LogIn());
  Ptr<TMeetingClient> d = Client(5);
  ASSERT_TRUE(d->LogIn());
  test::TSimulatedTime sim;

  // A multicast proxy on 12 creates its group on the server.
  Ptr<IQ3XFrameworkTestProbe> group =
      As<IQ3XFrameworkTestProbe>(a->framework->GetProxyClientFactory()->CreateMultiCastProxyClient(
          IQ3XFrameworkTestProbe::IID, mpNormal));
  ASSERT_TRUE(server->WaitForCall("12 0.120 CreateVirtualAddress(0.", 20000));
  // The group's object is 197608 + 20000 x 12 + k, k counted from 1 in the
  // process.
  int32_t groupObj = 0;
  // The prefix is 32 characters long, so substr(32) starts at the object number, and stoi stops at
  // the closing bracket.
  for (const std::string& call : server->Calls())
    if (call.starts_with("12 0.120 CreateVirtualAddress(0.")) groupObj = std::stoi(call.substr(32));
  // For site 12 the range is 437609 up to, but not including, 457608. The exact value depends on
  // how many groups were made earlier in the process, so only the range is checked.
  EXPECT_GE(groupObj, 197608 + 20000 * 12 + 1);
  EXPECT_LT(groupObj, 197608 + 20000 * 13);
  const std::string groupText = "0." + std::to_string(groupObj);

  auto p3 = Make<TProbe>(), p5 = Make<TProbe>();
  auto expose = [](const Ptr<TMeetingClient>& AClient, const Ptr<TProbe>& AProbe) {
    return AClient->framework->GetProxyServerFactory()->CreateProxyServer(
        IInterfacePtr(Ptr<IQ3XFrameworkTestProbe>(AProbe)), IQ3XFrameworkTestProbe::IID, TQ3XCommAddress());
  };
  Ptr<IQ3XInterfaceProxyCommServer> s3 = expose(b, p3), s5 = expose(d, p5);
  Ptr<IQ3XInterfaceProxyMultiCastCommClient> members = As<IQ3XInterfaceProxyMultiCastCommClient>(group);
  members->AddProxyServerAddress(s3->GetCommAddress());
  members->AddProxyServerAddress(s5->GetCommAddress());
  // Waits for the member that was added last; the list below then has to hold both, in the order
  // of joining.
  ASSERT_TRUE(server->WaitForCall(
      "AddAddressToGroup(" + groupText + ", " + s5->GetCommAddress().ToString() + ")", 20000));
  EXPECT_EQ(server->GroupMembers(MakeCommAddress(0, groupObj).Value),
            (std::vector<std::string>{s3->GetCommAddress().ToString(), s5->GetCommAddress().ToString()}));

  // Within 200 ms of joining: through the group and directly.
  group->Take(1);
  // Two copies each are expected: one relayed by the group and one sent straight to the member.
  ASSERT_TRUE(WaitPumping([&] { return p3->Values.size() == 2 && p5->Values.size() == 2; }, 20000));
  EXPECT_EQ(p3->Values, (std::vector<int32_t>{1, 1}));
  // One step past the 200 ms, so the next call gives one copy and the totals go from 2 to 3.
  sim->Advance(201);
  group->Take(2);
  ASSERT_TRUE(WaitPumping([&] { return p3->Values.size() == 3 && p5->Values.size() == 3; }, 20000));
  EXPECT_EQ(p5->Values, (std::vector<int32_t>{1, 1, 2})) << "later only through the group";

  // A service registered by 12 reaches listeners on 3 (told at once) and
  // on 5 (replayed when it registers later), with its properties.
  auto l3 = Make<TListener>(), l5 = Make<TListener>();
  b->framework->GetCommServiceRegistry()->RegisterChangeListener(Ptr<IQ3XCommServiceRegistryChangeAware>(l3));
  // The server must know this listener before the service is registered from another client.
  // Otherwise the notice could be a replay, which is the case that site 5 covers.
  ASSERT_TRUE(server->WaitForCall("3 0.118 RegisterChangeListener", 20000));
  auto props = Make<TQ3XProperties>();
  props->SetParam(RawByteString("PublishedOutputName"), TQ3XVariant(std::string("cam_51539607561")));
  const int64_t service = MakeCommAddress(12, 132073).Value;
  a->framework->GetCommServiceRegistry()->RegisterService(service, RawByteString("OuputFilterService"),
                                                          Ptr<IQ3XProperties>(props));
  ASSERT_TRUE(WaitPumping([&] { return !l3->Seen.empty(); }, 20000));
  EXPECT_EQ(l3->Seen, std::vector<std::string>{"+12.132073 OuputFilterService cam_51539607561"});
  d->framework->GetCommServiceRegistry()->RegisterChangeListener(Ptr<IQ3XCommServiceRegistryChangeAware>(l5));
  ASSERT_TRUE(WaitPumping([&] { return !l5->Seen.empty(); }, 20000));
  EXPECT_EQ(l5->Seen, l3->Seen);
  a->framework->GetCommServiceRegistry()->UnregisterService(service, RawByteString("OuputFilterService"));
  ASSERT_TRUE(WaitPumping([&] { return l3->Seen.size() == 2 && l5->Seen.size() == 2; }, 20000));
  EXPECT_EQ(l3->Seen[1], "-12.132073 OuputFilterService");
}

// Switches the server's faults on one at a time and checks that clients and calls behave as
// expected under each. The switches stay on until they are cleared, so each is reset before the
// next step.
TEST_F(CommFramework, FaultSwitchesOfTheServer) {
  // A first packet that is no number, then the session id.
  server->SetNonNumberFirst(true);
  Ptr<TMeetingClient> a = Client(12);
  ASSERT_TRUE(a->LogIn());
  EXPECT_EQ(a->NotANumber.load(), 1);
  EXPECT_EQ(a->Site.load(), 12);
  server->SetNonNumberFirst(false);
  Ptr<TMeetingClient> b = Client(3);
  ASSERT_TRUE(b->LogIn());

  auto probe = Make<TProbe>();
  Ptr<IQ3XInterfaceProxyCommServer> exposed = b->framework->GetProxyServerFactory()->CreateProxyServer(
      IInterfacePtr(Ptr<IQ3XFrameworkTestProbe>(probe)), IQ3XFrameworkTestProbe::IID, TQ3XCommAddress());
  Ptr<IQ3XFrameworkTestProbe> proxy =
      As<IQ3XFrameworkTestProbe>(a->framework->GetProxyClientFactory()->CreateProxyClient(
          IQ3XFrameworkTestProbe::IID, exposed->GetCommAddress(), mpHigh));
  // The mark covers the next call only: the plain Take that follows each use goes out as a
  // reliable one.
  auto unreliable = [&](int32_t AValue) {
    As<IQ3XNetworkLayerControl>(proxy)->NextCallIsUnreliable();
    proxy->Take(AValue);
  };
  // Unreliable kinds dropped; reliable ones pass.
  server->SetDropUnreliable(true);
  unreliable(1);
  proxy->Take(2);
  // Once 2 is there, the lone value shows that 1 was dropped while the reliable call passed.
  ASSERT_TRUE(WaitPumping([&] { return !probe->Values.empty(); }, 20000));
  EXPECT_EQ(probe->Values, std::vector<int32_t>{2});
  // Delayed: a later reliable block passes the unreliable one.
  server->SetDropUnreliable(false);
  server->SetDelayUnreliable(std::chrono::milliseconds(300));
  unreliable(3);
  proxy->Take(4);
  ASSERT_TRUE(WaitPumping([&] { return probe->Values.size() == 3; }, 20000));
  // 4 was sent after 3 but overtakes it during the 300 ms delay.
  EXPECT_EQ(probe->Values, (std::vector<int32_t>{2, 4, 3}));
  int unreliableRead = 0;
  for (const std::string& block : server->Blocks()) unreliableRead += block.starts_with("12 I ");
  // The dropped call counts as well, since the server records a block before it applies the fault.
  EXPECT_EQ(unreliableRead, 2) << "both unreliable calls reached the server as kind I";

  // The server ends a connection; the client hears it.
  EXPECT_TRUE(server->CloseSite(3));
  ASSERT_TRUE(WaitPumping([&] { return b->Disconnections.load() == 1; }, 20000));
  // The site is already gone, so a second close finds nothing and returns false.
  EXPECT_FALSE(server->CloseSite(3));
}

// 6000 ms of silence gives no event, while 9000 ms in total gives at least one. After Stop the
// count stays fixed and CommEnded remains the last event.
TEST_F(CommFramework, SilenceReachesTheCallbackUntilFinalize) {
  test::TSimulatedTime sim;
  Ptr<TMeetingClient> c = Client(7);
  ASSERT_TRUE(c->LogIn());
  auto silences = [&] {
    int n = 0;
    for (const std::string& e : c->events->Events()) n += e == "NetworkInactivityDetected";
    return n;
  };
  sim->Advance(6000);
  EXPECT_EQ(silences(), 0);
  sim->Advance(3000);
  EXPECT_GE(silences(), 1) << "more than 7000 ms without a message";
  c->Stop();
  const int seen = silences();
  sim->Advance(5000);
  EXPECT_EQ(silences(), seen);
  EXPECT_EQ(c->events->Events().back(), "CommEnded");
}

TEST(InMeetingRights, OneByteOnTheWireAndAFactoryByName) {
  struct TCase {
    std::string Content;
    uint8_t Bits;
  };
  // The explicit length is needed for the zero byte, because a plain "\0" literal would become an
  // empty string. With two bytes only the first is read: "\x05\x3F" gives 0x05.
  const TCase cases[] = {{"\x11", 0x11}, {std::string("\0", 1), 0}, {"\x05\x3F", 0x05}, {"\xC0", 0xC0}};
  for (const TCase& c : cases) {
    IInterfacePtr made = GetGenericUnSerializedObjectFactory()->CreateObject(
        RawByteString("IQ3XInMeetingRights"), RawByteString(c.Content));
    Ptr<IQ3XInMeetingRights> rights = Query<IQ3XInMeetingRights>(made);
    ASSERT_TRUE(rights);
    EXPECT_EQ(rights->GetRights().Bits, c.Bits);
  }
  auto both = Make<TQ3XInMeetingRightsObj>(TQ3XInMeetingRights{crCanModerate, crCanChat});
  EXPECT_EQ(both->Serialize().str(), "\x11");
  EXPECT_EQ(Make<TQ3XInMeetingRightsObj>()->Serialize().str(), std::string("\0", 1)) << "never empty";
  // Empty content raises instead of meaning "no rights"; an object without rights writes one zero
  // byte, so the two cases stay apart.
  EXPECT_THROW(Make<TQ3XInMeetingRightsFactory>()->CreateObject(RawByteString()), EQ3XException);
  EXPECT_EQ(Make<TQ3XInMeetingRightsFactory>()->GetGUID(), IQ3XInMeetingRights::IID);
}

}  // namespace comm_framework_test
}  // namespace q3x
