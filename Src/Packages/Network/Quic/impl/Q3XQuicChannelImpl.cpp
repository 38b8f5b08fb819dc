/*
 * Counts lost QUIC messages per channel. TQ3XQuicStat hands each received sequence number to the
 * channel object of that id, made at its first message, and the gaps add up there until they are
 * asked for, per channel or in total. TQ3XQuicChannel also serves the client's send table, which
 * uses its channel infos and last packet time. The process-wide stat object is swapped and read
 * under one mutex.
 */
#include <mutex>

#include "Packages/Network/Quic/Q3XQuicChannel.h"
#include "Packages/Utils/Q3XClock.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

TQ3XQuicChannel::TQ3XQuicChannel(int64_t AQuicChannelID)
    : FQuicChannelID(AQuicChannelID), FLastPacketTime(MillisecondTick()) {}

void TQ3XQuicChannel::UpdateLastPacketTime() {
  FLastPacketTime.exchange(MillisecondTick(), std::memory_order_acq_rel);
}

// The gap is taken modulo 2^32: after number 4, number 7 gives 7 - 4 - 1 = 2. Numbers must rise
// within a channel; a repeated one would give 4294967295.
uint32_t TQ3XQuicChannel::ReceivePacket(int64_t ANumSequence) {
  const uint32_t lost = static_cast<uint32_t>(ANumSequence) - static_cast<uint32_t>(FLastSequenceNumber) - 1u;
  FPacketLost += lost;
  FLastSequenceNumber = ANumSequence;
  return lost;
}

std::string TQ3XQuicChannel::ToString() {
  if (FChannelInfos.LogicalChannel == -1) return Format("Quic address: %d", FQuicChannelID);
  return Format("CommAddress: %s, Reliable: %s, Priority: %s",
                TQ3XCommAddress(FChannelInfos.LogicalChannel).ToString(),
                std::string(FChannelInfos.Reliable ? "True" : "False"),
                std::string(FChannelInfos.Priority == mpHigh ? "mpHigh" : "mpNormal"));
}

TQ3XQuicStat::TQ3XQuicStat() : FChannels(Make<TQ3XThreadSafeDictionary<int64_t, Ptr<IQ3XQuicChannel>>>()) {}

uint32_t TQ3XQuicStat::ReceivePacket(int64_t AQuicChannelID, int64_t ANumSequence) {
  Ptr<IQ3XQuicChannel> channel;
  if (!FChannels->TryGetValue(AQuicChannelID, channel)) {
    channel = MakeAs<IQ3XQuicChannel, TQ3XQuicChannel>(AQuicChannelID);
    FChannels->Add(AQuicChannelID, channel);
  }
  return channel->ReceivePacket(ANumSequence);
}

uint32_t TQ3XQuicStat::getPacketLostForChannel(int64_t AQuicChannelID) {
  Ptr<IQ3XQuicChannel> channel;
  if (!FChannels->TryGetValue(AQuicChannelID, channel)) {
    LogHook()->LogWarning(nullptr, "QuicChannel not found");
    return 0;
  }
  return channel->getLostPacket();
}

int32_t TQ3XQuicStat::getTotalPacketLost() {
  uint32_t total = 0;
  FChannels->ReadLock();
  try {
    for (const auto& pair : FChannels->ToArray()) total += pair.second->getLostPacket();
  } catch (...) {
    FChannels->ReadUnlock();
    throw;
  }
  FChannels->ReadUnlock();
  return static_cast<int32_t>(total);
}

namespace {
std::mutex GQuicStatLock;
Ptr<IQ3XQuicStat> GQuicStat;
}  // namespace

Ptr<IQ3XQuicStat> QuicStat() {
  std::lock_guard g(GQuicStatLock);
  return GQuicStat;
}

// old is declared before the guard, so it is released after the unlock and the previous object's
// destructor does not run under the lock.
void SetQuicStat(Ptr<IQ3XQuicStat> AStat) {
  Ptr<IQ3XQuicStat> old;
  std::lock_guard g(GQuicStatLock);
  old = std::exchange(GQuicStat, std::move(AStat));
}

}  // namespace q3x
