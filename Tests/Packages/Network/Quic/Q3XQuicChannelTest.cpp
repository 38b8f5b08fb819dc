// The QUIC client's channels and packet-loss statistics: gaps in sequence
// numbers, the running totals, the text forms and idle times over a
// wrapping tick count.
#include <gtest/gtest.h>

#include "Packages/Network/Quic/Q3XQuicChannel.h"
#include "Packages/Utils/Q3XClock.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x {
namespace {

TEST(QuicStat, GapsAndTotalsPerChannel) {
  test::TLogCapture log;
  auto stat = MakeAs<IQ3XQuicStat, TQ3XQuicStat>();
  struct TStep {
    int64_t Channel, Seq;
    uint32_t Lost, Total;
  };
  const TStep steps[] = {
      {7, 0, 0, 0}, {7, 1, 0, 0},           {7, 2, 0, 0},
      {7, 5, 2, 2}, {7, 5, 4294967295u, 1},  // a repeated number: -1, the total drops by one
      {9, 5, 5, 5},                          // another channel counts apart; a first number of 5 means 5 lost
      {7, 6, 0, 1},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(std::to_string(s.Channel) + ":" + std::to_string(s.Seq));
    EXPECT_EQ(stat->ReceivePacket(s.Channel, s.Seq), s.Lost);
    EXPECT_EQ(stat->getPacketLostForChannel(s.Channel), s.Total);
  }
  EXPECT_EQ(stat->getTotalPacketLost(), 6);
  EXPECT_TRUE(log->Texts().empty());
  EXPECT_EQ(stat->getPacketLostForChannel(8), 0u);
  ASSERT_EQ(log->Lines().size(), 1u);
  EXPECT_EQ(log->Lines()[0].Level, lvWarning);
  EXPECT_EQ(log->Lines()[0].Text, "QuicChannel not found");
}

TEST(QuicChannel, TextFormsAndKeys) {
  auto channel = MakeAs<IQ3XQuicChannel, TQ3XQuicChannel>(42);
  EXPECT_EQ(channel->GetQuicChannelID(), 42);
  EXPECT_EQ(channel->GetChannelInfos(), (TChannelInfos{-1, false, mpNormal}));
  EXPECT_EQ(channel->ToString(), "Quic address: 42");
  channel->SetChannelInfos({MakeCommAddress(3, 132072), true, mpHigh});
  EXPECT_EQ(channel->ToString(), "CommAddress: 3.132072, Reliable: True, Priority: mpHigh");
  channel->SetChannelInfos({MakeCommAddress(0, 5), false, mpNormal});
  EXPECT_EQ(channel->ToString(), "CommAddress: 0.5, Reliable: False, Priority: mpNormal");
  // Keys differ by any of their three fields.
  const TChannelInfos key{5, true, mpHigh};
  for (const TChannelInfos& other :
       {TChannelInfos{6, true, mpHigh}, TChannelInfos{5, false, mpHigh}, TChannelInfos{5, true, mpNormal}})
    EXPECT_FALSE(key == other);
}

TEST(QuicChannel, IdleTimeOverAWrappingTick) {
  test::TSimulatedTime time;
  // Just before the millisecond tick count wraps past 2^32.
  const uint32_t now = MillisecondTick();
  time->Jump(int64_t(uint32_t(0u - now - 5u)));
  ASSERT_EQ(MillisecondTick(), 0xFFFFFFFBu);
  auto channel = MakeAs<IQ3XQuicChannel, TQ3XQuicChannel>(1);
  EXPECT_EQ(channel->GetLastPacketTime(), 0xFFFFFFFBu);
  time->Jump(10);
  EXPECT_EQ(MillisecondTick(), 5u);
  EXPECT_EQ(uint32_t(MillisecondTick() - channel->GetLastPacketTime()), 10u);
  channel->UpdateLastPacketTime();
  EXPECT_EQ(channel->GetLastPacketTime(), 5u);
}

}  // namespace
}  // namespace q3x
