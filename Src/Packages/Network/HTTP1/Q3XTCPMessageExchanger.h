// The chunk framing of the HTTP tunnel's two byte streams. A message is cut
// into chunks of at most 32767 bytes, each behind a big-endian 16-bit
// header whose bits 0 to 14 give the payload length and whose bit 15 says
// that more chunks of the message follow. Each carrier connection may take
// a fixed number of bytes (headers included); when the next chunk would
// pass it, the writer sends an empty chunk (0x0000) as end marker, the
// connection is replaced, and the interrupted message goes on where it
// stopped. The reader takes a marker with bit 15 set for a marker too.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "Packages/Utils/Q3XBuffer.h"
#include "Packages/Utils/Q3XException.h"

namespace q3x {

// What the framing needs of a carrier connection.
class IQ3XChunkConnection {
 public:
  virtual ~IQ3XChunkConnection() = default;
  // Writes the bytes as one piece (one write of the socket or of the TLS
  // layer); raises when the connection fails.
  virtual void WriteBuffered(const uint8_t* AData, size_t ASize) = 0;
  // Reads exactly ASize bytes; raises on a time-out or at the end.
  virtual void ReadExactly(uint8_t* AInto, size_t ASize) = 0;
  // The read time-out in ms; 0: none.
  virtual void SetReadTimeout(int AMilliseconds) = 0;
  // Closes the connection without telling the peer.
  virtual void CloseConnection() = 0;
};

inline constexpr int32_t cMaxChunkPayload = 32767;
inline constexpr uint16_t cChunkMoreFlag = 0x8000;

// A limit of 0 to 32771 or below -1.
class EQ3XProxyLimitTooLow : public EQ3XException {
 public:
  using EQ3XException::EQ3XException;
};
// A chunk longer than 32767 bytes.
class EQ3XTCPMsgTooLong : public EQ3XException {
 public:
  using EQ3XException::EQ3XException;
};
// A peer's message that grows past the largest framework message: the
// connection is closed and what was collected is dropped.
class EQ3XChunkedMsgTooLarge : public EQ3XException {
 public:
  using EQ3XException::EQ3XException;
};

class TQ3XTCPMessageExchanger : public TObject {
 public:
  explicit TQ3XTCPMessageExchanger(IQ3XChunkConnection* AConnection);
  virtual IQ3XChunkConnection* GetConnection() const { return FConnection; }
  virtual void SetConnection(IQ3XChunkConnection* AConnection) { FConnection = AConnection; }
  // -1 (no limit) or a value above 32771; otherwise EQ3XProxyLimitTooLow
  // and the old limit stays.
  virtual void SetLimit(int64_t ALimit);
  int64_t GetLimit() const { return FLimit; }

 protected:
  IQ3XChunkConnection* FConnection = nullptr;
  int64_t FLimit = -1;
};

class TQ3XTCPMessageSender : public TQ3XTCPMessageExchanger {
 public:
  using TLimitEvent = std::function<void(IQ3XChunkConnection* AConnection)>;
  using TQ3XTCPMessageExchanger::TQ3XTCPMessageExchanger;

  // 0 for an empty message (nothing written); the message length when all
  // of it was written, else the bytes of it written before a marker. Must
  // not be called while a message is pending.
  int32_t SendMessage(const TBytes& AMsg);
  // Writes what a marker left pending, on the current connection.
  void SendPendingMessage();
  bool HasPendingMessage() const { return !FPending.empty(); }
  int64_t GetBytesSent() const { return FBytesSent; }
  int32_t GetPendingIndex() const { return FPendingIndex; }
  size_t GetPendingLength() const { return FPending.size(); }

  void FlushMessage(IQ3XChunkConnection* AConnection);
  static void InitMsgHeader(uint16_t& AHeader, int32_t ALength, bool AMore);
  // Writes one chunk as one piece; answers ALength + 2.
  int32_t WriteChunk(IQ3XChunkConnection* AConnection, const TBytes& AMsg, int32_t AIndex, int32_t ALength,
                     bool AMore);

  TLimitEvent OnSendLimitReached;
  TLimitEvent OnSendLimitMarkerSent;

 private:
  TBytes FPending;
  int32_t FPendingIndex = 0;
  int64_t FBytesSent = 0;
  TBytes FChunk;
};

class TQ3XTCPMessageReceiver : public TQ3XTCPMessageExchanger {
 public:
  using TLimitEvent = std::function<void(IQ3XChunkConnection* AConnection)>;
  explicit TQ3XTCPMessageReceiver(IQ3XChunkConnection* AConnection);

  void SetConnection(IQ3XChunkConnection* AConnection) override;
  virtual void SetUseReadTimeout(bool AValue);
  // A negative value is a precondition failure.
  virtual void SetReadTimeout(int32_t AMilliseconds);
  int32_t GetReadTimeout() const { return FReadTimeout; }
  virtual bool LimitReached() const { return FLimitReached; }
  // Reads one chunk: a whole message, or an empty array while the message
  // is incomplete or after a marker. A message growing past
  // cMaxCommMsgSize closes the connection and raises
  // EQ3XChunkedMsgTooLarge.
  virtual TBytes ReceiveMessage();
  virtual int64_t ResetReceivedBytesCounter() { return FBytesReceived.exchange(0); }
  int64_t GetBytesReceived() const { return FBytesReceived.load(); }
  // Bytes of an incomplete message collected so far.
  int64_t GetPendingLength() const;

  TBytes ReadChunk(IQ3XChunkConnection* AConnection, int32_t& ABytesRead, bool& ALast);

  TLimitEvent OnReceiveLimitReached;

 private:
  void ApplyTimeout();

  std::atomic<int64_t> FBytesReceived{0};
  bool FLimitReached = false;
  int32_t FReadTimeout = 10000;
  bool FUseReadTimeout = false;
  Ptr<IQ3XBufferFactory> FBufferFactory;
  Ptr<IQ3XCompositeBuffer> FPendingBuffer;
  int64_t FPendingLength = 0;
};

}  // namespace q3x
