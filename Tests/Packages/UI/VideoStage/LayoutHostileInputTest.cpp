// Every layout manager against input it was not made for: many tiles,
// importances and aspect ratios that are not numbers or not finite, areas
// of one unit, none, or far too many. Each returns one rectangle per tile and no
// rectangle has a size that is not a number or below 0.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "Packages/UI/VideoStage/LayoutTestTable.h"
#include "Packages/UI/impl/BrivelLayoutManagerImpl.h"
#include "Packages/UI/impl/GridLayoutManagerImpl.h"
#include "Packages/UI/impl/MetaLayoutManagerImpl.h"
#include "Packages/UI/impl/Q3XBubbleLayoutManagerImpl.h"

namespace q3x::test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TBrivelLayoutIOElementArray ManyTiles(int n) {
  TBrivelLayoutIOElementArray a = Elements(Ordinary(n));
  for (int i = 0; i < n; ++i) a[i].Importance = i % 7 == 0 ? 15.0f : 1.0f + (i % 3);
  return a;
}

TBrivelLayoutIOElementArray OddValues() {
  TBrivelLayoutIOElementArray a = Elements(Ordinary(8));
  a[0].Importance = kNaN;
  a[1].Importance = kInf;
  a[2].Importance = -kInf;
  a[3].Importance = 15;
  a[3].AspectRatio = kNaN;
  a[4].AspectRatio = kInf;
  a[5].AdditionalHeight = kNaN;
  a[6].AdditionalHeight = -1e30f;
  a[7].Importance = 3e38f;
  return a;
}

enum class TManager { Grid, Meta, Brivel, Bubble, BubbleInComm };

Ptr<IBrivelLayoutManager> NewManager(TManager AKind, TSteppingClock& AClock, std::mt19937& AGen) {
  auto clock = [&AClock] { return AClock(); };
  auto uniform = [&AGen] { return std::uniform_real_distribution<double>(0, 1)(AGen); };
  switch (AKind) {
    case TManager::Grid:
      return MakeAs<IBrivelLayoutManager, TGridLayoutManager>();
    case TManager::Meta:
      return MakeAs<IBrivelLayoutManager, TMetaLayoutManagerImpl>(clock, uniform);
    case TManager::Brivel:
      return MakeAs<IBrivelLayoutManager, TBrivelLayoutManager>(clock, uniform);
    case TManager::Bubble:
      return MakeAs<IBrivelLayoutManager, TQ3XBubbleLayoutManager>();
    case TManager::BubbleInComm: {
      auto bubble = Make<TQ3XBubbleLayoutManager>();
      bubble->InComm();
      return Ptr<IBrivelLayoutManager>(bubble);
    }
  }
  return nullptr;
}

template <class T>
std::vector<T> Joined(std::vector<T> A, const std::vector<T>& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

TEST(LayoutHostileInputTest, EveryManagerReturnsSoundRectangles) {
  struct TInput {
    const char* Name;
    TBrivelLayoutIOElementArray (*Make)();
  };
  const std::vector<TInput> inputs = {
      {"200 tiles", [] { return ManyTiles(200); }},
      {"values that are not numbers or not finite", OddValues},
  };
  const std::vector<std::pair<const char*, TPointF>> areas = {
      {"1600 x 900", {1600, 900}}, {"900 x 1600", {900, 1600}}, {"1 x 1", {1, 1}},
      {"1 x 2", {1, 2}},           {"0 x 0", {0, 0}},           {"not a number", {kNaN, 900}},
      {"infinite", {kInf, kInf}},  {"negative", {-1600, -900}}};
  // Areas far larger than any screen, where a growth step can be too small
  // to change a float: with the few tiles only, the growth of 200 tiles
  // over a thousand steps is slow under the sanitizers.
  const std::vector<std::pair<const char*, TPointF>> hugeAreas = {{"huge", {3e9f, 2e9f}},
                                                                  {"huger", {1e30f, 1e30f}}};
  for (TManager kind :
       {TManager::Grid, TManager::Meta, TManager::Brivel, TManager::Bubble, TManager::BubbleInComm})
    for (const TInput& input : inputs)
      for (const auto& [areaName, area] : input.Make == OddValues ? Joined(areas, hugeAreas) : areas) {
        SCOPED_TRACE(testing::Message() << "manager " << int(kind) << ", " << input.Name << ", " << areaName);
        // One random trial at most: the clock steps 35 ms a reading.
        TSteppingClock clock{35};
        std::mt19937 gen(7);
        auto manager = NewManager(kind, clock, gen);
        auto io = input.Make();
        const size_t n = io.size();
        const auto result = manager->Layout(io, area);
        ASSERT_EQ(result.size(), n);
        for (const auto& e : result) {
          EXPECT_TRUE(std::isfinite(e.Position.X) && std::isfinite(e.Position.Y)) << "UID " << e.UID;
          EXPECT_TRUE(std::isfinite(e.Size.X) && std::isfinite(e.Size.Y)) << "UID " << e.UID;
          EXPECT_GE(e.Size.X, 0) << "UID " << e.UID;
          EXPECT_GE(e.Size.Y, 0) << "UID " << e.UID;
        }
        if (kind == TManager::Grid) {
          // The spare-column loop ended on the free space, not on its guard.
          auto* grid = dynamic_cast<TGridLayoutManager*>(manager.get());
          EXPECT_LE(int64_t(grid->ColumnsNumber()) * grid->RowsNumber(), 64 * int64_t(n) + 2000);
        }
      }
}

}  // namespace
}  // namespace q3x::test
