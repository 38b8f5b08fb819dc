// The two-site media harness: a by-pass filter published on one site
// reaches an input on another that asked for it before the publication;
// the switches drop and delay what a site sends; a site that leaves is
// forgotten by the outputs it was connected to.
#include <gtest/gtest.h>

#include "Common/Q3XClientApplicationContextIDs.h"
#include "Fixtures/Q3XMediaSites.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::media_sites_test {

using test::MediaSiteSample;
using test::TMediaSites;
using test::TMeetingSinkFilter;

bool HasClient(const IQ3XMediaFilterPtr& AFilter) {
  return As<IQ3XLocalStreamServer>(As<IQ3XMediaStreamsSource>(AFilter)->GetOuput(0))->HasRegisteredClient();
}

struct MediaSites : ::testing::Test {
  void SetUp() override {
    sites.Add(1);
    sites.Add(2);
    bypass =
        sites[0].Engine->CreateRemoteFilter("MfByPass", TQ3XPropertiesFactory().CreateProperties(), mpHigh);
    ASSERT_TRUE(bypass);
  }
  // Publishes output 0 of the by-pass on site 1 and connects the sink on
  // site 2 to it before site 2 has learnt of the name (that happens on the
  // main thread, which has not run yet).
  void ConnectAcross() {
    name = sites[0].Publish(bypass, 0, "ByPass");
    ASSERT_TRUE(name.starts_with("ByPass_"));
    auto probe = Make<TMeetingSinkFilter>();
    EXPECT_THROW(sites[1].Engine->Connect(name, IQ3XMediaFilterPtr(probe), 0), EQ3XMediaFilterOutputNotFound);
    sites[1].ConnectByName(name, IQ3XMediaFilterPtr(sink), 0);
    ASSERT_TRUE(TMediaSites::PumpUntil([&] { return HasClient(bypass); }));
  }
  void Send(int64_t ATime, uint8_t AFlags, const std::string& ABytes) {
    As<IQ3XMediaStreamsReceiver>(bypass)->Receive(0, MediaSiteSample(ATime, AFlags, ABytes));
  }
  std::vector<std::string> Got() {
    std::vector<std::string> r;
    for (const auto& s : sink->Samples()) r.push_back(s.Bytes);
    return r;
  }
  // What arrived, a sample sent twice counted once.
  std::vector<std::string> Distinct() {
    std::vector<std::string> r;
    for (const std::string& b : Got())
      if (r.empty() || r.back() != b) r.push_back(b);
    return r;
  }
  TMediaSites sites;
  IQ3XMediaFilterPtr bypass;
  Ptr<TMeetingSinkFilter> sink = Make<TMeetingSinkFilter>();
  std::string name;
};

TEST_F(MediaSites, EachSiteHasItsOwnContextAndEngine) {
  for (size_t i = 0; i < sites.Count(); ++i) {
    for (const char* n : {cCtxInternalAppBus, cCtxCPUUsageManager, cCtxQoSManager, cCtxMediaGraphEngine})
      EXPECT_TRUE(sites[i].Context->GetContextObjectIntf(n)) << n;
  }
  EXPECT_NE(Identity(sites[0].Engine), Identity(sites[1].Engine));
  EXPECT_NE(Identity(sites[0].Bus), Identity(sites[1].Bus));
}

TEST_F(MediaSites, APublishedByPassReachesAnInputThatAskedBeforeThePublication) {
  ConnectAcross();
  Send(0, msfSyncPoint, "first");
  Send(400000, 0, "second");
  // For a short while after joining, a sample may come twice (directly and
  // through the sending group).
  ASSERT_TRUE(TMediaSites::PumpUntil([&] {
    auto got = Got();
    return !got.empty() && got.back() == "second";
  }));
  EXPECT_EQ(Distinct(), (std::vector<std::string>{"first", "second"}));
  EXPECT_GE(sink->MediaChanges.load(), 1);

  // Site 2 leaves: site 1 forgets its client.
  sites.Leave(sites[1]);
  EXPECT_TRUE(TMediaSites::PumpUntil([&] { return !HasClient(bypass); }));
}

TEST_F(MediaSites, SwitchesDropAndDelayWhatASiteSends) {
  ConnectAcross();
  Send(0, msfSyncPoint, "a");
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return sink->Received.load() >= 1; }));
  sites[0].DropSamples(true);
  Send(400000, 0, "lost");
  EXPECT_GE(sites[0].FGate->Dropped(), 1);
  sites[0].DropSamples(false);
  sites[0].DelaySamples(std::chrono::milliseconds(150));
  Send(800000, msfSyncPoint, "late");
  sites[0].DelaySamples(std::chrono::milliseconds(0));
  Send(1200000, 0, "after");
  EXPECT_GE(sites[0].FGate->Delayed(), 1);
  ASSERT_TRUE(TMediaSites::PumpUntil([&] {
    auto got = Got();
    return !got.empty() && got.back() == "after";
  }));
  // What was dropped never arrives; what was held back keeps its place.
  EXPECT_EQ(Distinct(), (std::vector<std::string>{"a", "late", "after"}));
}

}  // namespace q3x::media_sites_test
