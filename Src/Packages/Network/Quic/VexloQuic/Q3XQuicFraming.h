// The byte format of one direction of a channel's QUIC stream: a header
// naming the channel, then messages, each a 32-bit big-endian length and
// its bytes. The reader takes the bytes as they arrive, in pieces of any
// size, and hands out each whole message once; it never allocates more
// than the message bound, whatever length a peer announces.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace q3x::quic {

constexpr uint8_t CStreamVersion = 1;
constexpr size_t CStreamHeaderSize = 10;  // version, flags, channel id (64-bit big-endian)
constexpr size_t CMessageLengthSize = 4;
constexpr uint8_t CStreamFlagReliable = 0x01;
constexpr uint8_t CStreamFlagHigh = 0x02;
// The library's own stream, not a channel: its messages are not handed out
// (it carries the probe that makes DATAGRAM packets elicit acknowledgement).
constexpr uint8_t CStreamFlagInternal = 0x08;

struct TStreamHeader {
  int64_t Channel = -1;
  bool Reliable = true;
  bool High = false;
  bool Internal = false;
};

inline void WriteStreamHeader(uint8_t* AOut, const TStreamHeader& AHeader) {
  AOut[0] = CStreamVersion;
  AOut[1] = uint8_t((AHeader.Reliable ? CStreamFlagReliable : 0) | (AHeader.High ? CStreamFlagHigh : 0) |
                    (AHeader.Internal ? CStreamFlagInternal : 0));
  uint64_t id = AHeader.Internal ? 0 : uint64_t(AHeader.Channel);
  for (int i = 9; i >= 2; --i) {
    AOut[i] = uint8_t(id);
    id >>= 8;
  }
}

// False for another version, unknown flags or a negative channel id.
inline bool ReadStreamHeader(const uint8_t* AIn, TStreamHeader& AHeader) {
  if (AIn[0] != CStreamVersion) return false;
  if ((AIn[1] & ~(CStreamFlagReliable | CStreamFlagHigh | CStreamFlagInternal)) != 0) return false;
  uint64_t id = 0;
  for (int i = 2; i < 10; ++i) id = (id << 8) | AIn[i];
  if (int64_t(id) < 0) return false;
  AHeader.Internal = (AIn[1] & CStreamFlagInternal) != 0;
  AHeader.Channel = AHeader.Internal ? -1 : int64_t(id);
  AHeader.Reliable = (AIn[1] & CStreamFlagReliable) != 0;
  AHeader.High = (AIn[1] & CStreamFlagHigh) != 0;
  return true;
}

inline void WriteMessageLength(uint8_t* AOut, uint32_t ALength) {
  AOut[0] = uint8_t(ALength >> 24);
  AOut[1] = uint8_t(ALength >> 16);
  AOut[2] = uint8_t(ALength >> 8);
  AOut[3] = uint8_t(ALength);
}

class TStreamReader {
 public:
  enum class TResult { Ok, BadHeader, TooLong };

  explicit TStreamReader(uint64_t AMaxMessage) : FMaxMessage(AMaxMessage) {}

  // Takes ASize bytes. AOnHeader(const TStreamHeader&) once the header is
  // whole, then AOnMessage(const uint8_t*, size_t, int64_t seqnum) for each
  // whole message, seqnums from 0. After a result other than Ok the reader
  // takes nothing more.
  template <class THeaderSink, class TMessageSink>
  TResult Feed(const uint8_t* AData, size_t ASize, THeaderSink&& AOnHeader, TMessageSink&& AOnMessage) {
    if (FFailed != TResult::Ok) return FFailed;
    while (ASize > 0) {
      if (FHeaderGot < CStreamHeaderSize) {
        size_t n = Take(FHeaderBytes + FHeaderGot, CStreamHeaderSize - FHeaderGot, AData, ASize);
        FHeaderGot += n;
        if (FHeaderGot < CStreamHeaderSize) break;
        if (!ReadStreamHeader(FHeaderBytes, FHeader)) return FFailed = TResult::BadHeader;
        AOnHeader(static_cast<const TStreamHeader&>(FHeader));
        continue;
      }
      if (!FInBody) {
        size_t n = Take(FLengthBytes + FLengthGot, CMessageLengthSize - FLengthGot, AData, ASize);
        FLengthGot += n;
        if (FLengthGot < CMessageLengthSize) break;
        FLengthGot = 0;
        FNeed = (uint32_t(FLengthBytes[0]) << 24) | (uint32_t(FLengthBytes[1]) << 16) |
                (uint32_t(FLengthBytes[2]) << 8) | uint32_t(FLengthBytes[3]);
        if (FNeed > FMaxMessage) return FFailed = TResult::TooLong;
        FInBody = true;
        if (ASize >= FNeed) {  // the whole message is in this piece: no copy
          AOnMessage(static_cast<const uint8_t*>(AData), size_t(FNeed), FSeqnum++);
          AData += FNeed;
          ASize -= FNeed;
          FInBody = false;
          continue;
        }
        FBody.clear();
        // Grows with what arrives, not with what the peer announces.
        FBody.reserve(std::min<size_t>(FNeed, CInitialReserve));
        continue;
      }
      size_t n = std::min<size_t>(ASize, FNeed - FBody.size());
      FBody.insert(FBody.end(), AData, AData + n);
      AData += n;
      ASize -= n;
      if (FBody.size() == FNeed) {
        AOnMessage(static_cast<const uint8_t*>(FBody.data()), FBody.size(), FSeqnum++);
        FInBody = false;
        std::vector<uint8_t>().swap(FBody);
      }
    }
    return TResult::Ok;
  }

  bool HasHeader() const { return FHeaderGot == CStreamHeaderSize && FFailed != TResult::BadHeader; }
  const TStreamHeader& Header() const { return FHeader; }
  // No part of a header, a length or a message is waiting for more bytes.
  bool AtBoundary() const {
    return (FHeaderGot == 0 || FHeaderGot == CStreamHeaderSize) && !FInBody && FLengthGot == 0;
  }
  int64_t MessagesRead() const { return FSeqnum; }
  // Bytes of a message held until it is whole.
  size_t Held() const { return FInBody ? FBody.size() : 0; }

 private:
  static constexpr size_t CInitialReserve = 256 * 1024;

  static size_t Take(uint8_t* ATo, size_t AWant, const uint8_t*& AData, size_t& ASize) {
    size_t n = std::min(AWant, ASize);
    for (size_t i = 0; i < n; ++i) ATo[i] = AData[i];
    AData += n;
    ASize -= n;
    return n;
  }

  uint64_t FMaxMessage;
  uint8_t FHeaderBytes[CStreamHeaderSize] = {};
  size_t FHeaderGot = 0;
  TStreamHeader FHeader;
  uint8_t FLengthBytes[CMessageLengthSize] = {};
  size_t FLengthGot = 0;
  bool FInBody = false;
  uint32_t FNeed = 0;
  std::vector<uint8_t> FBody;
  int64_t FSeqnum = 0;
  TResult FFailed = TResult::Ok;
};

}  // namespace q3x::quic
