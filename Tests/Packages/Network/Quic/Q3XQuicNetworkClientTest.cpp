// The QUIC network client against the loopback meeting server's QUIC front
// end on UDP 443 of loopback addresses, with certificates of a test CA that
// the secure layers trust: the login through the communicator, the query on
// the reserved channel, one library channel per key and the idle reaper on
// the simulated clock, the certificate, time-out and refusal failures, the
// packet-loss lines, the library's log routing, and two client stacks
// meeting through vexlo_meetingd.
#include <arpa/inet.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <thread>

#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Communicator/Q3XClientCommunicator.h"
#include "Communicator/Q3XCommunicatorTestSupport.h"
#include "Fixtures/MeetingServer/Q3XMeetingServerQuicFrontEnd.h"
#include "Packages/Network/Qos/Q3XQoSAware.h"
#include "Packages/Network/Quic/Q3XQuicChannel.h"
#include "Packages/Network/Quic/Q3XQuicNetworkClient.h"
#include "Packages/Network/Quic/VexloQuic/vexlo_quic_server.h"
#include "Packages/Utils/Q3XClock.h"
#include "Packages/Utils/Q3XLinuxVexloLibBase.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "Support/Q3XPipedChild.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTestCA.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x {
namespace {

using meetingserver::TLoginEntry;
using meetingserver::TMeetingServer;
using meetingserver::TMeetingServerQuicFrontEnd;
using meetingserver::TQuicFrontEndOptions;

constexpr int kQuicWaitMs = 30000;  // an upper bound only: every wait ends on its event

// Waits, polling, until ADone answers true (bounded, real time).
bool QuicEventually(const std::function<bool()>& ADone, int ATimeoutMs = kQuicWaitMs) {
  // Uses the steady clock and not the simulated one, so the wait can run out while a test holds
  // the simulated time still.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeoutMs);
  // The condition is tested before the deadline, so one that already holds succeeds even with a
  // time-out of 0, and one that comes true during the last sleep still counts.
  while (!ADone()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

bool LogHas(test::TLogCapture& ALog, const std::string& AText) {
  for (const std::string& t : ALog->Texts())
    if (t.find(AText) != std::string::npos) return true;
  return false;
}

std::string LogDump(test::TLogCapture& ALog) {
  std::string all;
  for (const std::string& t : ALog->Texts()) all += t + "\n";
  return all;
}

// The threads of this process with that name.
int ThreadsNamed(const std::string& AName) {
  int count = 0;
  // Linux lists a folder per thread here, with the thread's name in its comm file. The kernel cuts
  // names to 15 characters, so a longer name would never match.
  if (DIR* dir = opendir("/proc/self/task")) {
    while (dirent* e = readdir(dir)) {
      // Skips the entries for the folder itself and its parent.
      if (e->d_name[0] == '.') continue;
      std::ifstream comm(std::string("/proc/self/task/") + e->d_name + "/comm");
      std::string name;
      // A thread may end between the listing and the opening of its file. The read then fails, the
      // name stays empty and the thread is not counted.
      std::getline(comm, name);
      if (name == AName) ++count;
    }
    closedir(dir);
  }
  return count;
}

// Turns each report into a line of text, so a test can compare a whole course of events at once.
// The lock lets the reports come from another thread than the one that polls.
struct TQuicRecordingCallback : TInterfacedObject, IQ3XNetworkClientCallback {
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNetworkClientCallback, IQ3XMsgReceiver)
  void Connected() override { Add("Connected"); }
  void ConnectionFail(TQ3XConnectionError AError, const std::string& AMsg) override {
    // The number is the value of the error's enumerator, so a certificate failure reads "Fail 2
    // Certificate".
    Add("Fail " + std::to_string(int(AError)) + " " + AMsg);
  }
  void Disconnected() override { Add("Disconnected"); }
  void Receive(const TQ3XByteArray& AData) override { Add("Receive " + std::to_string(AData->size())); }
  void Add(std::string AEvent) {
    std::lock_guard g(Lock);
    Events.push_back(std::move(AEvent));
  }
  std::vector<std::string> Snapshot() {
    std::lock_guard g(Lock);
    return Events;
  }
  // Looks for the line anywhere in the list and takes nothing out, so a second wait for the same
  // text returns at once.
  bool WaitFor(const std::string& AEvent, int ATimeoutMs = kQuicWaitMs) {
    return QuicEventually(
        [&] {
          const auto events = Snapshot();
          return std::find(events.begin(), events.end(), AEvent) != events.end();
        },
        ATimeoutMs);
  }
  std::mutex Lock;
  std::vector<std::string> Events;
};

// A QoS manager double that the mitigation can register with: every
// listener hears at once an upload capacity of 100 MB/s.
struct TQuicQoSDouble : test::TQoSDouble, IQ3XQoSAwareList {
  Q3X_IMPLEMENTS(test::TQoSDouble, IQ3XQoSAwareList)
  void Add(const Ptr<IQ3XQoSAware>& AListener) override {
    {
      // The lock ends with this inner block, before the listener is called. A listener that calls
      // Remove or Add from its handler would otherwise block on a mutex its own thread holds.
      std::lock_guard g(Lock);
      Listeners.push_back(AListener);
    }
    AListener->HandleQoSResults(TQ3XNetworkFlowAnalysis{100000000, nsOptimal}, {}, 0, 0);
  }
  void Remove(const Ptr<IQ3XQoSAware>& AListener) override {
    std::lock_guard g(Lock);
    std::erase(Listeners, AListener);
  }
  void Clear() override {
    std::lock_guard g(Lock);
    Listeners.clear();
  }
  // Passes nothing on; a listener hears the one figure given when it is added.
  void NotifyAll(const TQ3XNetworkFlowAnalysis&, const TQ3XNetworkFlowAnalysis&, int32_t, int32_t) override {}
  std::mutex Lock;
  std::vector<Ptr<IQ3XQoSAware>> Listeners;
};

// Keeps nothing: the communicator's context just needs an object under the cache's ID.
struct TQuicProxyCache : TInterfacedObject, IQ3XProxySettingsCache {
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XProxySettingsCache)
  void Clear() override {}
  void Add(const std::string&, const Ptr<IQ3XProxySettings>&) override {}
  void Remove(const std::string&) override {}
};

// One communicator over nlQuic with recording handlers.
struct TQuicCommunicatorRig {
  TQuicCommunicatorRig() {
    // Added before the communicator is created on this context, so the cache is there from its
    // first use.
    Context->AddContextObject(cCtxProxySettingsCache, IInterfacePtr(Make<TQuicProxyCache>()));
    Communicator = CreateClientCommunicator(
        Ptr<IQ3XApplicationContext>(Context), nlQuic,
        MakeAs<IQ3XCommFrameworkFactory, test::TClientFrameworkFactory>(Ptr<IQ3XApplicationContext>(Context)),
        [this](const Ptr<IQ3XCommEndPointFactory>&, bool, const std::string&) {
          // Qos is null until the communicator asks for its network monitor, so tests read its Id
          // after the login has been reported.
          Qos = Make<TQuicQoSDouble>();
          return Ptr<IQ3XNetworkMonitor>(Qos);
        });
    // The handlers hold this rig's address and add to Events without a lock. The rig must
    // therefore stay where it is, and the handlers must run on the thread that pumps in WaitFor.
    Communicator->SetOnConnected([this](TObject*) { Events.push_back("Connected"); });
    Communicator->SetOnConnectRejected(
        [this](int32_t ACode) { Events.push_back("Rejected " + std::to_string(ACode)); });
    Communicator->SetOnDisconnected(
        [this](const std::string& AReason) { Events.push_back("Disconnected " + AReason); });
    Communicator->SetOnConnectionError([this](TObject*) { Events.push_back("ConnectionError"); });
  }
  // Finalizes while Events still exists. Events is declared last and so destroyed first, before
  // the communicator whose handlers write to it. After a test has called Finalize itself, this is
  // a second call.
  ~TQuicCommunicatorRig() { Finalize(); }
  void Connect(const std::string& ALogin, const std::string& AAddress, const std::string& AMeetingId) {
    TQ3XServer server;
    server.SetAddress(AAddress);
    server.SetLogin(ALogin);
    server.SetPassword("pw");
    // The space in the name is wanted: it has to arrive as %20 in the query.
    Communicator->Connect("Ann Lee", server, AMeetingId, false);
  }
  void Finalize() {
    if (Communicator) FinalizeIntf(Communicator);
  }
  bool WaitFor(size_t ACount) {
    // Pumps the main context while it waits, as the handlers would otherwise have no chance to run
    // on this thread. It waits for at least this many events, so tests compare the list
    // afterwards.
    return WaitPumping([&] { return Events.size() >= ACount; }, kQuicWaitMs);
  }
  Ptr<TQ3XApplicationContext> Context = Make<TQ3XApplicationContext>();
  Ptr<TQuicQoSDouble> Qos;
  Ptr<IQ3XClientCommunicator> Communicator;
  std::vector<std::string> Events;
};

// The test CA, its leaves (one for the addresses of the servers, one for
// another host) and the front ends, made once for the suite.
struct QuicNetworkClient : ::testing::Test {
  static void SetUpTestSuite() {
    GCA = std::make_unique<test::TTestCA>("Vexlo QUIC Test");
    GLeaf = GCA->IssueLeaf("quic-servers", "127.0.0.4", "IP:127.0.0.4,IP:127.0.0.9,IP:127.0.0.10");
    // Names a host and none of the addresses, so a client that connects by address must refuse it.
    GOther = GCA->IssueLeaf("quic-other", "other.example", "DNS:other.example");
    GLeafChain = test::WriteChainFile(GCA->Folder() + "/quic-servers-chain.pem", GLeaf, GCA->Intermediate());
    GOtherChain = test::WriteChainFile(GCA->Folder() + "/quic-other-chain.pem", GOther, GCA->Intermediate());
    GV6 = GCA->IssueLeaf("quic-v6", "::1", "IP:::1");
    GV6Other = GCA->IssueLeaf("quic-v6-other", "::2", "IP:::2");
    GCA->StartOcsp();
    // Holds for the whole process, which is why the suite's teardown takes it back.
    QztTLSSetTrustFolder(GCA->TrustDir().c_str());
    // Starts the suite with no options set. A test that sets some must call this again with empty
    // ones, as the packet-loss test does.
    InitializeQuicNetworkClientUnit(MakeAs<IQ3XProperties, TQ3XProperties>());
  }
  static void TearDownTestSuite() {
    // Taken back before the CA goes, so the secure layers are not left pointing at the folder of a
    // destroyed CA.
    QztTLSSetTrustFolder(nullptr);
    GCA.reset();
  }
  void SetUp() override {
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
    // certificates.
    ASSERT_TRUE(GCA->Ok());
    // A new server and front end for each test, so sessions, queries and events start empty.
    FrontEnd = std::make_unique<TMeetingServerQuicFrontEnd>(
        Server, "127.0.0.4", 443, TQuicFrontEndOptions{GLeafChain, GLeaf.KeyFile, 0});
  }
  // The events of the front end's first connection, without the number.
  std::vector<std::string> ConnectionEvents() {
    std::vector<std::string> events;
    std::string first;
    for (const std::string& e : FrontEnd->Events()) {
      // An event starts with its connection's number and a space. The first number seen picks the
      // connection, and lines of later ones are left out.
      const std::string id = e.substr(0, e.find(' '));
      if (first.empty()) first = id;
      if (id == first) events.push_back(e.substr(e.find(' ') + 1));
    }
    return events;
  }
  // The channel of the first handed-on message of that size.
  int64_t ChannelOf(size_t ASize, size_t ANth = 0) {
    for (const std::string& e : ConnectionEvents()) {
      std::smatch m;
      // The count goes down only when the size has matched, because the && stops earlier
      // otherwise. So ANth 0 gives the first message of that size and 1 the second.
      if (std::regex_match(e, m, std::regex("message (-?\\d+) (\\d+)")) && std::stoul(m[2]) == ASize &&
          ANth-- == 0)
        return std::stoll(m[1]);
    }
    // No such message yet; the tests poll for a result of 0 or more to learn that a message has
    // arrived.
    return -1;
  }

  // Shared by the tests of the suite because the CA and its certificates are made once, while the
  // server and front end below belong to a single test.
  static std::unique_ptr<test::TTestCA> GCA;
  static test::TTestCert GLeaf, GOther, GV6, GV6Other;
  static std::string GLeafChain, GOtherChain;
  std::shared_ptr<TMeetingServer> Server = std::make_shared<TMeetingServer>();
  std::unique_ptr<TMeetingServerQuicFrontEnd> FrontEnd;
};
std::unique_ptr<test::TTestCA> QuicNetworkClient::GCA;
test::TTestCert QuicNetworkClient::GLeaf, QuicNetworkClient::GOther, QuicNetworkClient::GV6,
    QuicNetworkClient::GV6Other;
std::string QuicNetworkClient::GLeafChain, QuicNetworkClient::GOtherChain;

// The front end's events give a message's channel and size but not its content, so the tests tell
// messages apart by size.
TQ3XByteArray QuicBytes(size_t ASize) { return std::make_shared<TBytes>(ASize, uint8_t(0x5A)); }

TEST_F(QuicNetworkClient, LogsInOverQuicWithTheQueryFirst) {
  // Set before the login; the number comes back as the Id of the QoS double.
  Server->SetNextSessionId(21);
  Server->SetLogin("alice", TLoginEntry{"pw"});
  // Counted beforehand and compared by difference, so threads that were already there do not
  // matter.
  const int mitigers = ThreadsNamed("QoS Mitiger");
  {
    TQuicCommunicatorRig rig;
    rig.Connect("alice", "127.0.0.4", "abc@127.0.0.4");
    ASSERT_TRUE(rig.WaitFor(1));
    EXPECT_EQ(rig.Events, std::vector<std::string>{"Connected"});
    EXPECT_EQ(rig.Qos->Id, 21);
    EXPECT_EQ(ThreadsNamed("QoS Mitiger"), mitigers + 1);
    // A lower bound, as other clients in the process may have such a thread too.
    EXPECT_GE(ThreadsNamed("QUIC libev"), 1);

    const auto queries = FrontEnd->Queries();
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_TRUE(queries[0].starts_with("?meetingid=abc@127.0.0.4&nickname=Ann%20Lee&login=alice&osversion="))
        << queries[0];
    // The transport layer is the last parameter; what stands between it and the system version is
    // left open.
    EXPECT_TRUE(queries[0].ends_with("&transportlayer=QUIC")) << queries[0];
    // The query is the first thing the server handles; its channel closes
    // after it, before anything else reaches that channel.
    ASSERT_TRUE(QuicEventually([&] {
      const auto events = ConnectionEvents();
      return std::find(events.begin(), events.end(), "closed 9223372036854775807") != events.end();
    }));
    const auto events = ConnectionEvents();
    ASSERT_GE(events.size(), 2u);
    // 9223372036854775807, the largest signed 64-bit number, is the reserved channel that carries
    // the query.
    EXPECT_EQ(events[0], "query " + queries[0]);
    // Walks from the event after the query up to the channel's closing and checks that nothing in
    // between names the reserved channel.
    for (size_t i = 1; i < events.size() && events[i] != "closed 9223372036854775807"; ++i)
      EXPECT_EQ(events[i].find("9223372036854775807"), std::string::npos) << events[i];

    // Finalized after the login: the mitigation's thread ends, nothing is
    // reported afterwards.
    rig.Finalize();
    // Two seconds instead of the usual thirty: the thread has to end because of Finalize and not
    // through some later time-out.
    EXPECT_TRUE(QuicEventually([&] { return ThreadsNamed("QoS Mitiger") == mitigers; }, 2000));
    // The server now ends a session whose client is finalized. The pause gives a report time to
    // arrive and the run of the main context would deliver it, so an unchanged count shows that
    // the handlers are cut off.
    Server->CloseAll();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    RunMainContextUntilIdle();
    EXPECT_EQ(rig.Events.size(), 1u);
  }
}

TEST_F(QuicNetworkClient, OneChannelPerKeyAndIdleChannelsClose) {
  test::TLogCapture log;
  // In place before the client exists, so the channels' idle times are counted on the simulated
  // clock from the start.
  test::TSimulatedTime time;
  auto client = Make<TQ3XQuicNetworkClient>();
  auto callback = Make<TQuicRecordingCallback>();
  EXPECT_EQ(client->GetNetworkLayerName(), "Quic");
  // Before the library has accepted the connection, nothing goes.
  client->Send(QuicBytes(7));
  client->Connect("127.0.0.4", MakeAs<IQ3XProperties, TQ3XProperties>(),
                  Ptr<IQ3XNetworkClientCallback>(callback));
  ASSERT_TRUE(callback->WaitFor("Connected"));
  ASSERT_TRUE(QuicEventually([&] { return !FrontEnd->Queries().empty(); }));
  // With empty properties the query has nothing but the transport layer.
  EXPECT_EQ(FrontEnd->Queries(), std::vector<std::string>{"?transportlayer=QUIC"});

  // A channel's key is the address, the reliability and the priority. The sends below vary one of
  // them at a time, and the sizes from 11 to 77 mark the messages.
  client->Send(QuicBytes(11), 5, true, mpHigh);  // A, used at the start
  // Makes A one millisecond older than the others, which is what separates them at the reaper's
  // limit.
  time->Advance(1);
  client->Send(QuicBytes(22), 6, true, mpHigh);  // B twice
  client->Send(QuicBytes(22), 6, true, mpHigh);
  client->Send(QuicBytes(33), 6, true, mpNormal);  // other priority
  client->Send(QuicBytes(44), 6, false, mpHigh);   // other reliability
  client->Send(QuicBytes(55));                     // channel 1, reliable, high
  client->Send(QuicBytes(66), true, mpHigh);       // the same key
  // Messages on different channels may arrive in any order, so the wait names several of them and
  // not just the last one sent.
  ASSERT_TRUE(QuicEventually([&] { return ChannelOf(66) >= 0 && ChannelOf(44) >= 0 && ChannelOf(33) >= 0; }));
  const int64_t a = ChannelOf(11), b = ChannelOf(22);
  EXPECT_EQ(ChannelOf(22, 1), b);
  EXPECT_EQ(ChannelOf(55), ChannelOf(66));
  const std::set<int64_t> distinct{a, b, ChannelOf(33), ChannelOf(44), ChannelOf(55)};
  // Seven messages with five different keys: the two of 22 bytes share a channel, and so do those
  // of 55 and 66.
  EXPECT_EQ(distinct.size(), 5u);
  // The message sent before Connect was dropped and not kept for later.
  EXPECT_EQ(ChannelOf(7), -1);

  // At the reaper's first run A has been idle 10000 ms, the others 9999.
  time->Advance(9999);
  ASSERT_TRUE(QuicEventually([&] { return LogHas(log, "[QUIC] closed channels: 1"); })) << LogDump(log);
  ASSERT_TRUE(QuicEventually([&] {
    const auto events = ConnectionEvents();
    return std::find(events.begin(), events.end(), "closed " + std::to_string(a)) != events.end();
  }));
  // The same key as the closed channel must open a new one, while the key of B must find its old
  // channel again. B's message is the third of 22 bytes, hence index 2.
  client->Send(QuicBytes(11), 5, true, mpHigh);
  client->Send(QuicBytes(22), 6, true, mpHigh);
  ASSERT_TRUE(QuicEventually([&] { return ChannelOf(11, 1) >= 0 && ChannelOf(22, 2) >= 0; }));
  EXPECT_NE(ChannelOf(11, 1), a);
  EXPECT_EQ(ChannelOf(22, 2), b);
  for (const std::string& e : ConnectionEvents()) EXPECT_NE(e, "closed " + std::to_string(b));

  // The server's end is reported; sends afterwards go nowhere.
  Server->CloseAll();
  ASSERT_TRUE(callback->WaitFor("Disconnected"));
  // Remembers how many events there were, so the loop at the end looks at those that came after
  // the disconnection.
  const size_t seen = ConnectionEvents().size();
  client->Send(QuicBytes(77), 5, true, mpHigh);
  // Releases the client before the events are read again, so its own shutdown is covered by the
  // check as well.
  client = nullptr;
  // The server's own teardown may still report streams closing; no message
  // comes after the end.
  const std::vector<std::string> after = ConnectionEvents();
  for (size_t i = seen; i < after.size(); ++i) EXPECT_FALSE(after[i].starts_with("message ")) << after[i];
  EXPECT_EQ(ChannelOf(77), -1);
}

// Connection failures as the caller sees them, each against its own peer.
TEST_F(QuicNetworkClient, FailuresReachTheCaller) {
  test::TLogCapture log;
  // A certificate for another host.
  TMeetingServerQuicFrontEnd other(Server, "127.0.0.6", 443,
                                   TQuicFrontEndOptions{GOtherChain, GOther.KeyFile, 0});
  // A peer that never answers.
  const int silent = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(443);
  inet_pton(AF_INET, "127.0.0.7", &at.sin_addr);
  ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);

  struct TCase {
    std::string Address, Expected;
  };
  const TCase cases[] = {{"127.0.0.6", "Fail 2 Certificate"},
                         {"127.0.0.7", "Fail 0 Timeout"},
                         {"127.0.0.8", "Fail 1 connection refused"}};
  // The clients connect side by side, so the wait for the time-out overlaps with the others. The
  // callbacks are kept in step with the cases by index.
  std::vector<Ptr<TQ3XQuicNetworkClient>> clients;
  std::vector<Ptr<TQuicRecordingCallback>> callbacks;
  for (const TCase& c : cases) {
    clients.push_back(Make<TQ3XQuicNetworkClient>());
    callbacks.push_back(Make<TQuicRecordingCallback>());
    clients.back()->Connect(c.Address, nullptr, Ptr<IQ3XNetworkClientCallback>(callbacks.back()));
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Waits for any event, so a wrong one fails in the comparison below at once and not after the
    // full wait.
    ASSERT_TRUE(QuicEventually([&] { return !callbacks[i]->Snapshot().empty(); })) << cases[i].Address;
    EXPECT_EQ(callbacks[i]->Snapshot(), std::vector<std::string>{cases[i].Expected}) << cases[i].Address;
  }
  EXPECT_TRUE(LogHas(log, "VerifyPeer has rejected certificate")) << LogDump(log);
  EXPECT_TRUE(LogHas(log, "VerifyPeer: server hostname: 127.0.0.6")) << LogDump(log);
  clients.clear();
  close(silent);

  // Through the communicator, a refused certificate is a connection error.
  TQuicCommunicatorRig rig;
  rig.Connect("alice", "127.0.0.6", "abc@127.0.0.6");
  ASSERT_TRUE(rig.WaitFor(1));
  // The communicator reports neither a rejection nor a disconnection here, as the connection was
  // never made.
  EXPECT_EQ(rig.Events, std::vector<std::string>{"ConnectionError"});
}

// An IPv6 address, with or without brackets, is checked against the IP
// addresses of the server's certificate: a leaf for ::1 is accepted there,
// one for ::2 refused.
TEST_F(QuicNetworkClient, IPv6AddressesAreCheckedAgainstTheCertificate) {
  // The four rows pair both spellings of the address with both certificates, so brackets must
  // change neither the acceptance nor the refusal.
  struct TCase {
    const test::TTestCert* Leaf;
    const char* Address;
    const char* Expected;
  } cases[] = {{&GV6, "::1", "Connected"},
               {&GV6, "[::1]", "Connected"},
               {&GV6Other, "::1", "Fail 2 Certificate"},
               {&GV6Other, "[::1]", "Fail 2 Certificate"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Address) + " " + c.Leaf->CertFile);
    const std::string chain =
        test::WriteChainFile(c.Leaf->CertFile + "-chain.pem", *c.Leaf, GCA->Intermediate());
    // Lives for one round, so the next row can bind the same address and port with its own
    // certificate. The client is declared later and is therefore gone before it.
    TMeetingServerQuicFrontEnd front(Server, "::1", 443, TQuicFrontEndOptions{chain, c.Leaf->KeyFile, 0});
    auto client = Make<TQ3XQuicNetworkClient>();
    auto callback = Make<TQuicRecordingCallback>();
    client->Connect(c.Address, nullptr, Ptr<IQ3XNetworkClientCallback>(callback));
    ASSERT_TRUE(QuicEventually([&] { return !callback->Snapshot().empty(); }));
    EXPECT_EQ(callback->Snapshot().front(), c.Expected);
  }
}

// Finalized while the handshake is under way: the mitigation's thread ends
// and the failure that follows reaches no one.
TEST_F(QuicNetworkClient, FinalizeDuringTheHandshake) {
  // Bound but never answering, so the handshake stays open for as long as the test needs.
  const int silent = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(443);
  inet_pton(AF_INET, "127.0.0.7", &at.sin_addr);
  ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  const int mitigers = ThreadsNamed("QoS Mitiger");
  auto callback = Make<TQuicRecordingCallback>();
  // Takes the client from the registered creator, as an interface, and not by its class as the
  // other tests do.
  Ptr<IQ3XNetworkClient> client = GetNetworkClientCreator(nlQuic)();
  EXPECT_EQ(client->GetNetworkLayerName(), "Quic");
  client->Connect("127.0.0.7", nullptr, Ptr<IQ3XNetworkClientCallback>(callback));
  // The handshake's first packet has reached the silent peer.
  pollfd p{silent, POLLIN, 0};
  // A readable socket proves that the handshake has begun; finalizing before that would test a
  // client that had not yet sent anything.
  ASSERT_EQ(poll(&p, 1, kQuicWaitMs), 1);
  FinalizeIntf(client);
  EXPECT_TRUE(QuicEventually([&] { return ThreadsNamed("QoS Mitiger") == mitigers; }, 2000));
  client = nullptr;
  close(silent);
  // Checked after the client is finalized and released: neither a failure nor a disconnection may
  // have been reported.
  EXPECT_TRUE(callback->Snapshot().empty());
}

TEST_F(QuicNetworkClient, LostUnreliableMessagesAreLogged) {
  test::TLogCapture log;
  auto options = MakeAs<IQ3XProperties, TQ3XProperties>();
  // The option's name serves as its value too.
  options->SetParam(RawByteString("-showquicstats"), TQ3XVariant(std::string("-showquicstats")));
  // Switches the statistics on for the process. The end of the test initializes again with empty
  // options and checks that they are off, so later tests are not affected.
  InitializeQuicNetworkClientUnit(options);
  ASSERT_TRUE(QuicStat());

  // A server of the library that drops 30 % of the packets it sends.
  struct TPeer {
    // Guards the connection number, which the server's callback writes while the test polls it.
    std::mutex Lock;
    int64_t Connection = -1;
  } peer;
  vqs_callbacks callbacks{};
  // The library takes a plain function pointer, so the lambda cannot capture anything; the peer
  // reaches it through the state pointer given to vqs_start.
  callbacks.connection_opened = [](void* AState, int64_t AConnection) {
    auto* self = static_cast<TPeer*>(AState);
    std::lock_guard g(self->Lock);
    self->Connection = AConnection;
  };
  vqs_config config{};
  // Set from the structure as compiled here, after the braces have zeroed the remaining fields.
  config.struct_size = sizeof config;
  config.address = "127.0.0.9";
  config.port = "443";
  config.certificate_file = GLeafChain.c_str();
  config.key_file = GLeaf.KeyFile.c_str();
  // Counted in parts per million: 300000 of 1000000 are 30 %.
  config.test_loss_ppm = 300000;
  char error[256] = {};
  // The peer's address goes to the server, so the server is stopped further down before the peer
  // leaves its scope.
  const int32_t server = vqs_start(&config, &callbacks, &peer, error, sizeof error);
  ASSERT_GT(server, 0) << error;

  auto client = Make<TQ3XQuicNetworkClient>();
  auto callback = Make<TQuicRecordingCallback>();
  client->Connect("127.0.0.9", nullptr, Ptr<IQ3XNetworkClientCallback>(callback));
  ASSERT_TRUE(callback->WaitFor("Connected"));
  int64_t connection = -1;
  // The client can report its connection before the server's callback has run, so the number is
  // waited for separately.
  ASSERT_TRUE(QuicEventually([&] {
    std::lock_guard g(peer.Lock);
    connection = peer.Connection;
    return connection >= 0;
  }));
  // Opened as unreliable, because a reliable channel would send lost data again and the sequence
  // numbers would show no gap.
  const int64_t channel = vqs_open_channel(server, connection, false, 0);
  ASSERT_GE(channel, 0);
  const std::regex line("QuicChannel (\\d+) has (-?\\d+) packets losts \\(total: (-?\\d+)\\)");
  struct TLossLine {
    int64_t Channel, Lost, Total;
  };
  auto lossLines = [&] {
    std::vector<TLossLine> found;
    for (const std::string& t : log->Texts()) {
      std::smatch m;
      if (std::regex_match(t, m, line))
        found.push_back({std::stoll(m[1]), std::stoll(m[2]), std::stoll(m[3])});
    }
    return found;
  };
  const std::vector<uint8_t> message(200, 7);
  int64_t total = 0;
  // Sends until three losses are logged. The bound of 5000 messages ends the test if no loss is
  // ever reported.
  for (int i = 0; i < 5000 && total < 3; ++i) {
    ASSERT_EQ(vqs_send(server, connection, channel, message.data(), message.size()), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto found = lossLines();
    // The last line holds the running total, so the earlier lines need not be added up here.
    total = found.empty() ? 0 : found.back().Total;
  }
  EXPECT_GE(total, 3);
  // Each line adds its gap to the channel's running total.
  int64_t running = 0;
  for (const TLossLine& l : lossLines()) {
    EXPECT_EQ(l.Channel, channel);
    // A line is written for a gap and not for each packet, so its count is above 0. Gaps of 1 and
    // then 2 would log totals of 1 and 3.
    EXPECT_GT(l.Lost, 0);
    running += l.Lost;
    EXPECT_EQ(l.Total, running);
  }
  // The client goes before the server is stopped.
  client = nullptr;
  vqs_stop(server);
  InitializeQuicNetworkClientUnit(MakeAs<IQ3XProperties, TQ3XProperties>());
  EXPECT_FALSE(QuicStat());
}

TEST(QuicConnectionFailure, ReasonsAreComparedCaseSensitively) {
  const std::tuple<std::string, TQ3XConnectionError, std::string> cases[] = {
      {"timeout", ceTimeout, "Timeout"},
      {"Timeout", ceRejected, "Timeout"},
      {"certificate", ceCertificate, "Certificate"},
      {"Certificate", ceRejected, "Certificate"},
      {"connection refused", ceRejected, "connection refused"},
      {"", ceRejected, ""}};
  // A known reason is turned into its own error and text, and an unknown one is passed on
  // unchanged as a rejection. For "Timeout" and "Certificate" the text is the same either way, so
  // just the error code shows that the match depends on case.
  for (const auto& [reason, error, text] : cases) {
    const auto [gotError, gotText] = QuicConnectionFailure(reason);
    EXPECT_EQ(gotError, error) << reason;
    EXPECT_EQ(gotText, text) << reason;
  }
}

TEST(QuicLogRouting, LevelsAndLines) {
  struct TLevelCase {
    const char* Option;  // nullptr: none
    TQ3XQuicLogLevel Expected;
  };
  // The option's name is matched without regard to case, as "WARNING" shows. An unknown, empty or
  // missing one falls back to Error.
  for (const TLevelCase& c : {TLevelCase{"debug", TQ3XQuicLogLevel::Debug},
                              {"WARNING", TQ3XQuicLogLevel::Warning},
                              {"Quiche", TQ3XQuicLogLevel::Quiche},
                              {"verbose", TQ3XQuicLogLevel::Error},
                              {"", TQ3XQuicLogLevel::Error},
                              {nullptr, TQ3XQuicLogLevel::Error}}) {
    auto options = MakeAs<IQ3XProperties, TQ3XProperties>();
    if (c.Option) options->SetParam(RawByteString("quicloglevel"), TQ3XVariant(std::string(c.Option)));
    EXPECT_EQ(QuicLogThresholdOf(options), c.Expected) << (c.Option ? c.Option : "(none)");
  }
  test::TLogCapture log;
  // The first argument is the threshold and the second the line's own level. A line goes through
  // when its level is at least the threshold: 4 stays below Quiche, whose level is 5, and 0 stays
  // below Debug, whose level is 1.
  LogQuicLine(TQ3XQuicLogLevel::Quiche, 4, "an error");
  // White space is trimmed at both ends, including the library's line end.
  LogQuicLine(TQ3XQuicLogLevel::Quiche, 5, " \tits own line\r\n");
  LogQuicLine(TQ3XQuicLogLevel::Debug, 0, "a trace");
  LogQuicLine(TQ3XQuicLogLevel::Debug, 1, "debug");
  LogQuicLine(TQ3XQuicLogLevel::Debug, 3, "warning");
  // The level's name is padded to seven characters, the length of "Warning", so the texts line up.
  // It is the level of the line and not of the threshold.
  EXPECT_EQ(log->Texts(), (std::vector<std::string>{"[QUIC: Quiche ] its own line", "[QUIC: Debug  ] debug",
                                                    "[QUIC: Warning] warning"}));
  for (const auto& l : log->Lines()) {
    // The library's lines go to the log at debug level, its warnings too.
    EXPECT_EQ(l.Level, lvDebug);
    EXPECT_EQ(l.Category, "-");  // no sender
  }
}

TEST_F(QuicNetworkClient, TwoClientStacksMeetThroughTheMeetingServerProgram) {
  test::TPipedChild child;
  // The server runs as a process of its own, with both logins and the first session number given
  // on its command line.
  ASSERT_TRUE(child.Start({VEXLO_MEETINGD, "--quic", "127.0.0.10:443", GLeafChain, GLeaf.KeyFile, "--login",
                           "alice:pw", "--login", "bob:pw", "--first-session", "60"},
                          {}, true));
  // Connecting before this line appears could meet an unbound port and be refused.
  ASSERT_TRUE(child.WaitForOutput("ready quic 127.0.0.10:443\n", 20000)) << child.ErrText;
  TQuicCommunicatorRig alice, bob;
  alice.Connect("alice", "127.0.0.10", "room@127.0.0.10");
  bob.Connect("bob", "127.0.0.10", "room@127.0.0.10");
  // One pump serves both rigs, as their handlers run on the same main context.
  ASSERT_TRUE(WaitPumping([&] { return !alice.Events.empty() && !bob.Events.empty(); }, kQuicWaitMs));
  EXPECT_EQ(alice.Events, std::vector<std::string>{"Connected"});
  EXPECT_EQ(bob.Events, std::vector<std::string>{"Connected"});
  EXPECT_NE(alice.Qos->Id, bob.Qos->Id);
  // Sessions are numbered from 60, as the command line asked, so neither Id may be lower.
  EXPECT_GE(std::min(alice.Qos->Id.load(), bob.Qos->Id.load()), 60);
  // Marks the end of the output so far, so the search for the Ids covers the answer to "sites" and
  // not the start-up lines.
  const size_t before = child.OutText.size();
  ASSERT_TRUE(child.WriteLine("sites"));
  ASSERT_TRUE(child.WaitForOutput("end\n", 20000));
  const std::string sites = child.OutText.substr(before);
  EXPECT_NE(sites.find(std::to_string(alice.Qos->Id)), std::string::npos) << sites;
  EXPECT_NE(sites.find(std::to_string(bob.Qos->Id)), std::string::npos) << sites;
  // The server closing one of them tells only that one.
  ASSERT_TRUE(child.WriteLine("close " + std::to_string(bob.Qos->Id)));
  ASSERT_TRUE(bob.WaitFor(2));
  EXPECT_EQ(bob.Events[1], "Disconnected DisconnectionUnwanted");
  // Looked at after the other client has heard of its end, so a notice sent to the wrong client
  // has had time to arrive.
  EXPECT_EQ(alice.Events.size(), 1u);
}

}  // namespace
}  // namespace q3x
