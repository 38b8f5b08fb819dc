// One QUIC connection over ngtcp2 with GnuTLS, in the client or the server
// role, carrying channels: each channel one bidirectional stream opened
// when its first bytes wait, each direction of it starting with a header
// that names the channel (Q3XQuicFraming.h). Unreliable channels ride on
// streams too (the flag travels in the header).
//
// A connection belongs to one thread, its loop: nothing here locks. The
// channel methods only queue, so the events may call them. ngtcp2 is
// called only from ReadPacket, HandleExpiry, Flush and Close.
#pragma once

#include <gnutls/gnutls.h>
#include <ngtcp2/ngtcp2.h>
#include <ngtcp2/ngtcp2_crypto.h>
#include <sys/socket.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Packages/Network/Quic/VexloQuic/Q3XQuicFraming.h"

namespace q3x::quic {

// The largest UDP payload the peer may send us (our receive slots).
constexpr size_t CMaxUdpPayload = 2048;

struct TConnectionConfig {
  bool Server = false;
  std::string ServerName;  // client: the SNI (DNS names only; empty: none)
  uint64_t HandshakeTimeoutNs = 10000000000ull;
  uint64_t IdleTimeoutNs = 30000000000ull;
  uint64_t KeepAliveNs = 10000000000ull;  // 0: no keep-alive
  uint64_t MaxMessage = 64ull << 20;
  gnutls_certificate_credentials_t Credentials = nullptr;  // not owned
};

class IConnectionEvents {
 public:
  virtual ~IConnectionEvents() = default;
  // Client: every certificate of the server, highest depth first.
  virtual bool VerifyCertificate(const uint8_t* ADer, size_t ASize, int32_t ADepth) = 0;
  virtual void MessageReceived(int64_t AChannel, int64_t ASeqnum, const uint8_t* AData, size_t ASize) = 0;
  // The peer ended its side of a channel it opened.
  virtual void ChannelClosedByPeer(int64_t AChannel) = 0;
  // Server: the connection ids that route packets to this connection.
  virtual void ConnectionIdAdded(const ngtcp2_cid& /*ACid*/) {}
  virtual void ConnectionIdRemoved(const ngtcp2_cid& /*ACid*/) {}
};

enum class TCloseKind {
  None,
  HandshakeTimeout,
  IdleTimeout,
  Certificate,
  Refused,
  PeerClosed,
  Local,
  Protocol,
  Error
};

struct TCloseInfo {
  TCloseKind Kind = TCloseKind::None;
  std::string Reason;
};

class TQuicConnection {
 public:
  TQuicConnection(const TConnectionConfig& AConfig, IConnectionEvents& AEvents);
  ~TQuicConnection();
  TQuicConnection(const TQuicConnection&) = delete;
  TQuicConnection& operator=(const TQuicConnection&) = delete;

  // AFd: the UDP socket (client: connected to ARemote; server: shared).
  // False with Close info set when ngtcp2 or GnuTLS refuse.
  bool StartClient(int AFd, const sockaddr* ALocal, socklen_t ALocalSize, const sockaddr* ARemote,
                   socklen_t ARemoteSize);
  bool StartServer(int AFd, const sockaddr* ALocal, socklen_t ALocalSize, const sockaddr* ARemote,
                   socklen_t ARemoteSize, const ngtcp2_pkt_hd& AHeader, const uint8_t* AResetSecret,
                   size_t AResetSecretSize);

  // The loop's entry points; false once the connection is over.
  bool ReadPacket(const uint8_t* AData, size_t ASize, const sockaddr* ARemote, socklen_t ARemoteSize);
  bool HandleExpiry();
  bool Flush();
  // Absolute, in NowNs() time; UINT64_MAX: none.
  uint64_t Expiry() const;
  // Sends CONNECTION_CLOSE with an application error and ends.
  void Close(uint64_t AErrorCode, const std::string& AReason);
  // Ends without a packet.
  void Abort(TCloseKind AKind, const std::string& AReason);
  // Stops all input and output (a peer that went away without a word).
  void Silence() { FSilent = true; }
  bool Silent() const { return FSilent; }

  // Channels; all of them only queue.
  void OpenChannel(int64_t AId, bool AReliable, bool AHigh);
  // ABytes: the message with its 4-byte length in front.
  bool Send(int64_t AId, std::vector<uint8_t>&& ABytes);
  void CloseChannel(int64_t AId);

  bool Closed() const { return FClose.Kind != TCloseKind::None; }
  const TCloseInfo& CloseInfo() const { return FClose; }
  bool HandshakeCompleted() const { return FHandshakeCompleted; }
  const ngtcp2_cid& SourceCid() const { return FScid; }
  // Open channels of each side (tests, logs).
  size_t ChannelCount() const { return FOwned.size(); }

  // Called from the C callbacks of ngtcp2 and GnuTLS.
  int OnStreamData(uint32_t AFlags, int64_t AStream, const uint8_t* AData, size_t ASize);
  int OnAcked(int64_t AStream, uint64_t AOffset, uint64_t ASize);
  int OnStreamClose(int64_t AStream);
  int OnStreamReset(int64_t AStream);
  int OnNewConnectionId(ngtcp2_cid* ACid, uint8_t* AToken, size_t ACidSize);
  int OnRemoveConnectionId(const ngtcp2_cid* ACid);
  int OnVerifyPeer(gnutls_session_t ASession);
  void OnHandshakeCompleted() { FHandshakeDone = true; }
  void OnStreamsExtended() { FStreamsExtended = true; }
  ngtcp2_conn* Raw() { return FConn; }

 private:
  struct TChunk {
    uint64_t Offset;
    std::vector<uint8_t> Bytes;
  };
  struct TChannel {
    int64_t Id = 0;
    bool Reliable = true;
    bool High = false;
    bool PeerOpened = false;
    int64_t Stream = -1;
    bool HeaderQueued = false;
    std::deque<TChunk> Chunks;  // kept until acknowledged
    size_t SendIndex = 0;       // the chunk that holds Sent
    uint64_t Queued = 0, Sent = 0;
    bool FinWanted = false, FinSent = false;
    bool InReady = false, InPending = false, Dead = false;
    uint64_t BlockedPass = 0;
  };
  struct TReceiver {
    explicit TReceiver(uint64_t AMax) : Reader(AMax) {}
    TStreamReader Reader;
    int64_t Channel = -1;
  };

  bool SetUpTls();
  bool Fail(int ALibError, const char* AWhere);
  void SendConnectionClose(const ngtcp2_connection_close_error& AError);
  void SendPacket(const uint8_t* AData, size_t ASize);
  void AfterRead();
  void QueueHeader(TChannel& AChannel);
  void MakeReady(TChannel& AChannel);
  TChannel* NextReady();
  void Rotate(TChannel* AChannel);
  void OpenPendingStreams();
  void FinishPeerChannel(TChannel& AChannel);
  void Release(TChannel* AChannel);
  TChannel* FindForSend(int64_t AId);
  TChannel& NewChannel(int64_t AId, bool AReliable, bool AHigh);

  TConnectionConfig FConfig;
  IConnectionEvents& FEvents;
  ngtcp2_conn* FConn = nullptr;
  gnutls_session_t FSession = nullptr;
  ngtcp2_crypto_conn_ref FConnRef{};
  int FFd = -1;
  bool FConnectedSocket = false;
  sockaddr_storage FLocal{}, FRemote{};
  socklen_t FLocalSize = 0, FRemoteSize = 0;
  ngtcp2_cid FScid{};
  std::vector<uint8_t> FResetSecret;
  TCloseInfo FClose;
  bool FHandshakeDone = false, FHandshakeCompleted = false;
  bool FStreamsExtended = false;
  bool FCertificateRefused = false;
  std::string FProtocolError;
  bool FSilent = false;

  std::unordered_map<TChannel*, std::unique_ptr<TChannel>> FOwned;
  std::unordered_map<int64_t, TChannel*> FLocalChannels;   // open, by id, opened here
  std::unordered_map<int64_t, TChannel*> FRemoteChannels;  // open, by id, opened by the peer
  std::unordered_map<int64_t, TChannel*> FByStream;
  std::unordered_map<int64_t, std::unique_ptr<TReceiver>> FReceivers;
  uint64_t FHeld = 0;               // bytes of partial messages over all streams
  std::deque<TChannel*> FReady[2];  // normal, high
  std::deque<TChannel*> FPendingOpen;
  uint64_t FPass = 0;
  std::vector<uint8_t> FPacket;
};

}  // namespace q3x::quic
