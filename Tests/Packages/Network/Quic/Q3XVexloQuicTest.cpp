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

#include "Packages/Network/Quic/VexloQuic/Q3XQuicFraming.h"
#include "Packages/Network/Quic/VexloQuic/vexlo_quic.h"
#include "Packages/Network/Quic/VexloQuic/vexlo_quic_server.h"
#include "Support/Q3XTestCA.h"

namespace q3x::test {
namespace {

constexpr char CQuicServerAddress[] = "127.0.0.61";
constexpr auto CQuicWait = std::chrono::seconds(60);  // an upper bound only: every wait ends on its event
constexpr int64_t CQuicFirstServerChannel = int64_t(1) << 62;

std::vector<uint8_t> QuicBytes(size_t ASize, uint32_t ASeed) {
  std::vector<uint8_t> bytes(ASize);
  std::mt19937 random(ASeed);
  for (auto& b : bytes) b = uint8_t(random());
  return bytes;
}

std::vector<uint8_t> QuicNumbered(uint32_t AChannel, uint32_t AIndex, size_t ASize) {
  std::vector<uint8_t> bytes(ASize, uint8_t(AIndex));
  memcpy(bytes.data(), &AChannel, 4);
  memcpy(bytes.data() + 4, &AIndex, 4);
  return bytes;
}

// Waits for a condition over state guarded by one lock.
class TQuicEvents {
 public:
  template <class TPred>
  bool WaitFor(TPred&& APred) {
    std::unique_lock guard(Lock);
    return Changed.wait_for(guard, CQuicWait, APred);
  }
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

struct TQuicReceived {
  int64_t Channel;
  int64_t Seqnum;
  int64_t Number;
  std::vector<uint8_t> Bytes;
};

// One client handle on its loop thread, recording what its callbacks see.
class TQuicClient : public TQuicEvents {
 public:
  TQuicClient() {
    Handle = create_network_client();
    nc_default_settings(&Settings);
    Table.verify_cert = [](void* AState, const uint8_t* ADer, int32_t ASize, int32_t ADepth) {
      auto* self = static_cast<TQuicClient*>(AState);
      self->Check();
      const uint8_t* p = ADer;
      X509* certificate = d2i_X509(nullptr, &p, ASize);  // as the program's check reads it
      bool parsed = certificate != nullptr;
      X509_free(certificate);
      self->Update([&] { self->Chain.emplace_back(ADepth, std::vector<uint8_t>(ADer, ADer + ASize)); });
      return parsed && !self->Refuse;
    };
    Table.connected = [](void* AState) {
      auto* self = static_cast<TQuicClient*>(AState);
      self->Check();
      if (self->OnConnected) self->OnConnected();
      self->Update([&] { self->Connected = true; });
    };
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
      self->Update([&] {
        self->Messages.push_back({AChannel, ASeqnum, ANumber, std::vector<uint8_t>(AData, AData + ASize)});
      });
    };
  }
  ~TQuicClient() {
    if (!DestroyCalled) Destroy();
    if (Loop.joinable()) Loop.join();
  }

  // nc_connect and nc_process_loop on the loop thread.
  void Start(const std::string& AHost, const std::string& APort) {
    ASSERT_EQ(nc_set_settings(Handle, &Settings), 0);
    Loop = std::thread([this, AHost, APort] {
      int32_t result = nc_connect(Handle, AHost.c_str(), APort.c_str(), &Table, this);
      Update([&] { ConnectResult = result; });
      if (result == 0) nc_process_loop(Handle);
      Update([&] { LoopReturned = true; });
    });
  }
  void Destroy() {
    DestroyCalled = true;
    destroy_network_client(Handle);
    DestroyReturned.store(true);
  }
  // A callback once destroy_network_client has returned is a fault.
  void Check() {
    if (DestroyReturned.load()) LateCallbacks++;
  }
  bool WaitConnected() {
    return WaitFor([&] { return Connected || Failed || Disconnected; }) && Connected;
  }

  int32_t Handle = -1;
  nc_settings Settings{};
  nc_callback Table{};
  std::thread Loop;
  bool Refuse = false;
  std::function<void()> OnConnected;
  bool DestroyCalled = false;
  std::atomic<bool> DestroyReturned{false};
  std::atomic<int> LateCallbacks{0};
  // Under Lock:
  std::vector<std::pair<int32_t, std::vector<uint8_t>>> Chain;
  std::vector<TQuicReceived> Messages;
  bool Connected = false, Disconnected = false, Failed = false, LoopReturned = false;
  std::string Failure;
  int32_t ConnectResult = 1;
};

struct TQuicServerMessage {
  int64_t Connection, Channel, Seqnum;
  std::vector<uint8_t> Bytes;
};

// A server of the library; with Echo set it sends every message back on
// its channel.
class TQuicServer : public TQuicEvents {
 public:
  bool Start(const TTestCert& ALeaf, const std::string& AChainFile, uint32_t AIdleMs = 0,
             const std::vector<uint8_t>& AExtraCertificate = {}) {
    vqs_config config{};
    config.struct_size = sizeof config;
    config.address = CQuicServerAddress;
    config.certificate_file = AChainFile.c_str();
    config.key_file = ALeaf.KeyFile.c_str();
    config.idle_timeout_ms = AIdleMs;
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
      self->Update([&] { self->Closed[AConnection] = AReason; });
    };
    callbacks.message_received = [](void* AState, int64_t AConnection, int64_t AChannel, int64_t ASeqnum,
                                    const uint8_t* AData, uint64_t ASize) {
      auto* self = static_cast<TQuicServer*>(AState);
      if (self->Echo) vqs_send(self->Handle, AConnection, AChannel, AData, ASize);
      self->Update([&] {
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
      std::string why = error;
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
  int64_t FirstConnection() {
    WaitFor([&] { return !Opened.empty(); });
    std::lock_guard guard(Lock);
    return Opened.empty() ? -1 : Opened.front();
  }

  int32_t Handle = -1;
  bool Echo = false;
  bool KeepBytes = true;
  // Under Lock:
  std::vector<int64_t> Opened;
  std::map<int64_t, std::string> Closed;
  std::vector<TQuicServerMessage> Messages;
  std::vector<int64_t> ClosedChannels;
};

class QuicLibrary : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    networkclient_init(
        [](int32_t ALevel, const char* AText) {
          if (ALevel >= NC_LOG_WARNING) printf("[quic %d] %s\n", ALevel, AText);
        },
        false);
    GCA = std::make_unique<TTestCA>();
    GLeaf = GCA->IssueLeaf("quic", "localhost", "DNS:localhost,IP:127.0.0.61");
    GChainFile = WriteChainFile(GCA->Folder() + "/quic-chain.pem", GLeaf, GCA->Intermediate());
  }
  static void TearDownTestSuite() { GCA.reset(); }

  void SetUp() override { ASSERT_TRUE(GCA->Ok() && !GLeaf.Der.empty()); }

  bool StartPair(TQuicServer& AServer, TQuicClient& AClient, uint32_t AServerIdleMs = 0) {
    if (!AServer.Start(GLeaf, GChainFile, AServerIdleMs)) return false;
    AClient.Start(CQuicServerAddress, AServer.Port());
    if (AClient.WaitConnected()) return true;
    std::lock_guard guard(AClient.Lock);
    ADD_FAILURE() << "not connected: " << AClient.Failure;
    return false;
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
    ASSERT_TRUE(client.WaitFor([&] { return client.LoopReturned; }));
    std::lock_guard guard(client.Lock);
    EXPECT_TRUE(client.Failed);
    EXPECT_EQ(client.Failure, "certificate");
    EXPECT_FALSE(client.Connected);
  }
}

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
    client.Settings.handshake_timeout_ms = 300;
    auto started = std::chrono::steady_clock::now();
    client.Start(c.Host, c.Port);
    ASSERT_TRUE(client.WaitFor([&] { return client.LoopReturned; }));
    std::lock_guard guard(client.Lock);
    EXPECT_TRUE(client.Failed);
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
  destroy_network_client(client.Handle);
  client.Handle = 0x7fff0000;
  EXPECT_NE(nc_connect(client.Handle, "localhost", "443", &client.Table, &client), 0);
  std::lock_guard guard(client.Lock);
  EXPECT_TRUE(client.Failed);
  EXPECT_FALSE(client.Failure.empty());
}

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
  ASSERT_TRUE(client.WaitFor([&] { return client.Messages.size() == CSmall + 1 || client.Disconnected; }));
  {
    std::lock_guard guard(server.Lock);
    EXPECT_EQ(server.Messages.size(), size_t(CSmall + 1));
  }
  std::lock_guard guard(client.Lock);
  std::map<int64_t, int64_t> nextSeqnum;
  int64_t number = 0, smallIndex = 0;
  for (const TQuicReceived& received : client.Messages) {
    EXPECT_EQ(received.Number, number++);
    EXPECT_EQ(received.Seqnum, nextSeqnum[received.Channel]++) << "channel " << received.Channel;
    if (received.Channel == bulk) {
      EXPECT_EQ(received.Bytes, big);
    } else {
      ASSERT_EQ(received.Channel, small);
      EXPECT_EQ(received.Bytes, QuicNumbered(uint32_t(small), uint32_t(smallIndex++), 200));
    }
  }
  EXPECT_EQ(smallIndex, CSmall);
}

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
    uint32_t thread, index;
    memcpy(&thread, m.Bytes.data(), 4);
    memcpy(&index, m.Bytes.data() + 4, 4);
    ASSERT_LT(thread, uint32_t(CThreads));
    EXPECT_EQ(m.Channel, channels[thread]);
    EXPECT_EQ(index, next[m.Channel]) << "channel " << m.Channel;
    EXPECT_EQ(m.Seqnum, int64_t(next[m.Channel]));
    next[m.Channel] = index + 1;
  }
}

TEST_F(QuicLibrary, ServerOpenedChannelAndTheReservedIdReachThePeer) {
  TQuicServer server;
  TQuicClient client;
  const std::string query = "?meetingid=4711&transportlayer=QUIC";
  // As the program does: from inside the connected callback.
  client.OnConnected = [&] {
    int64_t reserved = nc_open_channel_with_id(client.Handle, true, 1, INT64_MAX);
    EXPECT_EQ(reserved, INT64_MAX);
    nc_channel_send(client.Handle, reserved, reinterpret_cast<const uint8_t*>(query.data()), query.size());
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
         raw.resize(4 + 700, 0x11);
         return raw;
       }(),
       1000},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Reason);
    TQuicServer server;
    TQuicClient client;
    client.Settings.max_message_size = c.Bound;
    ASSERT_TRUE(StartPair(server, client));
    int64_t connection = server.FirstConnection();
    for (int i = 0; i < c.Channels; ++i) {
      int64_t channel = vqs_open_channel(server.Handle, connection, true, 0);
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

TEST_F(QuicLibrary, ClosedChannelIsSeenAsFinAndItsKeyOpensANewOne) {
  TQuicServer server;
  TQuicClient client;
  ASSERT_TRUE(StartPair(server, client));
  const uint8_t hello[] = {'h', 'i'};
  int64_t first = nc_open_channel(client.Handle, true, 0);
  ASSERT_EQ(nc_channel_send(client.Handle, first, hello, sizeof hello), 0);
  ASSERT_EQ(nc_close_channel(client.Handle, first), 0);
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

TEST_F(QuicLibrary, ThousandsOfOpenCloseCyclesStayWithinStreamCredit) {
  TQuicServer server;
  server.KeepBytes = false;
  TQuicClient client;
  ASSERT_TRUE(StartPair(server, client));
  constexpr int CCycles = 3000;  // three times the peer's initial stream credit
  const uint8_t byte[] = {42};
  for (int i = 0; i < CCycles; ++i) {
    int64_t channel = nc_open_channel(client.Handle, i % 2 == 0, i % 3 == 0);
    ASSERT_GE(channel, 0);
    ASSERT_EQ(nc_channel_send(client.Handle, channel, byte, 1), 0);
    ASSERT_EQ(nc_close_channel(client.Handle, channel), 0);
  }
  ASSERT_TRUE(server.WaitFor(
      [&] { return server.ClosedChannels.size() == CCycles && server.Messages.size() == CCycles; }));
  std::lock_guard guard(client.Lock);
  EXPECT_FALSE(client.Disconnected);
}

TEST_F(QuicLibrary, SilentPeerGivesDisconnectedAfterTheIdleTimeout) {
  TQuicServer server;
  TQuicClient client;
  client.Settings.idle_timeout_ms = 600;
  ASSERT_TRUE(StartPair(server, client, 600));
  vqs_silence_connection(server.Handle, server.FirstConnection());
  auto silenced = std::chrono::steady_clock::now();
  ASSERT_TRUE(client.WaitFor([&] { return client.Disconnected; }));
  EXPECT_GE(std::chrono::steady_clock::now() - silenced, std::chrono::milliseconds(400));
  ASSERT_TRUE(client.WaitFor([&] { return client.LoopReturned; }));
}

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

TEST_F(QuicLibrary, DestroyDuringTheHandshakeOrWhileRunningReturnsWithoutCallbacks) {
  {
    SCOPED_TRACE("during the handshake");
    TQuicUdpPort silent(true);
    TQuicClient client;
    client.Start(CQuicServerAddress, silent.Port());
    ASSERT_TRUE(client.WaitFor([&] { return client.ConnectResult == 0; }));
    client.Destroy();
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
    ASSERT_TRUE(client.WaitFor([&] { return !client.Messages.empty(); }));
    client.Destroy();
    client.Loop.join();
    EXPECT_EQ(client.LateCallbacks.load(), 0);
    // Calls on the freed handle answer failure.
    EXPECT_LT(nc_channel_send(client.Handle, channel, message.data(), message.size()), 0);
    EXPECT_LT(nc_open_channel(client.Handle, true, 0), 0);
  }
}

}  // namespace
}  // namespace q3x::test

namespace q3x::quic {
namespace {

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
            EXPECT_EQ(ASeqnum, int64_t(got.size()));
            got.emplace_back(reinterpret_cast<const char*>(AData), ASize);
          });
      ASSERT_EQ(result, TStreamReader::TResult::Ok);
    }
    EXPECT_EQ(seen.Channel, INT64_MAX);
    EXPECT_FALSE(seen.Reliable);
    EXPECT_TRUE(seen.High);
    EXPECT_EQ(got, messages);
    EXPECT_TRUE(reader.AtBoundary());
  }
}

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
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TStreamReader reader(1024);
    int messages = 0;
    auto feed = [&] {
      return reader.Feed(
          c.Bytes.data(), c.Bytes.size(), [](const TStreamHeader&) {},
          [&](const uint8_t*, size_t, int64_t) { ++messages; });
    };
    EXPECT_EQ(feed(), c.Result);
    EXPECT_EQ(messages, 0);
    if (c.Result != TStreamReader::TResult::Ok) {
      EXPECT_EQ(feed(), c.Result);  // and stays stopped
    }
  }
}

}  // namespace
}  // namespace q3x::quic
