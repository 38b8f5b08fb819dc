// Bandwidth sharing among the consumers of a direction, and the score
// evaluator's log lines.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Packages/Network/Qos/Q3XQoSScoreEvaluator.h"
#include "Packages/Network/Qos/impl/Q3XBandwidthManagerImpl.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::bandwidth_sharing_test {

// Records what it is offered and uses what its rule says (all by default).
class TConsumer : public TInterfacedObject, public IQ3XBandwidthConsumer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBandwidthConsumer)
  explicit TConsumer(std::function<uint32_t(uint32_t)> AUse = {}) : FUse(std::move(AUse)) {}
  void UpdateConsumedBandwidth(const TQ3XNetworkFlowAnalysis& ABandwidth, uint32_t& AConsumedBps) override {
    // The manager has to pass in a zeroed figure on each call, so that nothing from the consumer
    // served before is counted for this one.
    EXPECT_EQ(AConsumedBps, 0u);
    Offers.push_back(ABandwidth.Max);
    States.push_back(ABandwidth.State);
    AConsumedBps = FUse ? FUse(ABandwidth.Max) : ABandwidth.Max;
  }
  std::vector<uint32_t> Offers;
  std::vector<TNetworkState> States;

 private:
  // An empty rule makes the consumer use its whole offer; a rule may also return more than it was
  // offered, which one test relies on.
  std::function<uint32_t(uint32_t)> FUse;
};

struct BandwidthManager : ::testing::Test {
  Ptr<TQ3XBandwidthManager> manager = Make<TQ3XBandwidthManager>();
  // Feeds a result in the upload direction alone. The download side gets a capacity of 0, so this
  // suits only tests whose consumers listen to uploads.
  void Upload(uint32_t AMax, TNetworkState AState) {
    manager->HandleQoSResults({AMax, AState}, {0, nsOptimal}, 0, 0);
  }
};

TEST_F(BandwidthManager, OffersEqualSharesOfWhatTheReserveLeaves) {
  const struct {
    TNetworkState State;
    std::vector<uint32_t> Offers;
  } cases[] = {
      {nsMedium, {28333, 37500, 37500}}, {nsBad, {25000, 32500, 32500}}, {nsOptimal, {33333, 45000, 45000}}};
  // Each offer is what is left divided by the consumers still to be served. With nsMedium 85000
  // remain: the first is offered 85000 / 3 = 28333 but uses 10000, so the second gets 75000 / 2 =
  // 37500, uses it all, and the third gets the last 37500.
  for (const auto& c : cases) {
    auto first = Make<TConsumer>([](uint32_t) { return 10000u; });
    auto second = Make<TConsumer>(), third = Make<TConsumer>();
    // A fresh manager per case, since consumers left over from the previous state would take a
    // share of their own.
    Ptr<TQ3XBandwidthManager> m = Make<TQ3XBandwidthManager>();
    // The order of adding is the order of serving. The frugal consumer goes first so that the
    // share it leaves unused shows up in the later offers.
    m->Add(first, bwUpload);
    m->Add(second, bwUpload);
    m->Add(third, bwUpload);
    m->HandleQoSResults({100000, c.State}, {0, nsOptimal}, 0, 0);
    EXPECT_EQ((std::vector<uint32_t>{first->Offers[0], second->Offers[0], third->Offers[0]}), c.Offers)
        << NetworkStateToString(c.State);
    EXPECT_EQ(second->States[0], c.State);
  }
  EXPECT_EQ(TQ3XBandwidthManager::RemainingAfterReserve(100000, nsMedium), 85000u)
      << "0.15 in single precision";
  EXPECT_EQ(TQ3XBandwidthManager::RemainingAfterReserve(100000, nsBad), 75000u);
  // The top of the 32-bit range must come through exactly. Single precision would round 4294967295
  // up to 4294967296, which no longer fits the type.
  EXPECT_EQ(TQ3XBandwidthManager::RemainingAfterReserve(4294967295u, nsOptimal), 4294967295u);
  // Half to even: 0.75 x 10 = 7.5 rounds to 8, 0.75 x 6 = 4.5 to 4.
  EXPECT_EQ(TQ3XBandwidthManager::RemainingAfterReserve(10, nsBad), 8u);
  EXPECT_EQ(TQ3XBandwidthManager::RemainingAfterReserve(6, nsBad), 4u);
}

TEST_F(BandwidthManager, CapsPerDirection) {
  auto up = Make<TConsumer>(), down = Make<TConsumer>();
  manager->Add(up, bwUpload);
  manager->Add(down, bwDownload);
  manager->SetMaxBw(bwUpload, 50000);
  EXPECT_EQ(manager->GetMaxBw(bwUpload), 50000u);
  EXPECT_EQ(manager->GetMaxBw(bwDownload), 0u);
  // With one consumer per direction the offer is the whole remainder: upload is cut from 80000 to
  // its cap of 50000, while download gets 80000 x 0.85 = 68000.
  manager->HandleQoSResults({80000, nsOptimal}, {80000, nsMedium}, 0, 0);
  EXPECT_EQ(up->Offers.back(), 50000u);
  EXPECT_EQ(down->Offers.back(), 68000u) << "no cap downward; 0.15 kept back";
  manager->SetMaxBw(bwUpload, 90000);  // above the capacity: no effect
  Upload(80000, nsOptimal);
  EXPECT_EQ(up->Offers.back(), 80000u);
  // A cap of 0 means no cap, not an offer of nothing. It is also what GetMaxBw answers for a
  // direction whose cap was never set.
  manager->SetMaxBw(bwUpload, 0);
  Upload(80000, nsOptimal);
  EXPECT_EQ(up->Offers.back(), 80000u);
}

TEST_F(BandwidthManager, AGreedyConsumerLeavesNothingAndTwiceAddedIsServedTwice) {
  // Claims 200000 although only 100000 / 3 = 33333 is offered. The remainder has to stop at 0,
  // because the unsigned difference 100000 - 200000 would wrap to a huge offer for the next
  // consumer.
  auto greedy = Make<TConsumer>([](uint32_t) { return 200000u; });
  auto later = Make<TConsumer>();
  manager->Add(greedy, bwUpload);
  manager->Add(later, bwUpload);
  manager->Add(later, bwUpload);
  Upload(100000, nsOptimal);
  EXPECT_EQ(greedy->Offers, std::vector<uint32_t>{33333});
  EXPECT_EQ(later->Offers, (std::vector<uint32_t>{0, 0}));
  // Remove takes out one entry per call, so a consumer has to be removed as often as it was added.
  // Here one entry of the later consumer stays and gets the full 100000.
  manager->Remove(greedy);
  manager->Remove(later);
  Upload(100000, nsOptimal);
  EXPECT_EQ(later->Offers, (std::vector<uint32_t>{0, 0, 100000})) << "one entry removed, one left";
}

TEST_F(BandwidthManager, ConsumersMayLeaveDuringTheRoundAndUnknownDirectionsAreRefused) {
  auto second = Make<TConsumer>();
  // Removes the next consumer while the round is running. The first is offered 1000 / 2 = 500 and
  // uses it; the second must still get the other 500 although it is no longer listed.
  auto first = Make<TConsumer>([&](uint32_t AOffer) {
    manager->Remove(second);
    return AOffer;
  });
  manager->Add(first, bwDownload);
  manager->Add(second, bwDownload);
  manager->HandleQoSResults({0, nsOptimal}, {1000, nsOptimal}, 0, 0);
  EXPECT_EQ(second->Offers, std::vector<uint32_t>{500}) << "the round works on a copy";
  Ptr<TQ3XBandwidthManager> empty = Make<TQ3XBandwidthManager>();
  empty->HandleQoSResults({1000, nsBad}, {1000, nsBad}, 0, 0);  // no consumer: nothing to call
  // A value other than the two directions has to throw when the consumer is added, not be filed
  // under one of them.
  EXPECT_ANY_THROW(manager->Add(first, static_cast<TQ3XBandwidthDirection>(2)));
}

struct ScoreEvaluator : ::testing::Test {
  test::TLogCapture log;
  Ptr<TQ3XQoSScoreEvaluator> evaluator = Make<TQ3XQoSScoreEvaluator>("al@example");
  // The count of the next result. It carries on from one Feed to the next, so AUntil is an
  // absolute count and not a number of further results.
  int count = 0;
  // Results up to count AUntil (exclusive), bad upload at the counts given.
  void Feed(int AUntil, std::vector<int> ABadUploadAt = {}) {
    for (; count < AUntil; ++count) {
      const bool bad = std::find(ABadUploadAt.begin(), ABadUploadAt.end(), count) != ABadUploadAt.end();
      // The download side stays optimal throughout, so its scores must remain 5.00 whatever
      // happens to the upload ones.
      evaluator->HandleQoSResults({0, bad ? nsBad : nsOptimal}, {0, nsOptimal}, 0, 0);
    }
  }
  std::vector<std::string> ScoreLines() {
    std::vector<std::string> out;
    for (const auto& l : log->Lines())
      if (l.Text.starts_with("QoS connection=")) {
        // Checked while collecting, so each test that reads the lines also checks their level.
        EXPECT_EQ(l.Level, lvInfo);
        out.push_back(l.Text);
      }
    return out;
  }
};

TEST_F(ScoreEvaluator, LinesAfter601And1201ResultsWithRunningMeans) {
  Feed(600, {0});  // the result at count 0 fills slot 0 alone, overwritten before
  EXPECT_TRUE(ScoreLines().empty());
  // Feed(600) delivered the counts 0 to 599. The single result added here has count 600 and
  // triggers the first line.
  Feed(601);
  ASSERT_EQ(ScoreLines().size(), 1u);
  EXPECT_EQ(ScoreLines()[0],
            "QoS connection=[al@example] upScore=[5.00] dlScore=[5.00] gUpScore=[5.00] gDlScore=[5.00]");
  // The g scores are means over the evaluations so far: (5.00 + 3.67) / 2 = 4.33. The 3.67 itself
  // equals (1 + 5 + 5) / 3, one low score among three.
  Feed(1201, {700});  // one bad result in the window (600, 800]
  ASSERT_EQ(ScoreLines().size(), 2u);
  EXPECT_EQ(ScoreLines()[1],
            "QoS connection=[al@example] upScore=[3.67] dlScore=[5.00] gUpScore=[4.33] gDlScore=[5.00]");
}

TEST_F(ScoreEvaluator, WindowBoundsAreTheirClosingCounts) {
  // A bad result at count 600 belongs to the window closing at 600, so it
  // counts in the first evaluation; at 601 it opens the next one.
  Feed(601, {600});
  // Both bounds are pinned by this pair. If count 600 opened a window, the first line would still
  // read 5.00.
  Feed(1201, {601});
  const auto lines = ScoreLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("upScore=[3.67]"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("upScore=[3.67]"), std::string::npos) << lines[1];
}

}  // namespace q3x::bandwidth_sharing_test
