#include "Packages/Network/HTTP1/Q3XTCPMessageExchanger.h"

#include <algorithm>
#include <memory>

#include "Packages/Comm/Q3XCommTypes.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XBufferImpl.h"

namespace q3x {

TQ3XTCPMessageExchanger::TQ3XTCPMessageExchanger(IQ3XChunkConnection* AConnection) {
  FConnection = AConnection;
}

void TQ3XTCPMessageExchanger::SetLimit(int64_t ALimit) {
  // The smallest allowance that holds one full chunk and a marker after it.
  if (ALimit != -1 && ALimit <= int64_t(cMaxChunkPayload) + 4)
    throw EQ3XProxyLimitTooLow("proxy limit incompatible with protocol");
  FLimit = ALimit;
}

// -- writer -----------------------------------------------------------------

int32_t TQ3XTCPMessageSender::SendMessage(const TBytes& AMsg) {
  if (AMsg.empty()) return 0;
  FPending = AMsg;
  FPendingIndex = 0;
  FlushMessage(FConnection);
  return HasPendingMessage() ? FPendingIndex : int32_t(AMsg.size());
}

void TQ3XTCPMessageSender::SendPendingMessage() { FlushMessage(FConnection); }

void TQ3XTCPMessageSender::FlushMessage(IQ3XChunkConnection* AConnection) {
  Q3X_ASSERT(AConnection != nullptr, "AConnection");
  while (HasPendingMessage()) {
    const int32_t rest = int32_t(FPending.size()) - FPendingIndex;
    const int32_t count = std::min(rest, cMaxChunkPayload);
    // Room for this chunk's header and for a later marker.
    if (FLimit != -1 && FLimit < FBytesSent + count + 4) {
      LogHook()->LogInfo(this, "%s.FlushMessage hit limit=%d BytesSent=%d NecessaryBytes=%d",
                         {ClassName(), FLimit, FBytesSent, int64_t(count) + 4});
      FBytesSent = 0;
      if (OnSendLimitReached) OnSendLimitReached(AConnection);
      WriteChunk(AConnection, {}, 0, 0, false);
      if (OnSendLimitMarkerSent) OnSendLimitMarkerSent(AConnection);
      return;
    }
    int32_t written;
    if (rest <= cMaxChunkPayload) {
      written = WriteChunk(AConnection, FPending, FPendingIndex, count, false);
      FPending.clear();
      FPendingIndex = 0;
    } else {
      written = WriteChunk(AConnection, FPending, FPendingIndex, count, true);
      FPendingIndex += cMaxChunkPayload;
    }
    FBytesSent += written;
  }
}

void TQ3XTCPMessageSender::InitMsgHeader(uint16_t& AHeader, int32_t ALength, bool AMore) {
  if (ALength > cMaxChunkPayload) {
    LogHook()->LogWarning(nullptr, "InitMsgHeader: LMsgLen > cMaxMsgSize");
    throw EQ3XTCPMsgTooLong("InitMsgHeader: LMsgLen > cMaxMsgSize");
  }
  AHeader = uint16_t(ALength);
  if (AMore) AHeader |= cChunkMoreFlag;
}

int32_t TQ3XTCPMessageSender::WriteChunk(IQ3XChunkConnection* AConnection, const TBytes& AMsg, int32_t AIndex,
                                         int32_t ALength, bool AMore) {
  Q3X_ASSERT(AConnection != nullptr, "AConnection");
  Q3X_ASSERT(AIndex >= 0, "AIndex");
  Q3X_ASSERT(ALength >= 0 && int64_t(AMsg.size()) >= int64_t(AIndex) + ALength, "AMsg");
  uint16_t header = 0;
  InitMsgHeader(header, ALength, AMore);
  // Header and payload leave together.
  FChunk.resize(size_t(ALength) + 2);
  FChunk[0] = uint8_t(header >> 8);
  FChunk[1] = uint8_t(header & 0xFF);
  if (ALength > 0) std::copy_n(AMsg.begin() + AIndex, ALength, FChunk.begin() + 2);
  AConnection->WriteBuffered(FChunk.data(), FChunk.size());
  return ALength + 2;
}

// -- reader -----------------------------------------------------------------

TQ3XTCPMessageReceiver::TQ3XTCPMessageReceiver(IQ3XChunkConnection* AConnection)
    : TQ3XTCPMessageExchanger(nullptr) {
  FBufferFactory = Make<TQ3XBufferFactory>();
  FPendingBuffer = FBufferFactory->CreateCompositeBuffer();
  SetConnection(AConnection);
}

void TQ3XTCPMessageReceiver::ApplyTimeout() {
  if (FConnection) FConnection->SetReadTimeout(FUseReadTimeout ? FReadTimeout : 0);
}

void TQ3XTCPMessageReceiver::SetConnection(IQ3XChunkConnection* AConnection) {
  FConnection = AConnection;
  ApplyTimeout();
}

void TQ3XTCPMessageReceiver::SetUseReadTimeout(bool AValue) {
  FUseReadTimeout = AValue;
  ApplyTimeout();
}

void TQ3XTCPMessageReceiver::SetReadTimeout(int32_t AMilliseconds) {
  Q3X_ASSERT(AMilliseconds >= 0, "AMilliseconds");
  FReadTimeout = AMilliseconds;
  ApplyTimeout();
}

int64_t TQ3XTCPMessageReceiver::GetPendingLength() const { return FPendingLength; }

TBytes TQ3XTCPMessageReceiver::ReadChunk(IQ3XChunkConnection* AConnection, int32_t& ABytesRead, bool& ALast) {
  Q3X_ASSERT(AConnection != nullptr, "AConnection");
  ABytesRead = 0;
  uint8_t header[2];
  AConnection->ReadExactly(header, 2);
  ABytesRead += 2;
  const uint16_t value = uint16_t(header[0] << 8 | header[1]);
  const int32_t length = value & 0x7FFF;
  ALast = (value & cChunkMoreFlag) == 0;
  TBytes chunk(size_t(length), 0);
  if (length > 0) {
    AConnection->ReadExactly(chunk.data(), chunk.size());
    ABytesRead += length;
  }
  return chunk;
}

TBytes TQ3XTCPMessageReceiver::ReceiveMessage() {
  Q3X_ASSERT(FConnection != nullptr, "FConnection");
  if (FUseReadTimeout) FConnection->SetReadTimeout(FReadTimeout);
  int32_t bytesRead = 0;
  bool last = false;
  TBytes chunk = ReadChunk(FConnection, bytesRead, last);
  TBytes answer;
  if (chunk.empty()) {
    LogHook()->LogInfo(this, "ReceiveMessage hit limit=%d BytesReceived=%d", {FLimit, FBytesReceived.load()});
    FLimitReached = true;
    if (OnReceiveLimitReached) OnReceiveLimitReached(FConnection);
    ResetReceivedBytesCounter();
    // The collected chunks stay: the message goes on on the next connection.
    return answer;
  }
  FLimitReached = false;
  const int64_t collected = FPendingLength;
  // A peer cannot make the client collect more than one framework message.
  if (collected + int64_t(chunk.size()) > cMaxCommMsgSize) {
    FPendingBuffer->Flush();
    FPendingLength = 0;
    FConnection->CloseConnection();
    throw EQ3XChunkedMsgTooLarge(
        Format("Chunked message exceeds %d bytes, connection closed", int64_t(cMaxCommMsgSize)));
  }
  if (last && collected > 0) {
    answer.reserve(size_t(collected) + chunk.size());
    FPendingBuffer->Append(
        FBufferFactory->CreateBufferFromTQ3XBytes(std::make_shared<const TBytes>(std::move(chunk)), 0, -1));
    FPendingBuffer->CopyTo(answer, 0);
    FPendingBuffer->Flush();
    FPendingLength = 0;
  } else if (last) {
    answer = std::move(chunk);
  } else {
    FPendingLength += int64_t(chunk.size());
    FPendingBuffer->Append(
        FBufferFactory->CreateBufferFromTQ3XBytes(std::make_shared<const TBytes>(std::move(chunk)), 0, -1));
  }
  FBytesReceived.fetch_add(bytesRead);
  return answer;
}

}  // namespace q3x
