// The C interface of vexlo_quic.h: a table of client handles, each with its
// command queue, its socket, an epoll set over the socket, the queue's
// eventfd and a timerfd armed at ngtcp2's next expiry, and one connection
// that only its loop thread touches.
#include <arpa/inet.h>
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
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "Packages/Network/Quic/VexloQuic/Q3XQuicCommon.h"
#include "Packages/Network/Quic/VexloQuic/Q3XQuicConnection.h"
#include "Packages/Network/Quic/VexloQuic/vexlo_quic.h"

namespace q3x::quic {

namespace {

// The last id handed out automatically, after which NextChannel starts again at 1. Higher ids
// enter only through nc_open_channel_with_id, as INT64_MAX does.
constexpr int64_t CLastClientChannel = (int64_t(1) << 62) - 1;
// Batches read in one pass before the timers and the sending get their
// turn (a slow receiving callback must not keep the loop reading).
constexpr int CBatchesPerPass = 8;
// The stall watchdog's cadence.
constexpr int CWatchdogMs = 500;
// Passes in a row that may leave the socket unread before credit is returned anyway: 16 passes of
// 8 batches, so after 128 batches at the latest.
constexpr int CUndrainedPasses = 16;

// One client handle. Once the loop runs, Connection, Batch and the private fields belong to its
// thread; the API functions reach the loop only through Queue and the atomics. Channels,
// NextChannel and Settings are guarded by ChannelLock, the running of callbacks by CallbackLock.
class TClient final : public IConnectionEvents {
 public:
  TClient() {
    nc_default_settings(&Settings);
    TimerFd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    Epoll = epoll_create1(EPOLL_CLOEXEC);
  }
  // Runs when the last shared reference goes, which may be on the loop thread. The connection is
  // reset by hand because members are otherwise destroyed after this body, when the socket and
  // credentials it was given would already be gone.
  ~TClient() override {
    Connection.reset();
    for (int fd : {TimerFd, Epoll, Socket})
      if (fd >= 0) ::close(fd);
    if (Credentials) gnutls_certificate_free_credentials(Credentials);
  }

  bool Ok() const { return Queue.Ok() && TimerFd >= 0 && Epoll >= 0; }

  // Runs a callback unless the handle was destroyed; destruction waits for
  // one in progress (Destroy).
  template <class TCall>
  void Invoke(TCall&& ACall) {
    // The flag is tested under the lock: destroy_network_client sets it before taking the same
    // lock, so a callback either finishes before that call goes on or never starts. The mutex is
    // not recursive, hence no Invoke may be nested in a callback.
    std::lock_guard guard(CallbackLock);
    if (Destroyed.load()) return;
    // Lets destroy_network_client recognise a call made from inside a callback, where waiting for
    // CallbackLock would deadlock.
    CallbackThread.store(std::this_thread::get_id());
    ACall(*Callbacks);
    CallbackThread.store(std::thread::id());
  }

  void Fail(const std::string& AReason) {
    Logf(NC_LOG_INFO, "connection failed: %s", AReason.c_str());
    Invoke([&](const nc_callback& ACallbacks) {
      if (ACallbacks.connection_fail) ACallbacks.connection_fail(State, nullptr, AReason.c_str());
    });
  }

  bool VerifyCertificate(const uint8_t* ADer, size_t ASize, int32_t ADepth) override {
    // Stays false when the handle is destroyed or no verify_cert was given, so the certificate is
    // then refused.
    bool accepted = false;
    Invoke([&](const nc_callback& ACallbacks) {
      accepted = ACallbacks.verify_cert && ACallbacks.verify_cert(State, ADer, int32_t(ASize), ADepth);
    });
    return accepted;
  }

  void MessageReceived(int64_t AChannel, int64_t ASeqnum, const uint8_t* AData, size_t ASize) override {
    // Counts from 0 over all channels of the connection, whereas ASeqnum is handed on as the
    // connection reported it.
    int64_t number = MessageNumber++;
    Invoke([&](const nc_callback& ACallbacks) {
      if (ACallbacks.on_message_received)
        ACallbacks.on_message_received(State, nullptr, 0, AData, ASize, number, AChannel, ASeqnum);
    });
  }

  // The id stays in Channels, so it cannot be opened again until the program calls
  // nc_close_channel for it.
  void ChannelClosedByPeer(int64_t AChannel) override {
    Logf(NC_LOG_DEBUG, "the server closed channel %lld", (long long)AChannel);
  }

  void Apply(std::vector<TCommand>& ACommands) {
    for (TCommand& command : ACommands) {
      // Remembered so that Run reports disconnected, not a failure, when the program gives up
      // before the handshake is complete.
      if (command.Kind == TCommand::TKind::Disconnect) DisconnectRequested = true;
      Connection->Apply(command);
    }
    ACommands.clear();
  }

  // True when all that waited on the socket was read.
  bool Receive() {
    for (int round = 0; round < CBatchesPerPass && !Connection->Closed(); ++round) {
      int got = Batch.Read(Socket);
      if (got < 0) {
        // ICMP port unreachable: only believed before the handshake, since
        // anyone can send one.
        if (errno == ECONNREFUSED && !Connection->HandshakeCompleted())
          Connection->Abort(TCloseKind::Refused, "connection refused");
        // Other read errors, such as nothing left to read, end the pass as drained too.
        return true;
      }
      // Destroyed is tested for each datagram because a message callback may destroy the handle in
      // the middle of a batch.
      for (int i = 0; i < got && !Connection->Closed() && !Destroyed.load(); ++i) {
        if (Batch.Truncated(i)) continue;
        Connection->ReadPacket(Batch.Data(i), Batch.Size(i), Batch.From(i), Batch.FromSize(i));
      }
      // A batch that is not full means the socket had no more, which saves one further read.
      if (got < TReceiveBatch::CSize) return true;
    }
    // The epoll registration is level-triggered, so what is left wakes the next epoll_wait at
    // once.
    return false;
  }

  void ReportStats() {
    auto report = reinterpret_cast<nc_stats_t>(Callbacks->stats);
    if (!report) return;
    TQuicStats figures;
    Connection->Stats(figures);
    nc_stats stats{};
    stats.struct_size = sizeof stats;
    stats.packets_sent = figures.PacketsSent;
    stats.packets_received = figures.PacketsReceived;
    stats.bytes_sent = figures.BytesSent;
    stats.bytes_received = figures.BytesReceived;
    stats.stream_packets_lost = figures.StreamPacketsLost;
    stats.datagrams_sent = figures.DatagramsSent;
    stats.datagrams_acked = figures.DatagramsAcked;
    stats.datagrams_lost = figures.DatagramsLost;
    stats.messages_abandoned = figures.MessagesAbandoned;
    stats.fragments_refused = figures.FragmentsRefused;
    stats.datagrams_dropped = figures.InboxDropped + figures.SendQueueDropped;
    stats.injected_losses = figures.InjectedLosses;
    stats.stalls = figures.Stalls;
    // Nanoseconds to microseconds, fraction cut off: 25,000,999 ns becomes 25,000 us.
    stats.smoothed_rtt_us = figures.SmoothedRttNs / 1000;
    stats.min_rtt_us = figures.MinRttNs / 1000;
    stats.cwnd = figures.Cwnd;
    Invoke([&](const nc_callback&) { report(State, &stats); });
  }

  void Run();

  TCommandQueue Queue;
  TReceiveBatch Batch;
  int TimerFd = -1, Epoll = -1, Socket = -1;
  nc_settings Settings{};
  std::atomic<bool> Destroyed{false};
  std::atomic<bool> ConnectStarted{false};
  std::atomic<bool> LoopStarted{false};
  std::atomic<bool> Ready{false};  // nc_connect answered 0
  std::mutex CallbackLock;
  std::atomic<std::thread::id> CallbackThread{};
  const nc_callback* Callbacks = nullptr;
  void* State = nullptr;
  gnutls_certificate_credentials_t Credentials = nullptr;
  std::unique_ptr<TQuicConnection> Connection;

  // The caller's view of the open channels, for ids answered at once.
  std::mutex ChannelLock;
  // Ids enter here when the open call is made, before the loop has seen the command, and leave
  // only through nc_close_channel.
  std::unordered_set<int64_t> Channels;
  int64_t NextChannel = 1;

 private:
  bool ConnectedReported = false;
  bool DisconnectRequested = false;
  int UndrainedPasses = 0;
  int64_t MessageNumber = 0;
};

// The life of the connection on the loop thread: handle events, report the handshake, apply
// commands, flush, check for a stall, re-arm the timer. It returns once the connection is closed
// or the handle destroyed. Unless destroyed, it ends with the figures and then exactly one kind of
// final report, disconnected or connection_fail.
void TClient::Run() {
  std::vector<TCommand> commands;
  Queue.TakeAll(commands);  // what was queued before the loop ran
  Apply(commands);
  Connection->Flush();
  ArmTimerAt(TimerFd, Connection->Expiry());
  while (!Destroyed.load() && !Connection->Closed()) {
    epoll_event events[4];
    // Bounded even when no descriptor becomes ready, so that CheckStall below still gets its turn.
    int count = epoll_wait(Epoll, events, 4, WatchdogWaitMs(Connection->StallDeadline(), CWatchdogMs));
    if (count < 0) {
      if (errno == EINTR) continue;
      Connection->Abort(TCloseKind::Error, std::string("epoll: ") + strerror(errno));
      break;
    }
    if (Destroyed.load()) break;
    for (int i = 0; i < count && !Connection->Closed(); ++i) {
      int fd = events[i].data.fd;
      if (fd == Queue.EventFd()) {
        Queue.TakeAll(commands);
        // A command may close the connection; the loop condition then leaves the remaining events
        // unhandled.
        Apply(commands);
      } else if (fd == TimerFd) {
        ClearTimer(TimerFd);
        Connection->HandleExpiry();
      } else if (fd == Socket) {
        // Credit goes back once the socket is read empty; under a flood
        // that never ends, every few passes all the same.
        if (Receive() || ++UndrainedPasses >= CUndrainedPasses) {
          UndrainedPasses = 0;
          Connection->ReturnCredit();
        }
      }
    }
    if (Destroyed.load() || Connection->Closed()) break;
    // Reported here rather than while packets are being read, and once only; the flag also decides
    // the final report after the loop.
    if (Connection->HandshakeCompleted() && !ConnectedReported) {
      ConnectedReported = true;
      Log(NC_LOG_DEBUG, "handshake completed");
      Invoke([&](const nc_callback& ACallbacks) {
        if (ACallbacks.connected) ACallbacks.connected(State);
      });
      // What the callback queued is taken in the next round.
    }
    if (Destroyed.load()) break;
    // What the callbacks just queued (an answer) leaves in this flush.
    Queue.TakeAll(commands);
    Apply(commands);
    // Flush comes before the timer is armed, since sending can move the connection's next expiry.
    Connection->Flush();
    if (!Connection->CheckStall(NowNs())) break;
    if (Connection->Closed()) break;
    ArmTimerAt(TimerFd, Connection->Expiry());
  }
  // The owner has let go of the handle, so the connection is closed with code 0 and neither
  // figures nor a final callback follow.
  if (Destroyed.load()) {
    Connection->Close(0, "client destroyed");
    Log(NC_LOG_DEBUG, "client destroyed, loop ends");
    return;
  }
  const TCloseInfo& info = Connection->CloseInfo();
  Logf(NC_LOG_INFO, "connection ended: %s", info.Reason.c_str());
  ReportStats();
  if (ConnectedReported || DisconnectRequested) {
    Invoke([&](const nc_callback& ACallbacks) {
      if (ACallbacks.disconnected) ACallbacks.disconnected(State);
    });
    return;
  }
  std::string reason = info.Reason;
  // The words "timeout" and "certificate" are compared literally by QuicConnectionFailure, so
  // changing them here turns those errors into plain rejections. Other kinds keep the connection's
  // own text.
  switch (info.Kind) {
    case TCloseKind::HandshakeTimeout:
      reason = "timeout";
      break;
    case TCloseKind::Certificate:
      reason = "certificate";
      break;
    case TCloseKind::Refused:
      reason = "connection refused";
      break;
    default:
      break;
  }
  Invoke([&](const nc_callback& ACallbacks) {
    if (ACallbacks.connection_fail) ACallbacks.connection_fail(State, nullptr, reason.c_str());
  });
}

// Maps handles to shared clients. Each API call holds its own reference while it works, so a
// destroy on another thread cannot free the client under it.
THandleTable<TClient> GClients;

std::shared_ptr<TClient> FindClient(int32_t AHandle) { return GClients.Find(AHandle); }

// Tells literals from host names, because the TLS server name is meant for DNS names only. The
// buffer has the IPv6 size and so holds either form.
bool IsAddressLiteral(const std::string& AHost) {
  uint8_t address[sizeof(in6_addr)];
  return inet_pton(AF_INET, AHost.c_str(), address) == 1 || inet_pton(AF_INET6, AHost.c_str(), address) == 1;
}

// Runs on the caller's thread and may block in getaddrinfo. Each path that returns -1 calls Fail
// first, so the program gets the reason through connection_fail as well. Ready is set only at the
// very end.
int32_t Connect(TClient& AClient, const char* AHost, const char* APort) {
  std::string host = AHost ? AHost : "";
  // Strips the brackets a URI puts around an IPv6 literal, which getaddrinfo does not accept.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  std::string port = APort && *APort ? APort : "443";
  if (host.empty()) {
    AClient.Fail("resolve : no host");
    return -1;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  hints.ai_protocol = IPPROTO_UDP;
  addrinfo* found = nullptr;
  int resolved = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
  if (resolved != 0 || !found) {
    AClient.Fail("resolve " + host + ": " + gai_strerror(resolved));
    return -1;
  }
  sockaddr_storage remote{}, local{};
  socklen_t remoteSize = 0, localSize = sizeof local;
  int fd = -1, lastError = 0;
  for (addrinfo* candidate = found; candidate; candidate = candidate->ai_next) {
    fd = socket(candidate->ai_family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      lastError = errno;
      continue;
    }
    // On a datagram socket connect sends nothing; it fixes the peer and picks the route and local
    // address. A candidate is therefore skipped when it has no route, for instance IPv6 on a host
    // without it, but not when the server fails to answer.
    if (connect(fd, candidate->ai_addr, candidate->ai_addrlen) == 0) {
      memcpy(&remote, candidate->ai_addr, candidate->ai_addrlen);
      remoteSize = candidate->ai_addrlen;
      break;
    }
    lastError = errno;
    ::close(fd);
    fd = -1;
  }
  freeaddrinfo(found);
  if (fd < 0) {
    AClient.Fail(std::string("socket: ") + strerror(lastError));
    return -1;
  }
  AClient.Socket = fd;
  SetLargeBuffers(fd);
  getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize);

  TConnectionConfig config;
  config.Server = false;
  config.ServerName = IsAddressLiteral(host) ? "" : host;
  nc_settings settings;
  {
    // The connection gets a copy, so later calls of nc_set_settings no longer change its timeouts;
    // only the message bound in nc_channel_send is still read live.
    std::lock_guard guard(AClient.ChannelLock);
    settings = AClient.Settings;
  }
  config.HandshakeTimeoutNs = uint64_t(settings.handshake_timeout_ms) * 1000000ull;
  config.IdleTimeoutNs = uint64_t(settings.idle_timeout_ms) * 1000000ull;
  // Capped at half the idle timeout so that a keep-alive goes out before the connection expires:
  // the defaults give min(10000, 15000) = 10000 ms, while an idle timeout of 12000 ms would give
  // 6000 ms.
  config.KeepAliveNs = std::min<uint64_t>(settings.keep_alive_ms, settings.idle_timeout_ms / 2) * 1000000ull;
  config.MaxMessage = settings.max_message_size;
  config.TestLossPpm = settings.test_loss_ppm;
  config.Gso = settings.gso != 0;
  config.DatagramProbe = settings.datagram_probe != 0;
  // No trust of its own: the program's check decides (verify_cert).
  if (gnutls_certificate_allocate_credentials(&AClient.Credentials) != 0) {
    // Keeps the destructor from freeing credentials that were never allocated.
    AClient.Credentials = nullptr;
    AClient.Fail("TLS set-up failed: credentials");
    return -1;
  }
  config.Credentials = AClient.Credentials;
  AClient.Connection = std::make_unique<TQuicConnection>(config, AClient);
  if (!AClient.Connection->StartClient(fd, reinterpret_cast<sockaddr*>(&local), localSize,
                                       reinterpret_cast<sockaddr*>(&remote), remoteSize)) {
    AClient.Fail(AClient.Connection->CloseInfo().Reason);
    return -1;
  }
  for (int watched : {fd, AClient.Queue.EventFd(), AClient.TimerFd}) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = watched;
    if (epoll_ctl(AClient.Epoll, EPOLL_CTL_ADD, watched, &event) != 0) {
      AClient.Fail(std::string("epoll: ") + strerror(errno));
      return -1;
    }
  }
  // Published last: nc_process_loop refuses to run before this, so the loop finds the connection,
  // socket and epoll set complete.
  AClient.Ready.store(true);
  Logf(NC_LOG_DEBUG, "connecting to %s (%s)", host.c_str(),
       AddressText(reinterpret_cast<sockaddr*>(&remote)).c_str());
  return 0;
}

}  // namespace

}  // namespace q3x::quic

using namespace q3x::quic;

extern "C" {

void networkclient_init(logger_callback_t logger, bool verbose) {
  SetLogger(logger, verbose);
  gnutls_global_init();
  Logf(NC_LOG_INFO, "QUIC library over ngtcp2 %s and GnuTLS %s", NGTCP2_VERSION,
       gnutls_check_version(nullptr));
}

int32_t create_network_client(void) {
  auto client = std::make_shared<TClient>();
  // On failure the client is dropped here and its destructor closes the descriptors that did open.
  if (!client->Ok()) return -1;
  return GClients.Add(client);
}

void destroy_network_client(int32_t handle) {
  // Taking the client out of the table makes a second destroy, and any later call with this
  // handle, find nothing.
  std::shared_ptr<TClient> client = GClients.Take(handle);
  if (!client) return;
  // Must precede both the wait and the wake-up: the loop tests the flag after each epoll_wait and
  // would otherwise go back to sleep.
  client->Destroyed.store(true);
  // A callback in progress on the loop finishes before this returns,
  // unless this is that callback.
  if (client->CallbackThread.load() != std::this_thread::get_id()) std::lock_guard wait(client->CallbackLock);
  client->Queue.Wake();
  // The loop keeps its own reference until it returns.
}

int32_t nc_connect(int32_t handle, const char* host, const char* port, const nc_callback* callbacks,
                   void* callback_state) {
  auto client = FindClient(handle);
  // A handle connects once. The flag stays set after a failed attempt, so trying again needs a new
  // handle.
  if (!client || client->ConnectStarted.exchange(true)) {
    const char* reason = client ? "already connecting" : "invalid client handle";
    Logf(NC_LOG_WARNING, "nc_connect: %s", reason);
    // Uses the arguments of this call, since the client's stored callbacks belong to the first
    // one.
    if (callbacks && callbacks->connection_fail) callbacks->connection_fail(callback_state, nullptr, reason);
    return -1;
  }
  if (!callbacks) return -1;
  // Only the pointer is kept, so the caller's structure must live as long as callbacks can still
  // run.
  client->Callbacks = callbacks;
  client->State = callback_state;
  return Connect(*client, host, port);
}

void nc_process_loop(int32_t handle) {
  auto client = FindClient(handle);
  // Without a successful nc_connect, or when the loop was started before, this returns at once;
  // otherwise it blocks until the connection ends.
  if (!client || !client->Ready || client->LoopStarted.exchange(true)) return;
  client->Run();
}

}  // extern "C"

namespace {

// AChannel -1: the next free id of our own range.
int64_t OpenChannel(int32_t handle, bool reliable, int32_t priority, int64_t channel_id) {
  auto client = FindClient(handle);
  if (!client) return -1;
  TCommand command;
  command.Kind = TCommand::TKind::Open;
  // The reserved query channel stays reliable.
  command.Reliable = reliable || channel_id == INT64_MAX;
  command.High = priority != 0;
  // Held until the command is queued, so Open stands in the queue ahead of every Send that finds
  // the id in Channels.
  std::lock_guard guard(client->ChannelLock);
  if (channel_id == -1) {
    // Skips ids the program has opened by number: with 1 already taken, the first automatic id is
    // 2.
    do {
      channel_id = client->NextChannel;
      client->NextChannel = client->NextChannel == CLastClientChannel ? 1 : client->NextChannel + 1;
    } while (client->Channels.count(channel_id));
  } else if (client->Channels.count(channel_id)) {
    return -1;
  }
  client->Channels.insert(channel_id);
  command.Channel = channel_id;
  client->Queue.Push(std::move(command));
  return channel_id;
}

}  // namespace

extern "C" {

int64_t nc_open_channel_with_id(int32_t handle, bool reliable, int32_t priority, int64_t channel_id) {
  // Without this check -1 would be taken by OpenChannel as a request for the next free id.
  if (channel_id < 0) return -1;
  return OpenChannel(handle, reliable, priority, channel_id);
}

int64_t nc_open_channel(int32_t handle, bool reliable, int32_t priority) {
  return OpenChannel(handle, reliable, priority, -1);
}

int32_t nc_channel_send(int32_t handle, int64_t channel_id, const uint8_t* data, uint64_t length) {
  auto client = FindClient(handle);
  // A null pointer is accepted with length 0, which sends an empty message made of the length
  // prefix alone.
  if (!client || (!data && length > 0)) return -1;
  uint64_t bound;
  {
    std::lock_guard guard(client->ChannelLock);
    bound = client->Settings.max_message_size;
  }
  // The second test holds whatever the settings say, because the prefix carries the length in 32
  // bits.
  if (length > bound || length > UINT32_MAX) {
    Logf(NC_LOG_WARNING, "message of %llu bytes on channel %lld is over the bound, not sent",
         (unsigned long long)length, (long long)channel_id);
    return -1;
  }
  TCommand command;
  command.Kind = TCommand::TKind::Send;
  command.Channel = channel_id;
  // Prefix and payload are copied before the lock is taken, so a large message does not hold up
  // other callers. The caller may reuse its buffer on return.
  command.Bytes.reserve(CMessageLengthSize + length);
  command.Bytes.resize(CMessageLengthSize);
  WriteMessageLength(command.Bytes.data(), uint32_t(length));
  if (length) command.Bytes.insert(command.Bytes.end(), data, data + length);
  std::lock_guard guard(client->ChannelLock);
  // Checked under the same lock as the push, so a concurrent close cannot slip its command in
  // between. The 0 below means queued, not delivered.
  if (!client->Channels.count(channel_id)) return -1;
  client->Queue.Push(std::move(command));
  return 0;
}

int32_t nc_close_channel(int32_t handle, int64_t channel_id) {
  auto client = FindClient(handle);
  if (!client) return -1;
  TCommand command;
  command.Kind = TCommand::TKind::Close;
  command.Channel = channel_id;
  std::lock_guard guard(client->ChannelLock);
  // The id is free again at once; a new Open for it is queued behind this Close.
  if (client->Channels.erase(channel_id) == 0) return -1;
  client->Queue.Push(std::move(command));
  return 0;
}

void nc_disconnect(int32_t handle) {
  auto client = FindClient(handle);
  if (!client) return;
  // Travels through the queue, so messages queued earlier are applied to the connection before it.
  TCommand command;
  command.Kind = TCommand::TKind::Disconnect;
  command.Code = 0;
  command.Text = "disconnect";
  client->Queue.Push(std::move(command));
}

void nc_default_settings(nc_settings* settings) {
  if (!settings) return;
  settings->struct_size = sizeof(nc_settings);
  settings->handshake_timeout_ms = 10000;
  settings->idle_timeout_ms = 30000;
  settings->keep_alive_ms = 10000;
  // 64 MiB, that is 67,108,864 bytes.
  settings->max_message_size = 64ull << 20;
  settings->test_loss_ppm = 0;
  settings->gso = 1;
  settings->datagram_probe = 1;
}

int32_t nc_set_settings(int32_t handle, const nc_settings* settings) {
  auto client = FindClient(handle);
  // The size must match exactly, so callers fill the structure with nc_default_settings first and
  // then change single fields. Zero timeouts are refused.
  if (!client || !settings || settings->struct_size != sizeof(nc_settings) ||
      settings->idle_timeout_ms == 0 || settings->handshake_timeout_ms == 0)
    return -1;
  std::lock_guard guard(client->ChannelLock);
  client->Settings = *settings;
  return 0;
}

}  // extern "C"
