// Float animations by property name on the manual clock, and the queue that
// holds them back while a meeting connection is set up, driven through the
// process's bus; the search by style name.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Common/Q3XApplicationContext.h"
#include "Common/Q3XApplicationContextAware.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/Q3XFoundation.h"
#include "Packages/UI/Q3XUIAnimation.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XFMXUtils.h"
#include "UI/Q3XStylesHelper.h"
#include "UI/impl/Q3XFMXUtilsImpl.h"

namespace q3x::fmx_utils_test {

namespace drv = ui::test;
using ui::AnimationType;
using ui::Interpolation;

// Records what the queue announces, and where the watched control stands
// at that moment.
class TAnnouncements final : public TInterfacedObject, public IQ3XBusReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBusReceiver)
  std::vector<std::string> Channels;
  std::vector<size_t> RunningThen;
  void BusMessageReceived(const IInterfacePtr&, const std::string& ASourceChannel) override {
    Channels.push_back(ASourceChannel);
    RunningThen.push_back(ui::AnimationClock::instance().runningCount());
  }
};

Ptr<IQ3XApplicationContext> ProcessContext() {
  Ptr<IQ3XApplicationContextAware> aware = Query<IQ3XApplicationContextAware>(ApplicationContextInjecter());
  return aware ? aware->GetApplicationContext() : nullptr;
}

size_t FloatAnimationsOf(const ui::Object& AObject) {
  size_t n = 0;
  for (ui::Object* child : AObject.children()) n += dynamic_cast<ui::FloatAnimation*>(child) != nullptr;
  return n;
}

class FMXUtilsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(q3x::test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    UIFrameworkInitialize();
    ASSERT_TRUE(FMXUtils());
    Ptr<IQ3XApplicationContext> context = ProcessContext();
    ASSERT_TRUE(context);
    FOwnBusEntry = context->AddContextObject(cCtxInternalAppBus, GetBus());
    ui::AnimationClock::instance().setManual(true);
    // A stage 400 high holding a row that holds the tile (50 high).
    FForm = std::make_unique<ui::Form>();
    FForm->setBounds(60, 60, 500, 400);
    FStage = Add(FForm.get(), {0, 0, 500, 400});
    FRow = Add(FStage, {0, 0, 500, 100});
    FTile = Add(FRow, {10, 20, 80, 50});
    // Each test starts with the connection in progress.
    GetBus()->Send(cBusChannel_MeetingConnectionProcess_Started, nullptr);
  }
  void TearDown() override {
    if (FAnnouncements) GetBus()->UnSubscribe(Ptr<IQ3XBusReceiver>(FAnnouncements));
    // Whatever a test left held back is played on nothing but its own tiles.
    GetBus()->Send(cBusChannel_MeetingConnectionProcess_Ended, nullptr);
    ProcessMainThreadQueue();
    ui::AnimationClock::instance().stopAll();
    FForm.reset();
    ui::AnimationClock::instance().setManual(false);
    if (FOwnBusEntry) ProcessContext()->RemoveContextObject(cCtxInternalAppBus);
  }
  ui::Control* Add(ui::Object* AParent, const ui::RectF& ABounds) {
    auto* c = new ui::Layout(FForm.get());
    c->setParent(AParent);
    c->setBounds(ABounds);
    return c;
  }
  void Listen() {
    FAnnouncements = Make<TAnnouncements>();
    GetBus()->Subscribe(Ptr<IQ3XBusReceiver>(FAnnouncements),
                        cBusChannel_MeetingConnectionProcess_AnimationStarted, false);
  }
  // Sends "Ended" and waits until its main-thread delivery played the queue.
  void EndConnection() {
    GetBus()->Send(cBusChannel_MeetingConnectionProcess_Ended, nullptr);
    ASSERT_TRUE(drv::PumpUntil([this] { return FAnnouncements && !FAnnouncements->Channels.empty(); }));
  }
  static void Advance(double ASeconds) { ui::AnimationClock::instance().advance(ASeconds); }

  bool FOwnBusEntry = false;
  std::unique_ptr<ui::Form> FForm;
  ui::Control *FStage = nullptr, *FRow = nullptr, *FTile = nullptr;
  Ptr<TAnnouncements> FAnnouncements;
};

TEST_F(FMXUtilsTest, ASecondAnimationOfAPropertyTakesOverFromWhereTheFirstIs) {
  Q3XAnimateFloat(FTile, "Position.X", 110, 1, AnimationType::In, Interpolation::Linear, false);
  Advance(0.5);
  EXPECT_FLOAT_EQ(FTile->position().x, 60);
  Q3XAnimateFloat(FTile, "Position.X", 0, 1, AnimationType::In, Interpolation::Linear, false);
  EXPECT_EQ(FloatAnimationsOf(*FTile), 1u);
  Advance(0.5);
  EXPECT_FLOAT_EQ(FTile->position().x, 30);
  // Another letter case names the same property and the same animation.
  Q3XAnimateFloat(FTile, "position.x", 100, 1, AnimationType::In, Interpolation::Linear, false);
  EXPECT_EQ(FloatAnimationsOf(*FTile), 1u);
  Advance(1);
  EXPECT_FLOAT_EQ(FTile->position().x, 100);
  // Another property gets an animation of its own.
  Q3XAnimateFloat(FTile, "Width", 40, 1, AnimationType::In, Interpolation::Linear, false);
  EXPECT_EQ(FloatAnimationsOf(*FTile), 2u);
}

TEST_F(FMXUtilsTest, HeldAnimationsWaitOutsideTheStageAndPlayInOrderAtTheEnd) {
  Listen();
  Ptr<IQ3XFMXUtils> utils = FMXUtils();
  ui::Control* upper = Add(FRow, {200, 20, 80, 30});
  // Below the grandparent's middle: starts just below it (H + h), held.
  utils->Q3XAnimateFloatWhenConnected(FTile, "Position.Y", 300, 1, AnimationType::Out, Interpolation::Linear,
                                      false);
  EXPECT_FLOAT_EQ(FTile->position().y, 400 + 50);
  // Above it: starts above (-2h).
  utils->Q3XAnimateFloatWhenConnected(upper, "Position.Y", 100, 1, AnimationType::Out, Interpolation::Linear,
                                      false);
  EXPECT_FLOAT_EQ(upper->position().y, -60);
  // X is placed at once; the exact name only.
  utils->Q3XAnimateFloatWhenConnected(upper, "Position.X", 250, 1, AnimationType::Out, Interpolation::Linear,
                                      false);
  EXPECT_FLOAT_EQ(upper->position().x, 250);
  utils->Q3XAnimateFloatWhenConnected(upper, "position.x", 260, 1, AnimationType::Out, Interpolation::Linear,
                                      false);
  EXPECT_FLOAT_EQ(upper->position().x, 250);
  // A second move of the tile, queued after the first, replaces it when played.
  utils->Q3XAnimateFloatWhenConnected(FTile, "Position.Y", 220, 1, AnimationType::Out, Interpolation::Linear,
                                      false);
  Advance(2);
  drv::Pump(50);
  EXPECT_FLOAT_EQ(FTile->position().y, 450);
  EXPECT_EQ(FloatAnimationsOf(*FTile), 0u);
  EXPECT_TRUE(FAnnouncements->Channels.empty());

  EndConnection();
  ASSERT_EQ(FAnnouncements->Channels,
            std::vector<std::string>{cBusChannel_MeetingConnectionProcess_AnimationStarted});
  // Sent once everything held had started (the tile's two moves share one
  // animation, and so do the other tile's two X moves).
  EXPECT_EQ(FAnnouncements->RunningThen[0], 3u);
  EXPECT_EQ(FloatAnimationsOf(*FTile), 1u);
  Advance(1);
  EXPECT_FLOAT_EQ(FTile->position().y, 220);
  EXPECT_FLOAT_EQ(upper->position().y, 100);
  EXPECT_FLOAT_EQ(upper->position().x, 260);
  drv::Pump(50);
  EXPECT_EQ(FAnnouncements->Channels.size(), 1u);

  // Passing now: the next one runs at once.
  utils->Q3XAnimateFloatWhenConnected(FTile, "Position.Y", 0, 1, AnimationType::Out, Interpolation::Linear,
                                      false);
  Advance(0.5);
  EXPECT_FLOAT_EQ(FTile->position().y, 110);
}

TEST_F(FMXUtilsTest, StartedFromAnotherThreadHoldsAgainAndAFreedTargetIsSkipped) {
  Listen();
  Ptr<IQ3XFMXUtils> utils = FMXUtils();
  utils->Q3XAnimateFloatWhenConnected(FTile, "Width", 120, 1, AnimationType::In, Interpolation::Linear,
                                      false);
  EndConnection();
  FAnnouncements->Channels.clear();
  // Delivered on the sending thread: holding as soon as Send returns.
  std::thread sender([] { GetBus()->Send(cBusChannel_MeetingConnectionProcess_Started, nullptr); });
  sender.join();
  ui::Control* gone = Add(FRow, {0, 0, 20, 20});
  utils->Q3XAnimateFloatWhenConnected(gone, "Width", 300, 1, AnimationType::In, Interpolation::Linear, false);
  utils->Q3XAnimateFloatWhenConnected(FTile, "Width", 200, 1, AnimationType::In, Interpolation::Linear,
                                      false);
  Advance(1);
  EXPECT_FLOAT_EQ(FTile->width(), 120);
  delete gone;
  EndConnection();
  Advance(1);
  EXPECT_FLOAT_EQ(FTile->width(), 200);
  EXPECT_EQ(FAnnouncements->Channels.size(), 1u);
}

TEST_F(FMXUtilsTest, TheBaseObjectOnlySearches) {
  FTile->setStyleName("tile");
  ui::Control* inner = Add(FTile, {0, 0, 10, 10});
  inner->setStyleName("Badge");
  ui::Control* later = Add(FRow, {0, 0, 10, 10});
  later->setStyleName("Badge");
  Ptr<IQ3XFMXUtils> full = FMXUtils();
  SetFMXUtils(MakeAs<IQ3XFMXUtils, TBaseFMXUtils>());
  // Depth-first in child order, the object itself first; names exactly.
  EXPECT_EQ(Q3XFindStyledChild(FStage, "Badge"), inner);
  EXPECT_EQ(Q3XFindStyledChild(FTile, "tile"), FTile);
  EXPECT_EQ(Q3XFindStyledChild(FStage, "badge"), nullptr);
  EXPECT_EQ(Q3XFindStyledChild(nullptr, "Badge"), nullptr);
  Q3XAnimateFloat(FTile, "Position.X", 200, 1, AnimationType::In, Interpolation::Linear, false);
  FMXUtils()->Q3XAnimateFloatWhenConnected(FTile, "Position.Y", 300, 1, AnimationType::In,
                                           Interpolation::Linear, false);
  Advance(1);
  EXPECT_EQ(FTile->position(), (ui::PointF{10, 20}));
  EXPECT_EQ(FloatAnimationsOf(*FTile), 0u);
  SetFMXUtils(nullptr);
  EXPECT_EQ(Q3XFindStyledChild(FStage, "Badge"), nullptr);
  SetFMXUtils(full);
}

}  // namespace q3x::fmx_utils_test
