// The QUIC library through its C header only: a client of the library
// against a server of the library on UDP 443 of 127.0.0.61 (another port,
// said so on the output, where 443 cannot be bound), certificates from the
// test CA. Before them, the library's channel stream reader on its own: a
// header and messages cut into pieces anywhere come out whole and in order;
// a bad header or a length past the bound stops it.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Packages/Network/Quic/VexloQuic/Q3XQuicDatagram.h"
#include "Packages/Network/Quic/VexloQuic/Q3XQuicFraming.h"
#include "Packages/Network/Quic/VexloQuic/vexlo_quic.h"
#include "Packages/Network/Quic/VexloQuic/vexlo_quic_server.h"
#include "Support/Q3XTestCA.h"

namespace q3x::test {
namespace {

// The leaf certificate made in SetUpTestSuite names this address as well; the two have to change
// together.
constexpr char CQuicServerAddress[] = "127.0.0.61";
constexpr auto CQuicWait = std::chrono::seconds(60);  // an upper bound only: every wait ends on its event
// Ids of channels opened by the server start here, well away from the ids the client hands out.
constexpr int64_t CQuicFirstServerChannel = int64_t(1) << 62;

// The standard fixes the output of mt19937, so the same size and seed give the same bytes on each
// run, and a receiver's copy can be checked against a rebuilt one. Random content also shows
// pieces put together in the wrong place.
std::vector<uint8_t> QuicBytes(size_t ASize, uint32_t ASeed) {
  std::vector<uint8_t> bytes(ASize);
  std::mt19937 random(ASeed);
  for (auto& b : bytes) b = uint8_t(random());
  return bytes;
}

// Bytes 0 to 3 hold the channel or another tag, bytes 4 to 7 the index, and the rest the low byte
// of the index: index 258 fills with 2. ASize must be at least 8 for the two copies. The numbers
// are in host order, which is enough because both ends run in this process.
std::vector<uint8_t> QuicNumbered(uint32_t AChannel, uint32_t AIndex, size_t ASize) {
  std::vector<uint8_t> bytes(ASize, uint8_t(AIndex));
  memcpy(bytes.data(), &AChannel, 4);
  memcpy(bytes.data() + 4, &AIndex, 4);
  return bytes;
}

// Waits for a condition over state guarded by one lock.
class TQuicEvents {
 public:
  // The condition runs with Lock held, so it must not call Update or take Lock itself. The answer
  // is the condition's last value: false means it still did not hold after CQuicWait.
  template <class TPred>
  bool WaitFor(TPred&& APred) {
    std::unique_lock guard(Lock);
    return Changed.wait_for(guard, CQuicWait, APred);
  }
  // The same for at most AWait (a sender that nudges until it is seen).
  template <class TPred>
  bool WaitAWhile(TPred&& APred, std::chrono::milliseconds AWait) {
    std::unique_lock guard(Lock);
    return Changed.wait_for(guard, AWait, APred);
  }
  // Changes that a test waits for have to go through here: a waiter looks at its condition again
  // when notified, and a change made without the notification could go unseen until the time-out.
  // The lock is released first, so that a woken waiter does not run straight into it.
  template <class TChange>
  void Update(TChange&& AChange) {
    {
      std::lock_guard guard(Lock);
      AChange();
    }
    Changed.notify_all();
  }
  std::mutex Lock;
  std::condition_variable Changed;
};

// Seqnum counts the messages of one channel from 0, Number those of the whole client across its
// channels, also from 0.
struct TQuicReceived {
  int64_t Channel;
  int64_t Seqnum;
  int64_t Number;
  std::vector<uint8_t> Bytes;
};

// One client handle on its loop thread, recording what its callbacks see.
class TQuicClient : public TQuicEvents {
 public:
  // Fills the callback table with lambdas that capture nothing and find their object through
  // AState. Settings holds the library's defaults from here on; a test may change them until Start
  // hands them over.
  TQuicClient() {
    Handle = create_network_client();
    nc_default_settings(&Settings);
    // Called for each certificate of the chain. The certificate is recorded before the answer is
    // given, so Chain also shows those that were refused.
    Table.verify_cert = [](void* AState, const uint8_t* ADer, int32_t ASize, int32_t ADepth) {
      auto* self = static_cast<TQuicClient*>(AState);
      self->Check();
      const uint8_t* p = ADer;
      // d2i_X509 moves the pointer it is given, hence the copy: ADer is still needed for the
      // record. Bytes it cannot parse give null, which X509_free accepts.
      X509* certificate = d2i_X509(nullptr, &p, ASize);  // as the program's check reads it
      bool parsed = certificate != nullptr;
      X509_free(certificate);
      self->Update([&] { self->Chain.emplace_back(ADepth, std::vector<uint8_t>(ADer, ADer + ASize)); });
      return parsed && !self->Refuse;
    };
    Table.connected = [](void* AState) {
      auto* self = static_cast<TQuicClient*>(AState);
      self->Check();
      // Runs without Lock and before Connected is set. The hook may therefore call into the
      // library, and whatever it does is finished by the time WaitConnected lets the test go on.
      if (self->OnConnected) self->OnConnected();
      self->Update([&] { self->Connected = true; });
    };
    nc_stats_t stats = [](void* AState, const nc_stats* AStats) {
      auto* self = static_cast<TQuicClient*>(AState);
      self->Update([&] {
        // Copied, because the tests read the numbers after this callback has returned.
        self->Stats = *AStats;
        self->HaveStats = true;
      });
    };
    // The table's field is a plain pointer. The typed variable above lets the compiler check the
    // signature before this cast drops it.
    Table.stats = reinterpret_cast<void*>(stats);
    Table.disconnected = [](void* AState) {
      auto* self = static_cast<TQuicClient*>(AState);
      self->Check();
      self->Update([&] { self->Disconnected = true; });
    };
    Table.connection_fail = [](void* AState, const void*, const char* AReason) {
      auto* self = static_cast<TQuicClient*>(AState);
      self->Check();
      self->Update([&] {
        self->Failed = true;
        self->Failure = AReason;
      });
    };
    Table.on_message_received = [](void* AState, const uint8_t* ACid, uint64_t ACidSize, const uint8_t* AData,
                                   uint64_t ASize, int64_t ANumber, int64_t AChannel, int64_t ASeqnum) {
      auto* self = static_cast<TQuicClient*>(AState);
      self->Check();
      EXPECT_EQ(ACid, nullptr);
      EXPECT_EQ(ACidSize, 0u);
      // Outside Lock on purpose: a hook that sleeps holds up the loop thread, but not a test that
      // wants to look at the recorded state.
      if (self->OnMessage) self->OnMessage(AChannel);
      self->Update([&] {
        self->Messages.push_back({AChannel, ASeqnum, ANumber, std::vector<uint8_t>(AData, AData + ASize)});
      });
    };
  }
  // Destroys before joining. The loop thread may still be inside nc_process_loop on a live
  // connection, and a join on its own could then wait without end. The join is needed as well,
  // since the loop thread uses this object's members.
  ~TQuicClient() {
    if (!DestroyCalled) Destroy();
    if (Loop.joinable()) Loop.join();
  }

  // nc_connect and nc_process_loop on the loop thread.
  void Start(const std::string& AHost, const std::string& APort) {
    // A failed ASSERT leaves only this method, not the test. The loop thread is then not started,
    // and a later wait for it runs into its time-out.
    ASSERT_EQ(nc_set_settings(Handle, &Settings), 0);
    // Host and port are copied into the thread's lambda, because Start returns before the thread
    // is done with them.
    Loop = std::thread([this, AHost, APort] {
      // The library gets pointers to Table and to this object, so both must live until the thread
      // has been joined.
      int32_t result = nc_connect(Handle, AHost.c_str(), APort.c_str(), &Table, this);
      Update([&] { ConnectResult = result; });
      if (result == 0) nc_process_loop(Handle);
      // Set after a failed connect too, so a test can wait for this one flag however the
      // connection went.
      Update([&] { LoopReturned = true; });
    });
  }
  // The two flags mark different moments: DestroyCalled keeps the destructor from destroying a
  // second time, while DestroyReturned is set once the library call is back. A callback still
  // running during the call is therefore not counted as late.
  void Destroy() {
    DestroyCalled = true;
    destroy_network_client(Handle);
    DestroyReturned.store(true);
  }
  // A callback once destroy_network_client has returned is a fault.
  void Check() {
    if (DestroyReturned.load()) LateCallbacks++;
  }
  // Failure and disconnection end the wait as well, so a connection that cannot come up fails the
  // test at once and not after a minute.
  bool WaitConnected() {
    return WaitFor([&] { return Connected || Failed || Disconnected; }) && Connected;
  }

  int32_t Handle = -1;
  nc_settings Settings{};
  nc_callback Table{};
  std::thread Loop;
  // Makes verify_cert answer false even for a certificate that parses. Has to be set before Start.
  bool Refuse = false;
  std::function<void()> OnConnected;
  std::function<void(int64_t)> OnMessage;  // on the loop thread, before the message is recorded
  bool DestroyCalled = false;
  std::atomic<bool> DestroyReturned{false};
  std::atomic<int> LateCallbacks{0};
  // Under Lock:
  std::vector<std::pair<int32_t, std::vector<uint8_t>>> Chain;
  std::vector<TQuicReceived> Messages;
  bool Connected = false, Disconnected = false, Failed = false, LoopReturned = false;
  std::string Failure;
  // Starts at a value other than 0, so that a wait for 0 really lasts until nc_connect has
  // returned.
  int32_t ConnectResult = 1;
  nc_stats Stats{};
  // Until this is true, Stats holds zeros and says nothing about the connection.
  bool HaveStats = false;
};

// Bytes stays empty when the server runs with KeepBytes off; the other fields are filled in either
// way.
struct TQuicServerMessage {
  int64_t Connection, Channel, Seqnum;
  std::vector<uint8_t> Bytes;
};

// A server of the library; with Echo set it sends every message back on
// its channel.
class TQuicServer : public TQuicEvents {
 public:
  // Fills the configuration from the public fields, so LossPpm, NoProbe and ImmediateAck have an
  // effect only when set before this call. AExtraCertificate puts raw bytes into the chain next to
  // the real certificates, for tests of a client that receives garbage.
  bool Start(const TTestCert& ALeaf, const std::string& AChainFile, uint32_t AIdleMs = 0,
             const std::vector<uint8_t>& AExtraCertificate = {}) {
    vqs_config config{};
    config.struct_size = sizeof config;
    config.address = CQuicServerAddress;
    config.certificate_file = AChainFile.c_str();
    config.key_file = ALeaf.KeyFile.c_str();
    config.idle_timeout_ms = AIdleMs;
    config.test_loss_ppm = LossPpm;
    config.test_no_datagram_probe = NoProbe ? 1 : 0;
    config.test_immediate_ack = ImmediateAck ? 1 : 0;
    if (!AExtraCertificate.empty()) {
      config.extra_certificate = AExtraCertificate.data();
      config.extra_certificate_size = uint32_t(AExtraCertificate.size());
    }
    vqs_callbacks callbacks{};
    callbacks.connection_opened = [](void* AState, int64_t AConnection) {
      auto* self = static_cast<TQuicServer*>(AState);
      self->Update([&] { self->Opened.push_back(AConnection); });
    };
    callbacks.connection_closed = [](void* AState, int64_t AConnection, const char* AReason) {
      auto* self = static_cast<TQuicServer*>(AState);
      // Tests compare this text to learn why the connection ended, including reasons given by the
      // client.
      self->Update([&] { self->Closed[AConnection] = AReason; });
    };
    callbacks.message_received = [](void* AState, int64_t AConnection, int64_t AChannel, int64_t ASeqnum,
                                    const uint8_t* AData, uint64_t ASize) {
      auto* self = static_cast<TQuicServer*>(AState);
      // The echo is handed to the library before the message is recorded, and outside Lock. Once a
      // test sees the message in Messages, its echo has already been queued.
      if (self->Echo) vqs_send(self->Handle, AConnection, AChannel, AData, ASize);
      self->Update([&] {
        // Without KeepBytes an empty entry is still added, so counting works while large transfers
        // are not held in memory once more.
        self->Messages.push_back(
            {AConnection, AChannel, ASeqnum,
             self->KeepBytes ? std::vector<uint8_t>(AData, AData + ASize) : std::vector<uint8_t>()});
      });
    };
    callbacks.channel_closed = [](void* AState, int64_t, int64_t AChannel) {
      auto* self = static_cast<TQuicServer*>(AState);
      self->Update([&] { self->ClosedChannels.push_back(AChannel); });
    };
    char error[256] = "";
    config.port = "443";
    Handle = vqs_start(&config, &callbacks, this, error, sizeof error);
    if (Handle < 0) {
      // The second attempt uses the same buffer, so the first reason is set aside for the output.
      std::string why = error;
      // Port 0 lets the system choose a free port. Clients must therefore ask Port() and not
      // assume 443.
      config.port = "0";
      Handle = vqs_start(&config, &callbacks, this, error, sizeof error);
      if (Handle > 0)
        printf("UDP 443 on %s cannot be bound (%s): the server listens on port %u instead\n",
               CQuicServerAddress, why.c_str(), vqs_port(Handle));
    }
    if (Handle < 0) ADD_FAILURE() << "server: " << error;
    return Handle > 0;
  }
  ~TQuicServer() {
    if (Handle > 0) vqs_stop(Handle);
  }
  std::string Port() const { return std::to_string(vqs_port(Handle)); }
  // The client can see itself connected before the server has recorded the connection, so this
  // waits for the entry. Answers -1 when none came within CQuicWait.
  int64_t FirstConnection() {
    WaitFor([&] { return !Opened.empty(); });
    std::lock_guard guard(Lock);
    return Opened.empty() ? -1 : Opened.front();
  }

  int32_t Handle = -1;
  bool Echo = false;
  bool KeepBytes = true;
  // Lost packets per million: 10000 means 1 %.
  uint32_t LossPpm = 0;
  bool NoProbe = false;
  bool ImmediateAck = false;
  // Under Lock:
  std::vector<int64_t> Opened;
  std::map<int64_t, std::string> Closed;
  std::vector<TQuicServerMessage> Messages;
  std::vector<int64_t> ClosedChannels;
};

// Holds one CA, leaf certificate and chain file for the whole suite. Servers and clients belong to
// the single tests, so no connection state passes from one test to the next.
class QuicLibrary : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    networkclient_init(
        [](int32_t ALevel, const char* AText) {
          if (ALevel >= NC_LOG_WARNING) printf("[quic %d] %s\n", ALevel, AText);
        },
        false);
    GCA = std::make_unique<TTestCA>();
    // The chain file is written from the leaf and the intermediate. The root is not in it, which
    // is why the client sees two certificates.
    GLeaf = GCA->IssueLeaf("quic", "localhost", "DNS:localhost,IP:127.0.0.61");
    GChainFile = WriteChainFile(GCA->Folder() + "/quic-chain.pem", GLeaf, GCA->Intermediate());
  }
  static void TearDownTestSuite() { GCA.reset(); }

  // A failed ASSERT in SetUp keeps the test body from running, so a CA that could not be made
  // shows up here and not as a string of failed handshakes.
  void SetUp() override { ASSERT_TRUE(GCA->Ok() && !GLeaf.Der.empty()); }

  // The server goes first, because the client needs the port it ended up on. The result is a bool
  // for the caller to wrap in ASSERT_TRUE: a fatal assertion in here could not end the test
  // itself.
  bool StartPair(TQuicServer& AServer, TQuicClient& AClient, uint32_t AServerIdleMs = 0) {
    if (!AServer.Start(GLeaf, GChainFile, AServerIdleMs)) return false;
    AClient.Start(CQuicServerAddress, AServer.Port());
    if (AClient.WaitConnected()) return true;
    std::lock_guard guard(AClient.Lock);
    ADD_FAILURE() << "not connected: " << AClient.Failure;
    return false;
  }

  // 1 % of the packets lost each way after the handshake.
  bool StartLossyPair(TQuicServer& AServer, TQuicClient& AClient, uint32_t AServerIdleMs = 0) {
    // Both ends drop packets, each on its own setting. They are set before StartPair, which copies
    // them into the two configurations.
    AServer.LossPpm = 10000;
    AClient.Settings.test_loss_ppm = 10000;
    return StartPair(AServer, AClient, AServerIdleMs);
  }

  static std::unique_ptr<TTestCA> GCA;
  static TTestCert GLeaf;
  static std::string GChainFile;
};

std::unique_ptr<TTestCA> QuicLibrary::GCA;
TTestCert QuicLibrary::GLeaf;
std::string QuicLibrary::GChainFile;

// A UDP port on the server address that nobody answers on (ASilent: a
// socket that reads nothing) or that is closed (the kernel answers with
// ICMP port unreachable).
class TQuicUdpPort {
 public:
  // Binding to port 0 and reading the address back gives a port that was free a moment ago. The
  // closed case then gives it up again, and relies on nobody else binding it before the client
  // tries.
  explicit TQuicUdpPort(bool ASilent) {
    FFd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, CQuicServerAddress, &address.sin_addr);
    bind(FFd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(FFd, reinterpret_cast<sockaddr*>(&address), &size);
    FPort = ntohs(address.sin_port);
    if (!ASilent) {
      ::close(FFd);
      // Keeps the destructor from closing the number again, which by then may belong to another
      // descriptor.
      FFd = -1;
    }
  }
  ~TQuicUdpPort() {
    if (FFd >= 0) ::close(FFd);
  }
  std::string Port() const { return std::to_string(FPort); }

 private:
  int FFd = -1;
  uint16_t FPort = 0;
};

// Chain keeps the order of the calls, so entry 0 is the first certificate handed over: the
// intermediate at depth 1, followed by the leaf at depth 0. The size is asserted first because the
// checks below index into it.
TEST_F(QuicLibrary, HandshakeHandsTheChainToVerifyCertLeafLast) {
  TQuicServer server;
  TQuicClient client;
  ASSERT_TRUE(StartPair(server, client));
  std::lock_guard guard(client.Lock);
  ASSERT_EQ(client.Chain.size(), 2u);
  EXPECT_EQ(client.Chain[0].first, 1);
  EXPECT_EQ(client.Chain[0].second, GCA->Intermediate().Der);
  EXPECT_EQ(client.Chain[1].first, 0);
  EXPECT_EQ(client.Chain[1].second, GLeaf.Der);
  EXPECT_EQ(client.ConnectResult, 0);
}

// The first case refuses a certificate that parses. The second leaves Refuse off, so there the
// failure has to come from the extra certificate. Both must give the same reason, and neither may
// report a connection first.
TEST_F(QuicLibrary, RefusedOrGarbledCertificateFailsWithCertificate) {
  struct TCase {
    const char* Name;
    bool Refuse;
    std::vector<uint8_t> Extra;
  } cases[] = {
      {"refused by verify_cert", true, {}},
      {"a garbled certificate in the chain", false, {0x30, 0x82, 0x01, 0x00, 0xde, 0xad, 0xbe, 0xef}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TQuicServer server;
    ASSERT_TRUE(server.Start(GLeaf, GChainFile, 0, c.Extra));
    TQuicClient client;
    client.Refuse = c.Refuse;
    client.Start(CQuicServerAddress, server.Port());
    // LoopReturned is set when the library calls on the loop thread are over, so Failed and
    // Failure no longer change after it.
    ASSERT_TRUE(client.WaitFor([&] { return client.LoopReturned; }));
    std::lock_guard guard(client.Lock);
    EXPECT_TRUE(client.Failed);
    EXPECT_EQ(client.Failure, "certificate");
    EXPECT_FALSE(client.Connected);
  }
}

// Only the name that cannot be resolved makes nc_connect itself fail. With the two ports it
// answers 0, and the failure comes later out of the loop; ConnectFails tells these apart.
TEST_F(QuicLibrary, ConnectFailuresNameTheirReason) {
  TQuicUdpPort silent(true), closed(false);
  struct TCase {
    const char* Host;
    std::string Port;
    const char* Reason;  // the whole reason, or its start when it ends with a blank
    bool ConnectFails;
  } cases[] = {{CQuicServerAddress, silent.Port(), "timeout", false},
               {CQuicServerAddress, closed.Port(), "connection refused", false},
               {"no-such-host.invalid", "443", "resolve no-such-host.invalid: ", true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Reason);
    TQuicClient client;
    // Shortens the case of the silent port, which ends by this time-out.
    client.Settings.handshake_timeout_ms = 300;
    // Taken before Start, so the span measured at the end includes the whole handshake time-out
    // and cannot come out shorter.
    auto started = std::chrono::steady_clock::now();
    client.Start(c.Host, c.Port);
    ASSERT_TRUE(client.WaitFor([&] { return client.LoopReturned; }));
    std::lock_guard guard(client.Lock);
    EXPECT_TRUE(client.Failed);
    // A reason ending in a blank is compared as a prefix, because what follows it is the
    // resolver's own text for the error.
    std::string expected = c.Reason;
    if (expected.back() == ' ')
      EXPECT_EQ(client.Failure.rfind(expected, 0), 0u) << client.Failure;
    else
      EXPECT_EQ(client.Failure, expected);
    EXPECT_EQ(client.ConnectResult != 0, c.ConnectFails);
    if (expected == "timeout") {
      EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));
    }
  }
  // An unknown handle is reported through the callback too.
  TQuicClient client;
  // The real handle is given back first; the number put in its place is one the library has not
  // handed out. nc_connect runs on this thread here, and the failure must have been reported by
  // the time it returns.
  destroy_network_client(client.Handle);
  client.Handle = 0x7fff0000;
  EXPECT_NE(nc_connect(client.Handle, "localhost", "443", &client.Table, &client), 0);
  std::lock_guard guard(client.Lock);
  EXPECT_TRUE(client.Failed);
  EXPECT_FALSE(client.Failure.empty());
}

// One message of 1 MiB and 10000 of 200 bytes share the connection on two channels and come back
// as echoes. The channels may overtake each other, so the checks ask for order within a channel
// and not between them.
TEST_F(QuicLibrary, LargeAndManyMessagesTravelBothWaysInOrder) {
  TQuicServer server;
  server.Echo = true;
  TQuicClient client;
  ASSERT_TRUE(StartPair(server, client));
  int64_t bulk = nc_open_channel(client.Handle, true, 0);
  int64_t small = nc_open_channel(client.Handle, true, 1);
  ASSERT_GE(bulk, 0);
  ASSERT_GE(small, 0);
  ASSERT_NE(bulk, small);
  const std::vector<uint8_t> big = QuicBytes(1 << 20, 7);
  ASSERT_EQ(nc_channel_send(client.Handle, bulk, big.data(), big.size()), 0);
  constexpr int CSmall = 10000;
  for (int i = 0; i < CSmall; ++i) {
    auto message = QuicNumbered(uint32_t(small), uint32_t(i), 200);
    ASSERT_EQ(nc_channel_send(client.Handle, small, message.data(), message.size()), 0);
  }
  // Also ends on a disconnect, so that a broken connection fails in the checks below and does not
  // use up the whole wait.
  ASSERT_TRUE(client.WaitFor([&] { return client.Messages.size() == CSmall + 1 || client.Disconnected; }));
  {
    std::lock_guard guard(server.Lock);
    EXPECT_EQ(server.Messages.size(), size_t(CSmall + 1));
  }
  std::lock_guard guard(client.Lock);
  std::map<int64_t, int64_t> nextSeqnum;
  int64_t number = 0, smallIndex = 0;
  for (const TQuicReceived& received : client.Messages) {
    // Number must run without a gap over both channels together, while the map, whose entries
    // start at 0, follows Seqnum for each channel.
    EXPECT_EQ(received.Number, number++);
    EXPECT_EQ(received.Seqnum, nextSeqnum[received.Channel]++) << "channel " << received.Channel;
    if (received.Channel == bulk) {
      EXPECT_EQ(received.Bytes, big);
    } else {
      ASSERT_EQ(received.Channel, small);
      EXPECT_EQ(received.Bytes, QuicNumbered(uint32_t(small), uint32_t(smallIndex++), 200));
    }
  }
  // With 10001 messages in total and 10000 of them small, the large one came exactly once.
  EXPECT_EQ(smallIndex, CSmall);
}

// The send lock keeps the calls apart, but the threads take turns in no fixed order. Each thread
// has its own channel, so the order within a channel is the order of one thread's loop.
TEST_F(QuicLibrary, FourSenderThreadsKeepEachChannelInOrder) {
  TQuicServer server;
  server.KeepBytes = true;
  TQuicClient client;
  ASSERT_TRUE(StartPair(server, client));
  constexpr int CThreads = 4, CEach = 2500;
  std::mutex sendLock;  // the program's send lock
  std::vector<std::thread> senders;
  std::vector<int64_t> channels(CThreads);
  for (int t = 0; t < CThreads; ++t) {
    senders.emplace_back([&, t] {
      for (int i = 0; i < CEach; ++i) {
        std::lock_guard guard(sendLock);
        // Opened under the same lock as the sends. The main thread reads channels after the joins,
        // so it needs no lock of its own.
        if (i == 0) channels[t] = nc_open_channel(client.Handle, true, t % 2);
        auto message = QuicNumbered(uint32_t(t), uint32_t(i), 200);
        nc_channel_send(client.Handle, channels[t], message.data(), message.size());
      }
    });
  }
  for (auto& sender : senders) sender.join();
  ASSERT_TRUE(server.WaitFor([&] { return server.Messages.size() == CThreads * CEach; }));
  std::lock_guard guard(server.Lock);
  std::map<int64_t, uint32_t> next;
  for (const TQuicServerMessage& m : server.Messages) {
    // The first four bytes carry the thread's number here, not the channel, and so lead to the
    // channel the message should have come on.
    uint32_t thread, index;
    memcpy(&thread, m.Bytes.data(), 4);
    memcpy(&index, m.Bytes.data() + 4, 4);
    // Ends the test before a garbled number is used as an index.
    ASSERT_LT(thread, uint32_t(CThreads));
    EXPECT_EQ(m.Channel, channels[thread]);
    EXPECT_EQ(index, next[m.Channel]) << "channel " << m.Channel;
    EXPECT_EQ(m.Seqnum, int64_t(next[m.Channel]));
    // Continues from the index that was seen, not from the one expected, so a single missing
    // message is not reported again for each one after it.
    next[m.Channel] = index + 1;
  }
}

// Covers channel ids at both ends of the agreement: one the client picks itself, the highest
// possible, and one the server hands out.
TEST_F(QuicLibrary, ServerOpenedChannelAndTheReservedIdReachThePeer) {
  TQuicServer server;
  TQuicClient client;
  const std::string query = "?meetingid=4711&transportlayer=QUIC";
  // As the program does: from inside the connected callback.
  client.OnConnected = [&] {
    // The client names the id itself here, and the library has to take it as it is.
    int64_t reserved = nc_open_channel_with_id(client.Handle, true, 1, INT64_MAX);
    EXPECT_EQ(reserved, INT64_MAX);
    nc_channel_send(client.Handle, reserved, reinterpret_cast<const uint8_t*>(query.data()), query.size());
    // Closes right after sending. The message must still arrive, followed by the close, which the
    // server's two lists show.
    EXPECT_EQ(nc_close_channel(client.Handle, reserved), 0);
  };
  ASSERT_TRUE(StartPair(server, client));
  ASSERT_TRUE(server.WaitFor([&] { return !server.Messages.empty() && !server.ClosedChannels.empty(); }));
  {
    std::lock_guard guard(server.Lock);
    EXPECT_EQ(server.Messages[0].Channel, INT64_MAX);
    EXPECT_EQ(std::string(server.Messages[0].Bytes.begin(), server.Messages[0].Bytes.end()), query);
    EXPECT_EQ(server.ClosedChannels[0], INT64_MAX);
  }
  int64_t connection = server.FirstConnection();
  int64_t channel = vqs_open_channel(server.Handle, connection, true, 0);
  // The id tells who opened the channel: those of the server start at CQuicFirstServerChannel.
  EXPECT_GE(channel, CQuicFirstServerChannel);
  for (int i = 0; i < 100; ++i) {
    auto message = QuicNumbered(0, uint32_t(i), 64);
    ASSERT_EQ(vqs_send(server.Handle, connection, channel, message.data(), message.size()), 0);
  }
  ASSERT_TRUE(client.WaitFor([&] { return client.Messages.size() == 100; }));
  std::lock_guard guard(client.Lock);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(client.Messages[i].Channel, channel);
    EXPECT_EQ(client.Messages[i].Seqnum, i);
    EXPECT_EQ(client.Messages[i].Bytes, QuicNumbered(0, uint32_t(i), 64));
  }
}

// The client has to protect itself from a peer that announces more than it may send. It closes the
// connection, and the reason it gives must reach the server.
TEST_F(QuicLibrary, PeerAnnouncingTooMuchClosesTheConnection) {
  struct TCase {
    const char* Reason;
    int Channels;              // server-opened channels, each sending Raw
    std::vector<uint8_t> Raw;  // a length and part of its message
    uint64_t Bound;            // the client's message bound
  } cases[] = {
      // 2^31 - 1 bytes announced: refused before anything is allocated.
      {"message too long", 1, {0x7f, 0xff, 0xff, 0xff, 1, 2, 3, 4}, 64ull << 20},
      // Three halves of messages within the bound, together past twice it.
      {"too much data held", 3,
       [] {
         std::vector<uint8_t> raw = {0, 0, 0x03, 0xe8};  // 1000 bytes announced
         // Each channel leaves about 700 bytes waiting for the rest of a message. Two channels
         // make 1400; three make 2100, which is more than twice the bound of 1000 although no
         // single message is too long.
         raw.resize(4 + 700, 0x11);
         return raw;
       }(),
       1000},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Reason);
    TQuicServer server;
    TQuicClient client;
    // The bound goes in before StartPair, as Start hands the settings to the library.
    client.Settings.max_message_size = c.Bound;
    ASSERT_TRUE(StartPair(server, client));
    int64_t connection = server.FirstConnection();
    for (int i = 0; i < c.Channels; ++i) {
      int64_t channel = vqs_open_channel(server.Handle, connection, true, 0);
      // Sent as raw bytes, without the length that vqs_send would put in front, so the announced
      // length need not match what follows.
      ASSERT_EQ(vqs_send_raw(server.Handle, connection, channel, c.Raw.data(), c.Raw.size()), 0);
    }
    ASSERT_TRUE(client.WaitFor([&] { return client.Disconnected; }));
    ASSERT_TRUE(server.WaitFor([&] { return server.Closed.count(connection) != 0; }));
    {
      std::lock_guard guard(server.Lock);
      EXPECT_EQ(server.Closed[connection], c.Reason);
    }
    std::lock_guard guard(client.Lock);
    EXPECT_TRUE(client.Messages.empty());
  }
}

// Closing lets what was already sent go through, but refuses further calls on the id. A channel
// opened again with the same arguments is a new one: it has another id, and its seqnums start at
// 0.
TEST_F(QuicLibrary, ClosedChannelIsSeenAsFinAndItsKeyOpensANewOne) {
  TQuicServer server;
  TQuicClient client;
  ASSERT_TRUE(StartPair(server, client));
  const uint8_t hello[] = {'h', 'i'};
  int64_t first = nc_open_channel(client.Handle, true, 0);
  ASSERT_EQ(nc_channel_send(client.Handle, first, hello, sizeof hello), 0);
  ASSERT_EQ(nc_close_channel(client.Handle, first), 0);
  // The answer comes from the client's own state and does not depend on whether the server has
  // seen the close yet.
  EXPECT_LT(nc_channel_send(client.Handle, first, hello, sizeof hello), 0);
  EXPECT_LT(nc_close_channel(client.Handle, first), 0);
  ASSERT_TRUE(server.WaitFor([&] { return server.ClosedChannels.size() == 1; }));
  int64_t second = nc_open_channel(client.Handle, true, 0);
  EXPECT_NE(second, first);
  ASSERT_EQ(nc_channel_send(client.Handle, second, hello, sizeof hello), 0);
  ASSERT_TRUE(server.WaitFor([&] { return server.Messages.size() == 2; }));
  std::lock_guard guard(server.Lock);
  EXPECT_EQ(server.ClosedChannels[0], first);
  EXPECT_EQ(server.Messages[0].Channel, first);
  EXPECT_EQ(server.Messages[1].Channel, second);
  EXPECT_EQ(server.Messages[1].Seqnum, 0);
}

// Closed channels have to give their streams back. If they did not, the credit for new streams
// would run out about a third of the way through.
TEST_F(QuicLibrary, ThousandsOfOpenCloseCyclesStayWithinStreamCredit) {
  TQuicServer server;
  server.KeepBytes = false;
  TQuicClient client;
  ASSERT_TRUE(StartPair(server, client));
  constexpr int CCycles = 3000;  // three times the peer's initial stream credit
  const uint8_t byte[] = {42};
  for (int i = 0; i < CCycles; ++i) {
    // Reliable: unreliable channels take no stream.
    int64_t channel = nc_open_channel(client.Handle, true, i % 3 == 0);
    ASSERT_GE(channel, 0);
    ASSERT_EQ(nc_channel_send(client.Handle, channel, byte, 1), 0);
    ASSERT_EQ(nc_close_channel(client.Handle, channel), 0);
  }
  // Counts both lists, because a channel that opened and closed without its message would be a
  // loss as well.
  ASSERT_TRUE(server.WaitFor(
      [&] { return server.ClosedChannels.size() == CCycles && server.Messages.size() == CCycles; }));
  std::lock_guard guard(client.Lock);
  EXPECT_FALSE(client.Disconnected);
}

// Both ends get the same idle time-out of 600 ms. The silenced server still exists but says
// nothing more, so the client has only its own clock to end the connection.
TEST_F(QuicLibrary, SilentPeerGivesDisconnectedAfterTheIdleTimeout) {
  TQuicServer server;
  TQuicClient client;
  client.Settings.idle_timeout_ms = 600;
  ASSERT_TRUE(StartPair(server, client, 600));
  vqs_silence_connection(server.Handle, server.FirstConnection());
  auto silenced = std::chrono::steady_clock::now();
  ASSERT_TRUE(client.WaitFor([&] { return client.Disconnected; }));
  // The bound is 400 and not 600 ms, because the idle clock counts from the last packet heard,
  // which came somewhat before this measurement began.
  EXPECT_GE(std::chrono::steady_clock::now() - silenced, std::chrono::milliseconds(400));
  ASSERT_TRUE(client.WaitFor([&] { return client.LoopReturned; }));
}

// A disconnect asked for by the program is an orderly end: the client reports Disconnected and no
// failure, its loop returns, and the server learns the reason.
TEST_F(QuicLibrary, DisconnectEndsTheLoopWithDisconnected) {
  TQuicServer server;
  TQuicClient client;
  ASSERT_TRUE(StartPair(server, client));
  int64_t connection = server.FirstConnection();
  nc_disconnect(client.Handle);
  ASSERT_TRUE(client.WaitFor([&] { return client.LoopReturned; }));
  ASSERT_TRUE(server.WaitFor([&] { return server.Closed.count(connection) != 0; }));
  {
    std::lock_guard guard(client.Lock);
    EXPECT_TRUE(client.Disconnected);
    EXPECT_FALSE(client.Failed);
  }
  std::lock_guard guard(server.Lock);
  EXPECT_EQ(server.Closed[connection], "disconnect");
}

// Destroys the client from the test's thread while the loop thread is inside the library. The call
// has to return, the loop has to end, and no callback may follow.
TEST_F(QuicLibrary, DestroyDuringTheHandshakeOrWhileRunningReturnsWithoutCallbacks) {
  {
    SCOPED_TRACE("during the handshake");
    TQuicUdpPort silent(true);
    TQuicClient client;
    client.Start(CQuicServerAddress, silent.Port());
    // nc_connect has returned by now, so the loop thread is in nc_process_loop or about to enter
    // it. The handshake cannot finish, since nobody answers on that port.
    ASSERT_TRUE(client.WaitFor([&] { return client.ConnectResult == 0; }));
    client.Destroy();
    // Joined before the count is read, so a late callback could no longer slip in after the check.
    client.Loop.join();
    EXPECT_EQ(client.LateCallbacks.load(), 0);
    std::lock_guard guard(client.Lock);
    EXPECT_FALSE(client.Failed);
  }
  {
    SCOPED_TRACE("while messages flow");
    TQuicServer server;
    server.Echo = true;
    server.KeepBytes = false;
    TQuicClient client;
    ASSERT_TRUE(StartPair(server, client));
    int64_t channel = nc_open_channel(client.Handle, true, 0);
    auto message = QuicBytes(1000, 3);
    for (int i = 0; i < 2000; ++i) nc_channel_send(client.Handle, channel, message.data(), message.size());
    // One echo shows that callbacks are under way, so the destroy falls into running traffic and
    // not before it.
    ASSERT_TRUE(client.WaitFor([&] { return !client.Messages.empty(); }));
    client.Destroy();
    client.Loop.join();
    EXPECT_EQ(client.LateCallbacks.load(), 0);
    // Calls on the freed handle answer failure.
    EXPECT_LT(nc_channel_send(client.Handle, channel, message.data(), message.size()), 0);
    EXPECT_LT(nc_open_channel(client.Handle, true, 0), 0);
  }
}

// An unreliable channel's messages at a receiver, seqnums below ACount:
// strictly growing, each intact; how many arrived and how many are gaps.
struct TQuicUnreliableCount {
  size_t Delivered = 0, Gaps = 0;
};

template <class TMessages>
TQuicUnreliableCount QuicCheckUnreliable(const TMessages& AMessages, int64_t AChannel, int64_t ACount,
                                         size_t ASize, uint32_t ATag) {
  TQuicUnreliableCount count;
  int64_t last = -1;
  for (const auto& message : AMessages) {
    // Skips other channels and the marker messages, whose seqnums begin at ACount.
    if (message.Channel != AChannel || message.Seqnum >= ACount) continue;
    EXPECT_GT(message.Seqnum, last) << "seqnums only grow";
    EXPECT_EQ(message.Bytes, QuicNumbered(ATag, uint32_t(message.Seqnum), ASize)) << message.Seqnum;
    // Counts the numbers left out: 7 after 4 adds two gaps, 5 and 6.
    count.Gaps += size_t(message.Seqnum - last - 1);
    last = message.Seqnum;
    count.Delivered++;
  }
  // Adds those missing at the end: with ACount 10 and 7 as the last seen, 8 and 9. If nothing
  // arrived, last is still -1 and the whole count becomes gaps.
  count.Gaps += size_t(ACount - 1 - last);
  return count;
}

// No loss is injected, so each message sent is expected at the other end although the channels are
// unreliable. The large ones carry three fragments of 1100 bytes and one of 700, so reassembly is
// covered as well.
TEST_F(QuicLibrary, UnreliableMessagesArriveWholeAndInOrderWithoutLoss) {
  TQuicServer server;
  TQuicClient client;
  ASSERT_TRUE(StartPair(server, client));
  int64_t connection = server.FirstConnection();
  int64_t up = nc_open_channel(client.Handle, false, 0);
  int64_t down = vqs_open_channel(server.Handle, connection, false, 1);
  constexpr int CSmall = 10000, CLarge = 2000;  // 200 B; 4000 B in four fragments
  for (int i = 0; i < CSmall; ++i) {
    auto message = QuicNumbered(1, uint32_t(i), 200);
    ASSERT_EQ(nc_channel_send(client.Handle, up, message.data(), message.size()), 0);
  }
  for (int i = 0; i < CLarge; ++i) {
    auto message = QuicNumbered(2, uint32_t(i), 4000);
    ASSERT_EQ(vqs_send(server.Handle, connection, down, message.data(), message.size()), 0);
  }
  ASSERT_TRUE(server.WaitFor([&] { return server.Messages.size() == CSmall; }));
  ASSERT_TRUE(client.WaitFor([&] { return client.Messages.size() == CLarge || client.Disconnected; }));
  {
    std::lock_guard guard(server.Lock);
    auto count = QuicCheckUnreliable(server.Messages, up, CSmall, 200, 1);
    EXPECT_EQ(count.Delivered, size_t(CSmall));
  }
  std::lock_guard guard(client.Lock);
  auto count = QuicCheckUnreliable(client.Messages, down, CLarge, 4000, 2);
  EXPECT_EQ(count.Delivered, size_t(CLarge));
}

// A lost fragment costs its whole message, and the receiver sees that only as a jump in the
// seqnums. The test checks that arrivals and jumps together account for the full burst in both
// directions.
TEST_F(QuicLibrary, UnreliableUnderLossDeliveredPlusGapsIsTheCountSent) {
  TQuicServer server;
  TQuicClient client;
  ASSERT_TRUE(StartLossyPair(server, client));
  int64_t connection = server.FirstConnection();
  int64_t up = nc_open_channel(client.Handle, false, 0);
  int64_t down = vqs_open_channel(server.Handle, connection, false, 0);
  constexpr int CCount = 2000;
  for (int i = 0; i < CCount; ++i) {
    auto upMessage = QuicNumbered(1, uint32_t(i), 4000);
    ASSERT_EQ(nc_channel_send(client.Handle, up, upMessage.data(), upMessage.size()), 0);
    auto downMessage = QuicNumbered(2, uint32_t(i), 4000);
    ASSERT_EQ(vqs_send(server.Handle, connection, down, downMessage.data(), downMessage.size()), 0);
  }
  // Small messages after the burst until one of them arrives each way:
  // then every message of the burst has had its chance.
  auto past = [](const auto& AMessages, int64_t AChannel) {
    // Reads a message list without locking, so callers must hold the lock of its owner; the wait
    // functions do that for their conditions.
    for (const auto& message : AMessages)
      if (message.Channel == AChannel && message.Seqnum >= CCount) return true;
    return false;
  };
  const uint8_t marker[] = {1};
  // The markers can get lost too, so they are repeated. 1200 rounds of some 50 ms come to about a
  // minute, the same bound as CQuicWait.
  for (int round = 0; round < 1200; ++round) {
    bool upSeen = server.WaitAWhile([&] { return past(server.Messages, up); }, std::chrono::milliseconds(50));
    // The wait for the server has already given the client time as well, so one more millisecond
    // is enough here.
    bool downSeen = client.WaitAWhile([&] { return past(client.Messages, down) || client.Disconnected; },
                                      std::chrono::milliseconds(1));
    if (upSeen && downSeen) break;
    // Markers travel on the burst's own channel, so they take the seqnums from CCount on and can
    // be told from the burst.
    if (!upSeen) nc_channel_send(client.Handle, up, marker, 1);
    if (!downSeen) vqs_send(server.Handle, connection, down, marker, 1);
  }
  TQuicUnreliableCount upCount, downCount;
  {
    std::lock_guard guard(server.Lock);
    ASSERT_TRUE(past(server.Messages, up));
    upCount = QuicCheckUnreliable(server.Messages, up, CCount, 4000, 1);
  }
  {
    std::lock_guard guard(client.Lock);
    ASSERT_TRUE(past(client.Messages, down));
    EXPECT_FALSE(client.Disconnected);
    downCount = QuicCheckUnreliable(client.Messages, down, CCount, 4000, 2);
  }
  for (const TQuicUnreliableCount& count : {upCount, downCount}) {
    EXPECT_EQ(count.Delivered + count.Gaps, size_t(CCount));
    EXPECT_GT(count.Gaps, 0u) << "no loss was injected";
    // With 1 % of the packets lost and four fragments to a message, about 0.99 to the fourth
    // power, or 96 %, should arrive whole. The limit of 90 % leaves room for chance.
    EXPECT_GT(count.Delivered, size_t(CCount) * 9 / 10);
  }
  // The statistics are read at the end of the connection, so the client disconnects first and then
  // waits for them.
  nc_disconnect(client.Handle);
  ASSERT_TRUE(client.WaitFor([&] { return client.HaveStats; }));
  std::lock_guard guard(client.Lock);
  EXPECT_GT(client.Stats.injected_losses, 0u);
  EXPECT_GT(client.Stats.datagrams_lost, 0u);
  EXPECT_GT(client.Stats.datagrams_acked, 0u);
  // A message of which some fragments came is a gap the library counted.
  EXPECT_LE(client.Stats.messages_abandoned, downCount.Gaps);
  // Losses may cost messages and time, but they must not bring sending to a halt.
  EXPECT_EQ(client.Stats.stalls, 0u);
}

// Sends the client fragments that no proper sender would produce. It has to drop them, keep its
// memory bounded, count them, and go on serving the same connection.
TEST_F(QuicLibrary, HostileFragmentsAreDroppedAndTheConnectionLives) {
  using q3x::quic::TFragmentHeader;
  TQuicServer server;
  TQuicClient client;
  ASSERT_TRUE(StartPair(server, client));
  int64_t connection = server.FirstConnection();
  // Builds a datagram with whatever the caller puts in the header; nothing checks that the numbers
  // fit together or match the payload.
  auto fragment = [](int64_t AChannel, int64_t ASeqnum, uint32_t AIndex, uint32_t ACount, size_t ASize) {
    std::vector<uint8_t> bytes(q3x::quic::CDatagramHeaderSize + ASize, 0x5a);
    q3x::quic::WriteFragmentHeader(bytes.data(), TFragmentHeader{AChannel, ASeqnum, AIndex, ACount});
    return bytes;
  };
  // No channel with this id is opened: the fragments simply name it.
  constexpr int64_t CChannel = 9;
  constexpr int CNeverWhole = 10000;
  // These three have to be refused outright. Two carry seqnums far above the others: if a refused
  // fragment moved the channel on, the whole message sent later with seqnum 10000 would count as
  // late.
  std::vector<std::vector<uint8_t>> hostile = {
      fragment(CChannel, 20000, 0, 0x80000000u, 1100),  // a count of 2^31
      fragment(CChannel, 20001, 5, 4, 1100),            // an index past the count
      {1, 2, 3, 4, 5},                                  // shorter than a header
  };
  // Well-formed first fragments of four whose other three do not follow. They are accepted and
  // later given up, so they count as abandoned and not as refused.
  for (int i = 0; i < CNeverWhole; ++i) hostile.push_back(fragment(CChannel, i, 0, 4, 1100));
  for (const auto& bytes : hostile)
    ASSERT_EQ(vqs_send_raw_datagram(server.Handle, connection, bytes.data(), bytes.size()), 0);
  // A whole message after them arrives, and the connection carries on.
  auto whole = fragment(CChannel, CNeverWhole, 0, 1, 50);
  ASSERT_EQ(vqs_send_raw_datagram(server.Handle, connection, whole.data(), whole.size()), 0);
  ASSERT_TRUE(client.WaitFor([&] { return !client.Messages.empty() || client.Disconnected; }));
  // A reliable channel after the bad datagrams shows that the connection as a whole still works,
  // not just the datagram path.
  int64_t channel = vqs_open_channel(server.Handle, connection, true, 0);
  const uint8_t after[] = {'o', 'k'};
  ASSERT_EQ(vqs_send(server.Handle, connection, channel, after, sizeof after), 0);
  ASSERT_TRUE(client.WaitFor([&] { return client.Messages.size() == 2 || client.Disconnected; }));
  {
    std::lock_guard guard(client.Lock);
    ASSERT_FALSE(client.Disconnected);
    EXPECT_EQ(client.Messages[0].Channel, CChannel);
    EXPECT_EQ(client.Messages[0].Seqnum, CNeverWhole);  // the gap of all before it
    EXPECT_EQ(client.Messages[0].Bytes, std::vector<uint8_t>(50, 0x5a));
    EXPECT_EQ(client.Messages[1].Bytes, std::vector<uint8_t>(after, after + sizeof after));
  }
  nc_disconnect(client.Handle);
  ASSERT_TRUE(client.WaitFor([&] { return client.HaveStats; }));
  std::lock_guard guard(client.Lock);
  // The whole message with seqnum 10000 passes all the partial ones before it, so by now each of
  // them has been given up, whether for lack of room or for being passed.
  EXPECT_EQ(client.Stats.messages_abandoned, uint64_t(CNeverWhole));
  EXPECT_EQ(client.Stats.fragments_refused, 3u);
}

// Which packets are lost changes where the window fills up, so the test goes through five fresh
// connections.
TEST_F(QuicLibrary, DatagramBurstFillingTheWindowUnderLossNeverStalls) {
  for (int run = 0; run < 5; ++run) {
    SCOPED_TRACE(run);
    TQuicServer server;
    TQuicClient client;
    ASSERT_TRUE(StartLossyPair(server, client));
    int64_t connection = server.FirstConnection();
    int64_t burst = vqs_open_channel(server.Handle, connection, false, 0);
    for (int i = 0; i < 2000; ++i) {
      auto message = QuicNumbered(3, uint32_t(i), 4000);
      ASSERT_EQ(vqs_send(server.Handle, connection, burst, message.data(), message.size()), 0);
    }
    // Markers after the burst until one arrives: the whole burst has left.
    // A stalled server would never get there: its watchdog would close.
    const uint8_t marker[] = {1};
    bool past = false;
    // A marker may be lost like any other datagram, hence the repetition, for about a minute at
    // most.
    for (int round = 0; round < 1200 && !past; ++round) {
      past = client.WaitAWhile(
          [&] {
            // A disconnect ends the loop too; the check at the end of the run then reports it.
            return client.Disconnected ||
                   std::any_of(client.Messages.begin(), client.Messages.end(),
                               [&](const TQuicReceived& AM) { return AM.Seqnum >= 2000; });
          },
          std::chrono::milliseconds(50));
      if (!past) vqs_send(server.Handle, connection, burst, marker, 1);
    }
    // And a reliable message still gets through.
    int64_t reliable = vqs_open_channel(server.Handle, connection, true, 0);
    const uint8_t end[] = {'e', 'n', 'd'};
    ASSERT_EQ(vqs_send(server.Handle, connection, reliable, end, sizeof end), 0);
    // The channel decides here, not the count: burst messages and markers of unknown number have
    // come in before.
    ASSERT_TRUE(client.WaitFor([&] {
      return client.Disconnected ||
             std::any_of(client.Messages.begin(), client.Messages.end(),
                         [&](const TQuicReceived& AM) { return AM.Channel == reliable; });
    }));
    std::lock_guard guard(client.Lock);
    EXPECT_FALSE(client.Disconnected);
  }
}

// A DATAGRAM burst into a peer gone silent, five runs each. Without the
// probe (the ngtcp2 0.12 defect left open) the window fills with packets
// that arm no loss timer, so nothing is ever sent again: the forced stall,
// which only the watchdog ends, 3 s after it began and at most one watchdog
// period later, with one stall counted. With the probe, and 1 % of the
// packets lost before the peer went silent, the loss timer stays armed: no
// stall is counted and the idle time-out ends the connection, later than
// the watchdog would have. Each run mostly waits for those clocks: the two
// cases run side by side, each on a thread of its own with its own pairs.
TEST_F(QuicLibrary, DatagramBurstIntoASilentPeerStallsOnlyWithoutTheProbe) {
  // The watchdog's waiting time and period, as this test expects them of the library. If they
  // change there, these change too, and CIdleMs has to stay above their sum.
  constexpr auto CStall = std::chrono::milliseconds(3000);
  constexpr auto CWatchdogPeriod = std::chrono::milliseconds(500);
  constexpr auto CScheduling = std::chrono::milliseconds(250);  // thread wake-ups on a busy machine
  // Later than the watchdog's latest end, 3000 + 500 + 250 = 3750 ms, so the two ways for the
  // connection to end cannot be mistaken for each other.
  constexpr uint32_t CIdleMs = 4500;
  struct TCase {
    const char* Name;
    uint8_t Probe;
    bool Lossy;
    uint64_t Stalls;
  } cases[] = {
      {"without the probe", 0, false, 1},
      {"with the probe, under loss", 1, true, 0},
  };
  // Runs on a thread of its own, where a failed ASSERT ends this lambda and not the test. The
  // trace belongs to the thread as well, so it is set in here.
  const auto runs = [&](const TCase& c) {
    for (int run = 0; run < 5; ++run) {
      SCOPED_TRACE(testing::Message() << c.Name << ", run " << run);
      TQuicServer server;
      server.Echo = true;
      server.ImmediateAck = true;
      TQuicClient client;
      client.Settings.datagram_probe = c.Probe;
      client.Settings.keep_alive_ms = 0;
      // The server gets the same value through StartPair, so neither side gives up earlier than
      // the other.
      client.Settings.idle_timeout_ms = CIdleMs;
      ASSERT_TRUE(c.Lossy ? StartLossyPair(server, client, CIdleMs) : StartPair(server, client, CIdleMs));
      int64_t connection = server.FirstConnection();
      // A round trip first: with the server's acknowledgements immediate,
      // nothing of ours waits for one once the echo is back.
      int64_t reliable = nc_open_channel(client.Handle, true, 0);
      const uint8_t ping[] = {'p'};
      ASSERT_EQ(nc_channel_send(client.Handle, reliable, ping, 1), 0);
      // Waits for the echo before silencing the server. A reliable packet still unacknowledged at
      // that point could keep a loss timer armed, and the forced stall would not come about.
      ASSERT_TRUE(client.WaitFor([&] { return !client.Messages.empty(); }));
      vqs_silence_connection(server.Handle, connection);
      int64_t burst = nc_open_channel(client.Handle, false, 0);
      auto started = std::chrono::steady_clock::now();
      auto message = QuicBytes(1000, 5);
      // 2 MB without a single acknowledgement, which is meant to be more than the window takes.
      for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(nc_channel_send(client.Handle, burst, message.data(), message.size()), 0);
      ASSERT_TRUE(client.WaitFor([&] { return client.Disconnected; }));
      auto took = std::chrono::steady_clock::now() - started;
      // Statistics and disconnection arrive in separate callbacks, so one does not imply that the
      // other is already there.
      ASSERT_TRUE(client.WaitFor([&] { return client.HaveStats; }));
      std::lock_guard guard(client.Lock);
      EXPECT_EQ(client.Stats.stalls, c.Stalls);
      // Neither end comes sooner than 3 s: the watchdog waits that long, and
      // the idle time-out counts from the last packet heard, just before.
      EXPECT_GE(took, CStall);
      // The upper bound applies only to the watchdog. The other case ends by the idle time-out,
      // which is set later than this limit.
      if (c.Stalls != 0) {
        EXPECT_LE(took, CStall + CWatchdogPeriod + CScheduling);
      }
    }
  };
  std::vector<std::thread> sides;
  // std::thread would copy its argument; the reference is enough, as cases outlives the threads
  // joined below.
  for (const TCase& c : cases) sides.emplace_back(runs, std::cref(c));
  for (std::thread& side : sides) side.join();
}

// Loss must cost a reliable channel time and nothing else. The server echoes without keeping the
// bytes, so the same 50 MiB cross the connection twice.
TEST_F(QuicLibrary, ReliableUnderLossFiftyMebibytesEachWayArriveIntact) {
  TQuicServer server;
  server.Echo = true;
  server.KeepBytes = false;
  TQuicClient client;
  ASSERT_TRUE(StartLossyPair(server, client));
  int64_t channel = nc_open_channel(client.Handle, true, 0);
  constexpr int CCount = 50;
  std::vector<std::vector<uint8_t>> sent;
  for (int i = 0; i < CCount; ++i) {
    // Each message has its own seed, so two messages that changed places would not compare equal.
    // They are kept until the end for that comparison.
    sent.push_back(QuicBytes(1 << 20, uint32_t(100 + i)));
    ASSERT_EQ(nc_channel_send(client.Handle, channel, sent.back().data(), sent.back().size()), 0);
  }
  ASSERT_TRUE(client.WaitFor([&] { return client.Messages.size() == CCount || client.Disconnected; }));
  std::lock_guard guard(client.Lock);
  ASSERT_EQ(client.Messages.size(), size_t(CCount));
  for (int i = 0; i < CCount; ++i) {
    EXPECT_EQ(client.Messages[i].Seqnum, i);
    // Compared inside EXPECT_TRUE, so a mismatch names the message and does not print its bytes.
    EXPECT_TRUE(client.Messages[i].Bytes == sent[i]) << "message " << i;
  }
}

TEST_F(QuicLibrary, ASleepingReceiverGetsEveryReliableMessage) {
  TQuicServer server;
  TQuicClient client;
  // Sleeps on the loop thread, which then reads nothing from the network. With 400 messages that
  // adds up to at least 1.2 s, while the server has handed over its data long before, so flow
  // control has to hold the rest back.
  client.OnMessage = [](int64_t) { std::this_thread::sleep_for(std::chrono::milliseconds(3)); };
  ASSERT_TRUE(StartPair(server, client));
  int64_t connection = server.FirstConnection();
  int64_t channel = vqs_open_channel(server.Handle, connection, true, 0);
  constexpr int CCount = 400;  // 25 MiB, more than the socket buffer and the peer's first credit
  for (int i = 0; i < CCount; ++i) {
    auto message = QuicNumbered(4, uint32_t(i), 64 * 1024);
    ASSERT_EQ(vqs_send(server.Handle, connection, channel, message.data(), message.size()), 0);
  }
  ASSERT_TRUE(client.WaitFor([&] { return client.Messages.size() == CCount || client.Disconnected; }));
  std::lock_guard guard(client.Lock);
  ASSERT_EQ(client.Messages.size(), size_t(CCount));
  for (int i = 0; i < CCount; ++i) {
    EXPECT_EQ(client.Messages[i].Seqnum, i);
    EXPECT_TRUE(client.Messages[i].Bytes == QuicNumbered(4, uint32_t(i), 64 * 1024)) << i;
  }
}

}  // namespace
}  // namespace q3x::test

namespace q3x::quic {
namespace {

// Builds what a sender would put on a stream: one header, then a length in front of each message.
// The two flags are given different values, so a reader that mixed them up would be noticed.
std::vector<uint8_t> QuicFramedStream(int64_t AChannel, const std::vector<std::string>& AMessages) {
  std::vector<uint8_t> stream(CStreamHeaderSize);
  WriteStreamHeader(stream.data(), TStreamHeader{AChannel, false, true});
  for (const std::string& message : AMessages) {
    uint8_t length[CMessageLengthSize];
    WriteMessageLength(length, uint32_t(message.size()));
    stream.insert(stream.end(), length, length + CMessageLengthSize);
    stream.insert(stream.end(), message.begin(), message.end());
  }
  return stream;
}

// Cuts the same 3035 bytes into pieces of several sizes. One byte at a time cuts through each
// field, 10 ends exactly after the header, 14 exactly after the first length, and the full size
// brings everything in one call.
TEST(QuicFraming, MessagesCutAnywhereComeOutWholeAndInOrder) {
  const std::vector<std::string> messages = {"first", "", std::string(3000, 'x'), "last"};
  const std::vector<uint8_t> stream = QuicFramedStream(INT64_MAX, messages);
  for (size_t piece : {size_t(1), size_t(3), size_t(10), size_t(14), size_t(1000), stream.size()}) {
    SCOPED_TRACE(piece);
    TStreamReader reader(1 << 20);
    TStreamHeader seen;
    std::vector<std::string> got;
    for (size_t at = 0; at < stream.size(); at += piece) {
      auto result = reader.Feed(
          stream.data() + at, std::min(piece, stream.size() - at),
          [&](const TStreamHeader& AHeader) { seen = AHeader; },
          [&](const uint8_t* AData, size_t ASize, int64_t ASeqnum) {
            // The empty message takes a number too, so the seqnum has to match the count of
            // messages seen so far.
            EXPECT_EQ(ASeqnum, int64_t(got.size()));
            got.emplace_back(reinterpret_cast<const char*>(AData), ASize);
          });
      ASSERT_EQ(result, TStreamReader::TResult::Ok);
    }
    EXPECT_EQ(seen.Channel, INT64_MAX);
    EXPECT_FALSE(seen.Reliable);
    EXPECT_TRUE(seen.High);
    EXPECT_EQ(got, messages);
    // The stream ended after a whole message; with part of a header, length or message pending
    // this would not hold.
    EXPECT_TRUE(reader.AtBoundary());
  }
}

// Feeds each input in one piece to a fresh reader. No case holds a complete message, so the
// message count stays 0 even where the result is Ok.
TEST(QuicFraming, BadHeadersAndLengthsPastTheBoundStopTheReader) {
  struct TCase {
    const char* Name;
    std::vector<uint8_t> Bytes;
    TStreamReader::TResult Result;
  } cases[] = {
      {"another version", {2, 1, 0, 0, 0, 0, 0, 0, 0, 1}, TStreamReader::TResult::BadHeader},
      {"unknown flags", {1, 4, 0, 0, 0, 0, 0, 0, 0, 1}, TStreamReader::TResult::BadHeader},
      {"negative channel", {1, 1, 0x80, 0, 0, 0, 0, 0, 0, 1}, TStreamReader::TResult::BadHeader},
      {"2^31 - 1 announced",
       {1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0x7f, 0xff, 0xff, 0xff, 'a'},
       TStreamReader::TResult::TooLong},
      {"one past the bound",
       {1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0x04, 0x01},
       TStreamReader::TResult::TooLong},
      {"the bound itself", {1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0x04, 0x00, 'a'}, TStreamReader::TResult::Ok},
      {"the internal stream", {1, 0x09, 0, 0, 0, 0, 0, 0, 0, 0}, TStreamReader::TResult::Ok},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The bound is 1024 bytes, or 0x400: a length of 0x401 is refused as soon as it is read, while
    // 0x400 is taken and the reader waits for the rest.
    TStreamReader reader(1024);
    int messages = 0;
    auto feed = [&] {
      return reader.Feed(
          c.Bytes.data(), c.Bytes.size(), [](const TStreamHeader&) {},
          [&](const uint8_t*, size_t, int64_t) { ++messages; });
    };
    EXPECT_EQ(feed(), c.Result);
    EXPECT_EQ(messages, 0);
    // Only the stopped readers are fed again. Where the result was Ok, the same bytes would count
    // as the continuation of the stream and prove nothing.
    if (c.Result != TStreamReader::TResult::Ok) {
      EXPECT_EQ(feed(), c.Result);  // and stays stopped
    }
  }
}

// One fragment of an unreliable message as a peer would send it.
std::vector<uint8_t> QuicFragment(int64_t AChannel, int64_t ASeqnum, uint32_t AIndex, uint32_t ACount,
                                  size_t APayload, uint8_t AFill = 0) {
  // Without AFill the payload repeats seqnum + index, so fragment 2 of message 0 is filled with 2
  // and shows where it ended up in the whole message. An AFill of 0 means this default, not a
  // payload of zeros.
  std::vector<uint8_t> bytes(CDatagramHeaderSize + APayload, AFill ? AFill : uint8_t(ASeqnum + AIndex));
  WriteFragmentHeader(bytes.data(), TFragmentHeader{AChannel, ASeqnum, AIndex, ACount});
  return bytes;
}

struct TQuicDelivered {
  int64_t Channel, Seqnum;
  std::vector<uint8_t> Bytes;
};

// Feeds fragments to a reassembler without any network. The time is passed in by the test, so
// ageing can be checked without waiting. Delivered copies the bytes, as they are read after Feed
// has returned.
class QuicDatagram : public testing::Test {
 protected:
  TDatagramReassembler::TResult Feed(const std::vector<uint8_t>& AFragment, uint64_t ANowNs = 0) {
    return Reassembler.Feed(
        AFragment.data(), AFragment.size(), ANowNs,
        [&](int64_t AChannel, int64_t ASeqnum, const uint8_t* AData, size_t ASize) {
          Delivered.push_back({AChannel, ASeqnum, std::vector<uint8_t>(AData, AData + ASize)});
        });
  }
  TDatagramReassembler Reassembler{64 * 1024};  // 60 fragments at most
  std::vector<TQuicDelivered> Delivered;
};

TEST_F(QuicDatagram, FragmentsInAnyOrderMakeOneMessageOnce) {
  // 3 × 1100 + 500 bytes, the fragments out of order and one repeated.
  for (uint32_t index : {2u, 0u, 3u, 0u, 1u}) Feed(QuicFragment(7, 0, index, 4, index == 3 ? 500 : 1100));
  ASSERT_EQ(Delivered.size(), 1u);
  EXPECT_EQ(Delivered[0].Channel, 7);
  EXPECT_EQ(Delivered[0].Seqnum, 0);
  ASSERT_EQ(Delivered[0].Bytes.size(), 3 * 1100u + 500u);
  // Looks at the first byte of each fragment's place, which must carry its index although the
  // fragments came as 2, 0, 3, 0, 1.
  for (uint32_t index = 0; index < 4; ++index) EXPECT_EQ(Delivered[0].Bytes[index * 1100], uint8_t(index));
  EXPECT_EQ(Reassembler.Refused(), 1u);  // the repeated fragment
  // Held counts the payload bytes of unfinished messages, so it is back at 0 once the message has
  // gone out.
  EXPECT_EQ(Reassembler.Held(), 0u);
  // The whole message again, and an older one, are late.
  EXPECT_EQ(Feed(QuicFragment(7, 0, 0, 1, 10)), TDatagramReassembler::TResult::Late);
  // Another channel has its own count, so seqnum 0 is new there. A single fragment without payload
  // is a complete, empty message.
  EXPECT_EQ(Feed(QuicFragment(8, 0, 0, 1, 0)), TDatagramReassembler::TResult::Delivered);
  EXPECT_EQ(Delivered.back().Bytes.size(), 0u);
}

// Each case breaks one rule. The bound of 64 KiB allows 60 fragments, so 61 is refused by its
// count alone. The last case has an allowed count, but 59 × 1100 + 1100 = 66000 bytes would be
// past 65536.
TEST_F(QuicDatagram, MalformedOrOversizedFragmentsAreRefused) {
  struct TCase {
    const char* Name;
    std::vector<uint8_t> Bytes;
  } cases[] = {
      {"shorter than a header", std::vector<uint8_t>(CDatagramHeaderSize - 1, 1)},
      {"another version",
       [] {
         // Starts from a valid fragment and changes just the version, so nothing else can be the
         // cause of the refusal.
         auto bytes = QuicFragment(1, 0, 0, 1, 10);
         bytes[0] = 2;
         return bytes;
       }()},
      {"negative channel", QuicFragment(-5, 0, 0, 1, 10)},
      {"negative seqnum", QuicFragment(1, -1, 0, 1, 10)},
      {"count 0", QuicFragment(1, 0, 0, 0, 10)},
      {"count 2^31", QuicFragment(1, 0, 0, 0x80000000u, 1100)},
      {"count past the bound", QuicFragment(1, 0, 0, 61, 1100)},
      {"index past the count", QuicFragment(1, 0, 4, 4, 1100)},
      {"a fragment longer than 1100", QuicFragment(1, 0, 0, 1, 1101)},
      {"a short fragment before the last", QuicFragment(1, 0, 0, 2, 1000)},
      {"a last fragment past the bound", QuicFragment(1, 0, 59, 60, 1100)},
  };
  uint64_t refused = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Feed(c.Bytes), TDatagramReassembler::TResult::Refused);
    // The counter moves by exactly one for each case, so no fragment is counted twice or passed
    // over.
    EXPECT_EQ(Reassembler.Refused(), ++refused);
  }
  EXPECT_TRUE(Delivered.empty());
  // Refused fragments leave nothing behind, neither a message nor held bytes.
  EXPECT_EQ(Reassembler.Held(), 0u);
  // The bound itself is taken: 59 × 1100 + 636 = 64 KiB.
  EXPECT_EQ(Feed(QuicFragment(1, 0, 59, 60, 64 * 1024 - 59 * 1100)), TDatagramReassembler::TResult::Held);
  // A fragment naming another count than its message's is refused.
  EXPECT_EQ(Feed(QuicFragment(1, 0, 1, 59, 1100)), TDatagramReassembler::TResult::Refused);
}

// The first three blocks share one reassembler and its abandoned count, so their order matters;
// they use channels of their own to keep the seqnums apart.
TEST_F(QuicDatagram, PartialMessagesAreBoundedAndCountedAsAbandoned) {
  {
    SCOPED_TRACE("a later whole message passes the partial ones before it");
    // Message 4 is complete while 3 and 5 are half there. Delivering it gives up 3, since a
    // channel does not go back to an older seqnum, but leaves 5 open to be finished below.
    Feed(QuicFragment(1, 3, 0, 2, 1100));
    Feed(QuicFragment(1, 5, 0, 2, 1100));
    Feed(QuicFragment(1, 4, 0, 1, 20));
    ASSERT_EQ(Delivered.size(), 1u);
    EXPECT_EQ(Delivered[0].Seqnum, 4);
    EXPECT_EQ(Reassembler.Abandoned(), 1u);  // 3; 5 still waits
    EXPECT_EQ(Feed(QuicFragment(1, 3, 1, 2, 10)), TDatagramReassembler::TResult::Late);
    EXPECT_EQ(Feed(QuicFragment(1, 5, 1, 2, 10)), TDatagramReassembler::TResult::Delivered);
    EXPECT_EQ(Reassembler.Held(), 0u);
  }
  {
    SCOPED_TRACE("a few per channel, the oldest first");
    for (int64_t seqnum = 10; seqnum < 10 + 100; ++seqnum) Feed(QuicFragment(2, seqnum, 0, 3, 1100));
    EXPECT_EQ(Reassembler.Held(), TDatagramReassembler::CPartialsPerChannel * 1100);
    // The 1 is message 3 of the block above; of the 100 started here, those beyond the limit for a
    // channel have been pushed out.
    EXPECT_EQ(Reassembler.Abandoned(), 1u + 100 - TDatagramReassembler::CPartialsPerChannel);
    // The newest are kept: 109 completes.
    Feed(QuicFragment(2, 109, 1, 3, 1100));
    Feed(QuicFragment(2, 109, 2, 3, 1));
    EXPECT_EQ(Delivered.back().Seqnum, 109);
    // Delivering 109 also gave up the older partial messages that were still kept, so nothing is
    // left.
    EXPECT_EQ(Reassembler.Held(), 0u);
  }
  {
    SCOPED_TRACE("none older than a second");
    Feed(QuicFragment(3, 0, 0, 2, 1100), 1000);
    // A fragment on another channel is enough to clear out the old one: the age is checked when
    // something is fed, and across channels. A message exactly CMaxAgeNs old is already too old.
    Feed(QuicFragment(4, 0, 0, 1, 1), 1000 + TDatagramReassembler::CMaxAgeNs);
    EXPECT_EQ(Reassembler.Held(), 0u);
    EXPECT_EQ(Feed(QuicFragment(3, 0, 1, 2, 1), 1000 + TDatagramReassembler::CMaxAgeNs),
              TDatagramReassembler::TResult::Held);  // its first half is gone
  }
  {
    SCOPED_TRACE("all channels together within the message bound");
    // A reassembler of its own, with room for 8 fragments of 1100 bytes. Each channel starts one
    // message of exactly that size and stays within its own limits, so only the bound on the total
    // can push anything out.
    TDatagramReassembler small(8 * 1100);
    uint64_t abandoned = 0;
    for (int64_t channel = 0; channel < 1000; ++channel) {
      auto fragment = QuicFragment(channel, 0, 0, 8, 1100);
      small.Feed(fragment.data(), fragment.size(), 0, [](int64_t, int64_t, const uint8_t*, size_t) {});
      EXPECT_LE(small.Held(), 8u * 1100);
      abandoned = small.Abandoned();
    }
    // The 8 newest partial messages still fit into the bound; the 992 before them had to make
    // room.
    EXPECT_EQ(abandoned, 1000u - 8);
  }
}

}  // namespace
}  // namespace q3x::quic
