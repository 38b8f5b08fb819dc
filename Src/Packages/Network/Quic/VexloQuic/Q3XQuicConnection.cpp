#include "Packages/Network/Quic/VexloQuic/Q3XQuicConnection.h"

#include <gnutls/crypto.h>
#include <gnutls/x509.h>
#include <ngtcp2/ngtcp2_crypto_gnutls.h>
#include <sys/uio.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Packages/Network/Quic/VexloQuic/Q3XQuicCommon.h"
#include "Packages/Network/Quic/VexloQuic/vexlo_quic.h"

namespace q3x::quic {

namespace {

// TLS 1.3 only (QUIC needs it), without the middlebox compatibility mode.
constexpr char CTlsPriority[] = "NORMAL:-VERS-ALL:+VERS-TLS1.3:%DISABLE_TLS13_COMPAT_MODE";
constexpr char CAlpn[] = "q3x";
constexpr size_t CClientCidSize = 18;
constexpr size_t CCoalesceLimit = 16384;  // small messages share chunks up to this size
constexpr size_t CSmallMessage = 4096;
constexpr uint64_t CProtocolErrorCode = 1;
// GSO: at most this many segments and 64 KiB in one send.
constexpr size_t CMaxSegments = 64;
constexpr size_t CMaxGsoBytes = 65000;
// DATAGRAMs the loop takes from the peer before the callback has had them.
constexpr size_t CInboxMessages = 4096;
constexpr uint64_t CInboxBytes = 8u << 20;
// An unreliable channel's messages waiting to be sent; past it the oldest
// not yet begun is dropped (the peer sees a gap).
constexpr uint64_t CDatagramQueueBytes = 16u << 20;
// Peer channels known from their DATAGRAMs (so that answers can go back).
constexpr size_t CMaxPeerDatagramChannels = 4096;
constexpr uint8_t CProbe[CMessageLengthSize] = {0, 0, 0, 0};

TQuicConnection* Self(void* AUserData) { return static_cast<TQuicConnection*>(AUserData); }

ngtcp2_conn* GetConn(ngtcp2_crypto_conn_ref* ARef) { return Self(ARef->user_data)->Raw(); }

void Random(uint8_t* ADest, size_t ASize, const ngtcp2_rand_ctx*) {
  (void)gnutls_rnd(GNUTLS_RND_NONCE, ADest, ASize);
}

int RecvStreamData(ngtcp2_conn*, uint32_t AFlags, int64_t AStream, uint64_t, const uint8_t* AData,
                   size_t ASize, void* AUser, void*) {
  return Self(AUser)->OnStreamData(AFlags, AStream, AData, ASize);
}

int AckedStreamData(ngtcp2_conn*, int64_t AStream, uint64_t AOffset, uint64_t ASize, void* AUser, void*) {
  return Self(AUser)->OnAcked(AStream, AOffset, ASize);
}

int StreamClose(ngtcp2_conn*, uint32_t, int64_t AStream, uint64_t, void* AUser, void*) {
  return Self(AUser)->OnStreamClose(AStream);
}

int StreamReset(ngtcp2_conn*, int64_t AStream, uint64_t, uint64_t, void* AUser, void*) {
  return Self(AUser)->OnStreamReset(AStream);
}

int HandshakeCompleted(ngtcp2_conn*, void* AUser) {
  Self(AUser)->OnHandshakeCompleted();
  return 0;
}

int NewConnectionId(ngtcp2_conn*, ngtcp2_cid* ACid, uint8_t* AToken, size_t ACidSize, void* AUser) {
  return Self(AUser)->OnNewConnectionId(ACid, AToken, ACidSize);
}

int RemoveConnectionId(ngtcp2_conn*, const ngtcp2_cid* ACid, void* AUser) {
  return Self(AUser)->OnRemoveConnectionId(ACid);
}

int RecvDatagram(ngtcp2_conn*, uint32_t, const uint8_t* AData, size_t ASize, void* AUser) {
  return Self(AUser)->OnDatagram(AData, ASize);
}

int AckDatagram(ngtcp2_conn*, uint64_t, void* AUser) {
  Self(AUser)->OnDatagramAcked();
  return 0;
}

int LostDatagram(ngtcp2_conn*, uint64_t, void* AUser) {
  Self(AUser)->OnDatagramLost();
  return 0;
}

int ExtendMaxLocalStreams(ngtcp2_conn*, uint64_t, void* AUser) {
  Self(AUser)->OnStreamsExtended();
  return 0;
}

void TracePrintf(void*, const char* AFormat, ...) {
  char line[1024];
  va_list args;
  va_start(args, AFormat);
  vsnprintf(line, sizeof line, AFormat, args);
  va_end(args);
  Log(NC_LOG_TRACE, std::string("ngtcp2: ") + line);
}

int VerifyPeer(gnutls_session_t ASession) {
  auto* ref = static_cast<ngtcp2_crypto_conn_ref*>(gnutls_session_get_ptr(ASession));
  return Self(ref->user_data)->OnVerifyPeer(ASession);
}

void FillCallbacks(ngtcp2_callbacks& ACallbacks, bool AServer) {
  memset(&ACallbacks, 0, sizeof ACallbacks);
  if (AServer) {
    ACallbacks.recv_client_initial = ngtcp2_crypto_recv_client_initial_cb;
  } else {
    ACallbacks.client_initial = ngtcp2_crypto_client_initial_cb;
    ACallbacks.recv_retry = ngtcp2_crypto_recv_retry_cb;
  }
  ACallbacks.recv_crypto_data = ngtcp2_crypto_recv_crypto_data_cb;
  ACallbacks.encrypt = ngtcp2_crypto_encrypt_cb;
  ACallbacks.decrypt = ngtcp2_crypto_decrypt_cb;
  ACallbacks.hp_mask = ngtcp2_crypto_hp_mask_cb;
  ACallbacks.update_key = ngtcp2_crypto_update_key_cb;
  ACallbacks.delete_crypto_aead_ctx = ngtcp2_crypto_delete_crypto_aead_ctx_cb;
  ACallbacks.delete_crypto_cipher_ctx = ngtcp2_crypto_delete_crypto_cipher_ctx_cb;
  ACallbacks.get_path_challenge_data = ngtcp2_crypto_get_path_challenge_data_cb;
  ACallbacks.version_negotiation = ngtcp2_crypto_version_negotiation_cb;
  ACallbacks.rand = Random;
  ACallbacks.get_new_connection_id = NewConnectionId;
  ACallbacks.remove_connection_id = RemoveConnectionId;
  ACallbacks.handshake_completed = HandshakeCompleted;
  ACallbacks.recv_stream_data = RecvStreamData;
  ACallbacks.acked_stream_data_offset = AckedStreamData;
  ACallbacks.stream_close = StreamClose;
  ACallbacks.stream_reset = StreamReset;
  ACallbacks.extend_max_local_streams_bidi = ExtendMaxLocalStreams;
  ACallbacks.recv_datagram = RecvDatagram;
  ACallbacks.ack_datagram = AckDatagram;
  ACallbacks.lost_datagram = LostDatagram;
}

void FillParams(const TConnectionConfig& AConfig, ngtcp2_transport_params& AParams) {
  ngtcp2_transport_params_default(&AParams);
  AParams.initial_max_data = 16u << 20;
  AParams.initial_max_stream_data_bidi_local = 4u << 20;
  AParams.initial_max_stream_data_bidi_remote = 4u << 20;
  AParams.initial_max_stream_data_uni = 0;
  AParams.initial_max_streams_bidi = 1000;
  AParams.initial_max_streams_uni = 0;
  AParams.max_idle_timeout = AConfig.IdleTimeoutNs;
  AParams.active_connection_id_limit = 4;
  AParams.max_udp_payload_size = CMaxUdpPayload;
  AParams.max_datagram_frame_size = 65535;
}

void FillSettings(const TConnectionConfig& AConfig, ngtcp2_settings& ASettings) {
  ngtcp2_settings_default(&ASettings);
  ASettings.initial_ts = NowNs();
  ASettings.handshake_timeout = AConfig.HandshakeTimeoutNs;
  ASettings.cc_algo = NGTCP2_CC_ALGO_CUBIC;
  ASettings.max_window = 64u << 20;
  ASettings.max_stream_window = 16u << 20;
  if (AConfig.ImmediateAck) ASettings.ack_thresh = 1;
  if (Verbose()) ASettings.log_printf = TracePrintf;
}

void RandomCid(ngtcp2_cid& ACid, size_t ASize) {
  ACid.datalen = ASize;
  (void)gnutls_rnd(GNUTLS_RND_RANDOM, ACid.data, ASize);
}

}  // namespace

TQuicConnection::TQuicConnection(const TConnectionConfig& AConfig, IConnectionEvents& AEvents)
    : FConfig(AConfig), FEvents(AEvents), FGso(AConfig.Gso), FReassembler(AConfig.MaxMessage) {
  FConnRef.get_conn = GetConn;
  FConnRef.user_data = this;
  (void)gnutls_rnd(GNUTLS_RND_NONCE, &FRandom, sizeof FRandom);
  FRandom |= 1;
}

TQuicConnection::~TQuicConnection() {
  if (FConn) ngtcp2_conn_del(FConn);
  if (FSession) gnutls_deinit(FSession);
}

bool TQuicConnection::SetUpTls() {
  int rv = gnutls_init(&FSession, (FConfig.Server ? GNUTLS_SERVER : GNUTLS_CLIENT) |
                                      GNUTLS_ENABLE_EARLY_DATA | GNUTLS_NO_END_OF_EARLY_DATA);
  if (rv != 0) {
    Abort(TCloseKind::Error, std::string("TLS set-up failed: ") + gnutls_strerror(rv));
    return false;
  }
  rv = FConfig.Server ? ngtcp2_crypto_gnutls_configure_server_session(FSession)
                      : ngtcp2_crypto_gnutls_configure_client_session(FSession);
  if (rv != 0) {
    Abort(TCloseKind::Error, "TLS set-up failed: QUIC session");
    return false;
  }
  if ((rv = gnutls_priority_set_direct(FSession, CTlsPriority, nullptr)) != 0 ||
      (rv = gnutls_credentials_set(FSession, GNUTLS_CRD_CERTIFICATE, FConfig.Credentials)) != 0) {
    Abort(TCloseKind::Error, std::string("TLS set-up failed: ") + gnutls_strerror(rv));
    return false;
  }
  gnutls_session_set_ptr(FSession, &FConnRef);
  gnutls_datum_t alpn{reinterpret_cast<unsigned char*>(const_cast<char*>(CAlpn)), unsigned(sizeof CAlpn - 1)};
  gnutls_alpn_set_protocols(FSession, &alpn, 1, GNUTLS_ALPN_MANDATORY);
  if (!FConfig.Server) {
    if (!FConfig.ServerName.empty())
      gnutls_server_name_set(FSession, GNUTLS_NAME_DNS, FConfig.ServerName.data(), FConfig.ServerName.size());
    // Runs inside the handshake once the server's certificates arrived; a
    // refusal ends the handshake with an alert.
    gnutls_session_set_verify_function(FSession, VerifyPeer);
  }
  ngtcp2_conn_set_tls_native_handle(FConn, FSession);
  return true;
}

int TQuicConnection::OnVerifyPeer(gnutls_session_t ASession) {
  unsigned count = 0;
  const gnutls_datum_t* certs = gnutls_certificate_get_peers(ASession, &count);
  auto refuse = [&](const char* AWhy, int ADepth) {
    FCertificateRefused = true;
    Logf(NC_LOG_WARNING, "server certificate refused at depth %d: %s", ADepth, AWhy);
    return GNUTLS_E_CERTIFICATE_ERROR;
  };
  if (!certs || count == 0) return refuse("no certificate", 0);
  for (int depth = int(count) - 1; depth >= 0; --depth) {
    // A certificate that does not parse is refused before the program's
    // check sees it.
    gnutls_x509_crt_t crt;
    if (gnutls_x509_crt_init(&crt) != 0) return refuse("out of memory", depth);
    int parsed = gnutls_x509_crt_import(crt, &certs[depth], GNUTLS_X509_FMT_DER);
    gnutls_x509_crt_deinit(crt);
    if (parsed != 0) return refuse("does not parse", depth);
    if (!FEvents.VerifyCertificate(certs[depth].data, certs[depth].size, depth))
      return refuse("not accepted", depth);
  }
  return 0;
}

bool TQuicConnection::StartClient(int AFd, const sockaddr* ALocal, socklen_t ALocalSize,
                                  const sockaddr* ARemote, socklen_t ARemoteSize) {
  FFd = AFd;
  FConnectedSocket = true;
  memcpy(&FLocal, ALocal, ALocalSize);
  FLocalSize = ALocalSize;
  memcpy(&FRemote, ARemote, ARemoteSize);
  FRemoteSize = ARemoteSize;
  ngtcp2_cid dcid;
  RandomCid(dcid, CClientCidSize);
  RandomCid(FScid, CClientCidSize);
  ngtcp2_path path{{reinterpret_cast<sockaddr*>(&FLocal), FLocalSize},
                   {reinterpret_cast<sockaddr*>(&FRemote), FRemoteSize},
                   nullptr};
  ngtcp2_callbacks callbacks;
  FillCallbacks(callbacks, false);
  ngtcp2_settings settings;
  FillSettings(FConfig, settings);
  ngtcp2_transport_params params;
  FillParams(FConfig, params);
  int rv = ngtcp2_conn_client_new(&FConn, &dcid, &FScid, &path, NGTCP2_PROTO_VER_V1, &callbacks, &settings,
                                  &params, nullptr, this);
  if (rv != 0) {
    FConn = nullptr;
    Abort(TCloseKind::Error, std::string("QUIC set-up failed: ") + ngtcp2_strerror(rv));
    return false;
  }
  if (FConfig.KeepAliveNs) ngtcp2_conn_set_keep_alive_timeout(FConn, FConfig.KeepAliveNs);
  return SetUpTls();
}

bool TQuicConnection::StartServer(int AFd, const sockaddr* ALocal, socklen_t ALocalSize,
                                  const sockaddr* ARemote, socklen_t ARemoteSize,
                                  const ngtcp2_pkt_hd& AHeader, const uint8_t* AResetSecret,
                                  size_t AResetSecretSize) {
  FFd = AFd;
  FConnectedSocket = false;
  memcpy(&FLocal, ALocal, ALocalSize);
  FLocalSize = ALocalSize;
  memcpy(&FRemote, ARemote, ARemoteSize);
  FRemoteSize = ARemoteSize;
  FResetSecret.assign(AResetSecret, AResetSecret + AResetSecretSize);
  RandomCid(FScid, CClientCidSize);
  ngtcp2_path path{{reinterpret_cast<sockaddr*>(&FLocal), FLocalSize},
                   {reinterpret_cast<sockaddr*>(&FRemote), FRemoteSize},
                   nullptr};
  ngtcp2_callbacks callbacks;
  FillCallbacks(callbacks, true);
  ngtcp2_settings settings;
  FillSettings(FConfig, settings);
  ngtcp2_transport_params params;
  FillParams(FConfig, params);
  params.original_dcid = AHeader.dcid;
  params.stateless_reset_token_present = 1;
  if (ngtcp2_crypto_generate_stateless_reset_token(params.stateless_reset_token, AResetSecret,
                                                   AResetSecretSize, &FScid) != 0) {
    Abort(TCloseKind::Error, "stateless reset token");
    return false;
  }
  int rv = ngtcp2_conn_server_new(&FConn, &AHeader.scid, &FScid, &path, AHeader.version, &callbacks,
                                  &settings, &params, nullptr, this);
  if (rv != 0) {
    FConn = nullptr;
    Abort(TCloseKind::Error, std::string("QUIC set-up failed: ") + ngtcp2_strerror(rv));
    return false;
  }
  return SetUpTls();
}

int TQuicConnection::OnNewConnectionId(ngtcp2_cid* ACid, uint8_t* AToken, size_t ACidSize) {
  RandomCid(*ACid, ACidSize);
  if (!FResetSecret.empty()) {
    if (ngtcp2_crypto_generate_stateless_reset_token(AToken, FResetSecret.data(), FResetSecret.size(),
                                                     ACid) != 0)
      return NGTCP2_ERR_CALLBACK_FAILURE;
  } else {
    (void)gnutls_rnd(GNUTLS_RND_RANDOM, AToken, NGTCP2_STATELESS_RESET_TOKENLEN);
  }
  FEvents.ConnectionIdAdded(*ACid);
  return 0;
}

int TQuicConnection::OnRemoveConnectionId(const ngtcp2_cid* ACid) {
  FEvents.ConnectionIdRemoved(*ACid);
  return 0;
}

// ---- channels, queued by the application

TQuicConnection::TChannel& TQuicConnection::NewChannel(int64_t AId, bool AReliable, bool AHigh) {
  auto owned = std::make_unique<TChannel>();
  TChannel& channel = *owned;
  channel.Id = AId;
  channel.Reliable = AReliable;
  channel.High = AHigh;
  FOwned.emplace(owned.get(), std::move(owned));
  return channel;
}

void TQuicConnection::OpenChannel(int64_t AId, bool AReliable, bool AHigh) {
  auto it = FLocalChannels.find(AId);
  if (it != FLocalChannels.end()) return;  // still open
  TChannel& channel = NewChannel(AId, AReliable, AHigh);
  FLocalChannels[AId] = &channel;
  // The stream is opened when the first bytes wait.
}

TQuicConnection::TChannel* TQuicConnection::FindForSend(int64_t AId) {
  auto it = FLocalChannels.find(AId);
  if (it != FLocalChannels.end()) return it->second;
  it = FRemoteChannels.find(AId);
  return it != FRemoteChannels.end() ? it->second : nullptr;
}

void TQuicConnection::QueueHeader(TChannel& AChannel) {
  if (AChannel.HeaderQueued) return;
  AChannel.HeaderQueued = true;
  TChunk chunk;
  chunk.Offset = AChannel.Queued;
  chunk.Bytes.resize(CStreamHeaderSize);
  WriteStreamHeader(chunk.Bytes.data(),
                    TStreamHeader{AChannel.Id, AChannel.Reliable, AChannel.High, AChannel.Internal});
  AChannel.Queued += CStreamHeaderSize;
  AChannel.Chunks.push_back(std::move(chunk));
  if (AChannel.Stream < 0 && !AChannel.InPending) {
    AChannel.InPending = true;
    FPendingOpen.push_back(&AChannel);
  }
}

bool TQuicConnection::Send(int64_t AId, std::vector<uint8_t>&& ABytes) {
  TChannel* channel = FindForSend(AId);
  if (!channel || channel->FinWanted || ABytes.size() < CMessageLengthSize) return false;
  if (!channel->Reliable) {
    channel->DatagramBytes += ABytes.size();
    channel->Datagrams.push_back(TDatagramMessage{channel->NextSeqnum++, std::move(ABytes)});
    while (channel->DatagramBytes > CDatagramQueueBytes && channel->Datagrams.size() > 1) {
      // The oldest message not begun goes: its seqnum shows as a gap.
      auto victim = channel->Datagrams.begin() + (channel->NextFragment > 0 ? 1 : 0);
      channel->DatagramBytes -= victim->Bytes.size();
      channel->Datagrams.erase(victim);
      FStats.SendQueueDropped++;
    }
    MakeReady(*channel);
    return true;
  }
  QueueHeader(*channel);
  // Bytes handed to ngtcp2 stay where they are until acknowledged: only a
  // chunk none of whose bytes went out takes more.
  if (ABytes.size() <= CSmallMessage && !channel->Chunks.empty()) {
    TChunk& last = channel->Chunks.back();
    if (last.Offset >= channel->Sent && last.Bytes.size() + ABytes.size() <= CCoalesceLimit) {
      last.Bytes.insert(last.Bytes.end(), ABytes.begin(), ABytes.end());
      channel->Queued += ABytes.size();
      if (channel->Stream >= 0) MakeReady(*channel);
      return true;
    }
  }
  TChunk chunk;
  chunk.Offset = channel->Queued;
  channel->Queued += ABytes.size();
  if (ABytes.size() <= CSmallMessage) {
    chunk.Bytes.reserve(CCoalesceLimit);
    chunk.Bytes.insert(chunk.Bytes.end(), ABytes.begin(), ABytes.end());
  } else {
    chunk.Bytes = std::move(ABytes);
  }
  channel->Chunks.push_back(std::move(chunk));
  if (channel->Stream >= 0) MakeReady(*channel);
  return true;
}

void TQuicConnection::CloseChannel(int64_t AId) {
  auto it = FLocalChannels.find(AId);
  TChannel* channel = nullptr;
  if (it != FLocalChannels.end()) {
    channel = it->second;
    FLocalChannels.erase(it);
  } else if ((it = FRemoteChannels.find(AId)) != FRemoteChannels.end()) {
    channel = it->second;
    FRemoteChannels.erase(it);
  }
  if (!channel || channel->FinWanted) return;
  channel->FinWanted = true;
  if (!channel->Reliable) {  // nothing on the wire: gone once its queue is sent
    channel->Dead = true;
    Release(channel);
    return;
  }
  if (channel->Stream < 0 && channel->Queued == 0) {  // nothing went or waits: nothing on the wire
    channel->Dead = true;
    Release(channel);
    return;
  }
  if (channel->Stream >= 0) MakeReady(*channel);
}

void TQuicConnection::FinishPeerChannel(TChannel& AChannel) {
  // The peer closed its side: ours follows after what is queued, so that
  // the stream ends and its credit comes back.
  auto it = FRemoteChannels.find(AChannel.Id);
  if (it != FRemoteChannels.end() && it->second == &AChannel) FRemoteChannels.erase(it);
  if (AChannel.FinWanted) return;
  AChannel.FinWanted = true;
  MakeReady(AChannel);
}

void TQuicConnection::Release(TChannel* AChannel) {
  // Freed once no queue and no stream refers to it.
  if (!AChannel->Dead || AChannel->InReady || AChannel->InPending || !AChannel->Datagrams.empty()) return;
  if (AChannel->Stream >= 0 && FByStream.count(AChannel->Stream)) return;
  for (auto* map : {&FLocalChannels, &FRemoteChannels}) {
    auto it = map->find(AChannel->Id);
    if (it != map->end() && it->second == AChannel) map->erase(it);
  }
  FOwned.erase(AChannel);
}

void TQuicConnection::MakeReady(TChannel& AChannel) {
  if (AChannel.InReady || (AChannel.Reliable && AChannel.Stream < 0)) return;
  AChannel.InReady = true;
  FReady[AChannel.High ? 1 : 0].push_back(&AChannel);
}

void TQuicConnection::Rotate(TChannel* AChannel) {
  if (!AChannel || !AChannel->InReady) return;
  auto& queue = FReady[AChannel->High ? 1 : 0];
  if (!queue.empty() && queue.front() == AChannel) {
    queue.pop_front();
    queue.push_back(AChannel);
  }
}

bool TQuicConnection::Waiting(const TChannel& AChannel) const {
  if (!AChannel.Reliable) return !AChannel.Datagrams.empty();
  return !AChannel.Dead && (AChannel.Sent < AChannel.Queued || (AChannel.FinWanted && !AChannel.FinSent));
}

TQuicConnection::TChannel* TQuicConnection::NextReady() {
  for (int priority = 1; priority >= 0; --priority) {
    auto& queue = FReady[priority];
    size_t tries = queue.size();
    while (!queue.empty() && tries-- > 0) {
      TChannel* channel = queue.front();
      if (!Waiting(*channel)) {
        queue.pop_front();
        channel->InReady = false;
        Release(channel);
        continue;
      }
      if (channel->BlockedPass == FPass) {  // no flow credit in this pass
        queue.pop_front();
        queue.push_back(channel);
        continue;
      }
      return channel;
    }
  }
  return nullptr;
}

void TQuicConnection::OpenPendingStreams() {
  while (!FPendingOpen.empty()) {
    TChannel* channel = FPendingOpen.front();
    if (channel->Dead) {
      FPendingOpen.pop_front();
      channel->InPending = false;
      Release(channel);
      continue;
    }
    int64_t stream;
    int rv = ngtcp2_conn_open_bidi_stream(FConn, &stream, nullptr);
    if (rv == NGTCP2_ERR_STREAM_ID_BLOCKED) break;  // until the peer grants more streams
    FPendingOpen.pop_front();
    channel->InPending = false;
    if (rv != 0) {
      Logf(NC_LOG_ERROR, "cannot open a stream for channel %lld: %s", (long long)channel->Id,
           ngtcp2_strerror(rv));
      channel->Dead = true;
      Release(channel);
      continue;
    }
    channel->Stream = stream;
    FByStream[stream] = channel;
    MakeReady(*channel);
  }
}

// ---- the peer's bytes

int TQuicConnection::OnStreamData(uint32_t AFlags, int64_t AStream, const uint8_t* AData, size_t ASize) {
  auto& slot = FReceivers[AStream];
  if (!slot) slot = std::make_unique<TReceiver>(FConfig.MaxMessage);
  TReceiver& receiver = *slot;
  bool local = ngtcp2_conn_is_local_stream(FConn, AStream);
  auto onHeader = [&](const TStreamHeader& AHeader) {
    receiver.Channel = AHeader.Channel;
    receiver.Internal = AHeader.Internal;
    if (local) {
      // The answer on a channel of ours names that channel.
      auto it = FByStream.find(AStream);
      if (it == FByStream.end() || it->second->Id != AHeader.Channel)
        FProtocolError = "stream names another channel";
      return;
    }
    TChannel& channel = NewChannel(AHeader.Channel, true, AHeader.High);
    channel.PeerOpened = true;
    channel.Internal = AHeader.Internal;
    channel.Stream = AStream;
    FByStream[AStream] = &channel;
    if (!AHeader.Internal) FRemoteChannels[AHeader.Channel] = &channel;
  };
  auto onMessage = [&](const uint8_t* AMessage, size_t ALength, int64_t ASeqnum) {
    if (!FProtocolError.empty() || receiver.Internal) return;
    FEvents.MessageReceived(receiver.Channel, ASeqnum, AMessage, ALength);
  };
  size_t heldBefore = receiver.Reader.Held();
  TStreamReader::TResult result = receiver.Reader.Feed(AData, ASize, onHeader, onMessage);
  if (result == TStreamReader::TResult::BadHeader) FProtocolError = "bad stream header";
  if (result == TStreamReader::TResult::TooLong) FProtocolError = "message too long";
  // Partial messages of all streams together stay within twice the bound.
  FHeld = FHeld - heldBefore + receiver.Reader.Held();
  if (FProtocolError.empty() && FHeld > 2 * FConfig.MaxMessage) FProtocolError = "too much data held";
  if (!FProtocolError.empty()) return NGTCP2_ERR_CALLBACK_FAILURE;
  // The bytes are consumed (delivered, or held by the reader within the
  // message bound): the peer may send as many again once the loop caught
  // up with the socket (ReturnCredit).
  FOwedStream[AStream] += ASize;
  FOwedConnection += ASize;
  if (AFlags & NGTCP2_STREAM_DATA_FLAG_FIN) {
    if (!receiver.Reader.AtBoundary())
      Logf(NC_LOG_WARNING, "channel %lld ended inside a message", (long long)receiver.Channel);
    auto it = FByStream.find(AStream);
    if (!local && it != FByStream.end()) {
      if (!it->second->Internal) FEvents.ChannelClosedByPeer(it->second->Id);
      FinishPeerChannel(*it->second);
    } else if (!local) {
      // Ended before its header was whole: end ours too, unannounced.
      TChannel& channel = NewChannel(-1, true, false);
      channel.PeerOpened = true;
      channel.Stream = AStream;
      FByStream[AStream] = &channel;
      FinishPeerChannel(channel);
    }
  }
  return 0;
}

int TQuicConnection::OnStreamReset(int64_t AStream) {
  auto it = FByStream.find(AStream);
  if (it != FByStream.end() && it->second->PeerOpened && !it->second->FinWanted) {
    if (!it->second->Internal) FEvents.ChannelClosedByPeer(it->second->Id);
    FinishPeerChannel(*it->second);
  }
  return 0;
}

int TQuicConnection::OnAcked(int64_t AStream, uint64_t AOffset, uint64_t ASize) {
  auto it = FByStream.find(AStream);
  if (it == FByStream.end()) return 0;
  TChannel& channel = *it->second;
  uint64_t upTo = AOffset + ASize;
  while (channel.SendIndex > 0 && !channel.Chunks.empty() &&
         channel.Chunks.front().Offset + channel.Chunks.front().Bytes.size() <= upTo) {
    channel.Chunks.pop_front();
    channel.SendIndex--;
  }
  return 0;
}

int TQuicConnection::OnStreamClose(int64_t AStream) {
  // Its losses are counted before ngtcp2 forgets the stream.
  FClosedStreamLosses += ngtcp2_conn_get_stream_loss_count(FConn, AStream);
  FOwedStream.erase(AStream);
  auto receiver = FReceivers.find(AStream);
  if (receiver != FReceivers.end()) {
    FHeld -= receiver->second->Reader.Held();
    FReceivers.erase(receiver);
  }
  auto it = FByStream.find(AStream);
  if (it != FByStream.end()) {
    TChannel* channel = it->second;
    FByStream.erase(it);
    channel->Dead = true;
    channel->Chunks.clear();
    if (channel == FProbe) FProbe = nullptr;
    Release(channel);
  }
  // Every stream the peer opened and that ended gives it one more.
  if (!ngtcp2_conn_is_local_stream(FConn, AStream)) ngtcp2_conn_extend_max_streams_bidi(FConn, 1);
  return 0;
}

int TQuicConnection::OnDatagram(const uint8_t* AData, size_t ASize) {
  FReassembler.Feed(
      AData, ASize, NowNs(), [&](int64_t AChannel, int64_t ASeqnum, const uint8_t* AMessage, size_t ALength) {
        if (FInbox.size() >= CInboxMessages || FInboxBytes + ALength > CInboxBytes) {
          FStats.InboxDropped++;
          return;
        }
        FInboxBytes += ALength;
        FInbox.push_back(
            TInboxMessage{AChannel, ASeqnum, std::vector<uint8_t>(AMessage, AMessage + ALength)});
      });
  return 0;
}

void TQuicConnection::DeliverInbox() {
  while (!FInbox.empty() && !Closed()) {
    TInboxMessage message = std::move(FInbox.front());
    FInbox.pop_front();
    FInboxBytes -= message.Bytes.size();
    // A peer's unreliable channel becomes known, so that answers can go
    // back on it.
    if (!FLocalChannels.count(message.Channel) && !FRemoteChannels.count(message.Channel) &&
        FRemoteChannels.size() < CMaxPeerDatagramChannels) {
      TChannel& channel = NewChannel(message.Channel, false, false);
      channel.PeerOpened = true;
      FRemoteChannels[message.Channel] = &channel;
    }
    FEvents.MessageReceived(message.Channel, message.Seqnum, message.Bytes.data(), message.Bytes.size());
  }
}

void TQuicConnection::ReturnCredit() {
  if (!FConn || Closed() || FOwedConnection == 0) return;
  for (auto& [stream, bytes] : FOwedStream) ngtcp2_conn_extend_max_stream_offset(FConn, stream, bytes);
  FOwedStream.clear();
  ngtcp2_conn_extend_max_offset(FConn, FOwedConnection);
  FOwedConnection = 0;
}

void TQuicConnection::SendRawDatagram(std::vector<uint8_t>&& ABytes) {
  FRawDatagrams.push_back(std::move(ABytes));
}

void TQuicConnection::Apply(TCommand& ACommand) {
  switch (ACommand.Kind) {
    case TCommand::TKind::Open:
      OpenChannel(ACommand.Channel, ACommand.Reliable, ACommand.High);
      break;
    case TCommand::TKind::Send:
    case TCommand::TKind::SendRaw:
      Send(ACommand.Channel, std::move(ACommand.Bytes));
      break;
    case TCommand::TKind::SendRawDatagram:
      SendRawDatagram(std::move(ACommand.Bytes));
      break;
    case TCommand::TKind::Close:
      CloseChannel(ACommand.Channel);
      break;
    case TCommand::TKind::Disconnect:
      Close(ACommand.Code, ACommand.Text);
      break;
    case TCommand::TKind::Silence:
      Silence();
      break;
  }
}

bool TQuicConnection::CheckStall(uint64_t ANowNs) {
  if (!FConn || Closed() || FSilent || !FHandshakeCompleted) {
    FStallSince = 0;  // no deadline left for the loop to wake at
    return !Closed();
  }
  ngtcp2_conn_stat stat;
  ngtcp2_conn_get_conn_stat(FConn, &stat);
  bool waiting = false;
  if (stat.bytes_in_flight >= stat.cwnd && stat.loss_detection_timer == UINT64_MAX)
    for (auto& queue : FReady)
      for (TChannel* channel : queue) waiting = waiting || Waiting(*channel);
  if (!waiting) {
    FStallSince = 0;
    return true;
  }
  if (FStallSince == 0) FStallSince = ANowNs;
  if (ANowNs - FStallSince < FConfig.StallNs) return true;
  Logf(NC_LOG_WARNING, "connection stalled: %llu bytes in flight, window %llu, no loss timer; closing",
       (unsigned long long)stat.bytes_in_flight, (unsigned long long)stat.cwnd);
  FStats.Stalls++;
  Close(0, "stalled");
  return false;
}

void TQuicConnection::Stats(TQuicStats& AStats) const {
  AStats = FStats;
  AStats.MessagesAbandoned = FReassembler.Abandoned();
  AStats.FragmentsRefused = FReassembler.Refused();
  AStats.StreamPacketsLost = FClosedStreamLosses;
  if (!FConn) return;
  for (auto& [stream, channel] : FByStream)
    AStats.StreamPacketsLost += ngtcp2_conn_get_stream_loss_count(FConn, stream);
  ngtcp2_conn_stat stat;
  ngtcp2_conn_get_conn_stat(FConn, &stat);
  AStats.SmoothedRttNs = stat.smoothed_rtt;
  AStats.MinRttNs = stat.min_rtt == UINT64_MAX ? 0 : stat.min_rtt;
  AStats.Cwnd = stat.cwnd;
  AStats.BytesInFlight = stat.bytes_in_flight;
}

// ---- input and output

void TQuicConnection::Abort(TCloseKind AKind, const std::string& AReason) {
  if (FClose.Kind != TCloseKind::None) return;
  FClose.Kind = AKind;
  FClose.Reason = AReason;
}

void TQuicConnection::SendConnectionClose(const ngtcp2_connection_close_error& AError) {
  if (!FConn || ngtcp2_conn_is_in_closing_period(FConn) || ngtcp2_conn_is_in_draining_period(FConn)) return;
  uint8_t packet[1500];
  ngtcp2_path_storage ps;
  ngtcp2_path_storage_zero(&ps);
  ngtcp2_pkt_info pi{};
  ngtcp2_ssize n =
      ngtcp2_conn_write_connection_close(FConn, &ps.path, &pi, packet, sizeof packet, &AError, NowNs());
  if (n > 0) SendPacket(packet, size_t(n));
}

bool TQuicConnection::Fail(int ALibError, const char* AWhere) {
  switch (ALibError) {
    case NGTCP2_ERR_DRAINING: {
      ngtcp2_connection_close_error error;
      ngtcp2_conn_get_connection_close_error(FConn, &error);
      std::string reason(reinterpret_cast<const char*>(error.reason), error.reasonlen);
      if (reason.empty()) reason = "closed by the server, error code " + std::to_string(error.error_code);
      Abort(TCloseKind::PeerClosed, reason);
      return false;
    }
    case NGTCP2_ERR_IDLE_CLOSE:
      // Before the handshake completed, the silence is a handshake time-out.
      Abort(FHandshakeCompleted ? TCloseKind::IdleTimeout : TCloseKind::HandshakeTimeout,
            FHandshakeCompleted ? "idle time-out" : "timeout");
      return false;
    case NGTCP2_ERR_HANDSHAKE_TIMEOUT:
      Abort(TCloseKind::HandshakeTimeout, "timeout");
      return false;
    case NGTCP2_ERR_DROP_CONN:
      Abort(TCloseKind::Error, "connection dropped");
      return false;
    case NGTCP2_ERR_CLOSING:
      Abort(TCloseKind::Local, "closing");
      return false;
    default:
      break;
  }
  ngtcp2_connection_close_error error;
  if (ALibError == NGTCP2_ERR_CALLBACK_FAILURE && !FProtocolError.empty()) {
    ngtcp2_connection_close_error_set_application_error(
        &error, CProtocolErrorCode, reinterpret_cast<const uint8_t*>(FProtocolError.data()),
        FProtocolError.size());
    SendConnectionClose(error);
    Logf(NC_LOG_WARNING, "connection closed: %s", FProtocolError.c_str());
    Abort(TCloseKind::Protocol, FProtocolError);
    return false;
  }
  if (ALibError == NGTCP2_ERR_CRYPTO)
    ngtcp2_connection_close_error_set_transport_error_tls_alert(&error, ngtcp2_conn_get_tls_alert(FConn),
                                                                nullptr, 0);
  else
    ngtcp2_connection_close_error_set_transport_error_liberr(&error, ALibError, nullptr, 0);
  SendConnectionClose(error);
  if (FCertificateRefused) {
    Abort(TCloseKind::Certificate, "certificate");
  } else if (ALibError == NGTCP2_ERR_CRYPTO) {
    Abort(TCloseKind::Error,
          "TLS handshake failed, alert " + std::to_string(ngtcp2_conn_get_tls_alert(FConn)));
  } else {
    Abort(TCloseKind::Error, std::string(AWhere) + ": " + ngtcp2_strerror(ALibError));
  }
  return false;
}

void TQuicConnection::AfterRead() {
  if (FHandshakeDone) FHandshakeCompleted = true;
  DeliverInbox();
}

bool TQuicConnection::ReadPacket(const uint8_t* AData, size_t ASize, const sockaddr* ARemote,
                                 socklen_t ARemoteSize) {
  if (Closed()) return false;
  if (FSilent) return true;
  ngtcp2_path path{{reinterpret_cast<sockaddr*>(&FLocal), FLocalSize},
                   {const_cast<sockaddr*>(ARemote), ARemoteSize},
                   nullptr};
  ngtcp2_pkt_info pi{};
  FStats.PacketsReceived++;
  FStats.BytesReceived += ASize;
  int rv = ngtcp2_conn_read_pkt(FConn, &path, &pi, AData, ASize, NowNs());
  if (rv != 0) return Fail(rv, "read");
  AfterRead();
  return true;
}

bool TQuicConnection::HandleExpiry() {
  if (Closed()) return false;
  if (FSilent) return true;
  int rv = ngtcp2_conn_handle_expiry(FConn, NowNs());
  if (rv != 0) return Fail(rv, "timer");
  return Flush();
}

uint64_t TQuicConnection::Expiry() const {
  if (!FConn || Closed() || FSilent) return UINT64_MAX;
  return ngtcp2_conn_get_expiry(FConn);
}

void TQuicConnection::SendPacket(const uint8_t* AData, size_t ASize) { SendBatch(AData, ASize, 0); }

void TQuicConnection::SendBatch(const uint8_t* AData, size_t ASize, size_t ASegment) {
  if (ASize == 0) return;
  if (!FGso) ASegment = 0;
  const sockaddr* to = FConnectedSocket ? nullptr : reinterpret_cast<const sockaddr*>(&FRemote);
  ssize_t n = SendUdp(FFd, AData, ASize, to, FRemoteSize, uint16_t(ASegment));
  if (n < 0 && errno == EIO && ASegment > 0) {
    // No segmentation offload on this path: one send each from now on.
    Log(NC_LOG_DEBUG, "UDP_SEGMENT refused, sending packets one by one");
    FGso = false;
    for (size_t at = 0; at < ASize; at += ASegment) SendBatch(AData + at, std::min(ASegment, ASize - at), 0);
    return;
  }
  // A packet the socket did not take counts as lost: QUIC sends it again.
  if (n < 0) {
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != ECONNREFUSED)
      Logf(NC_LOG_DEBUG, "send failed: %s", strerror(errno));
    return;
  }
  FStats.PacketsSent += ASegment > 0 ? (ASize + ASegment - 1) / ASegment : 1;
  FStats.BytesSent += ASize;
}

bool TQuicConnection::InjectLoss() {
  if (FConfig.TestLossPpm == 0 || !FHandshakeCompleted) return false;
  FRandom ^= FRandom << 13;
  FRandom ^= FRandom >> 7;
  FRandom ^= FRandom << 17;
  if (FRandom % 1000000 >= FConfig.TestLossPpm) return false;
  FStats.InjectedLosses++;
  return true;
}

void TQuicConnection::PrepareProbe() {
  // Opened before the write loop: no stream opens inside a packet.
  if (!FConfig.DatagramProbe || FProbe || !FHandshakeCompleted) return;
  bool datagrams = false;
  for (auto& queue : FReady)
    for (TChannel* channel : queue)
      datagrams = datagrams || (!channel->Reliable && !channel->Datagrams.empty());
  if (!datagrams) return;
  TChannel& probe = NewChannel(INT64_MIN, true, true);
  probe.Internal = true;
  QueueHeader(probe);
  FProbe = &probe;
}

bool TQuicConnection::Flush() {
  if (Closed()) return false;
  if (FSilent) return true;
  FStreamsExtended = false;
  PrepareProbe();
  OpenPendingStreams();
  ++FPass;
  const size_t maxUdp = ngtcp2_conn_get_path_max_tx_udp_payload_size(FConn);
  const size_t maxSegments = FGso ? std::max<size_t>(1, std::min(CMaxSegments, CMaxGsoBytes / maxUdp)) : 1;
  if (FBatch.size() < maxUdp * maxSegments) FBatch.resize(maxUdp * maxSegments);
  // Paced: at most the send quantum in one pass, then the timer.
  const size_t maxPackets = std::max<size_t>(1, ngtcp2_conn_get_send_quantum(FConn) / maxUdp);
  ngtcp2_path_storage ps;
  ngtcp2_path_storage_zero(&ps);
  ngtcp2_pkt_info pi{};
  const uint64_t now = NowNs();
  size_t packets = 0;
  size_t batched = 0, segment = 0, segments = 0;
  auto sendBatched = [&] {
    SendBatch(FBatch.data(), batched, segments > 1 ? segment : 0);
    batched = segment = segments = 0;
  };
  bool freshPacket = true;
  uint8_t fragmentHeader[CDatagramHeaderSize];
  for (;;) {
    uint8_t* at = FBatch.data() + batched;
    TChannel* channel = nullptr;
    bool raw = !FRawDatagrams.empty();
    if (!raw) channel = NextReady();
    // A packet that will carry DATAGRAM frames starts with a probe on the
    // internal stream, so that its loss is detected.
    if ((raw || (channel && !channel->Reliable)) && freshPacket && FProbe && FProbe->Stream >= 0 &&
        FProbe->Sent == FProbe->Queued && !FProbe->Dead) {
      TChunk chunk;
      chunk.Offset = FProbe->Queued;
      chunk.Bytes.assign(CProbe, CProbe + sizeof CProbe);
      FProbe->Queued += sizeof CProbe;
      FProbe->Chunks.push_back(std::move(chunk));
      MakeReady(*FProbe);
      channel = FProbe;
      raw = false;
    }
    ngtcp2_ssize written;
    ngtcp2_ssize dataWritten = -1;
    bool withFin = false;
    if (raw) {
      std::vector<uint8_t>& bytes = FRawDatagrams.front();
      ngtcp2_vec vector{bytes.data(), bytes.size()};
      int accepted = 0;
      written = ngtcp2_conn_writev_datagram(FConn, &ps.path, &pi, at, maxUdp, &accepted,
                                            NGTCP2_WRITE_DATAGRAM_FLAG_MORE, ++FDatagramId, &vector, 1, now);
      if (accepted || written == NGTCP2_ERR_INVALID_ARGUMENT || written == NGTCP2_ERR_INVALID_STATE) {
        if (accepted) FStats.DatagramsSent++;
        FRawDatagrams.pop_front();
        if (written < 0 && written != NGTCP2_ERR_WRITE_MORE) continue;
      }
    } else if (channel && !channel->Reliable) {
      TDatagramMessage& message = channel->Datagrams.front();
      const uint64_t length = message.Bytes.size() - CMessageLengthSize;
      const uint32_t count = FragmentCount(length);
      const uint64_t offset = uint64_t(channel->NextFragment) * CFragmentPayload;
      const size_t size = size_t(std::min<uint64_t>(CFragmentPayload, length - std::min(offset, length)));
      WriteFragmentHeader(fragmentHeader,
                          TFragmentHeader{channel->Id, message.Seqnum, channel->NextFragment, count});
      ngtcp2_vec vectors[2] = {{fragmentHeader, CDatagramHeaderSize},
                               {message.Bytes.data() + CMessageLengthSize + offset, size}};
      int accepted = 0;
      written = ngtcp2_conn_writev_datagram(FConn, &ps.path, &pi, at, maxUdp, &accepted,
                                            NGTCP2_WRITE_DATAGRAM_FLAG_MORE, ++FDatagramId, vectors,
                                            size ? 2 : 1, now);
      if (accepted) {
        FStats.DatagramsSent++;
        if (++channel->NextFragment >= count) {
          channel->DatagramBytes -= message.Bytes.size();
          channel->Datagrams.pop_front();
          channel->NextFragment = 0;
        }
      } else if (written == NGTCP2_ERR_INVALID_STATE || written == NGTCP2_ERR_INVALID_ARGUMENT) {
        // The peer takes no DATAGRAM frames (of this size): the channel's
        // queue is dropped.
        Logf(NC_LOG_WARNING, "the peer refuses DATAGRAM frames (%s): %zu messages of channel %lld dropped",
             ngtcp2_strerror(int(written)), channel->Datagrams.size(), (long long)channel->Id);
        FStats.SendQueueDropped += channel->Datagrams.size();
        channel->Datagrams.clear();
        channel->DatagramBytes = 0;
        channel->NextFragment = 0;
        continue;
      }
    } else if (channel) {
      ngtcp2_vec vectors[16];
      size_t count = 0;
      uint64_t offset = channel->Sent;
      for (size_t i = channel->SendIndex; i < channel->Chunks.size() && count < 16; ++i) {
        TChunk& chunk = channel->Chunks[i];
        uint64_t end = chunk.Offset + chunk.Bytes.size();
        if (end <= offset) continue;
        size_t skip = size_t(offset - chunk.Offset);
        vectors[count].base = chunk.Bytes.data() + skip;
        vectors[count].len = chunk.Bytes.size() - skip;
        offset = end;
        ++count;
      }
      uint32_t flags = NGTCP2_WRITE_STREAM_FLAG_MORE;
      if (channel->FinWanted && offset == channel->Queued) {
        flags |= NGTCP2_WRITE_STREAM_FLAG_FIN;
        withFin = true;
      }
      written = ngtcp2_conn_writev_stream(FConn, &ps.path, &pi, at, maxUdp, &dataWritten, flags,
                                          channel->Stream, vectors, count, now);
      if (dataWritten >= 0) {
        channel->Sent += uint64_t(dataWritten);
        while (channel->SendIndex < channel->Chunks.size() &&
               channel->Chunks[channel->SendIndex].Offset +
                       channel->Chunks[channel->SendIndex].Bytes.size() <=
                   channel->Sent)
          channel->SendIndex++;
        if (withFin && channel->Sent == channel->Queued) channel->FinSent = true;
      }
    } else {
      written = ngtcp2_conn_write_pkt(FConn, &ps.path, &pi, at, maxUdp, now);
    }
    if (written < 0) {
      switch (written) {
        case NGTCP2_ERR_WRITE_MORE:
          freshPacket = false;
          Rotate(channel);  // round robin within a priority
          continue;
        case NGTCP2_ERR_STREAM_DATA_BLOCKED:
          channel->BlockedPass = FPass;
          continue;
        case NGTCP2_ERR_STREAM_SHUT_WR:
        case NGTCP2_ERR_STREAM_NOT_FOUND:
          channel->Dead = true;
          continue;
        default:
          sendBatched();
          return Fail(int(written), "write");
      }
    }
    Rotate(channel);
    freshPacket = true;
    if (written == 0) break;  // nothing more, or the congestion window is full
    ++packets;
    if (!InjectLoss()) {
      // Runs of equal packets leave in one send; a shorter one ends a run,
      // a longer one starts the next.
      if (segments > 0 && size_t(written) > segment) {
        SendBatch(FBatch.data(), batched, segments > 1 ? segment : 0);
        memmove(FBatch.data(), at, size_t(written));
        batched = segments = 0;
      }
      if (segments == 0) segment = size_t(written);
      batched += size_t(written);
      ++segments;
      if (size_t(written) < segment || segments >= maxSegments) sendBatched();
    }
    if (packets >= maxPackets) break;
  }
  sendBatched();
  ngtcp2_conn_update_pkt_tx_time(FConn, now);
  return true;
}

void TQuicConnection::Close(uint64_t AErrorCode, const std::string& AReason) {
  if (Closed()) return;
  if (FConn && !FSilent) {
    ngtcp2_connection_close_error error;
    ngtcp2_connection_close_error_set_application_error(
        &error, AErrorCode, reinterpret_cast<const uint8_t*>(AReason.data()), AReason.size());
    SendConnectionClose(error);
  }
  Abort(TCloseKind::Local, AReason);
}

}  // namespace q3x::quic
