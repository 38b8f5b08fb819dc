/*
 * Carries a network client over one QUIC connection of the vexlo_quic library. Connect starts a
 * thread that connects and then runs the library's loop; the static callbacks pass its events on
 * to the client's callback on that thread. Send goes the other way: it maps logical channel,
 * reliability and priority to a library channel, opened at first use, and a timer closes channels
 * left idle. TImpl holds the state both sides need, and the thread shares its ownership, so it may
 * outlive the client object. InitializeQuicNetworkClientUnit has to run before the first client is
 * created.
 */
#include "Packages/Network/Quic/Q3XQuicNetworkClient.h"

#include <openssl/x509.h>

#include <atomic>
#include <mutex>

#include "Packages/Network/HTTP1/Q3XHttpClient.h"
#include "Packages/Network/HTTP1/Q3XProperties2Path.h"
#include "Packages/Network/Quic/Q3XQuicChannel.h"
#include "Packages/Network/Quic/Q3XSenderQosMitiger.h"
#include "Packages/Network/Quic/VexloQuic/vexlo_quic.h"
#include "Packages/Network/Security/Q3XSecureSocket.h"
#include "Packages/Utils/Q3XClock.h"
#include "Packages/Utils/Q3XThreadBase.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XCadencerImpl.h"

namespace q3x {

namespace {

using TQuicChannelTable = IQ3XDictionary<TChannelInfos, Ptr<IQ3XQuicChannel>, TChannelInfosHash>;
using TQuicChannelTableImpl =
    TQ3XThreadSafeDictionary<TChannelInfos, Ptr<IQ3XQuicChannel>, TChannelInfosHash>;

constexpr const char* kQuicLogLevelNames[] = {"Trace", "Debug", "Info", "Warning", "Error", "Quiche"};
constexpr const char kNotAssigned[] = "not asssigned callback";

bool SameTextAscii(const std::string& A, const char* B) {
  size_t i = 0;
  for (; i < A.size() && B[i]; ++i) {
    char a = A[i], b = B[i];
    if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = char(b - 'A' + 'a');
    if (a != b) return false;
  }
  return i == A.size() && !B[i];
}

// The threshold of the process, -1 until the first library line reads it.
std::atomic<int32_t> GQuicLogThreshold{-1};

void QuicLogger(int32_t ALevel, const char* AMessage) {
  int32_t threshold = GQuicLogThreshold.load(std::memory_order_acquire);
  if (threshold < 0) {
    threshold = static_cast<int32_t>(QuicLogThresholdOf(ParamsToProperties()));
    GQuicLogThreshold.store(threshold, std::memory_order_release);
  }
  LogQuicLine(static_cast<TQ3XQuicLogLevel>(threshold), ALevel, AMessage);
}

}  // namespace

// Two fixed reason texts of the library have an error code of their own; any other, such as
// "connection refused", becomes ceRejected and keeps its text.
std::pair<TQ3XConnectionError, std::string> QuicConnectionFailure(const std::string& AReason) {
  if (AReason == "timeout") return {ceTimeout, "Timeout"};
  if (AReason == "certificate") return {ceCertificate, "Certificate"};
  return {ceRejected, AReason};
}

// A missing, empty or unknown name falls through to Error; "WARNING" matches index 3, and the
// index is the level itself.
TQ3XQuicLogLevel QuicLogThresholdOf(const Ptr<IQ3XProperties>& ACommandLine) {
  std::string name;
  if (ACommandLine && ACommandLine->ContainsParam(RawByteString("quicloglevel")))
    name = ACommandLine->GetParam(RawByteString("quicloglevel")).ToString();
  for (int32_t level = 0; level < 6; ++level)
    if (SameTextAscii(name, kQuicLogLevelNames[level])) return static_cast<TQ3XQuicLogLevel>(level);
  return TQ3XQuicLogLevel::Error;
}

void LogQuicLine(TQ3XQuicLogLevel AThreshold, int32_t ALevel, const char* AMessage) {
  if (ALevel < static_cast<int32_t>(AThreshold)) return;
  // The casts keep UTF-8 bytes from 0x80 up, which a signed char would make negative and so trim.
  std::string_view text = AMessage ? AMessage : "";
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
  const std::string name = ALevel >= 0 && ALevel < 6 ? kQuicLogLevelNames[ALevel] : std::to_string(ALevel);
  LogHook()->LogDebug(nullptr, "[QUIC: %-7s] %s", {name, std::string(text)});
}

// Everything the loop thread, the library's callbacks and the reaper touch:
// the loop thread holds it until the loop has returned.
struct TQ3XQuicNetworkClient::TImpl : std::enable_shared_from_this<TImpl> {
  int32_t Handle = -1;
  std::string Address, Path;
  // The library uses this table while the handle lives, hence its place in TImpl. Slots left unset
  // stay null.
  nc_callback Table{};
  std::shared_ptr<TQ3XNetworkClientPeers> Peers;
  Ptr<TQuicChannelTable> Channels = Make<TQuicChannelTableImpl>(cQuicChannelTableCapacity);
  // Makes find, open and send one step: without it two senders could open two library channels for
  // one key.
  std::mutex SendLock;
  // Set once nc_connect has succeeded, before the handshake is over; cleared at the disconnect.
  std::atomic<bool> CanSend{false};
  std::atomic<bool> LoopRunning{false};
  Ptr<TQ3XClientSecureLayer> SecureLayer = Make<TQ3XClientSecureLayer>();
  Ptr<IQ3XCadencer> Reaper = MakeAs<IQ3XCadencer, TQ3XCadencer>();

  explicit TImpl(std::shared_ptr<TQ3XNetworkClientPeers> APeers) : Peers(std::move(APeers)) {}
  Ptr<IQ3XNetworkClientCallback> CurrentCallback() { return Peers->Callback(); }
  static TImpl& Of(void* AState) { return *static_cast<TImpl*>(AState); }

  // Holds TImpl weakly: TImpl owns the reaper, so a strong reference handed to it could keep TImpl
  // alive for ever. A tick after TImpl has gone does nothing.
  struct TReaperEvent : TInterfacedObject, IQ3XCadencerEvent {
    Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCadencerEvent)
    explicit TReaperEvent(std::weak_ptr<TImpl> AImpl) : Impl(std::move(AImpl)) {}
    void CadencerEvent() override {
      if (auto impl = Impl.lock()) impl->CloseIdleChannels();
    }
    std::weak_ptr<TImpl> Impl;
  };

  void StartReaper() {
    Reaper->Start(MakeAs<IQ3XCadencerEvent, TReaperEvent>(weak_from_this()), int32_t(cQuicChannelIdleMs));
  }
  void StopReaper() { Reaper->AskToTerminate(); }

  void CloseIdleChannels() {
    const auto pairs = Channels->ToArray();
    const uint32_t now = MillisecondTick();
    int32_t closed = 0;
    for (const auto& [key, channel] : pairs) {
      // Unsigned subtraction survives the tick's wrap: now 100 and last 4294967196 give 200 ms.
      // Send renews the time, received messages do not.
      if (uint32_t(now - channel->GetLastPacketTime()) < cQuicChannelIdleMs) continue;
      // Removed even if the close then fails, so that the next Send for this key opens a new
      // channel.
      Channels->Remove(key);
      if (nc_close_channel(Handle, channel->GetQuicChannelID()) < 0)
        LogHook()->LogWarning(nullptr, "Unable to close channel id %d", {channel->GetQuicChannelID()});
      else
        ++closed;
    }
    if (closed > 0) LogHook()->LogDebug(nullptr, "[QUIC] closed channels: %d", {closed});
  }

  // The caller holds SendLock. Reliability is part of the key, so one logical channel sent both
  // reliably and unreliably uses two library channels. A failed open returns a channel with a
  // negative id that is not stored: the next Send tries again.
  Ptr<IQ3XQuicChannel> FindChannel(int64_t ALogicalChannel, bool AReliable, TQ3XMsgPriority APriority) {
    const TChannelInfos key{ALogicalChannel, AReliable, APriority};
    Ptr<IQ3XQuicChannel> channel;
    if (Channels->TryGetValue(key, channel)) return channel;
    const int64_t id = nc_open_channel(Handle, AReliable, APriority == mpHigh ? 1 : 0);
    channel = MakeAs<IQ3XQuicChannel, TQ3XQuicChannel>(id);
    channel->SetChannelInfos(key);
    if (id < 0)
      LogHook()->LogWarning(nullptr, "cannot open quic channel");
    else
      Channels->Add(key, channel);
    return channel;
  }

  void Send(const TQ3XByteArray& AData, int64_t ALogicalChannel, bool AReliable, TQ3XMsgPriority APriority) {
    std::lock_guard g(SendLock);
    if (!CanSend.load(std::memory_order_acquire) || !LoopRunning.load(std::memory_order_acquire)) return;
    Ptr<IQ3XQuicChannel> channel = FindChannel(ALogicalChannel, AReliable, APriority);
    const int64_t id = channel->GetQuicChannelID();
    if (id < 0) {
      LogHook()->LogWarning(nullptr, "cannot send, no quic channel found or opened %d", {id});
    } else {
      // A null or empty AData goes out as a message of length 0; the pointer still refers to a
      // real byte, since an empty vector's data() may be null.
      static const uint8_t kNothing = 0;
      const uint8_t* bytes = AData && !AData->empty() ? AData->data() : &kNothing;
      nc_channel_send(Handle, id, bytes, AData ? AData->size() : 0);
      channel->UpdateLastPacketTime();
    }
    Peers->NotifyQueued(AData);
  }

  // nc_connect and nc_process_loop must share this thread. On failure nc_connect has already
  // called OnConnectionFail, so nothing is reported here.
  void Run() {
    SetThreadName(pthread_self(), "QUIC libev");
    if (nc_connect(Handle, Address.c_str(), "443", &Table, this) == 0) {
      CanSend.store(true, std::memory_order_release);
      nc_process_loop(Handle);
    }
    LoopRunning.store(false, std::memory_order_release);
  }

  // The library's callbacks, on the loop thread.
  static bool OnVerifyCert(void* AState, const uint8_t* ADer, int32_t ALength, int32_t ADepth) {
    TImpl& self = Of(AState);
    const unsigned char* p = ADer;
    // Parsed only to refuse null, empty or garbled bytes early; d2i_X509 moves the pointer it is
    // given, hence the copy p.
    X509* certificate = ADer && ALength > 0 ? d2i_X509(nullptr, &p, ALength) : nullptr;
    if (!certificate) return false;
    X509_free(certificate);
    // The address as a URI writes its host: an IPv6 literal, given with or
    // without brackets, in brackets.
    std::string host = self.Address;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    self.SecureLayer->SetURIToCheck("https://" + HttpUriHost(host) + "/");
    return self.SecureLayer->VerifyPeerCertificate(ADer, ALength, ADepth);
  }

  static void OnConnected(void* AState) {
    TImpl& self = Of(AState);
    LogHook()->LogDebug(nullptr, "quic client connected");
    self.StartReaper();
    // The path built by Connect is queued before the callback hears of the connection. Closing the
    // channel at once does not cut it off: the library closes a channel after its queued messages.
    const int64_t id = nc_open_channel_with_id(self.Handle, true, 1, cQuicQueryChannel);
    static const uint8_t kNothing = 0;
    nc_channel_send(self.Handle, id,
                    self.Path.empty() ? &kNothing : reinterpret_cast<const uint8_t*>(self.Path.data()),
                    self.Path.size());
    nc_close_channel(self.Handle, id);
    if (Ptr<IQ3XNetworkClientCallback> cb = self.CurrentCallback())
      cb->Connected();
    else
      LogHook()->LogWarning(nullptr, kNotAssigned);
  }

  static void OnDisconnected(void* AState) {
    TImpl& self = Of(AState);
    // Cleared before the callback runs, so a Send made from inside Disconnected is dropped;
    // LoopRunning is still true then.
    self.CanSend.store(false, std::memory_order_release);
    LogHook()->LogDebug(nullptr, "quic client disconnected");
    self.StopReaper();
    if (Ptr<IQ3XNetworkClientCallback> cb = self.CurrentCallback())
      cb->Disconnected();
    else
      LogHook()->LogWarning(nullptr, kNotAssigned);
  }

  // Runs inside nc_connect or later from the loop, as the handshake may fail after the start. A
  // null reason becomes an empty text with ceRejected.
  static void OnConnectionFail(void* AState, const void*, const char* AReason) {
    TImpl& self = Of(AState);
    LogHook()->LogDebug(nullptr, "quic client connection_fail");
    self.StopReaper();
    Ptr<IQ3XNetworkClientCallback> cb = self.CurrentCallback();
    if (!cb) {
      LogHook()->LogWarning(nullptr, kNotAssigned);
      return;
    }
    const auto [error, text] = QuicConnectionFailure(AReason ? AReason : "");
    cb->ConnectionFail(error, text);
  }

  static void OnMessage(void* AState, const uint8_t*, uint64_t, const uint8_t* AMessage, uint64_t ALength,
                        int64_t, int64_t AChannelId, int64_t ASeqnum) {
    TImpl& self = Of(AState);
    auto data = std::make_shared<TBytes>(AMessage, AMessage + ALength);
    if (Ptr<IQ3XQuicStat> stat = QuicStat()) {
      // Number 6 after 3 on one channel logs 2 lost messages. The id here is the library's, not
      // the logical channel.
      const uint32_t lost = stat->ReceivePacket(AChannelId, ASeqnum);
      if (lost != 0)
        LogHook()->LogDebug(nullptr, "QuicChannel %d has %d packets losts (total: %d)",
                            {AChannelId, static_cast<int32_t>(lost),
                             static_cast<int32_t>(stat->getPacketLostForChannel(AChannelId))});
    }
    if (Ptr<IQ3XNetworkClientCallback> cb = self.CurrentCallback())
      cb->Receive(data);
    else
      LogHook()->LogWarning(nullptr, kNotAssigned);
  }
};

TQ3XQuicNetworkClient::TQ3XQuicNetworkClient()
    : TQ3XNetworkClientBase(1, mpHigh), FImpl(std::make_shared<TImpl>(Peers())) {
  // A failed creation is only logged: Connect still starts the thread, and nc_connect then reports
  // the unknown handle through OnConnectionFail.
  FImpl->Handle = create_network_client();
  LogHook()->LogDebug(nullptr, "create_network_client");
  if (FImpl->Handle < 0) LogHook()->LogDebug(nullptr, "Could not create quic client");
  FImpl->Table.verify_cert = &TImpl::OnVerifyCert;
  FImpl->Table.connected = &TImpl::OnConnected;
  FImpl->Table.disconnected = &TImpl::OnDisconnected;
  FImpl->Table.connection_fail = &TImpl::OnConnectionFail;
  FImpl->Table.on_message_received = &TImpl::OnMessage;
}

TQ3XQuicNetworkClient::~TQ3XQuicNetworkClient() {
  LogHook()->LogDebug(nullptr, "TQ3XQuicNetworkClient.Destroy()");
  Finalize();
  // Read once, so that exactly one of the two destroy calls below runs, even if the loop ends in
  // between. With a running loop the handle must go first, since that makes nc_process_loop
  // return; a Join before it would wait for the connection to end by itself.
  const bool running = FImpl->LoopRunning.load(std::memory_order_acquire);
  if (running) destroy_network_client(FImpl->Handle);
  if (FThread.Joinable()) {
    // Released inside one of its own callbacks: the loop returns after it
    // and the thread ends by itself, holding what it uses.
    if (FThread.IsCurrent())
      FThread.Detach();
    else
      FThread.Join();
  }
  // A handle whose loop never ran or has ended is freed as well.
  if (!running) destroy_network_client(FImpl->Handle);
  FImpl->StopReaper();
  LogHook()->LogDebug(nullptr, "/TQ3XQuicNetworkClient.Destroy()");
}

void TQ3XQuicNetworkClient::Connect(const std::string& AAddress, const Ptr<IQ3XProperties>& AParams,
                                    const Ptr<IQ3XNetworkClientCallback>& AClientCallback) {
  // The thread stays joinable after its loop has ended, so a second Connect does nothing even
  // then.
  if (FThread.Joinable() || FImpl->LoopRunning.load()) return;  // a network client is never reconnected
  FImpl->Address = AAddress;
  Peers()->SetCallback(AClientCallback);
  LogHook()->LogDebug(nullptr, "attempt to connect with quic to %s", {AAddress});
  FImpl->Path = PropertiesToPath(AParams, "QUIC");
  // Set before the thread exists, so that a destructor running straight after Connect takes the
  // path that ends the loop. Address, callback and path are also written before the start, as the
  // new thread reads them without a lock.
  FImpl->LoopRunning.store(true, std::memory_order_release);
  FThread = TQ3XJoinableThread([impl = FImpl] { impl->Run(); });
}

void TQ3XQuicNetworkClient::Disconnect() {
  if (FImpl->LoopRunning.load(std::memory_order_acquire)) nc_disconnect(FImpl->Handle);
}

void TQ3XQuicNetworkClient::Send(const TQ3XByteArray& AData, int64_t ALogicalChannel, bool AReliable,
                                 TQ3XMsgPriority APriority) {
  FImpl->Send(AData, ALogicalChannel, AReliable, APriority);
}

// On a repeated call the library is not initialised again, but the stat object and the creator are
// set anew: a later call without -showquicstats drops the stat.
void InitializeQuicNetworkClientUnit(const Ptr<IQ3XProperties>& ACommandLine) {
  static std::once_flag once;
  std::call_once(once, [] { networkclient_init(&QuicLogger, false); });
  SetQuicStat(ACommandLine && ACommandLine->ContainsParam(RawByteString("-showquicstats"))
                  ? MakeAs<IQ3XQuicStat, TQ3XQuicStat>()
                  : nullptr);
  RegisterNetworkClientCreator(nlQuic, [] {
    return MakeAs<IQ3XNetworkClient, TQ3XSenderQosMitiger>(
        MakeAs<IQ3XNetworkClient, TQ3XQuicNetworkClient>());
  });
}

void InitializeQuicNetworkClientUnit() { InitializeQuicNetworkClientUnit(ParamsToProperties()); }

}  // namespace q3x
