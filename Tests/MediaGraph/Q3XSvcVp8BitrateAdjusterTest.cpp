#include <gtest/gtest.h>

#include "Packages/MediaGraph/Q3XMediaGraphEngine.h"
#include "Packages/MediaGraph/Q3XPublishedMediaFilterList.h"
#include "Packages/MediaGraph/Q3XStreamClientLists.h"
#include "Packages/MediaGraph/Q3XStreamServer.h"
#include "Packages/MediaGraph/Q3XSvcVp8BitrateAdjuster.h"
#include "Q3XMediaTestFilters.h"
#include "Q3XSvcVp8GoldenLayers.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x {
namespace svc_adjuster_test {

using test::LoggedAssert;
using test::TLogCapture;
using test::TTestSinkFilter;
using test::TTestSourceFilter;

struct TLayer {
  const char* Name;
  int32_t Bitrate, PixelCount;
  bool Enabled;
};

Ptr<IQ3XProperties> LayerTable(const std::vector<TLayer>& ALayers) {
  TQ3XPropertiesHelper h(TQ3XPropertiesFactory().CreateProperties());
  h = h.Put(RawByteString("Format"), "SVC_VP8").Put(RawByteString("NbLayers"), int32_t(ALayers.size()));
  for (size_t i = 0; i < ALayers.size(); ++i) {
    h = h.Put(RawByteString(Format("outputVP8Layer_%d", int32_t(i))), ALayers[i].Name)
            .Put(RawByteString(Format("bitrateVP8Layer_%d", int32_t(i))), ALayers[i].Bitrate)
            .Put(RawByteString(Format("pixelCountVP8Layer_%d", int32_t(i))), ALayers[i].PixelCount)
            .Put(RawByteString(Format("isEnabledVP8Layer_%d", int32_t(i))), ALayers[i].Enabled);
  }
  return h.FProperties;
}

const std::vector<TLayer> cThreeLayers = {
    {"L0", 1500, 921600, true}, {"L1", 500, 230400, true}, {"L2", 150, 57600, true}};

// Three published layer sources, the adjuster with its control input fed by
// a source of its own, and a sink on its output.
struct SvcAdjuster : ::testing::Test, test::TLocalMediaGraph {
  std::vector<Ptr<TTestSourceFilter>> Layers;
  Ptr<TTestSourceFilter> Control = Make<TTestSourceFilter>(Servers, 1);
  Ptr<TTestSinkFilter> Sink = Make<TTestSinkFilter>();
  Ptr<TQ3XSvcVp8VideoBitrateAdjusterMediaFilter> Adjuster;

  SvcAdjuster() {
    for (const char* name : {"L0", "L1", "L2"}) {
      Layers.push_back(Make<TTestSourceFilter>(Servers, 1));
      Engine->PublishLocal(Filter(Layers.back()), 0, name);
    }
    Adjuster = Make<TQ3XSvcVp8VideoBitrateAdjusterMediaFilter>(
        Ptr<IQ3XMediaSampleQueueFactory>(Make<TQ3XMediaSampleQueueFactory>()), Engine);
    Adjuster->InitInput(
        Ptr<IQ3XStreamClient>(Make<TQ3XStreamClient>(0, Ptr<IQ3XMediaStreamsReceiver>(Adjuster))));
    Adjuster->SetOutput(
        0, As<IQ3XStreamClient>(Servers->CreateStreamServer(0, Ptr<IQ3XMediaStreamsSource>(Adjuster))));
    Engine->Connect(Filter(Control), 0, AdjusterFilter(), 0);
    Engine->Connect(AdjusterFilter(), 0, SinkFilter(), 0);
  }
  static IQ3XMediaFilterPtr Filter(const Ptr<TTestSourceFilter>& F) {
    return IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsSource>(F));
  }
  IQ3XMediaFilterPtr AdjusterFilter() { return IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsSource>(Adjuster)); }
  IQ3XMediaFilterPtr SinkFilter() { return IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsReceiver>(Sink)); }
  void Table(const std::vector<TLayer>& ALayers) {
    Control->GetOuput(0)->ChangeMedia(LayerTable(ALayers), Make<TQ3XMediaSampleQueue>(nullptr));
  }
  // Which layers have a subscriber.
  std::string Subscribed() {
    std::string s;
    for (size_t i = 0; i < Layers.size(); ++i)
      if (As<IQ3XLocalStreamServer>(Layers[i]->GetOuput(0))->HasRegisteredClient())
        s += "L" + std::to_string(i);
    return s;
  }
  // A key frame from each layer: the index of those the sink received.
  std::string Forwarded() {
    const size_t before = Sink->Samples.size();
    for (size_t i = 0; i < Layers.size(); ++i)
      Layers[i]->GetOuput(0)->Receive(
          TQ3XMediaSampleFactory().CreateMediaSample(int32_t(i + 1), 0, 1, msfSyncPoint));
    std::string s;
    for (size_t i = before; i < Sink->Samples.size(); ++i)
      s += "L" + std::to_string(Sink->Samples[i]->Length() - 1);
    return s;
  }
};

TEST_F(SvcAdjuster, AnnouncesACryptedVP8OutputOf320x240) {
  class TDescriptionSink : public TTestSinkFilter {
   public:
    bool ChangeMedia(int32_t, const Ptr<IQ3XProperties>& D, const Ptr<IQ3XMediaSampleQueue>&) override {
      Last = D;
      return true;
    }
    Ptr<IQ3XProperties> Last;
  };
  auto sink = Make<TDescriptionSink>();
  Engine->Connect(AdjusterFilter(), 0, IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsReceiver>(sink)), 0);
  ASSERT_NE(sink->Last, nullptr);
  EXPECT_EQ(sink->Last->GetParam(RawByteString("Format")).ToString(), "VP8");
  EXPECT_EQ(sink->Last->GetParam(RawByteString("Width")).ToInteger(), 320);
  EXPECT_EQ(sink->Last->GetParam(RawByteString("Height")).ToInteger(), 240);
  EXPECT_TRUE(sink->Last->GetParam(RawByteString("Crypted")).ToBoolean());
}

TEST_F(SvcAdjuster, ChoosesTheLayerThatFitsBitrateCPUAndVisibleSize) {
  struct TCase {
    const char* Name;
    std::vector<TLayer> Table;
    int32_t MaxBitrate;
    Q3XCPUUsageLimit Limit;
    int32_t Width, Height;
    const char* Layer;
    int32_t Bitrate;
  };
  const std::vector<TLayer> onlyL1 = {
      {"L0", 1500, 921600, false}, {"L1", 500, 230400, true}, {"L2", 150, 57600, false}};
  const TCase cases[] = {
      {"unlimited", cThreeLayers, INT32_MAX, cuNoLimit, 1280, 720, "L0", 1500},
      {"cpu", cThreeLayers, INT32_MAX, cuLimitABitMore, 1280, 720, "L1", 500},
      {"bitrate", cThreeLayers, 400, cuNoLimit, 1280, 720, "L2", 150},
      {"visible", cThreeLayers, INT32_MAX, cuNoLimit, 320, 240, "L2", 150},
      {"only L1", onlyL1, INT32_MAX, cuNoLimit, 1280, 720, "L1", 500},
      {"only L1, small window", onlyL1, 100, cuLimitALot, 16, 16, "L1", 500},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Table(c.Table);
    Adjuster->SetCPUUsageLimit(c.Limit);
    Adjuster->VideoRendererSizeChanged(c.Width, c.Height);
    EXPECT_EQ(Adjuster->LimitBitrate(c.MaxBitrate), c.Bitrate);
    EXPECT_EQ(Subscribed(), c.Layer);
    EXPECT_EQ(Forwarded(), c.Layer);
    Adjuster->SetCPUUsageLimit(cuNoLimit);
    Adjuster->LimitBitrate(INT32_MAX);
  }
}

TEST_F(SvcAdjuster, EachSwitchMakesANewerInputAndOldInputsGoOnceItsFramesArrive) {
  Table(cThreeLayers);
  Adjuster->VideoRendererSizeChanged(1280, 720);
  ASSERT_EQ(Subscribed(), "L0");
  const int32_t first = Adjuster->CurrentVP8InputId();
  EXPECT_TRUE(Adjuster->SetCPUUsageLimit(cuLimitABitMore));
  EXPECT_FALSE(Adjuster->SetCPUUsageLimit(cuLimitABitMore));
  EXPECT_EQ(Adjuster->CurrentVP8InputId(), first + 1);
  // Newest first; none has delivered a frame yet.
  EXPECT_EQ(Adjuster->VP8InputIds(), (std::vector<int32_t>{first + 1, first, first - 1, 1}));
  EXPECT_EQ(Forwarded(), "L1");
  EXPECT_EQ(Adjuster->VP8InputIds(), std::vector<int32_t>{first + 1});
  // A frame from an input no longer listed is forwarded with a warning.
  TLogCapture log;
  Adjuster->Receive(first, TQ3XMediaSampleFactory().CreateMediaSample(9, 0, 1, msfSyncPoint));
  EXPECT_EQ(Sink->Samples.back()->Length(), 9);
  EXPECT_EQ(log->Texts(), std::vector<std::string>{
                              Format("TQ3XSvcVp8VideoBitrateAdjusterMediaFilter.Receive() from old input "
                                     "AInputID/current=%d/%d",
                                     first, first + 1)});
  EXPECT_THROW(Adjuster->GetInput(first), EAbort);
  EXPECT_TRUE(LoggedAssert(log, "iid"));
  EXPECT_THROW(Adjuster->Receive(0, TQ3XMediaSampleFactory().CreateMediaSample(1, 0, 1, 0)), EAbort);
  EXPECT_TRUE(LoggedAssert(log, "id0"));
}

TEST_F(SvcAdjuster, DropsEverySubscriptionWithoutViewersAndReconnectsForANewOne) {
  Table(cThreeLayers);
  Adjuster->VideoRendererSizeChanged(640, 360);
  EXPECT_EQ(Adjuster->LimitBitrate(INT32_MAX), 500);
  ASSERT_EQ(Subscribed(), "L1");
  Engine->Disconnect(AdjusterFilter(), 0, SinkFilter(), 0);
  EXPECT_EQ(Adjuster->LimitBitrate(INT32_MAX), 0);
  EXPECT_EQ(Subscribed(), "");
  EXPECT_EQ(Adjuster->BestLayer(), 1);
  // A new viewer asks for a sync point: the chosen layer comes back.
  Engine->Connect(AdjusterFilter(), 0, SinkFilter(), 0);
  EXPECT_EQ(Subscribed(), "L1");
  EXPECT_EQ(Forwarded(), "L1");
}

TEST_F(SvcAdjuster, FinalizedItLeavesTheSenderAndFollowsNoLayerAgain) {
  Table(cThreeLayers);
  Adjuster->VideoRendererSizeChanged(640, 360);
  ASSERT_EQ(Subscribed(), "L1");
  ASSERT_TRUE(As<IQ3XLocalStreamServer>(Control->GetOuput(0))->HasRegisteredClient());
  Adjuster->Finalize();
  EXPECT_TRUE(Adjuster->IsFinalized());
  // Neither the control output nor any layer keeps it as a client.
  EXPECT_FALSE(As<IQ3XLocalStreamServer>(Control->GetOuput(0))->HasRegisteredClient());
  EXPECT_EQ(Subscribed(), "");
  // A table, a size, a budget or a new viewer no longer make it follow one.
  EXPECT_TRUE(Adjuster->ChangeMedia(0, LayerTable(cThreeLayers), nullptr));
  Adjuster->VideoRendererSizeChanged(1280, 720);
  EXPECT_EQ(Adjuster->LimitBitrate(INT32_MAX), 0);
  Adjuster->AskSyncPoint(0);
  EXPECT_EQ(Subscribed(), "");
  EXPECT_EQ(Forwarded(), "");
  Adjuster->Finalize();  // once is enough
}

TEST_F(SvcAdjuster, ARepeatedTableReconnectsAndABadOneKeepsTheOldTable) {
  Table(cThreeLayers);
  Adjuster->VideoRendererSizeChanged(1280, 720);
  const int32_t id = Adjuster->CurrentVP8InputId();
  Table(cThreeLayers);
  EXPECT_EQ(Adjuster->CurrentVP8InputId(), id + 1);
  EXPECT_EQ(Subscribed(), "L0");
  TLogCapture log;
  auto other = TQ3XPropertiesHelper(TQ3XPropertiesFactory().CreateProperties())
                   .Put(RawByteString("Format"), "VP8")
                   .FProperties;
  EXPECT_FALSE(Adjuster->ChangeMedia(0, other, nullptr));
  EXPECT_EQ(log->Texts(),
            std::vector<std::string>{"TQ3XSvcVp8VideoBitrateAdjusterMediaFilter input must be SVC_VP8"});
  auto many = LayerTable(cThreeLayers);
  many->SetParam(RawByteString("NbLayers"), int32_t(1000000));
  EXPECT_FALSE(Adjuster->ChangeMedia(0, many, nullptr));
  EXPECT_EQ(Adjuster->LimitBitrate(INT32_MAX), 1500);
  EXPECT_EQ(Adjuster->CurrentVP8InputId(), id + 1);
  EXPECT_TRUE(Adjuster->ChangeMedia(2, other, nullptr));  // layer inputs ignore descriptions
  auto none = LayerTable(cThreeLayers);
  none->SetParam(RawByteString("NbLayers"), int32_t(0));
  EXPECT_THROW(Adjuster->ChangeMedia(0, none, nullptr), EAbort);
  EXPECT_TRUE(LoggedAssert(log, "l"));
}

TEST_F(SvcAdjuster, TakesTheEncodersTableAndRefusesSizesThatDoNotFall) {
  // The encoder's 720p table, its two largest layers published here as L0
  // and L1 and the rest as L2 (only the names matter to the choice).
  Control->GetOuput(0)->ChangeMedia(test::GoldenSvcDescription720p({"L0", "L1", "L2", "L2", "L2"}),
                                    Make<TQ3XMediaSampleQueue>(nullptr));
  Adjuster->VideoRendererSizeChanged(1280, 720);
  EXPECT_EQ(Adjuster->LimitBitrate(INT32_MAX), 1152);
  EXPECT_EQ(Subscribed(), "L0");
  EXPECT_EQ(Adjuster->LimitBitrate(700), 450);
  EXPECT_EQ(Subscribed(), "L1");
  const int32_t id = Adjuster->CurrentVP8InputId();
  struct TCase {
    const char* Name;
    const char* Key;
    int32_t Value;
  };
  const TCase cases[] = {{"a layer as large as the one before", "pixelCountVP8Layer_3", 57600},
                         {"a layer larger than the one before", "pixelCountVP8Layer_1", 921601},
                         {"an empty layer", "pixelCountVP8Layer_4", 0},
                         {"a negative size", "pixelCountVP8Layer_0", -5},
                         {"a negative bitrate", "bitrateVP8Layer_2", -1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Ptr<IQ3XProperties> bad = test::GoldenSvcDescription720p({"L0", "L1", "L2", "L2", "L2"});
    bad->SetParam(RawByteString(c.Key), c.Value);
    TLogCapture log;
    EXPECT_FALSE(Adjuster->ChangeMedia(0, bad, nullptr));
    ASSERT_EQ(log->Texts().size(), 1u);
    EXPECT_TRUE(
        log->Texts()[0].starts_with("TQ3XSvcVp8VideoBitrateAdjusterMediaFilter: layer table with layer"));
    // The old table stays, with its subscription.
    EXPECT_EQ(Adjuster->CurrentVP8InputId(), id);
    EXPECT_EQ(Adjuster->LimitBitrate(700), 450);
  }
}

TEST_F(SvcAdjuster, ATableWithoutAnEnabledLayerIsRefusedAndTheOldOneStillChooses) {
  Table(cThreeLayers);
  Adjuster->VideoRendererSizeChanged(1280, 720);
  ASSERT_EQ(Subscribed(), "L0");
  const int32_t id = Adjuster->CurrentVP8InputId();
  TLogCapture log;
  EXPECT_FALSE(Adjuster->ChangeMedia(
      0, LayerTable({{"L0", 1500, 921600, false}, {"L1", 500, 230400, false}, {"L2", 150, 57600, false}}),
      nullptr));
  EXPECT_EQ(log->Texts(), std::vector<std::string>{"TQ3XSvcVp8VideoBitrateAdjusterMediaFilter: layer table "
                                                   "without an enabled layer refused"});
  // The old table and its subscription stay, and every later call chooses.
  EXPECT_EQ(Adjuster->CurrentVP8InputId(), id);
  EXPECT_EQ(Subscribed(), "L0");
  EXPECT_TRUE(Adjuster->SetCPUUsageLimit(cuLimitALot));
  EXPECT_EQ(Adjuster->LimitBitrate(400), 150);
  Adjuster->VideoRendererSizeChanged(80, 45);
  EXPECT_EQ(Subscribed(), "L2");
  EXPECT_EQ(Forwarded(), "L2");
}

TEST_F(SvcAdjuster, GivenASiteItFollowsOnlyLayersPublishedByThatSite) {
  // Site 1's three layers under the names the engine gives a site's outputs.
  const auto name = [](int32_t ASite, int32_t ALayer) {
    return "SvcVP8Layer" + std::to_string(ALayer) + "_" +
           std::to_string(MakeCommAddress(ASite, 60 + ALayer).Value);
  };
  std::vector<Ptr<TTestSourceFilter>> layers;
  for (int32_t i = 0; i < 3; ++i) {
    layers.push_back(Make<TTestSourceFilter>(Servers, 1));
    Engine->PublishLocal(Filter(layers.back()), 0, name(1, i));
  }
  auto adjuster = Make<TQ3XSvcVp8VideoBitrateAdjusterMediaFilter>(
      Ptr<IQ3XMediaSampleQueueFactory>(Make<TQ3XMediaSampleQueueFactory>()), Engine, 1);
  adjuster->InitInput(
      Ptr<IQ3XStreamClient>(Make<TQ3XStreamClient>(0, Ptr<IQ3XMediaStreamsReceiver>(adjuster))));
  adjuster->SetOutput(
      0, As<IQ3XStreamClient>(Servers->CreateStreamServer(0, Ptr<IQ3XMediaStreamsSource>(adjuster))));
  auto sink = Make<TTestSinkFilter>();
  Engine->Connect(IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsSource>(adjuster)), 0,
                  IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsReceiver>(sink)), 0);
  const auto table = [&](const std::string& AFirst, const std::string& ASecond, const std::string& AThird) {
    const std::string names[] = {AFirst, ASecond, AThird};
    std::vector<TLayer> rows = cThreeLayers;
    for (size_t i = 0; i < rows.size(); ++i) rows[i].Name = names[i].c_str();
    return LayerTable(rows);
  };
  ASSERT_TRUE(adjuster->ChangeMedia(0, table(name(1, 0), name(1, 1), name(1, 2)), nullptr));
  adjuster->VideoRendererSizeChanged(640, 360);
  const auto followed = [&] {
    std::string s;
    for (size_t i = 0; i < layers.size(); ++i)
      if (As<IQ3XLocalStreamServer>(layers[i]->GetOuput(0))->HasRegisteredClient())
        s += "L" + std::to_string(i);
    return s;
  };
  ASSERT_EQ(followed(), "L1");
  const int32_t id = adjuster->CurrentVP8InputId();
  struct TCase {
    const char* Name;
    std::string First, Second, Third;
  };
  const TCase cases[] = {{"a layer of site 3", name(1, 0), name(3, 1), name(1, 2)},
                         {"every layer of site 3", name(3, 0), name(3, 1), name(3, 2)},
                         {"a name without an address", name(1, 0), name(1, 1), "L2"},
                         {"an address that is no number", name(1, 0), name(1, 1), "SvcVP8Layer2_x"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TLogCapture log;
    EXPECT_FALSE(adjuster->ChangeMedia(0, table(c.First, c.Second, c.Third), nullptr));
    ASSERT_EQ(log->Texts().size(), 1u);
    EXPECT_TRUE(log->Texts()[0].ends_with("is not of site 1")) << log->Texts()[0];
    EXPECT_EQ(adjuster->CurrentVP8InputId(), id);
    EXPECT_EQ(followed(), "L1");
  }
  adjuster->Finalize();
}

}  // namespace svc_adjuster_test
}  // namespace q3x
