// The renderer notifiers: the paint callback's rectangle, the rounded size
// told at the ticks of a multicast cadencer on the simulated clock, refresh
// requests from the bus, and a notifier that has left both.
#include <gtest/gtest.h>

#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/impl/Q3XVideoRendererSizeChangeNotifierImpl.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"
#include "Packages/Utils/impl/Q3XCadencerImpl.h"
#include "Support/Q3XSimulatedClock.h"

namespace q3x::renderer_notifier_test {

// A renderer that only keeps its callbacks, to paint with them.
class TPaintingRenderer : public TInterfacedObject, public IQ3XCrossVideoRendererCallbackAdder {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCrossVideoRendererCallbackAdder)
  void AddCallback(const Ptr<IQ3XCrossVideoRendererCallback>& ACallback) override {
    Callbacks.push_back(ACallback);
  }
  void Paint(TRectF ARect) {
    for (auto& c : Callbacks) c->BeforePaint(TQ3XBitmapData{}, ARect);
  }
  std::vector<Ptr<IQ3XCrossVideoRendererCallback>> Callbacks;
};

class TSizeListener : public TInterfacedObject, public IQ3XVideoRendererSizeChangeListener {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XVideoRendererSizeChangeListener)
  void VideoRendererSizeChanged(int32_t AWidth, int32_t AHeight) override {
    std::lock_guard g(FLock);
    Sizes.push_back({AWidth, AHeight});
  }
  std::vector<std::pair<int32_t, int32_t>> Taken() {
    std::lock_guard g(FLock);
    return std::exchange(Sizes, {});
  }

 private:
  std::mutex FLock;
  std::vector<std::pair<int32_t, int32_t>> Sizes;
};

using TSizes = std::vector<std::pair<int32_t, int32_t>>;

struct RendererNotifier : ::testing::Test {
  void SetUp() override {
    cadencer = Make<TQ3XMulticastCadencer>(MakeAs<IQ3XCadencer, TQ3XCadencer>());
    notifier = Make<TQ3XVideoRendererSizeChangeNotifier>(bus, Ptr<IQ3XMulticastCadencer>(cadencer),
                                                         Ptr<IQ3XCrossVideoRendererCallbackAdder>(renderer),
                                                         Ptr<IQ3XVideoRendererSizeChangeListener>(listener));
    cadencer->Start(100);
  }
  void TearDown() override {
    if (!notifier->IsFinalized()) notifier->Finalize();
    cadencer->AskToTerminate();
  }
  // One tick of the cadencer.
  TSizes Tick() {
    sim->Advance(100);
    return listener->Taken();
  }
  void Refresh(const std::string& AChannel = cRefreshVideoRendererChannel) {
    bus->Send(AChannel, nullptr);
    ProcessMainThreadQueue();
  }
  test::TSimulatedTime sim;
  Ptr<IQ3XBus> bus = MakeAs<IQ3XBus, TQ3XBusSimpleImpl>();
  Ptr<TQ3XMulticastCadencer> cadencer;
  Ptr<TPaintingRenderer> renderer = Make<TPaintingRenderer>();
  Ptr<TSizeListener> listener = Make<TSizeListener>();
  Ptr<TQ3XVideoRendererSizeChangeNotifier> notifier;
};

TEST_F(RendererNotifier, ReportsTheRoundedSizeWhenItChanges) {
  ASSERT_EQ(renderer->Callbacks.size(), 1u);
  // Before the first paint: 0 x 0, the size it starts from.
  EXPECT_EQ(Tick(), TSizes{});
  struct TCase {
    TRectF Rect;
    TSizes Want;
  };
  const TCase cases[] = {
      {{10.5f, 0.25f, 650.5f, 360.75f}, {{640, 360}}},  // 640.0 x 360.5, halves to even
      {{10.5f, 0.25f, 650.5f, 360.75f}, {}},            // unchanged
      {{0, 0, 641.5f, 362.5f}, {{642, 362}}},
      {{100, 0, 50, 200}, {{0, 200}}},  // right edge left of the left one
      {{0, 0, 0, 0}, {{0, 0}}},
  };
  for (const TCase& c : cases) {
    renderer->Paint(c.Rect);
    EXPECT_EQ(Tick(), c.Want) << c.Rect.Right;
  }
}

TEST_F(RendererNotifier, ARefreshIsReportedAtTheNextTickOnceEvenWithoutAChange) {
  // Before the first paint the refresh reports 0 x 0.
  Refresh();
  EXPECT_EQ(Tick(), (TSizes{{0, 0}}));
  EXPECT_EQ(Tick(), TSizes{});
  renderer->Paint({0, 0, 320, 180});
  EXPECT_EQ(Tick(), (TSizes{{320, 180}}));
  Refresh();
  Refresh();
  EXPECT_EQ(Tick(), (TSizes{{320, 180}}));
  EXPECT_EQ(Tick(), TSizes{});
  // Other channels, or another letter case, ask for nothing.
  Refresh("Refresh.Video.Renderer2");
  Refresh("refresh.video.renderer");
  EXPECT_EQ(Tick(), TSizes{});
}

TEST_F(RendererNotifier, AfterFinalizeNeitherTicksNorMessagesReachIt) {
  notifier->Finalize();
  Refresh();
  renderer->Paint({0, 0, 800, 600});
  EXPECT_EQ(Tick(), TSizes{});
  EXPECT_EQ(Tick(), TSizes{});
}

}  // namespace q3x::renderer_notifier_test
