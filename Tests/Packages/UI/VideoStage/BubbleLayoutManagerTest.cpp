// The bubble layout: its two worked examples, the group order and the
// switch to a single row while the local user is in a communication group.
#include <gtest/gtest.h>

#include "Packages/UI/VideoStage/LayoutTestTable.h"
#include "Packages/UI/impl/Q3XBubbleLayoutManagerImpl.h"

namespace q3x::test {
namespace {

std::vector<TTile> Groups(std::initializer_list<int32_t> AGroups) {
  std::vector<TTile> t;
  uint32_t uid = 1;
  for (int32_t g : AGroups) {
    t.push_back({uid, 1, static_cast<int32_t>(uid), g, "p" + std::to_string(uid)});
    ++uid;
  }
  return t;
}

TEST(BubbleLayoutManagerTest, WorkedExamples) {
  struct TRow {
    const char* Name;
    bool InComm;
    TPointF Area;
    std::vector<TTile> Tiles;
    std::vector<TRect4> Expected;
  };
  const std::vector<TRow> rows = {
      {"four rows: a group a column, a fifth tile opens the next",
       false,
       {1000, 416},
       Groups({7, 7, 7, 7, 7, 3, 3}),
       {{1, 0, 0, 100, 100},
        {2, 0, 100, 100, 100},
        {3, 0, 200, 100, 100},
        {4, 0, 300, 100, 100},
        {5, 100, 0, 100, 100},
        {6, 200, 0, 100, 100},
        {7, 200, 100, 100, 100}}},
      {"one row as high as the area",
       true,
       {1000, 200},
       Groups({1, 2, 3, 4}),
       {{4, 0, 0, 200, 200}, {3, 200, 0, 200, 200}, {2, 400, 0, 200, 200}, {1, 600, 0, 200, 200}}},
      {"one row too wide for the area: 16 units lower, running past its edge",
       true,
       {1000, 200},
       Groups({6, 5, 4, 3, 2, 1}),
       {{1, 0, 0, 184, 184}, {2, 184, 0, 184, 184}, {6, 920, 0, 184, 184}}},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    auto bubble = Make<TQ3XBubbleLayoutManager>();
    if (row.InComm) bubble->InComm();
    auto io = Elements(row.Tiles);
    ExpectRects(bubble->Layout(io, row.Area), row.Tiles.size(), row.Expected);
  }
}

TEST(BubbleLayoutManagerTest, GroupsLargerIdFirstThenNamesWithoutLetterCase) {
  auto io = Elements({{1, 1, 1, 2, "carl"},
                      {2, 1, 2, -1, "zed"},
                      {3, 1, 3, 2, "bob"},
                      {4, 1, 4, 0, "amy"},
                      {5, 1, 5, 2, "Alice"},
                      {6, 1, 6, 2, "Al"},
                      {7, 1, 7, 2, "\xc3\xa9ric"}});
  TBubbleLayoutManager::SortByGroup(io);
  std::vector<std::string> names;
  for (const auto& e : io) names.push_back(e.UniqueName);
  // Only a-z are folded: "é" sorts after every ASCII letter.
  EXPECT_EQ(names, (std::vector<std::string>{"Al", "Alice", "bob", "carl", "\xc3\xa9ric", "amy", "zed"}));
}

TEST(BubbleLayoutManagerTest, TheModeFollowsTheCommunicationGroupFromTheNextLayout) {
  auto bubble = Make<TQ3XBubbleLayoutManager>();
  Ptr<IQ3EventsCommunicationManagerListener> listener =
      As<IQ3EventsCommunicationManagerListener>(Ptr<IBrivelLayoutManager>(bubble));
  auto first = Elements(Groups({1, 1}));
  bubble->Layout(first, {1000, 416});
  EXPECT_EQ(FindUID(first, 1)->Size.X, 100);
  EXPECT_EQ(bubble->MaxNbOfCollum(), 10);
  listener->InComm();
  auto second = Elements(Groups({1, 1}));
  bubble->Layout(second, {1000, 416});
  ExpectRects(second, 2, {{1, 0, 0, 416, 416}, {2, 416, 0, 416, 416}});
  listener->OutOfComm();
  listener->MeetingKindChanged(TQ3XMeetingKind::cMkVideoPresence);
  auto third = Elements(Groups({1, 1}));
  bubble->Layout(third, {1000, 416});
  EXPECT_EQ(FindUID(third, 2)->Position.Y, 100);
}

TEST(BubbleLayoutManagerTest, EmptyOrZeroAreaComesBackUnchanged) {
  auto bubble = Make<TQ3XBubbleLayoutManager>();
  auto io = Elements(Groups({1, 5}));
  const auto result = bubble->Layout(io, {0, 416});
  EXPECT_EQ(result[0].UID, 1u);
  EXPECT_EQ(result[0].Size, (TPointF{320, 240}));
}

}  // namespace
}  // namespace q3x::test
