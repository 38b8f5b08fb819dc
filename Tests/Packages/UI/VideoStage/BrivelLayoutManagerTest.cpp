// The Brivel layout: its geometry helpers, the packer's worked examples
// with the random trials off, the cache, and reproducible trials.
#include <gtest/gtest.h>

#include <random>

#include "Packages/UI/VideoStage/LayoutTestTable.h"
#include "Packages/UI/impl/BrivelLayoutGrowerImpl.h"
#include "Packages/UI/impl/BrivelLayoutManagerImpl.h"
#include "Packages/UI/impl/BrivelLayoutUtils.h"

namespace q3x::test {
namespace {

// InitialSize repeats Size because Scale multiplies InitialSize, and UpdateBounds has to follow
// the assignments since Bounds is derived from position and size.
TBrivelElement Element(float x, float y, float w, float h) {
  TBrivelElement e;
  e.Position = {x, y};
  e.Size = {w, h};
  e.InitialSize = {w, h};
  e.UpdateBounds();
  return e;
}

TEST(BrivelLayoutUtilsTest, InitNormalisesTheCallersElementsAndSortsByAreaThenLargerUID) {
  // The pairs are UID and importance. ElementArrayInit writes its corrections back into io:
  // importances of zero or less become 1, the 4:3 ratio becomes 16:9 and an empty size becomes
  // 0.001 a side.
  TBrivelLayoutIOElementArray io = Elements({{5, 1}, {9, 1}, {3, 0}, {4, -2}, {6, 4}});
  io[0].AspectRatio = 4.0f / 3;
  io[0].Size = {0, 0};
  TBrivelElementArray e;
  ElementArrayInit(io, e);
  EXPECT_EQ(io[2].Importance, 1.0f);
  EXPECT_EQ(io[3].Importance, 1.0f);
  EXPECT_EQ(io[0].AspectRatio, 1.7777778f);
  EXPECT_EQ(io[0].Size, (TPointF{0.001f, 0.001f}));
  ASSERT_EQ(e.size(), 5u);
  // Importance 4: twice the base size; then the equal areas by larger UID.
  EXPECT_EQ(e[0].UID, 6u);
  // Importance scales the area, not the side: the base 10.667 x 6 covers 64, four times that is
  // 256, which is 21.333 x 12.
  EXPECT_NEAR(e[0].InitialSize.X, 21.333, 1e-3);
  EXPECT_NEAR(e[0].InitialSize.Y, 12, 1e-3);
  const std::vector<uint32_t> order = {e[1].UID, e[2].UID, e[3].UID, e[4].UID};
  EXPECT_EQ(order, (std::vector<uint32_t>{9, 5, 4, 3}));
  EXPECT_NEAR(e[1].InitialSize.X, 10.667, 1e-3);
  EXPECT_NEAR(e[1].InitialSize.Y, 6, 1e-3);
}

TEST(BrivelLayoutUtilsTest, OverlapGapScaleAndOrderPenalty) {
  // The second tile starts at 10, exactly where the first one ends. A shared edge has to pass, or
  // tiles packed flush against each other would be rejected.
  TBrivelElementArray a = {Element(0, 0, 10, 10), Element(10, 0, 10, 10)};
  EXPECT_FALSE(OverlapsAnother(a, 0));  // touching only
  a[1] = Element(9.99f, 0, 10.01f, 10);
  EXPECT_TRUE(OverlapsAnother(a, 0));
  EXPECT_TRUE(IsInvalidPlacement({Element(-0.1f, 0, 5, 5)}, 0, {100, 100}));
  // 96 + 5 = 101 passes the right edge of 100, while 95 + 5 = 100 below still fits: the area's far
  // edges are inclusive.
  EXPECT_TRUE(IsInvalidPlacement({Element(96, 0, 5, 5)}, 0, {100, 100}));
  EXPECT_FALSE(IsInvalidPlacement({Element(95, 95, 5, 5)}, 0, {100, 100}));
  // The index must name an element of the array; with two elements, 2 throws.
  EXPECT_THROW(OverlapsAnother(a, 2), std::exception);

  // Side by side, their vertical extents overlapping by less than 0.001,
  // then by 0.002.
  const TBrivelElement left = Element(0, 0, 10, 10);
  // kBrivelMaxGap stands for no neighbour in that direction. An overlap of 0.0005 counts as none,
  // so tiles that merely line up edge to edge after rounding do not block each other; with 0.002
  // the gap is 15 - 10 = 5.
  EXPECT_EQ(left.GapTo(Element(15, 9.9995f, 10, 10), dRight), kBrivelMaxGap);
  EXPECT_NEAR(left.GapTo(Element(15, 9.998f, 10, 10), dRight), 5, 1e-6);
  EXPECT_NEAR(Element(15, 9.998f, 10, 10).GapTo(left, dLeft), 5, 1e-6);
  EXPECT_NEAR(left.GapTo(Element(2, 30, 4, 4), dDown), 20, 1e-6);
  EXPECT_EQ(left.GapTo(Element(2, 30, 4, 4), dUp), kBrivelMaxGap);

  TBrivelElement s = Element(0, 10, 10.667f, 6);
  s.AdditionalHeight = 5;
  // The scale applies to InitialSize, and downwards the strip is added unscaled: 6 * 2 + 5 = 17,
  // which puts the bottom edge at 27.
  s.Scale(dDown, 2);
  EXPECT_FLOAT_EQ(s.Size.Y, 17);
  s.AdditionalHeight = 7;
  // It starts again from the initial height of 6, not from 17, and upwards the strip of 7 is not
  // added: 6 * 2 = 12, so the top moves to 27 - 12 = 15.
  s.Scale(dUp, 2);
  EXPECT_FLOAT_EQ(s.Size.Y, 12);
  EXPECT_FLOAT_EQ(s.Position.Y, 15);  // the bottom edge kept
  s.Scale(dLeft, 0.5f);
  EXPECT_FLOAT_EQ(s.Position.X, 10.667f - 5.3335f);

  // Element 0 lies 3 units right of element 2, all on one line.
  TBrivelElementArray line = {Element(13, 0, 1, 1), Element(12, 0, 1, 1), Element(10, 0, 1, 1)};
  EXPECT_FLOAT_EQ(OrderPenalty(line), 18);
}

TEST(BrivelLayoutUtilsTest, ApplyAspectRatioOnlyShrinks) {
  TBrivelElement tooWide = Element(0, 0, 100, 40);
  // The strip is taken off before the ratio is applied: 40 - 4 = 36 of video height allows a width
  // of 36 * 16 / 9 = 64.
  tooWide.ApplyAspectRatio(16.0f / 9, 4);
  EXPECT_NEAR(tooWide.Size.X, 64, 1e-4);
  EXPECT_EQ(tooWide.Bounds.Right, tooWide.Size.X);
  TBrivelElement tooTall = Element(0, 0, 32, 100);
  // Here the height gives way: 32 * 9 / 16 = 18 for the video plus 10 for the strip is 28.
  tooTall.ApplyAspectRatio(16.0f / 9, 10);
  EXPECT_NEAR(tooTall.Size.Y, 28, 1e-4);
  TBrivelElement noStrip = Element(0, 0, 32, 100);
  // Without a strip the tall element keeps its full height; no ratio is forced on it.
  noStrip.ApplyAspectRatio(16.0f / 9, 0);
  EXPECT_EQ(noStrip.Size.Y, 100);
}

TEST(BrivelLayoutManagerTest, WorkedExamplesWithTheTrialsOff) {
  struct TRow {
    const char* Name;
    TPointF Area;
    std::vector<TTile> Tiles;
    std::vector<TRect4> Expected;
  };
  // Expected rows are UID, X, Y, width, height. The packer's sizes include one unit of spacing,
  // taken off at the end: 899.91 * 16 / 9 = 1599.84 gives 1598.84 x 898.91. With a strip of 40,
  // 828.799 * 9 / 16 + 40 = 506.199 gives a height of 505.199.
  const std::vector<TRow> rows = {
      {"a single tile fills the area less one unit", {1600, 900}, {{1, 1}}, {{1, 0, 0, 1598.840f, 898.910f}}},
      {"a name strip keeps the video 16:9",
       {900, 1600},
       {{1, 1, 0, 0, "", 40}},
       {{1, 35.601f, 546.9f, 827.799f, 505.199f}}},
      {"four tiles in a portrait area stand in one column",
       {900, 1600},
       Ordinary(4),
       {{4, 94.48f, 0, 710.04f, 398.96f},
        {3, 94.48f, 400, 710.04f, 398.96f},
        {2, 94.48f, 800, 710.04f, 398.96f},
        {1, 94.48f, 1200, 710.04f, 398.96f}}},
      {"a podium tile above three",
       {900, 1600},
       {{10, 15}, {1, 1}, {2, 1}, {3, 1}},
       {{10, 0, 308.358f, 898.91f, 505.199f},
        {3, 0, 1122.916f, 298.556f, 167.5f},
        {2, 299.889f, 1122.916f, 298.556f, 167.5f},
        {1, 599.778f, 1122.916f, 298.556f, 167.5f}}},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TSteppingClock clock;
    // A new manager for each row keeps its cache empty. No random source is passed, as the clock
    // ends the search before a trial needs one.
    auto brivel = Make<TBrivelLayoutManager>([&] { return clock(); });
    auto io = Elements(row.Tiles);
    ExpectRects(brivel->Layout(io, row.Area), row.Tiles.size(), row.Expected);
    EXPECT_EQ(clock.Reads, 2u);  // the start, then the search is over
  }
}

TEST(BrivelLayoutManagerTest, ResultComesInImportanceOrderWithPositionSizeAndUIDOnly) {
  TSteppingClock clock;
  auto brivel = Make<TBrivelLayoutManager>([&] { return clock(); });
  auto io = Elements({{1, 1}, {2, 3}, {7, 1}});
  const auto result = brivel->Layout(io, {1600, 900});
  ASSERT_EQ(result.size(), 3u);
  // UID 2 leads with importance 3; 7 and 1 tie and fall back to the larger UID. Callers must match
  // results to their tiles by UID, not by index.
  EXPECT_EQ(result[0].UID, 2u);
  EXPECT_EQ(result[1].UID, 7u);
  EXPECT_EQ(result[2].UID, 1u);
  EXPECT_TRUE(result[0].UniqueName.empty());
  EXPECT_EQ(result[0].Importance, 0);
}

TEST(BrivelLayoutManagerTest, EmptyOrZeroAreaComesBackUnchanged) {
  auto brivel = Make<TBrivelLayoutManager>();
  TBrivelLayoutIOElementArray none;
  EXPECT_TRUE(brivel->Layout(none, {1600, 900}).empty());
  auto io = Elements({{3, 0}});
  // One zero side is enough to return early. Importance 0 would have become 1 and the name would
  // have been dropped had the layout run.
  const auto result = brivel->Layout(io, {0, 900});
  ASSERT_EQ(result.size(), 1u);
  EXPECT_EQ(result[0].Importance, 0);  // not even normalised
  EXPECT_EQ(result[0].UniqueName, "tile3");
}

// Rectangles inside the area, none overlapping another, and the strip rule.
void ExpectSoundArrangement(const TBrivelLayoutIOElementArray& r, TPointF area) {
  for (size_t i = 0; i < r.size(); ++i) {
    EXPECT_GE(r[i].Position.X, 0);
    EXPECT_GE(r[i].Position.Y, 0);
    // The far edges get a small tolerance because position plus size is a rounded float sum; the
    // near edges must not be negative at all.
    EXPECT_LE(r[i].Position.X + r[i].Size.X, area.X + 1e-3);
    EXPECT_LE(r[i].Position.Y + r[i].Size.Y, area.Y + 1e-3);
    for (size_t j = i + 1; j < r.size(); ++j) {
      const TRectF a{r[i].Position.X, r[i].Position.Y, r[i].Position.X + r[i].Size.X,
                     r[i].Position.Y + r[i].Size.Y};
      const TRectF b{r[j].Position.X, r[j].Position.Y, r[j].Position.X + r[j].Size.X,
                     r[j].Position.Y + r[j].Size.Y};
      EXPECT_FALSE(RectsOverlap(a, b)) << r[i].UID << " and " << r[j].UID;
    }
  }
}

// A fixed seed and a clock that steps 1 ms a reading: 68 random trials,
// the same ones every time.
TEST(BrivelLayoutManagerTest, FixedSeedAndSteppingClockGiveReproducibleTrials) {
  const std::vector<TTile> tiles = {{1, 1, 0, 0, "", 30}, {2, 15}, {3, 1}, {4, 2}, {5, 1}, {6, 1}};
  TBrivelLayoutIOElementArray results[2];
  // Clock, generator and manager are all made anew in each pass. A shared manager would answer the
  // second pass from its cache, and a shared generator would continue its sequence.
  for (auto& result : results) {
    TSteppingClock clock{1};
    std::mt19937 gen(1234);
    std::uniform_real_distribution<double> uniform(0, 1);
    auto brivel = Make<TBrivelLayoutManager>([&] { return clock(); }, [&] { return uniform(gen); });
    auto io = Elements(tiles);
    result = brivel->Layout(io, {900, 1600});
    // The count pins the number of trials, so reading the clock more or less often in the search
    // changes it, and with it the result.
    EXPECT_EQ(clock.Reads, 71u);
    ExpectSoundArrangement(result, {900, 1600});
    const auto* strip = FindUID(result, 1);
    // Adding the one unit of spacing back to both sides and removing the strip of 30 must leave
    // exactly 16:9.
    EXPECT_NEAR((strip->Size.Y + 1 - 30) * 16 / 9, strip->Size.X + 1, 1e-2);
  }
  ASSERT_EQ(results[0].size(), results[1].size());
  for (size_t i = 0; i < results[0].size(); ++i) {
    EXPECT_EQ(results[0][i].Position, results[1][i].Position);
    EXPECT_EQ(results[0][i].Size, results[1][i].Size);
  }
}

// The cache: equal input, equal output without a search; a hit becomes the
// newest entry; the sixteenth distinct layout evicts the oldest.
TEST(BrivelLayoutManagerTest, TheLastFifteenLayoutsAreRemembered) {
  TSteppingClock clock{1};
  std::mt19937 gen(99);
  std::uniform_real_distribution<double> uniform(0, 1);
  auto brivel = Make<TBrivelLayoutManager>([&] { return clock(); }, [&] { return uniform(gen); });
  auto layout = [&](TPointF area, float importance = 1) {
    auto io = Elements({{1, importance}, {2, 1}, {3, 1}});
    // The clock is shared by all calls, so only the difference around this one tells whether a
    // search ran.
    const uint32_t before = clock.Reads;
    auto r = brivel->Layout(io, area);
    return std::make_pair(r, clock.Reads - before == 1);  // one reading: answered from the cache
  };
  const auto [first, firstCached] = layout({1600, 900});
  EXPECT_FALSE(firstCached);
  const auto [again, againCached] = layout({1600, 900.0005f});  // within the tolerance
  EXPECT_TRUE(againCached);
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].Position, again[i].Position);
    EXPECT_EQ(first[i].Size, again[i].Size);
  }
  EXPECT_FALSE(layout({1600, 901}).second);
  EXPECT_FALSE(layout({1600, 900}, 2).second);  // another importance: another layout
  // These twelve join 1600 x 900, 1600 x 901 and the importance 2 layout: 3 + 12 = 15, a full
  // cache.
  for (int i = 0; i < 12; ++i) EXPECT_FALSE(layout({1000.0f + i, 900}).second);
  // Fifteen entries; the first is touched, so the next new one evicts the second.
  EXPECT_TRUE(layout({1600, 900}).second);
  // The sixteenth layout pushes out 1600 x 901, the oldest since 1600 x 900 was just used again.
  EXPECT_FALSE(layout({500, 900}).second);
  EXPECT_TRUE(layout({1600, 900}).second);
  // This miss also stores 1600 x 901 anew, as an entry newer than 1600 x 900.
  EXPECT_FALSE(layout({1600, 901}).second);
  // Sixteen distinct layouts from here: the last of them evicts the oldest.
  for (int i = 0; i < 15; ++i) EXPECT_FALSE(layout({2000.0f + i, 900}).second);
  // Sixteen newer entries, 1600 x 901 and the fifteen above, have followed its last use, more than
  // the cache holds.
  EXPECT_FALSE(layout({1600, 900}).second);
}

TEST(BrivelLayoutGrowerTest, NextScaleAddsAnEighthOfTheStep) {
  // The step is added, not multiplied: from 3, a step of 0.4 gives 3.05 and a step of 32 gives 7.
  for (float step : {0.4f, 2.0f, 8.0f, 32.0f}) EXPECT_NEAR(NextScale(3, step), 3 + step / 8, 1e-5);
}

}  // namespace
}  // namespace q3x::test
