// One QUIC connection over ngtcp2 with GnuTLS, in the client or the server
// role, carrying channels: each reliable channel one bidirectional stream
// opened when its first bytes wait, each direction of it starting with a
// header that names the channel (Q3XQuicFraming.h); each unreliable channel
// DATAGRAM frames (Q3XQuicDatagram.h), nothing on the wire to open or
// close it.
//
// ngtcp2 0.12 arms no loss timer for packets that carry only DATAGRAM
// frames, so a lost tail of a datagram burst with a full congestion window
// stalls the sender for good: every packet with DATAGRAM frames also
// carries a 4-byte message on the internal stream, which makes it elicit
// an acknowledgement. It arms none either for an ACK packet with a PING:
// a watchdog closes a connection whose congestion window is full, with no
// loss timer and data waiting, for 3 s.
//
// Packets leave paced (at most ngtcp2's send quantum per pass), runs of
// equal size in one UDP_SEGMENT send. Stream credit goes back to the peer
// only once the loop has read all that waits on the socket, so a slow
// receiving callback holds the peer back instead of the loop reading
// without bound; DATAGRAMs past a bounded receive queue are dropped and
// counted.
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

#include "Packages/Network/Quic/VexloQuic/Q3XQuicCommon.h"
#include "Packages/Network/Quic/VexloQuic/Q3XQuicDatagram.h"
#include "Packages/Network/Quic/VexloQuic/Q3XQuicFraming.h"

namespace q3x::quic {

// Figures of one connection, assembled from ngtcp2 and our own counts.
struct TQuicStats {
  uint64_t PacketsSent = 0, BytesSent = 0, PacketsReceived = 0, BytesReceived = 0;
  uint64_t StreamPacketsLost = 0;  // over all streams, closed ones too
  uint64_t DatagramsSent = 0, DatagramsAcked = 0, DatagramsLost = 0;
  uint64_t MessagesAbandoned = 0;  // unreliable messages missing a fragment
  uint64_t FragmentsRefused = 0;   // malformed or past the bounds
  uint64_t InboxDropped = 0;       // past the receive queue
  uint64_t SendQueueDropped = 0;   // past an unreliable channel's send queue
  uint64_t InjectedLosses = 0;     // the test loss injector's
  uint64_t Stalls = 0;
  uint64_t SmoothedRttNs = 0, MinRttNs = 0, Cwnd = 0, BytesInFlight = 0;
};

struct TConnectionConfig {
  bool Server = false;
  std::string ServerName;  // client: the SNI (DNS names only; empty: none)
  uint64_t HandshakeTimeoutNs = 10000000000ull;
  uint64_t IdleTimeoutNs = 30000000000ull;
  uint64_t KeepAliveNs = 10000000000ull;  // 0: no keep-alive
  uint64_t MaxMessage = 64ull << 20;
  gnutls_certificate_credentials_t Credentials = nullptr;  // not owned
  uint32_t TestLossPpm = 0;   // packets per million dropped on sending, after the handshake (tests)
  bool Gso = true;            // UDP_SEGMENT sends
  bool DatagramProbe = true;  // off only to reproduce the ngtcp2 0.12 stall (tests)
  bool ImmediateAck = false;  // every packet that elicits one is acknowledged at once (tests)
  uint64_t StallNs = 3000000000ull;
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
  // The loop read all that waited on the socket: the peer gets back the
  // credit of what was consumed.
  void ReturnCredit();
  // The stall watchdog, on the loop's cadence; false when it closed the
  // connection.
  bool CheckStall(uint64_t ANowNs);
  // When a stall the watchdog has seen reaches its limit (NowNs() time;
  // UINT64_MAX: none seen): the loop wakes then, not a cadence later.
  uint64_t StallDeadline() const { return FStallSince == 0 ? UINT64_MAX : FStallSince + FConfig.StallNs; }
  void Stats(TQuicStats& AStats) const;
  // The whole command of another thread (a disconnect closes with its
  // code and text).
  void Apply(TCommand& ACommand);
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
  // One DATAGRAM payload as it is (a misbehaving peer, for tests).
  void SendRawDatagram(std::vector<uint8_t>&& ABytes);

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
  int OnDatagram(const uint8_t* AData, size_t ASize);
  void OnDatagramAcked() { FStats.DatagramsAcked++; }
  void OnDatagramLost() { FStats.DatagramsLost++; }
  void OnHandshakeCompleted() { FHandshakeDone = true; }
  void OnStreamsExtended() { FStreamsExtended = true; }
  ngtcp2_conn* Raw() { return FConn; }

 private:
  struct TChunk {
    uint64_t Offset;
    std::vector<uint8_t> Bytes;
  };
  struct TDatagramMessage {
    int64_t Seqnum;
    std::vector<uint8_t> Bytes;  // with the 4-byte length in front
  };
  struct TChannel {
    int64_t Id = 0;
    bool Reliable = true;
    bool High = false;
    bool Internal = false;
    bool PeerOpened = false;
    int64_t Stream = -1;
    bool HeaderQueued = false;
    std::deque<TChunk> Chunks;  // kept until acknowledged
    size_t SendIndex = 0;       // the chunk that holds Sent
    uint64_t Queued = 0, Sent = 0;
    bool FinWanted = false, FinSent = false;
    bool InReady = false, InPending = false, Dead = false;
    uint64_t BlockedPass = 0;
    // Unreliable: messages not yet wholly written, and the next fragment.
    std::deque<TDatagramMessage> Datagrams;
    uint64_t DatagramBytes = 0;
    int64_t NextSeqnum = 0;
    uint32_t NextFragment = 0;
  };
  struct TInboxMessage {
    int64_t Channel, Seqnum;
    std::vector<uint8_t> Bytes;
  };
  struct TReceiver {
    explicit TReceiver(uint64_t AMax) : Reader(AMax) {}
    TStreamReader Reader;
    int64_t Channel = -1;
    bool Internal = false;
  };

  bool SetUpTls();
  bool Fail(int ALibError, const char* AWhere);
  void SendConnectionClose(const ngtcp2_connection_close_error& AError);
  void SendPacket(const uint8_t* AData, size_t ASize);
  void SendBatch(const uint8_t* AData, size_t ASize, size_t ASegment);
  bool InjectLoss();
  bool Waiting(const TChannel& AChannel) const;
  void PrepareProbe();
  void DeliverInbox();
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
  std::vector<uint8_t> FPacket;  // one packet: closing

  std::vector<uint8_t> FBatch;  // packets waiting for one send
  bool FGso = true;
  TDatagramReassembler FReassembler;
  std::deque<TInboxMessage> FInbox;
  uint64_t FInboxBytes = 0;
  std::deque<std::vector<uint8_t>> FRawDatagrams;
  uint64_t FDatagramId = 0;
  TChannel* FProbe = nullptr;  // the internal stream
  std::unordered_map<int64_t, uint64_t> FOwedStream;
  uint64_t FOwedConnection = 0;
  uint64_t FClosedStreamLosses = 0;
  uint64_t FStallSince = 0;
  uint64_t FRandom = 0x9e3779b97f4a7c15ull;
  TQuicStats FStats;
};

}  // namespace q3x::quic
