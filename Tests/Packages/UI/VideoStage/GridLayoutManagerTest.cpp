// The grid and the composite layout managers, as tables of worked examples.
#include <gtest/gtest.h>

#include <algorithm>

#include "Packages/UI/VideoStage/LayoutTestTable.h"
#include "Packages/UI/impl/BrivelLayoutManagerImpl.h"
#include "Packages/UI/impl/GridLayoutManagerImpl.h"
#include "Packages/UI/impl/MetaLayoutManagerImpl.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::test {
namespace {

// Runs the grid and the composite layout managers on fixed sets of tiles and compares the
// rectangles they return with numbers worked out by hand. Table rows go through a manager made for
// that row, because a manager carries state from one Layout call to the next. Rectangles are
// looked up by UID, so a manager may reorder its result, and fields left as NAN are not compared.
// The remaining tests cover what a table can't show: sorting in place, remembered increments,
// importances that can't be truncated, empty or tiny areas, and the cached portrait layout.
struct TGridRow {
  const char* Name;
  TPointF Area;
  std::vector<TTile> Tiles;
  std::vector<TRect4> Expected;
  int32_t Columns, Rows;
};

// The cell of a 2 x 2 grid in a height of 900: (900 - 3) / 2 = 448.5 high and 448.5 * 16 / 9 =
// 797.333 wide. Neighbours stand one unit apart, so the second column starts at 3.167 + 797.333 +
// 1 = 801.5.
const float cw2 = 797.333f, ch2 = 448.5f;

// A justified row splits the room of its missing columns into equal parts, one more than it has
// tiles. Three tiles in 2 x 2 leave one column of 798.333 free in the last row: half of it,
// 399.167, plus 3.167 puts tile 3 at 402.333. Four tiles in 5 columns get a fifth, 159.667, before
// each tile: 5.667 + 159.667 = 165.333.
const std::vector<TGridRow>& GridRows() {
  // In the podium row a cell is (1600 - 10) / 9 = 176.667 wide. The block measures 8 bare cells,
  // 1413.333, but column 8 starts after 8 cells with their gaps: 2 + 8 * 177.667 = 1423.333. In
  // the square area tiles 1 to 3 fill the first column and tile 4 opens the second.
  static const std::vector<TGridRow> rows = {
      {"four tiles, 2 x 2",
       {1600, 900},
       Ordinary(4),
       {{1, 3.167f, 2, cw2, ch2},
        {2, 801.5f, 2, cw2, ch2},
        {3, 3.167f, 451.5f, cw2, ch2},
        {4, 801.5f, 451.5f, cw2, ch2}},
       2,
       2},
      {"three tiles, the last row justified",
       {1600, 900},
       Ordinary(3),
       {{1, 3.167f, 2, cw2, ch2}, {2, 801.5f, 2, cw2, ch2}, {3, 402.333f, 451.5f, cw2, ch2}},
       2,
       2},
      {"four tiles in a wide area: spare columns, one justified row",
       {4000, 900},
       Ordinary(4),
       {{1, 165.333f, 2, cw2, ch2},
        {2, 1123.333f, 2, cw2, ch2},
        {3, 2081.333f, 2, cw2, ch2},
        {4, 3039.333f, 2, cw2, ch2}},
       5,
       2},
      {"a podium tile and five: an 8 x 8 block, the five in column 8",
       {1600, 900},
       PodiumAndFive(),
       {{10, 2, 50, 1413.333f, 795},
        {1, 1423.333f, 50, 176.667f, 99.375f},
        {2, 1423.333f, 150.375f, 176.667f, 99.375f},
        {3, 1423.333f, 250.75f, 176.667f, 99.375f},
        {4, 1423.333f, 351.125f, 176.667f, 99.375f},
        {5, 1423.333f, 451.5f, 176.667f, 99.375f}},
       9,
       8},
      {"a square area is laid out column by column",
       {900, 900},
       Ordinary(4),
       {{1, 2, 71.578f, 448.5f, 252.281f},
        {2, 2, 324.859f, 448.5f, 252.281f},
        {3, 2, 578.141f, 448.5f, 252.281f},
        {4, 451.5f, 71.578f, 448.5f, 252.281f}},
       2,
       3},
  };
  return rows;
}

TEST(GridLayoutManagerTest, WorkedExamples) {
  for (const TGridRow& row : GridRows()) {
    SCOPED_TRACE(row.Name);
    // A new grid for each row: increments remembered from the podium row would change the columns
    // of the rows after it.
    auto grid = Make<TGridLayoutManager>();
    auto io = Elements(row.Tiles);
    ExpectRects(grid->Layout(io, row.Area), row.Tiles.size(), row.Expected);
    EXPECT_EQ(grid->ColumnsNumber(), row.Columns);
    EXPECT_EQ(grid->RowsNumber(), row.Rows);
  }
}

TEST(GridLayoutManagerTest, ResultIsTheGivenArraySortedByImportanceThenSceneID) {
  auto grid = Make<TGridLayoutManager>();
  // 1.00005 and 1.0 count as equal (the smaller scene id first); 1.001 does not.
  auto io = Elements({{7, 1.00005f, 2}, {8, 1.0f, 1}, {9, 1.001f, 3}});
  // A mark on UID 7, which starts first and ends last, to show that the other fields move with
  // their element.
  io[0].Fitness = 42;
  const auto result = grid->Layout(io, {1600, 900});
  ASSERT_EQ(result.size(), 3u);
  EXPECT_EQ(result[0].UID, 9u);
  EXPECT_EQ(result[1].UID, 8u);
  EXPECT_EQ(result[2].UID, 7u);
  EXPECT_EQ(io[2].UID, 7u);  // sorted in place
  EXPECT_EQ(result[2].Fitness, 42);
  EXPECT_EQ(result[2].Position, io[2].Position);
}

// The grid remembers the largest increments it has seen: once it held a
// podium tile, spare width becomes columns eight at a time.
TEST(GridLayoutManagerTest, AGridThatHeldAPodiumKeepsItsIncrements) {
  auto fresh = Make<TGridLayoutManager>();
  auto io = Elements(Ordinary(5));
  // Five cells with four gaps take 3990.667 of 4000, so x starts at 1 + 9.333 / 2 = 5.667 and tile
  // 5 stands at 5.667 + 4 * 798.333 = 3199. The row count stays 2 although one row holds all the
  // tiles.
  ExpectRects(fresh->Layout(io, {4000, 900}), 5, {{1, 5.667f, NAN}, {2, NAN, 2}, {5, 3199, NAN}});
  EXPECT_EQ(fresh->RowsNumber(), 2);

  auto used = Make<TGridLayoutManager>();
  auto podium = Elements(PodiumAndFive());
  used->Layout(podium, {1600, 900});
  auto again = Elements(Ordinary(5));
  // Eight more columns of 798.333 don't fit in 4000, so the grid stays at three columns and two
  // rows. The first row is centred at 804; the last shares its free column in three parts of
  // 266.111, which puts tile 4 at 804 + 266.111 = 1070.111.
  ExpectRects(
      used->Layout(again, {4000, 900}), 5,
      {{1, 804, NAN}, {2, 1602.333f, NAN}, {3, 2400.667f, NAN}, {4, 1070.111f, NAN}, {5, 2134.556f, NAN}});
  // Looks in the given array, not in the result: this relies on Layout writing the positions there
  // too.
  const auto* first = FindUID(again, 1);
  const auto* fourth = FindUID(again, 4);
  EXPECT_GT(fourth->Position.Y, first->Position.Y + first->Size.Y);
}

// An importance that is not a number, or too large to truncate, is logged
// and laid out as an ordinary tile.
TEST(GridLayoutManagerTest, AnImportanceWithoutAnIntegerPartIsAnOrdinaryTile) {
  TLogCapture log(true);
  auto grid = Make<TGridLayoutManager>();
  auto io = Elements(Ordinary(3));
  io[0].Importance = NAN;
  io[1].Importance = 1e30f;
  grid->Layout(io, {1600, 900});
  // Three ordinary tiles make a 2 x 2 grid; a block for either odd importance would need more
  // cells.
  EXPECT_EQ(grid->ColumnsNumber() * grid->RowsNumber(), 4);
  const auto texts = log->Texts();
  auto logged = [&](const std::string& prefix) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return t.starts_with(prefix); });
  };
  EXPECT_TRUE(logged(
      "TGridLayoutManager.DetermineCellsRowsColumnsIncrementsFromImportance AnElement.Importance is NaN"));
  // The prefix stops after the first digit, so the check doesn't depend on how the rest of 1e30 is
  // printed.
  EXPECT_TRUE(
      logged("TGridLayoutManager.DetermineCellsRowsColumnsIncrementsFromImportanc AnElement.Importance=1"));
}

TEST(GridLayoutManagerTest, EmptyOrZeroAreaComesBackUnchanged) {
  auto grid = Make<TGridLayoutManager>();
  TBrivelLayoutIOElementArray none;
  EXPECT_TRUE(grid->Layout(none, {1600, 900}).empty());
  for (TPointF area : {TPointF{0, 900}, TPointF{1600, 0}}) {
    // Given against the sort order: UID 2 still being first shows that the array was not even
    // sorted, and 320 x 240 is the size Elements sets.
    auto io = Elements({{2, 1, 2}, {1, 1, 1}});
    const auto result = grid->Layout(io, area);
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[0].UID, 2u);
    EXPECT_EQ(result[0].Size, (TPointF{320, 240}));
  }
}

// An area too small for the grid: cells of size 0, and no spare column or
// row (with a negative cell the spare-column loop would run its whole
// 100 ms and grow the columns without bound).
TEST(GridLayoutManagerTest, AnAreaTooSmallGivesEmptyCellsAtOnce) {
  for (TPointF area : {TPointF{4000, 1}, TPointF{1, 4000}, TPointF{2, 1}}) {
    SCOPED_TRACE(testing::Message() << area.X << " x " << area.Y);
    auto grid = Make<TGridLayoutManager>();
    auto io = Elements(Ordinary(3));
    const auto result = grid->Layout(io, area);
    // The 2 x 2 grid of three tiles must not have grown. In a height of 1, two rows would come to
    // (1 - 3) / 2 = -1 each, which has to end as 0.
    EXPECT_LE(grid->ColumnsNumber() * grid->RowsNumber(), 4);
    for (const auto& e : result) {
      EXPECT_EQ(e.Size.X, 0);
      EXPECT_EQ(e.Size.Y, 0);
    }
  }
}

TEST(MetaLayoutManagerTest, WorkedExamples) {
  // Rows may list only some of the tiles: the others are covered by the count that ExpectRects
  // compares.
  struct TRow {
    const char* Name;
    TPointF Area;
    std::vector<TTile> Tiles;
    std::vector<TRect4> Expected;
  };
  const std::vector<TRow> rows = {
      {"a podium tile and five: the podium in its own grid inside the block",
       {1600, 900},
       PodiumAndFive(),
       PodiumAndFiveMetaRects()},
      {"two podium tiles share the block side by side",
       {1600, 900},
       {{10, 15, 4}, {11, 15, 5}, {1, 1, 1}, {2, 1, 2}, {3, 1, 3}},
       {{10, 4, 248.641f, 698.167f, 392.719f}, {11, 710.167f, 248.641f, 698.167f, 392.719f}}},
      {"without important tiles: the grid of the tiles",
       {1600, 900},
       Ordinary(4),
       {{1, 3.167f, 2, cw2, ch2}, {4, 801.5f, 451.5f, cw2, ch2}}},
      {"a square area is a grid",
       {900, 900},
       Ordinary(4),
       {{1, 2, 71.578f, 448.5f, 252.281f}, {4, 451.5f, 71.578f, 448.5f, 252.281f}}},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    auto meta = Make<TMetaLayoutManagerImpl>();
    auto io = Elements(row.Tiles);
    ExpectRects(meta->Layout(io, row.Area), row.Tiles.size(), row.Expected);
  }
}

TEST(MetaLayoutManagerTest, ImportantTilesComeFirstAsCopiesWithAllFields) {
  auto meta = Make<TMetaLayoutManagerImpl>();
  auto io = Elements(PodiumAndFive());
  // Index 3 is UID 3, since the podium tile stands first. A group id other than the default 0
  // shows whether the copy took the field over.
  io[3].GroupID = 7;
  const auto result = meta->Layout(io, {1600, 900});
  ASSERT_EQ(result.size(), 6u);
  EXPECT_EQ(result[0].UID, 10u);
  EXPECT_EQ(result[0].Importance, 15);
  const auto* copy = FindUID(result, io[3].UID);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GroupID, 7);
  EXPECT_EQ(copy->UniqueName, io[3].UniqueName);
}

TEST(MetaLayoutManagerTest, APortraitAreaIsTheBrivelLayout) {
  // Each manager has its own clock, so both searches see the same series of times. The lambdas
  // refer to the clocks instead of copying them, which keeps Reads visible here, and the step of
  // 70 ms rules out random trials, so the results can be compared exactly.
  TSteppingClock metaClock, brivelClock;
  auto meta = Make<TMetaLayoutManagerImpl>([&] { return metaClock(); });
  auto brivel = Make<TBrivelLayoutManager>([&] { return brivelClock(); });
  auto a = Elements(PodiumAndFive());
  auto b = Elements(PodiumAndFive());
  const auto fromMeta = meta->Layout(a, {900, 1600});
  const auto fromBrivel = brivel->Layout(b, {900, 1600});
  ASSERT_EQ(fromMeta.size(), fromBrivel.size());
  for (size_t i = 0; i < fromMeta.size(); ++i) {
    EXPECT_EQ(fromMeta[i].UID, fromBrivel[i].UID);
    EXPECT_EQ(fromMeta[i].Position, fromBrivel[i].Position);
    EXPECT_EQ(fromMeta[i].Size, fromBrivel[i].Size);
  }
  // The Brivel manager's cache answers the same request again without a search.
  const uint32_t reads = metaClock.Reads;
  auto again = Elements(PodiumAndFive());
  meta->Layout(again, {900, 1600});
  // A repeated request costs one reading of the clock; a new search would read it more often.
  EXPECT_EQ(metaClock.Reads, reads + 1);
}

}  // namespace
}  // namespace q3x::test
