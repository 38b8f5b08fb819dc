// The server role (vexlo_quic_server.h): one UDP socket, connections found
// by their connection ids (the client's first destination id and every id
// we issue), new ones accepted from Initial packets, a stateless reset for
// packets of connections we do not know, one timerfd armed at the earliest
// expiry of all connections.
#include <arpa/inet.h>
#include <gnutls/abstract.h>
#include <gnutls/crypto.h>
#include <gnutls/gnutls.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "Packages/Network/Quic/VexloQuic/Q3XQuicCommon.h"
#include "Packages/Network/Quic/VexloQuic/Q3XQuicConnection.h"
#include "Packages/Network/Quic/VexloQuic/vexlo_quic.h"
#include "Packages/Network/Quic/VexloQuic/vexlo_quic_server.h"

namespace q3x::quic {

namespace {

// Channels opened by this side are numbered from 2^62 (4611686018427387904) upward, leaving the
// ids below that out of NextChannel's reach. They stay positive as int64_t, which the stream and
// datagram header readers require.
constexpr int64_t CFirstServerChannel = int64_t(1) << 62;
// Accept drops an Initial once this many connections are in the table. Closed connections count
// until Sweep erases them.
constexpr size_t CMaxConnections = 256;
// Bounds the reading done for one socket event, so commands, timers and Sweep still get their turn
// under steady traffic.
constexpr int CServerBatchesPerPass = 8;
constexpr int CServerWatchdogMs = 500;
// Passes that may end with the socket still full before credit is returned anyway. Without this
// limit, traffic that never lets the socket run empty would hold back the peers' credit.
constexpr int CServerUndrainedPasses = 16;
// A short-header packet does not carry the length of its destination id, so Dispatch has to tell
// the decoder. The value must match the length of the ids the server issues, or lookups in ByCid
// miss.
constexpr size_t CServerCidSize = 18;

class TServer;

// Ties one QUIC connection to the server: events from the connection become user callbacks or
// changes to the server's routing table. It holds a plain reference to the server, so it must not
// outlive it.
class TServerConnection final : public IConnectionEvents {
 public:
  TServerConnection(TServer& AServer, int64_t AId) : Server(AServer), Id(AId) {}
  bool VerifyCertificate(const uint8_t*, size_t, int32_t) override { return true; }
  void MessageReceived(int64_t AChannel, int64_t ASeqnum, const uint8_t* AData, size_t ASize) override;
  void ChannelClosedByPeer(int64_t AChannel) override;
  void ConnectionIdAdded(const ngtcp2_cid& ACid) override;
  void ConnectionIdRemoved(const ngtcp2_cid& ACid) override;

  TServer& Server;
  const int64_t Id;
  std::unique_ptr<TQuicConnection> Connection;
  // Keys that were routed to this connection, kept so Sweep can remove them at the end. An id
  // retired earlier stays in this list, so an entry here does not prove that the route still
  // exists.
  std::vector<std::string> Cids;
  // Makes Sweep report the opening at most once. A connection that closes before its handshake
  // completes gets connection_closed without a connection_opened before it.
  bool OpenedReported = false;
};

// The string is a byte container with an explicit length, so ids containing zero bytes stay
// distinct.
std::string CidKey(const uint8_t* AData, size_t ASize) {
  return std::string(reinterpret_cast<const char*>(AData), ASize);
}

// Owns the socket, the credentials and the connections. Once the thread runs, Connections and
// ByCid belong to it and carry no lock; calls from other threads reach them as commands through
// Queue. Stopping and NextChannel are atomic because API callers touch them directly.
class TServer {
 public:
  // Connections go first, while the socket, the credentials and ByCid still exist. Left to member
  // destruction, ByCid would die before Connections because it is declared later, and a connection
  // reporting a removed id would touch a dead map. Descriptors still at -1 are skipped, so this
  // also cleans up after a Start that failed halfway.
  ~TServer() {
    Connections.clear();
    for (int fd : {Socket, Epoll, TimerFd})
      if (fd >= 0) ::close(fd);
    if (Credentials) gnutls_certificate_free_credentials(Credentials);
  }

  // Gate for all user callbacks. Once Stopping is set no new callback begins, but one already
  // running is not interrupted.
  template <class TCall>
  void Invoke(TCall&& ACall) {
    if (Stopping.load()) return;
    ACall(Callbacks);
  }

  bool Start(const vqs_config& AConfig, std::string& AError);
  void Run();

  void Dispatch(const uint8_t* AData, size_t ASize, const sockaddr* AFrom, socklen_t AFromSize);
  void Accept(const uint8_t* AData, size_t ASize, const sockaddr* AFrom, socklen_t AFromSize);
  void SendStatelessReset(const ngtcp2_version_cid& AIds, size_t ASize, const sockaddr* AFrom,
                          socklen_t AFromSize);
  void SendVersionNegotiation(const ngtcp2_version_cid& AIds, const sockaddr* AFrom, socklen_t AFromSize);
  void Apply(std::vector<TCommand>& ACommands);
  void Sweep();
  void ArmTimer();
  void SendTo(const uint8_t* AData, size_t ASize, const sockaddr* ATo, socklen_t AToSize);

  int32_t Handle = 0;
  TCommandQueue Queue;
  TReceiveBatch Batch;
  int Socket = -1, Epoll = -1, TimerFd = -1;
  uint16_t Port = 0;
  sockaddr_storage Local{};
  socklen_t LocalSize = 0;
  vqs_callbacks Callbacks{};
  void* State = nullptr;
  gnutls_certificate_credentials_t Credentials = nullptr;
  // Filled with random bytes in Start and given both to new connections and to SendStatelessReset.
  // Both must use the same secret, or a client would not recognise the token in a reset.
  uint8_t ResetSecret[32] = {};
  TConnectionConfig Config;
  std::thread Thread;
  std::atomic<bool> Stopping{false};
  // Shared by all connections, so a channel id handed out here is unique across the whole server
  // and not just within one connection.
  std::atomic<int64_t> NextChannel{CFirstServerChannel};
  std::map<int64_t, std::unique_ptr<TServerConnection>> Connections;
  // Several ids may lead to one connection. The value is a connection number and not a pointer, so
  // a stale entry finds nothing in Connections instead of reaching freed memory.
  std::unordered_map<std::string, int64_t> ByCid;
  // Numbers are not reused, so a late command for a closed connection cannot hit a newer one. An
  // accept that fails in StartServer still uses up its number.
  int64_t NextConnection = 1;
  int UndrainedPasses = 0;
};

// The bytes are passed on without a copy, on the server's thread. A slow callback therefore delays
// every connection.
void TServerConnection::MessageReceived(int64_t AChannel, int64_t ASeqnum, const uint8_t* AData,
                                        size_t ASize) {
  Server.Invoke([&](const vqs_callbacks& ACallbacks) {
    if (ACallbacks.message_received)
      ACallbacks.message_received(Server.State, Id, AChannel, ASeqnum, AData, ASize);
  });
}

void TServerConnection::ChannelClosedByPeer(int64_t AChannel) {
  Server.Invoke([&](const vqs_callbacks& ACallbacks) {
    if (ACallbacks.channel_closed) ACallbacks.channel_closed(Server.State, Id, AChannel);
  });
}

// A key that already exists is redirected to this connection; Sweep allows for that by checking
// the owner before it erases.
void TServerConnection::ConnectionIdAdded(const ngtcp2_cid& ACid) {
  std::string key = CidKey(ACid.data, ACid.datalen);
  Server.ByCid[key] = Id;
  Cids.push_back(key);
}

// Only the route goes; the key remains in Cids, where Sweep tolerates one that is no longer in
// ByCid.
void TServerConnection::ConnectionIdRemoved(const ngtcp2_cid& ACid) {
  Server.ByCid.erase(CidKey(ACid.data, ACid.datalen));
}

// Without an extra certificate GnuTLS loads the chain and key itself. With one, the chain is
// assembled by hand so that arbitrary bytes can be appended as its last entry.
bool LoadCredentials(const vqs_config& AConfig, gnutls_certificate_credentials_t ACredentials,
                     std::string& AError) {
  if (!AConfig.extra_certificate) {
    int rv = gnutls_certificate_set_x509_key_file(ACredentials, AConfig.certificate_file, AConfig.key_file,
                                                  GNUTLS_X509_FMT_PEM);
    if (rv < 0) AError = std::string("certificate: ") + gnutls_strerror(rv);
    return rv >= 0;
  }
  // The chain as parsed certificates, then the extra bytes as they are.
  constexpr unsigned CMaxChain = 8;
  // Capacity on the way in, number of certificates loaded on the way out. The array has one slot
  // more: a full chain of 8 fills indexes 0 to 7 and the extra entry takes index 8.
  unsigned count = CMaxChain;
  auto* chain = static_cast<gnutls_pcert_st*>(gnutls_calloc(CMaxChain + 1, sizeof(gnutls_pcert_st)));
  int rv = gnutls_pcert_list_import_x509_file(chain, &count, AConfig.certificate_file, GNUTLS_X509_FMT_PEM,
                                              nullptr, nullptr, 0);
  if (rv < 0) {
    gnutls_free(chain);
    AError = std::string("certificate: ") + gnutls_strerror(rv);
    return false;
  }
  gnutls_pcert_st& extra = chain[count];
  extra.type = GNUTLS_CRT_X509;
  // Allocated with GnuTLS's own allocator because the credentials take over the entry and release
  // it later.
  extra.cert.data = static_cast<unsigned char*>(gnutls_malloc(AConfig.extra_certificate_size));
  memcpy(extra.cert.data, AConfig.extra_certificate, AConfig.extra_certificate_size);
  extra.cert.size = AConfig.extra_certificate_size;
  gnutls_pubkey_init(&extra.pubkey);
  // The extra entry borrows the public key of the first certificate, so its own bytes are never
  // parsed here and need not form a valid certificate.
  gnutls_pubkey_import_x509_raw(extra.pubkey, &chain[0].cert, GNUTLS_X509_FMT_DER, 0);
  gnutls_datum_t keyText{};
  gnutls_privkey_t key = nullptr;
  // Each step runs only if the one before succeeded, so rv keeps the first error for the single
  // check below. keyText starts empty, which makes freeing it harmless when the file could not be
  // loaded.
  rv = gnutls_load_file(AConfig.key_file, &keyText);
  if (rv >= 0) rv = gnutls_privkey_init(&key);
  if (rv >= 0) rv = gnutls_privkey_import_x509_raw(key, &keyText, GNUTLS_X509_FMT_PEM, nullptr, 0);
  gnutls_free(keyText.data);
  if (rv >= 0) rv = gnutls_certificate_set_key(ACredentials, nullptr, 0, chain, int(count + 1), key);
  if (rv < 0) {
    AError = std::string("certificate: ") + gnutls_strerror(rv);
    return false;
  }
  // The credentials own the chain and the key now; the array itself is ours.
  gnutls_free(chain);
  return true;
}

// Runs on the caller's thread before the server's thread exists, so it needs no locking. On
// failure it returns at once and leaves whatever it has opened to the destructor.
bool TServer::Start(const vqs_config& AConfig, std::string& AError) {
  Config.Server = true;
  // Zero selects the default: 30000 ms becomes 30000000000 ns.
  Config.IdleTimeoutNs = uint64_t(AConfig.idle_timeout_ms ? AConfig.idle_timeout_ms : 30000) * 1000000ull;
  Config.KeepAliveNs = 0;
  // Zero selects 64 MiB, that is 67108864 bytes.
  Config.MaxMessage = AConfig.max_message_size ? AConfig.max_message_size : (64ull << 20);
  Config.TestLossPpm = AConfig.test_loss_ppm;
  // The probe and GSO switches are negated in the public struct, so a configuration left at zero
  // keeps both on.
  Config.DatagramProbe = AConfig.test_no_datagram_probe == 0;
  Config.Gso = AConfig.no_gso == 0;
  Config.ImmediateAck = AConfig.test_immediate_ack != 0;
  if (gnutls_certificate_allocate_credentials(&Credentials) != 0) {
    // The destructor frees any non-null Credentials, so a failed allocation must leave null here.
    Credentials = nullptr;
    AError = "credentials";
    return false;
  }
  if (!LoadCredentials(AConfig, Credentials, AError)) return false;
  Config.Credentials = Credentials;
  (void)gnutls_rnd(GNUTLS_RND_RANDOM, ResetSecret, sizeof ResetSecret);

  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  // Only numeric addresses and ports are accepted, so this never waits for a name lookup; a host
  // name ends in "bad address".
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | AI_PASSIVE;
  addrinfo* found = nullptr;
  if (getaddrinfo(AConfig.address, AConfig.port, &hints, &found) != 0 || !found) {
    AError = "bad address";
    return false;
  }
  Socket = socket(found->ai_family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (Socket < 0 || bind(Socket, found->ai_addr, found->ai_addrlen) != 0) {
    // The error text is taken before freeaddrinfo, which could change errno. A failed socket call
    // is reported under the same "bind" label.
    AError = std::string("bind: ") + strerror(errno);
    freeaddrinfo(found);
    return false;
  }
  freeaddrinfo(found);
  SetLargeBuffers(Socket);
  LocalSize = sizeof Local;
  // Asks for the address actually bound: with port "0" the system picks one, and this is how Port
  // learns it.
  getsockname(Socket, reinterpret_cast<sockaddr*>(&Local), &LocalSize);
  Port = ntohs(Local.ss_family == AF_INET ? reinterpret_cast<sockaddr_in*>(&Local)->sin_port
                                          : reinterpret_cast<sockaddr_in6*>(&Local)->sin6_port);
  Epoll = epoll_create1(EPOLL_CLOEXEC);
  TimerFd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (Epoll < 0 || TimerFd < 0 || !Queue.Ok()) {
    AError = "epoll";
    return false;
  }
  // The watches are level-triggered, so datagrams left unread after a pass wake the next
  // epoll_wait again. Run tells the sources apart by the descriptor stored here.
  for (int watched : {Socket, Queue.EventFd(), TimerFd}) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = watched;
    epoll_ctl(Epoll, EPOLL_CTL_ADD, watched, &event);
  }
  return true;
}

void TServer::SendTo(const uint8_t* AData, size_t ASize, const sockaddr* ATo, socklen_t AToSize) {
  (void)SendUdp(Socket, AData, ASize, ATo, AToSize, 0);
}

// Answers a packet of an unsupported version with the single version offered, QUIC v1. The
// client's source id is written as the destination and its destination id as the source, so the
// client can match the reply.
void TServer::SendVersionNegotiation(const ngtcp2_version_cid& AIds, const sockaddr* AFrom,
                                     socklen_t AFromSize) {
  uint8_t packet[256];
  uint8_t unused;
  (void)gnutls_rnd(GNUTLS_RND_NONCE, &unused, 1);
  const uint32_t versions[] = {NGTCP2_PROTO_VER_V1};
  ngtcp2_ssize n = ngtcp2_pkt_write_version_negotiation(packet, sizeof packet, unused, AIds.scid,
                                                        AIds.scidlen, AIds.dcid, AIds.dcidlen, versions, 1);
  if (n > 0) SendTo(packet, size_t(n), AFrom, AFromSize);
}

void TServer::SendStatelessReset(const ngtcp2_version_cid& AIds, size_t ASize, const sockaddr* AFrom,
                                 socklen_t AFromSize) {
  // Smaller than what came, so two endpoints cannot loop; too short a
  // packet gets nothing.
  constexpr size_t CMinReset = 41;
  // Also keeps the subtraction below from wrapping around, as ASize is at least 42 from here on.
  if (ASize <= CMinReset || AIds.dcidlen == 0) return;
  ngtcp2_cid cid;
  ngtcp2_cid_init(&cid, AIds.dcid, AIds.dcidlen);
  uint8_t token[NGTCP2_STATELESS_RESET_TOKENLEN];
  // The token is computed from the secret and the id alone, so a reset can be sent without any
  // remembered state for the connection.
  if (ngtcp2_crypto_generate_stateless_reset_token(token, ResetSecret, sizeof ResetSecret, &cid) != 0) return;
  uint8_t random[64];
  // The reset is the random bytes plus the 16-byte token. For a 42-byte packet that is 24 + 16 =
  // 40 bytes; for 1200 bytes the random part is capped at 64, giving 80, which fits the 128-byte
  // packet buffer.
  size_t randomSize = std::min(sizeof random, ASize - 1 - NGTCP2_STATELESS_RESET_TOKENLEN - 1);
  (void)gnutls_rnd(GNUTLS_RND_NONCE, random, randomSize);
  uint8_t packet[128];
  ngtcp2_ssize n = ngtcp2_pkt_write_stateless_reset(packet, sizeof packet, token, random, randomSize);
  if (n > 0) SendTo(packet, size_t(n), AFrom, AFromSize);
}

// Creates a connection for a packet whose id is unknown. The order matters: start, add routes,
// store in Connections, and only then read the packet.
void TServer::Accept(const uint8_t* AData, size_t ASize, const sockaddr* AFrom, socklen_t AFromSize) {
  ngtcp2_pkt_hd header;
  // Packets that cannot begin a connection are dropped without a reply.
  if (ngtcp2_accept(&header, AData, ASize) != 0) return;
  if (Connections.size() >= CMaxConnections) {
    Log(NC_LOG_WARNING, "server: too many connections, Initial dropped");
    return;
  }
  int64_t id = NextConnection++;
  auto connection = std::make_unique<TServerConnection>(*this, id);
  connection->Connection = std::make_unique<TQuicConnection>(Config, *connection);
  // A failure here is only logged. The connection has not entered Connections, so Sweep never sees
  // it and no callback reports it.
  if (!connection->Connection->StartServer(Socket, reinterpret_cast<sockaddr*>(&Local), LocalSize, AFrom,
                                           AFromSize, header, ResetSecret, sizeof ResetSecret)) {
    Logf(NC_LOG_WARNING, "server: %s", connection->Connection->CloseInfo().Reason.c_str());
    return;
  }
  // The client keeps using the destination id it invented until it learns ours, so both must lead
  // here; otherwise a repeated Initial would create a second connection.
  const ngtcp2_cid* routes[] = {&header.dcid, &connection->Connection->SourceCid()};
  for (const ngtcp2_cid* cid : routes) {
    std::string key = CidKey(cid->data, cid->datalen);
    ByCid[key] = id;
    connection->Cids.push_back(key);
  }
  // Taken before the move below empties the local pointer. The object itself stays where it is, so
  // the reference remains valid.
  TQuicConnection& quic = *connection->Connection;
  Connections.emplace(id, std::move(connection));
  Logf(NC_LOG_DEBUG, "server: connection %lld from %s", (long long)id, AddressText(AFrom).c_str());
  quic.ReadPacket(AData, ASize, AFrom, AFromSize);
}

// Routes one datagram by its destination id. Known ids go to their connection; unknown ones become
// a new connection, a stateless reset or a version negotiation reply.
void TServer::Dispatch(const uint8_t* AData, size_t ASize, const sockaddr* AFrom, socklen_t AFromSize) {
  ngtcp2_version_cid ids;
  int rv = ngtcp2_pkt_decode_version_cid(&ids, AData, ASize, CServerCidSize);
  if (rv == NGTCP2_ERR_VERSION_NEGOTIATION) {
    SendVersionNegotiation(ids, AFrom, AFromSize);
    return;
  }
  if (rv != 0) return;
  auto it = ByCid.find(CidKey(ids.dcid, ids.dcidlen));
  if (it != ByCid.end()) {
    auto connection = Connections.find(it->second);
    // A route whose connection is gone swallows the packet: neither a new connection nor a reset
    // follows.
    if (connection != Connections.end())
      connection->second->Connection->ReadPacket(AData, ASize, AFrom, AFromSize);
    return;
  }
  // The top bit marks a long header, the only form that can open a connection. A short header with
  // an unknown id belongs to a connection this server does not have, hence the reset.
  if (AData[0] & 0x80)
    Accept(AData, ASize, AFrom, AFromSize);
  else
    SendStatelessReset(ids, ASize, AFrom, AFromSize);
}

// Commands for a connection that no longer exists are skipped silently, so the 0 returned when
// they were queued does not promise delivery. Clearing the vector keeps them from being applied
// again in the next pass.
void TServer::Apply(std::vector<TCommand>& ACommands) {
  for (TCommand& command : ACommands) {
    auto it = Connections.find(command.Connection);
    if (it == Connections.end()) continue;
    it->second->Connection->Apply(command);
  }
  ACommands.clear();
}

// Runs at the end of each pass: sends what is pending, checks for stalls, reports completed
// handshakes and removes closed connections. Closed is asked again before each step because the
// previous one may have closed the connection.
void TServer::Sweep() {
  for (auto it = Connections.begin(); it != Connections.end();) {
    TServerConnection& connection = *it->second;
    TQuicConnection& quic = *connection.Connection;
    if (!quic.Closed()) quic.Flush();
    if (!quic.Closed()) quic.CheckStall(NowNs());
    if (!quic.Closed() && quic.HandshakeCompleted() && !connection.OpenedReported) {
      connection.OpenedReported = true;
      Invoke([&](const vqs_callbacks& ACallbacks) {
        if (ACallbacks.connection_opened) ACallbacks.connection_opened(State, connection.Id);
      });
    }
    if (!quic.Closed()) {
      ++it;
      continue;
    }
    // The reason and the id are copied because erasing the entry destroys the connection before
    // the callback uses them.
    std::string reason = quic.CloseInfo().Reason;
    for (const std::string& key : connection.Cids) {
      auto found = ByCid.find(key);
      // The id may have been routed to another connection since; only routes still pointing at
      // this one are removed.
      if (found != ByCid.end() && found->second == connection.Id) ByCid.erase(found);
    }
    int64_t id = connection.Id;
    it = Connections.erase(it);
    Invoke([&](const vqs_callbacks& ACallbacks) {
      if (ACallbacks.connection_closed) ACallbacks.connection_closed(State, id, reason.c_str());
    });
  }
}

// The earliest expiry is worked out afresh in each pass, as reading and sending move the
// deadlines. With no connections it stays at UINT64_MAX.
void TServer::ArmTimer() {
  uint64_t earliest = UINT64_MAX;
  for (auto& [id, connection] : Connections) earliest = std::min(earliest, connection->Connection->Expiry());
  ArmTimerAt(TimerFd, earliest);
}

// The server's thread: wait, handle events, apply commands, sweep, rearm the timer. Stopping is
// checked between events and even between datagrams, since a callback may have called vqs_stop.
void TServer::Run() {
  std::vector<TCommand> commands;
  while (!Stopping.load()) {
    epoll_event events[4];
    uint64_t stallDeadline = UINT64_MAX;
    for (auto& [id, connection] : Connections)
      stallDeadline = std::min(stallDeadline, connection->Connection->StallDeadline());
    int count = epoll_wait(Epoll, events, 4, WatchdogWaitMs(stallDeadline, CServerWatchdogMs));
    // An interrupted wait is not an error: count is -1, the event loop is skipped and the rest of
    // the pass runs normally.
    if (count < 0 && errno != EINTR) break;
    for (int i = 0; i < count && !Stopping.load(); ++i) {
      int fd = events[i].data.fd;
      if (fd == Queue.EventFd()) {
        Queue.TakeAll(commands);
        Apply(commands);
      } else if (fd == TimerFd) {
        ClearTimer(TimerFd);
        // One reading of the clock serves all connections in this round.
        uint64_t now = NowNs();
        for (auto& [id, connection] : Connections)
          if (connection->Connection->Expiry() <= now) connection->Connection->HandleExpiry();
      } else if (fd == Socket) {
        bool drained = false;
        for (int round = 0; round < CServerBatchesPerPass && !drained && !Stopping.load(); ++round) {
          int got = Batch.Read(Socket);
          // A batch that is not full means the socket has run empty, so no further read is needed;
          // an error, being below the batch size, ends the loop too.
          drained = got < TReceiveBatch::CSize;
          for (int k = 0; k < got && !Stopping.load(); ++k)
            if (!Batch.Truncated(k)) Dispatch(Batch.Data(k), Batch.Size(k), Batch.From(k), Batch.FromSize(k));
        }
        // Caught up with the socket (or a flood went on for a few passes):
        // the peers get their credit back.
        if (drained || ++UndrainedPasses >= CServerUndrainedPasses) {
          // The counter advances only on passes that did not drain the socket. Under constant load
          // credit comes back on the 16th such pass, after up to 16 × 8 = 128 full batches.
          UndrainedPasses = 0;
          for (auto& [id, connection] : Connections) connection->Connection->ReturnCredit();
        }
      }
    }
    if (Stopping.load()) break;
    // What the callbacks just queued (an echo) leaves in this pass.
    Queue.TakeAll(commands);
    Apply(commands);
    // Sweep comes before ArmTimer: flushing changes the expiries, and closed connections must no
    // longer count towards the earliest one.
    Sweep();
    ArmTimer();
  }
  // After vqs_stop, Invoke blocks callbacks, so these closings are not reported to the user.
  for (auto& [id, connection] : Connections) connection->Connection->Close(0, "server stopped");
}

// Maps the integer handles of the C interface to shared pointers. A call that has found its server
// keeps it alive until it returns, even if another thread stops it meanwhile.
THandleTable<TServer> GServers;

std::shared_ptr<TServer> FindServer(int32_t AHandle) { return GServers.Find(AHandle); }

// A result of 0 means that the command was queued for a known server, not that the connection
// exists or that anything was sent.
int32_t QueueFor(int32_t AServer, TCommand&& ACommand) {
  auto server = FindServer(AServer);
  if (!server) return -1;
  server->Queue.Push(std::move(ACommand));
  return 0;
}

int32_t QueueMessage(int32_t AServer, int64_t AConnection, int64_t AChannel, const uint8_t* AData,
                     uint64_t ALength, bool AFramed) {
  // Null data is allowed for an empty message. The upper limit is what the 32-bit length prefix
  // can express.
  if ((!AData && ALength > 0) || ALength > UINT32_MAX) return -1;
  TCommand command;
  command.Kind = AFramed ? TCommand::TKind::Send : TCommand::TKind::SendRaw;
  command.Connection = AConnection;
  command.Channel = AChannel;
  // The prefix and body are built in one buffer: a framed 5-byte message becomes 00 00 00 05 and
  // its bytes, 9 in all. Unframed data goes out without the prefix.
  if (AFramed) {
    command.Bytes.reserve(CMessageLengthSize + ALength);
    command.Bytes.resize(CMessageLengthSize);
    WriteMessageLength(command.Bytes.data(), uint32_t(ALength));
  }
  if (ALength) command.Bytes.insert(command.Bytes.end(), AData, AData + ALength);
  return QueueFor(AServer, std::move(command));
}

}  // namespace

}  // namespace q3x::quic

using namespace q3x::quic;

extern "C" {

// Returns a handle, or -1 with a reason in the error buffer, cut to fit if need be. Callbacks run
// on the server's thread and may begin before this function has returned the handle to the caller.
int32_t vqs_start(const vqs_config* config, const vqs_callbacks* callbacks, void* state, char* error,
                  size_t error_size) {
  auto report = [&](const std::string& AText) {
    if (error && error_size) snprintf(error, error_size, "%s", AText.c_str());
    return -1;
  };
  // The size check rejects a caller whose idea of the struct differs in size from this one, before
  // any other field is read.
  if (!config || config->struct_size != sizeof(vqs_config) || !config->address || !config->port ||
      !config->certificate_file || !config->key_file)
    return report("bad configuration");
  gnutls_global_init();
  auto server = std::make_shared<TServer>();
  // The table is copied, so the caller's struct need not outlive this call. The state pointer is
  // only passed back and must stay usable for as long as callbacks can run.
  if (callbacks) server->Callbacks = *callbacks;
  server->State = state;
  std::string why;
  if (!server->Start(*config, why)) return report(why);
  server->Handle = GServers.Add(server);
  if (server->Handle < 0) return report("no handle left");
  // The thread holds its own shared pointer. This keeps the server alive after vqs_stop detaches
  // the thread and drops its reference.
  server->Thread = std::thread([server] { server->Run(); });
  return server->Handle;
}

void vqs_stop(int32_t server_handle) {
  // Taking the handle out of the table lets only one caller stop the server; a second call finds
  // nothing and returns.
  std::shared_ptr<TServer> server = GServers.Take(server_handle);
  if (!server) return;
  server->Stopping.store(true);
  // Stopping is set before the wake-up, so the loop sees it when epoll_wait returns instead of
  // sleeping until its timeout.
  server->Queue.Wake();
  // A thread cannot join itself, so a stop from a callback detaches and returns while the loop is
  // still unwinding. From any other thread the join means that no callback is running once this
  // returns.
  if (server->Thread.get_id() == std::this_thread::get_id())
    server->Thread.detach();  // from a callback: the loop ends when it returns
  else
    server->Thread.join();
}

// Returns 0 for an unknown handle; otherwise the port actually bound, which Start stored before
// the handle existed.
uint16_t vqs_port(int32_t server_handle) {
  auto server = FindServer(server_handle);
  return server ? server->Port : 0;
}

// The id is chosen on the caller's thread and returned before the channel is opened, so sends can
// be queued at once behind the Open command. An unknown connection still yields an id, but the
// command is later skipped.
int64_t vqs_open_channel(int32_t server_handle, int64_t connection, bool reliable, int32_t priority) {
  auto server = FindServer(server_handle);
  if (!server) return -1;
  TCommand command;
  command.Kind = TCommand::TKind::Open;
  command.Connection = connection;
  command.Channel = server->NextChannel++;
  command.Reliable = reliable;
  command.High = priority != 0;
  // Copied first because the command is moved into the queue on the next line.
  int64_t id = command.Channel;
  server->Queue.Push(std::move(command));
  return id;
}

int32_t vqs_send(int32_t server, int64_t connection, int64_t channel_id, const uint8_t* data,
                 uint64_t length) {
  return QueueMessage(server, connection, channel_id, data, length, true);
}

// Sends the bytes without a length prefix, so the caller is responsible for any framing the
// receiver expects.
int32_t vqs_send_raw(int32_t server, int64_t connection, int64_t channel_id, const uint8_t* data,
                     uint64_t length) {
  return QueueMessage(server, connection, channel_id, data, length, false);
}

int32_t vqs_send_raw_datagram(int32_t server, int64_t connection, const uint8_t* data, uint64_t length) {
  // Unlike vqs_send, an empty payload is refused here, as is anything above 65535 bytes.
  if (!data || length == 0 || length > 65535) return -1;
  TCommand command;
  command.Kind = TCommand::TKind::SendRawDatagram;
  command.Connection = connection;
  command.Bytes.assign(data, data + length);
  return QueueFor(server, std::move(command));
}

int32_t vqs_close_channel(int32_t server, int64_t connection, int64_t channel_id) {
  TCommand command;
  command.Kind = TCommand::TKind::Close;
  command.Connection = connection;
  command.Channel = channel_id;
  return QueueFor(server, std::move(command));
}

int32_t vqs_close_connection(int32_t server, int64_t connection, uint64_t error_code, const char* reason) {
  TCommand command;
  command.Kind = TCommand::TKind::Disconnect;
  command.Connection = connection;
  command.Code = error_code;
  // The text is copied into the command, so the caller's string may go once this returns; null
  // becomes an empty reason.
  command.Text = reason ? reason : "";
  return QueueFor(server, std::move(command));
}

int32_t vqs_silence_connection(int32_t server, int64_t connection) {
  TCommand command;
  command.Kind = TCommand::TKind::Silence;
  command.Connection = connection;
  return QueueFor(server, std::move(command));
}

}  // extern "C"
