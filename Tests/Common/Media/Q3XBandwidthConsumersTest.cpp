// The media bandwidth consumers: shares in bytes per second become
// bitrates in kbit/s (>> 7) and back (x 128), through the self-registering
// wrapper that the bandwidth manager calls.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "Client/Src/UI/Scene/SharingSender/Impl/Q3XApplicationSharingSenderQoSManagerImpl.h"
#include "Common/Media/impl/Q3XAudioVideoQoSManagerImpl.h"
#include "Common/Media/impl/Q3XVideoBitrateCalculatorImpl.h"
#include "Packages/Network/Qos/Q3XAutoRegBandwidthConsumer.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::bandwidth_consumers_test {

using test::TLogCapture;

// Stands in for an encoder or other bitrate user. It records each maximum it is asked for and can
// answer with a lower figure, so a test can tell the requested bitrate from the one in use.
class TFakeLimiter : public TInterfacedObject, public IQ3XBitrateLimiter {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBitrateLimiter)
  int32_t LimitBitrate(int32_t AMaxBitrate) override {
    Asked.push_back(AMaxBitrate);
    return Answer < 0 ? AMaxBitrate : Answer;
  }
  std::vector<int32_t> Asked;
  int32_t Answer = -1;  // below 0: what was asked
};

// Records registrations in two parallel lists, so Add and Remove change both at the same index.
class TFakeManager : public TInterfacedObject, public IQ3XBandwidthManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBandwidthManager)
  void Add(const Ptr<IQ3XBandwidthConsumer>& A, TQ3XBandwidthDirection AType) override {
    Consumers.push_back(A);
    Types.push_back(AType);
  }
  void Remove(const Ptr<IQ3XBandwidthConsumer>& A) override {
    // Compares identities rather than pointers, since one object may be reached through different
    // interface pointers. The loop returns right after erasing, as the indexes have shifted by
    // then.
    for (size_t i = 0; i < Consumers.size(); ++i)
      if (Identity(Consumers[i]) == Identity(A)) {
        Consumers.erase(Consumers.begin() + long(i));
        Types.erase(Types.begin() + long(i));
        return;
      }
  }
  uint32_t GetMaxBw(TQ3XBandwidthDirection) override { return 0; }
  void SetMaxBw(TQ3XBandwidthDirection, uint32_t) override {}
  std::vector<Ptr<IQ3XBandwidthConsumer>> Consumers;
  std::vector<TQ3XBandwidthDirection> Types;
};

class TFakeEncoder : public TInterfacedObject, public IQ3XVP8EncoderMediaFilter {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XVP8EncoderMediaFilter)
  void GetInputSize(int32_t& AWidth, int32_t& AHeight) override {
    AWidth = Width;
    AHeight = Height;
  }
  int32_t GetCurrentRealBitrate() override { return Real; }
  int32_t GetTargetBitrate() override { return Target; }
  // Set lists only the values that arrive through this call. Tests that assign Target directly
  // leave no trace in it.
  void SetTargetBitrate(int32_t AValue) override {
    Target = AValue;
    Set.push_back(AValue);
  }
  int32_t Width = 1280, Height = 720, Real = 0, Target = 0;
  std::vector<int32_t> Set;
};

// Milliseconds chosen by the test; started stopped.
class TFakeChronometer : public TInterfacedObject, public IQ3XChronometer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XChronometer)
  void Start() override { Started = true; }
  uint32_t GetElapsedTime() override { return Started ? Elapsed : 0; }
  // The time is read before the flag is cleared, because a stopped chronometer reports 0.
  uint32_t Stop() override {
    const uint32_t e = GetElapsedTime();
    Started = false;
    return e;
  }
  bool IsStopped() override { return !Started; }
  bool Started = false;
  uint32_t Elapsed = 0;
};

// Plays one round of the bandwidth manager: offers a share in bytes per second with a network
// state and returns the bytes per second the consumer says it uses.
uint32_t Round(IQ3XBandwidthConsumer& AConsumer, uint32_t AShare, TNetworkState AState) {
  uint32_t consumed = 0;
  AConsumer.UpdateConsumedBandwidth(TQ3XNetworkFlowAnalysis::Create(AShare, AState), consumed);
  return consumed;
}

TEST(AudioVideoQoS, TheShareBecomesTheLimitersMaximumAndWhatItUsesIsReported) {
  auto limiter = Make<TFakeLimiter>();
  auto upload = Make<TQ3XAudioVideoServerQoSManager>(limiter);
  // 64000 >> 7 asks for 500 kbit/s. The limiter settles for 300, and 300 * 128 = 38400 is what
  // gets reported.
  limiter->Answer = 300;
  EXPECT_EQ(Round(*upload, 64000, nsOptimal), 38400u);
  EXPECT_EQ(limiter->Asked.back(), 500);
  // The limiter now accepts what it is asked. The next round is held to 500, the maximum last
  // requested, not to the 300 last used. The rounds share one consumer, so their order matters.
  limiter->Answer = -1;
  // Not optimal: never above the previous maximum, but down with the share.
  EXPECT_EQ(Round(*upload, 800 * 128, nsMedium), 500u * 128);
  EXPECT_EQ(limiter->Asked.back(), 500);
  // The 127 spare bytes vanish in the shift: 51327 >> 7 is 400.
  EXPECT_EQ(Round(*upload, 400 * 128 + 127, nsBad), 400u * 128);
  EXPECT_EQ(limiter->Asked.back(), 400);
  // An optimal network lifts the hold, so the maximum may rise from 400 straight to 900.
  EXPECT_EQ(Round(*upload, 900 * 128, nsOptimal), 900u * 128);
  // Below 128 B/s: 1 kbit/s upward, 0 downward.
  EXPECT_EQ(Round(*upload, 100, nsOptimal), 128u);
  EXPECT_EQ(limiter->Asked.back(), 1);
  auto downLimiter = Make<TFakeLimiter>();
  auto download = Make<TQ3XAudioVideoClientQoSManager>(downLimiter);
  EXPECT_EQ(Round(*download, 100, nsOptimal), 0u);
  EXPECT_EQ(downLimiter->Asked.back(), 0);
  // A previous 0 does not hold a degraded network back.
  EXPECT_EQ(Round(*download, 200 * 128, nsMedium), 200u * 128);
  // The largest share fits the signed bitrate.
  EXPECT_EQ(Round(*download, UINT32_MAX, nsOptimal), 33554431u * 128);
}

TEST(AutoRegBandwidthConsumer, RegistersUntilFinalizeAndARoundAfterItConsumesNothing) {
  auto manager = Make<TFakeManager>();
  auto limiter = Make<TFakeLimiter>();
  auto wrapper = Make<TQ3XAutoRegBandwidthConsumer>(
      manager, MakeAs<IQ3XBandwidthConsumer, TQ3XAudioVideoClientQoSManager>(limiter), bwDownload);
  ASSERT_EQ(manager->Consumers.size(), 1u);
  // The manager holds the wrapper itself and not the consumer inside it, so its rounds pass
  // through the wrapper and can be cut off there.
  EXPECT_EQ(Identity(manager->Consumers[0]), Identity(Ptr<IQ3XBandwidthConsumer>(wrapper)));
  EXPECT_EQ(manager->Types[0], bwDownload);
  EXPECT_EQ(Round(*manager->Consumers[0], 64000, nsOptimal), 64000u);
  wrapper->Finalize();
  EXPECT_TRUE(manager->Consumers.empty());
  EXPECT_EQ(Round(*wrapper, 64000, nsOptimal), 0u);
  // Still one request: the round after Finalize reported 0 without reaching the limiter.
  EXPECT_EQ(limiter->Asked.size(), 1u);
  wrapper->Finalize();  // twice is harmless
  TLogCapture log;
  // A wrapper without a consumer is refused in the constructor, with a logged assertion and
  // EAbort.
  EXPECT_THROW(Make<TQ3XAutoRegBandwidthConsumer>(manager, nullptr, bwUpload), EAbort);
  EXPECT_TRUE(test::LoggedAssert(log, "d"));
}

struct SharingQoS : ::testing::Test {
  Ptr<TFakeEncoder> Encoder = Make<TFakeEncoder>();
  Ptr<TFakeChronometer> Clock = Make<TFakeChronometer>();
  // Builds a fresh manager around the fixture's encoder and clock. A value below 1 selects the
  // calculator that depends on the picture size; from 1 up the bitrate is fixed.
  Ptr<TQ3XApplicationSharingSenderQoSManager> Manager(int32_t AFixed) {
    Ptr<IQ3XVideoBitrateCalculator> calculator =
        AFixed < 1 ? MakeAs<IQ3XVideoBitrateCalculator, TQ3XVideoBitrateCalculator>(0.111f)
                   : MakeAs<IQ3XVideoBitrateCalculator, TQ3XFixedVideoBitrateCalculator>(AFixed);
    return Make<TQ3XApplicationSharingSenderQoSManager>(Encoder, Clock, calculator);
  }
};

TEST_F(SharingQoS, StepsFromTheTargetOrTheRealBitrateByTheElapsedTimeWithinTheCaps) {
  // Target is the starting point when the network is optimal and Real when it is medium. Share is
  // in bytes per second, New in kbit/s.
  struct TCase {
    const char* Name;
    TNetworkState State;
    int32_t Target, Real;
    uint32_t ElapsedMs, Share;
    int32_t Width, New;
  };
  // Some cases traced: 800 plus 3 % is 824. A share of 128000 is 1000 kbit/s, and 70 % of it caps
  // the result at 700. Half a second at medium takes 40 % off 500, leaving 300. From 35 a full
  // second would leave 7, so the floor of 32 applies; it also wins over the cap of 0 when there is
  // no share.
  const TCase cases[] = {
      // +3 % of the target per second; 1280x720 is worth 888.
      {"optimal, one second", nsOptimal, 800, 0, 1000, 1000000, 1280, 824},
      {"optimal, 1000 after one second", nsOptimal, 1000, 0, 1000, 1000000, 1920, 1030},
      {"optimal, capped by the size", nsOptimal, 1000, 0, 1000, 1000000, 1280, 888},
      {"optimal, capped by 70 % of the share", nsOptimal, 800, 0, 1000, 128000, 1920, 700},
      {"optimal, longer than a second counts as one", nsOptimal, 800, 0, 5000, 1000000, 1280, 824},
      {"optimal, a short round moves at least 1", nsOptimal, 800, 0, 10, 1000000, 1280, 801},
      // -80 % of the real bitrate per second.
      {"medium, one second", nsMedium, 0, 500, 1000, 1000000, 1280, 100},
      {"medium, half a second", nsMedium, 0, 500, 500, 1000000, 1280, 300},
      {"medium, never below 32", nsMedium, 0, 35, 1000, 1000000, 1280, 32},
      {"medium, a short round moves at least 1", nsMedium, 0, 500, 0, 1000000, 1280, 499},
      // The caps with the largest and the smallest share.
      {"largest share", nsOptimal, 800, 0, 1000, UINT32_MAX, 1280, 824},
      {"no share", nsOptimal, 800, 0, 1000, 0, 1280, 32},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto manager = Manager(0);
    Encoder->Target = c.Target;
    Encoder->Real = c.Real;
    Encoder->Width = c.Width;
    // Keeps the height in step with the width, as the size cap depends on both.
    Encoder->Height = c.Width == 1920 ? 1080 : 720;
    Round(*manager, 1000000, nsBad);  // starts the clock at 32
    // The bad round has just set the target to 32, so the case's own value has to be put back
    // before the measured round.
    Encoder->Target = c.Target;
    Clock->Started = true;
    Clock->Elapsed = c.ElapsedMs;
    EXPECT_EQ(Round(*manager, c.Share, c.State), uint32_t(c.New) * 128);
    EXPECT_EQ(Encoder->Target, c.New);
    // The clock must be running after a round, or the next one would see no elapsed time and move
    // by 1 only.
    EXPECT_TRUE(Clock->Started);
  }
}

TEST_F(SharingQoS, TheFirstRoundMovesByOneAndABadNetworkDropsTo32LoggingMinusOne) {
  auto manager = Manager(0);
  Encoder->Target = 1000;
  // A large picture and a share of 78125 kbit/s keep both caps well above 1000, so only the steps
  // show.
  Encoder->Width = 3840;
  Encoder->Height = 2160;
  // The chronometer starts stopped: no elapsed time, a step of 1.
  EXPECT_EQ(Round(*manager, 10000000, nsOptimal), 1001u * 128);
  // The first round started the clock, so this one counts a full second: 1001 plus 3 % is 1031,
  // rounded down.
  Clock->Elapsed = 1000;
  // Capturing starts after the first round, which is why two lines are expected and not three.
  TLogCapture log;
  EXPECT_EQ(Round(*manager, 10000000, nsOptimal), 1031u * 128);
  // The share would allow 500 kbit/s, yet a bad network goes straight to 32, and 32 * 128 = 4096.
  // The current bitrate is logged as -1 in this case.
  EXPECT_EQ(Round(*manager, 64000, nsBad), 4096u);
  EXPECT_EQ(Encoder->Target, 32);
  const auto lines = log->Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Text,
            "TQ3XApplicationSharingSenderQoSManager current/new bitrate:1001/1031 ns=nsOptimal "
            "maxUp=78125");
  EXPECT_EQ(lines[1].Text,
            "TQ3XApplicationSharingSenderQoSManager current/new bitrate:-1/32 ns=nsBad maxUp=500");
  EXPECT_EQ(lines[1].Level, lvDebug);
}

TEST_F(SharingQoS, AFixedBitrateStartsTheEncoderThereAndIsNeverPassed) {
  auto manager = Make<TFakeManager>();
  // Creating the manager also registers it for upload and sets the encoder's target to 800 before
  // any round has run.
  IInterfacePtr consumer = CreateApplicationSharingSenderQoSManager(Encoder, manager, 800);
  EXPECT_EQ(Encoder->Set, std::vector<int32_t>{800});
  ASSERT_EQ(manager->Consumers.size(), 1u);
  EXPECT_EQ(manager->Types[0], bwUpload);
  // Optimal rounds would otherwise climb by at least 1 each time. The largest share rules out the
  // share as the limit, so it is the fixed bitrate that holds 800.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Round(*manager->Consumers[0], UINT32_MAX, nsOptimal), 800u * 128);
  EXPECT_EQ(Encoder->Target, 800);
  As<IQ3XFinalizable>(consumer)->Finalize();
  EXPECT_TRUE(manager->Consumers.empty());
  // Without a fixed bitrate the encoder's target is left alone.
  Encoder->Set.clear();
  // With 0 the size-dependent bitrate applies, and creation sends no target to the encoder.
  IInterfacePtr free = CreateApplicationSharingSenderQoSManager(Encoder, manager, 0);
  EXPECT_TRUE(Encoder->Set.empty());
  As<IQ3XFinalizable>(free)->Finalize();
  TLogCapture log;
  EXPECT_THROW(CreateApplicationSharingSenderQoSManager(nullptr, manager, 0), EAbort);
  EXPECT_TRUE(test::LoggedAssert(log, "enc"));
}

}  // namespace q3x::bandwidth_consumers_test
