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
constexpr size_t CMaxPacketsPerFlush = 64;
constexpr uint64_t CProtocolErrorCode = 1;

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
}

void FillSettings(const TConnectionConfig& AConfig, ngtcp2_settings& ASettings) {
  ngtcp2_settings_default(&ASettings);
  ASettings.initial_ts = NowNs();
  ASettings.handshake_timeout = AConfig.HandshakeTimeoutNs;
  ASettings.cc_algo = NGTCP2_CC_ALGO_CUBIC;
  ASettings.max_window = 64u << 20;
  ASettings.max_stream_window = 16u << 20;
  if (Verbose()) ASettings.log_printf = TracePrintf;
}

void RandomCid(ngtcp2_cid& ACid, size_t ASize) {
  ACid.datalen = ASize;
  (void)gnutls_rnd(GNUTLS_RND_RANDOM, ACid.data, ASize);
}

}  // namespace

TQuicConnection::TQuicConnection(const TConnectionConfig& AConfig, IConnectionEvents& AEvents)
    : FConfig(AConfig), FEvents(AEvents) {
  FConnRef.get_conn = GetConn;
  FConnRef.user_data = this;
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
  WriteStreamHeader(chunk.Bytes.data(), TStreamHeader{AChannel.Id, AChannel.Reliable, AChannel.High});
  AChannel.Queued += CStreamHeaderSize;
  AChannel.Chunks.push_back(std::move(chunk));
  if (AChannel.Stream < 0 && !AChannel.InPending) {
    AChannel.InPending = true;
    FPendingOpen.push_back(&AChannel);
  }
}

bool TQuicConnection::Send(int64_t AId, std::vector<uint8_t>&& ABytes) {
  TChannel* channel = FindForSend(AId);
  if (!channel || channel->FinWanted) return false;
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
  if (!AChannel->Dead || AChannel->InReady || AChannel->InPending) return;
  if (AChannel->Stream >= 0 && FByStream.count(AChannel->Stream)) return;
  for (auto* map : {&FLocalChannels, &FRemoteChannels}) {
    auto it = map->find(AChannel->Id);
    if (it != map->end() && it->second == AChannel) map->erase(it);
  }
  FOwned.erase(AChannel);
}

void TQuicConnection::MakeReady(TChannel& AChannel) {
  if (AChannel.InReady || AChannel.Stream < 0) return;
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

TQuicConnection::TChannel* TQuicConnection::NextReady() {
  for (int priority = 1; priority >= 0; --priority) {
    auto& queue = FReady[priority];
    size_t tries = queue.size();
    while (!queue.empty() && tries-- > 0) {
      TChannel* channel = queue.front();
      bool waiting =
          !channel->Dead && (channel->Sent < channel->Queued || (channel->FinWanted && !channel->FinSent));
      if (!waiting) {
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
    if (local) {
      // The answer on a channel of ours names that channel.
      auto it = FByStream.find(AStream);
      if (it == FByStream.end() || it->second->Id != AHeader.Channel)
        FProtocolError = "stream names another channel";
      return;
    }
    TChannel& channel = NewChannel(AHeader.Channel, AHeader.Reliable, AHeader.High);
    channel.PeerOpened = true;
    channel.Stream = AStream;
    FByStream[AStream] = &channel;
    FRemoteChannels[AHeader.Channel] = &channel;
  };
  auto onMessage = [&](const uint8_t* AMessage, size_t ALength, int64_t ASeqnum) {
    if (!FProtocolError.empty()) return;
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
  // message bound): the peer may send as many again.
  ngtcp2_conn_extend_max_stream_offset(FConn, AStream, ASize);
  ngtcp2_conn_extend_max_offset(FConn, ASize);
  if (AFlags & NGTCP2_STREAM_DATA_FLAG_FIN) {
    if (!receiver.Reader.AtBoundary())
      Logf(NC_LOG_WARNING, "channel %lld ended inside a message", (long long)receiver.Channel);
    auto it = FByStream.find(AStream);
    if (!local && it != FByStream.end()) {
      FEvents.ChannelClosedByPeer(it->second->Id);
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
    FEvents.ChannelClosedByPeer(it->second->Id);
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
    Release(channel);
  }
  // Every stream the peer opened and that ended gives it one more.
  if (!ngtcp2_conn_is_local_stream(FConn, AStream)) ngtcp2_conn_extend_max_streams_bidi(FConn, 1);
  return 0;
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
}

bool TQuicConnection::ReadPacket(const uint8_t* AData, size_t ASize, const sockaddr* ARemote,
                                 socklen_t ARemoteSize) {
  if (Closed()) return false;
  if (FSilent) return true;
  ngtcp2_path path{{reinterpret_cast<sockaddr*>(&FLocal), FLocalSize},
                   {const_cast<sockaddr*>(ARemote), ARemoteSize},
                   nullptr};
  ngtcp2_pkt_info pi{};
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

void TQuicConnection::SendPacket(const uint8_t* AData, size_t ASize) {
  iovec iov{const_cast<uint8_t*>(AData), ASize};
  msghdr message{};
  message.msg_iov = &iov;
  message.msg_iovlen = 1;
  if (!FConnectedSocket) {
    message.msg_name = &FRemote;
    message.msg_namelen = FRemoteSize;
  }
  ssize_t n;
  do {
    n = sendmsg(FFd, &message, 0);
  } while (n < 0 && errno == EINTR);
  // A packet the socket did not take counts as lost: QUIC sends it again.
  if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != ECONNREFUSED)
    Logf(NC_LOG_DEBUG, "send failed: %s", strerror(errno));
}

bool TQuicConnection::Flush() {
  if (Closed()) return false;
  if (FSilent) return true;
  FStreamsExtended = false;
  OpenPendingStreams();
  ++FPass;
  const size_t maxUdp = ngtcp2_conn_get_path_max_tx_udp_payload_size(FConn);
  if (FPacket.size() < maxUdp) FPacket.resize(maxUdp);
  size_t maxPackets = std::max<size_t>(1, ngtcp2_conn_get_send_quantum(FConn) / maxUdp);
  maxPackets = std::min(maxPackets, CMaxPacketsPerFlush);
  ngtcp2_path_storage ps;
  ngtcp2_path_storage_zero(&ps);
  ngtcp2_pkt_info pi{};
  const uint64_t now = NowNs();
  size_t packets = 0;
  for (;;) {
    TChannel* channel = NextReady();
    ngtcp2_ssize written;
    ngtcp2_ssize dataWritten = -1;
    bool withFin = false;
    if (channel) {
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
      written = ngtcp2_conn_writev_stream(FConn, &ps.path, &pi, FPacket.data(), maxUdp, &dataWritten, flags,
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
      written = ngtcp2_conn_write_pkt(FConn, &ps.path, &pi, FPacket.data(), maxUdp, now);
    }
    if (written < 0) {
      switch (written) {
        case NGTCP2_ERR_WRITE_MORE:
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
          return Fail(int(written), "write");
      }
    }
    Rotate(channel);
    if (written == 0) break;  // nothing more, or the congestion window is full
    SendPacket(FPacket.data(), size_t(written));
    if (++packets >= maxPackets) break;
  }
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
