// The channels of the QUIC network client: in its channel table each one
// carries its key (the sender's framework address, reliability, priority)
// and the time of its last use, which decides when the idle reaper closes
// it; in the packet-loss statistics each one follows the sequence numbers of
// the messages received on one library channel and counts the gaps.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "Packages/Comm/Q3XCommTypes.h"
#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XGenericCollectionsIntf.h"

namespace q3x {

// The key of a channel; equal when the three fields are.
struct TChannelInfos {
  int64_t LogicalChannel = -1;  // a TQ3XCommAddress; -1: none
  bool Reliable = false;
  TQ3XMsgPriority Priority = mpNormal;
  friend bool operator==(const TChannelInfos&, const TChannelInfos&) = default;
};

struct TChannelInfosHash {
  size_t operator()(const TChannelInfos& A) const noexcept {
    return std::hash<int64_t>()(A.LogicalChannel) * 4 + (A.Reliable ? 2 : 0) +
           static_cast<size_t>(A.Priority);
  }
};

struct IQ3XQuicChannel : virtual IInterface {
  Q3X_INTERFACE(IQ3XQuicChannel, IInterface, "{4B8E2C71-9A3D-4F56-B0E1-7C2D5A8F3E94}")
  // The current millisecond tick, stored atomically.
  virtual void UpdateLastPacketTime() = 0;
  virtual uint32_t GetLastPacketTime() = 0;
  virtual int64_t GetQuicChannelID() = 0;
  // The messages missing between the previous sequence number and this one
  // (32-bit wrapping: a repeated number gives 4294967295).
  virtual uint32_t ReceivePacket(int64_t ANumSequence) = 0;
  // The running total of missing messages (wrapping).
  virtual uint32_t getLostPacket() = 0;
  virtual TChannelInfos GetChannelInfos() = 0;
  virtual void SetChannelInfos(const TChannelInfos& AInfos) = 0;
  // "Quic address: <id>" for a channel without a key, else
  // "CommAddress: <site.obj>, Reliable: True|False, Priority: mpNormal|mpHigh".
  virtual std::string ToString() = 0;
};

class TQ3XQuicChannel : public TInterfacedObject, public IQ3XQuicChannel {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XQuicChannel)
  explicit TQ3XQuicChannel(int64_t AQuicChannelID);

  void UpdateLastPacketTime() override;
  uint32_t GetLastPacketTime() override { return FLastPacketTime.load(std::memory_order_acquire); }
  int64_t GetQuicChannelID() override { return FQuicChannelID; }
  uint32_t ReceivePacket(int64_t ANumSequence) override;
  uint32_t getLostPacket() override { return FPacketLost; }
  TChannelInfos GetChannelInfos() override { return FChannelInfos; }
  void SetChannelInfos(const TChannelInfos& AInfos) override { FChannelInfos = AInfos; }
  std::string ToString() override;

 private:
  int64_t FLastSequenceNumber = -1;
  uint32_t FPacketLost = 0;
  int64_t FQuicChannelID;
  std::atomic<uint32_t> FLastPacketTime;
  TChannelInfos FChannelInfos;
};

// The packet-loss statistics over the library channels seen by the
// receive callback.
struct IQ3XQuicStat : virtual IInterface {
  Q3X_INTERFACE(IQ3XQuicStat, IInterface, "{9D3F7A25-6C1B-4E88-A2D4-5B7E1F0C8A36}")
  // The gap found for that channel (a channel seen first is added).
  virtual uint32_t ReceivePacket(int64_t AQuicChannelID, int64_t ANumSequence) = 0;
  // The channel's running total; 0 with the warning "QuicChannel not found"
  // for a channel never seen.
  virtual uint32_t getPacketLostForChannel(int64_t AQuicChannelID) = 0;
  // The sum over all channels (32-bit wrapping).
  virtual int32_t getTotalPacketLost() = 0;
};

class TQ3XQuicStat : public TInterfacedObject, public IQ3XQuicStat {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XQuicStat)
  TQ3XQuicStat();
  uint32_t ReceivePacket(int64_t AQuicChannelID, int64_t ANumSequence) override;
  uint32_t getPacketLostForChannel(int64_t AQuicChannelID) override;
  int32_t getTotalPacketLost() override;

 private:
  Ptr<IQ3XDictionary<int64_t, Ptr<IQ3XQuicChannel>>> FChannels;
};

// The process-wide statistics: set at start-up when the command line holds
// "-showquicstats", empty otherwise.
Ptr<IQ3XQuicStat> QuicStat();
void SetQuicStat(Ptr<IQ3XQuicStat> AStat);

}  // namespace q3x
