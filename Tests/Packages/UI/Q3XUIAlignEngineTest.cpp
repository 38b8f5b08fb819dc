/*
 * Runs the layout engine over a table of small layouts and compares each resulting rectangle with
 * one worked out by hand. A row becomes a list of engine items, the engine rewrites their
 * rectangles in place, and the test reads them back by index. Since one field carries both input
 * and result, the expected values are kept apart in the table. Hidden items have a test of their
 * own, because the table marks every item visible.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "Packages/UI/Q3XUIAlignEngine.h"

namespace q3x::ui::align_engine_test {

struct TItemCase {
  Align align;
  // The position ranks items docked to the same edge, and the size across that edge survives. For
  // two right items 70 wide with left margin 6, the one at X 1000 goes first, to 400 - 70 = 330,
  // and the one at X 330 follows at 330 - 6 - 70 = 254.
  RectF before;
  Bounds margins;
  // Fit scales by the smaller ratio: 100 x 50 in 400 x 300 takes min(4, 6) = 4, giving 400 x 200
  // centred at Y 50.
  RectF expected;
};

struct TLayoutCase {
  const char* name;
  Bounds padding;
  std::vector<TItemCase> items;  // z-order = order here
};

// Every case places its items in a 400 x 300 parent.
const TLayoutCase kCases[] = {
    {"top stack with margins",
     {},
     {{Align::Top, {0, 0, 10, 20}, {}, {0, 0, 400, 20}},
      {Align::Top, {0, 50, 10, 30}, {5, 2, 5, 3}, {5, 22, 390, 30}},
      {Align::Client, {}, {}, {0, 55, 400, 245}}}},
    {"top items ordered by Y, not z-order",
     {},
     {{Align::Top, {0, 100, 10, 20}, {}, {0, 30, 400, 20}},
      {Align::Top, {0, 0, 10, 30}, {}, {0, 0, 400, 30}}}},
    {"equal Y keeps z-order",
     {},
     {{Align::Top, {0, 0, 10, 20}, {}, {0, 0, 400, 20}}, {Align::Top, {0, 0, 10, 30}, {}, {0, 20, 400, 30}}}},
    {"right items: the larger X lands rightmost",
     {},
     {{Align::Right, {330, 0, 70, 10}, {6, 0, 0, 0}, {254, 0, 70, 300}},
      {Align::Right, {1000, 0, 70, 10}, {6, 0, 0, 0}, {330, 0, 70, 300}}}},
    {"bottom items: the larger Y lands lowest",
     {},
     {{Align::Bottom, {0, 280, 10, 20}, {}, {0, 260, 400, 20}},
      {Align::Bottom, {0, 900, 10, 20}, {}, {0, 280, 400, 20}}}},
    {"most-kinds before edge kinds, whatever the z-order",
     {},
     {{Align::Top, {0, 0, 10, 20}, {}, {0, 40, 370, 20}},
      {Align::MostTop, {0, 500, 10, 40}, {}, {0, 0, 400, 40}},
      {Align::Left, {0, 0, 50, 10}, {}, {0, 60, 50, 240}},
      {Align::MostRight, {0, 0, 30, 10}, {}, {370, 40, 30, 260}}}},
    {"padding shrinks the space, Contents ignores it",
     {10, 20, 30, 40},
     {{Align::Client, {}, {}, {10, 20, 360, 240}}, {Align::Contents, {}, {1, 1, 1, 1}, {1, 1, 398, 298}}}},
    {"centre kinds in the space left",
     {},
     {{Align::Left, {0, 0, 100, 10}, {}, {0, 0, 100, 300}},
      {Align::Center, {7, 7, 100, 50}, {}, {200, 125, 100, 50}},
      {Align::HorzCenter, {0, 0, 100, 50}, {}, {200, 0, 100, 300}},
      {Align::VertCenter, {0, 0, 100, 50}, {}, {100, 125, 300, 50}},
      {Align::Horizontal, {9, 33, 100, 50}, {}, {100, 33, 300, 50}},
      {Align::Vertical, {9, 33, 100, 50}, {}, {9, 0, 100, 300}}}},
    {"fit keeps the aspect, centred",
     {},
     {{Align::Fit, {0, 0, 100, 50}, {}, {0, 50, 400, 200}},
      {Align::Fit, {0, 0, 0, 0}, {}, {200, 150, 0, 0}}}},
    {"none keeps its rectangle; space never goes negative",
     {},
     {{Align::None, {12, 34, 56, 78}, {}, {12, 34, 56, 78}},
      {Align::Left, {0, 0, 350, 10}, {}, {0, 0, 350, 300}},
      {Align::Left, {0, 0, 100, 10}, {}, {350, 0, 100, 300}},
      {Align::Client, {}, {5, 5, 5, 5}, {455, 5, 0, 290}}}},
};

// Found by googletest through the namespace of its argument, so a failure shows the row's name
// instead of raw bytes.
void PrintTo(const TLayoutCase& ACase, std::ostream* AOut) { *AOut << ACase.name; }

class AlignEngineTable : public testing::TestWithParam<TLayoutCase> {};

TEST_P(AlignEngineTable, PlacesEveryItem) {
  const TLayoutCase& c = GetParam();
  std::vector<AlignItem> items;
  // The size is read before the item is added, so z-orders run 0, 1, 2.
  for (const TItemCase& i : c.items)
    items.push_back({i.align, i.margins, i.before, true, static_cast<int>(items.size())});
  // Pointers are taken only once the vector is full, since growth could move the items and leave
  // them dangling.
  std::vector<AlignItem*> pointers;
  for (AlignItem& i : items) pointers.push_back(&i);
  AlignItems({0, 0, 400, 300}, c.padding, pointers);
  for (size_t n = 0; n < items.size(); ++n) {
    const RectF& got = items[n].rect;
    const RectF& want = c.items[n].expected;
    EXPECT_EQ(got, want) << c.name << ", item " << n << ": got " << got.x << "," << got.y << " " << got.width
                         << "x" << got.height;
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, AlignEngineTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TLayoutCase>& AInfo) {
                           // Test names may not contain spaces or punctuation and must be unique,
                           // so row names must still differ once stripped.
                           std::string name;
                           for (const char* c = AInfo.param.name; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

TEST(AlignEngineTest, InvisibleItemsTakeNoSpace) {
  AlignItem hidden{Align::Top, {}, {0, 0, 10, 40}, false, 0};
  AlignItem client{Align::Client, {}, {}, true, 1};
  AlignItem* items[] = {&hidden, &client};
  AlignItems({0, 0, 100, 100}, {}, items);
  EXPECT_EQ(hidden.rect, (RectF{0, 0, 10, 40}));
  // Had the hidden item counted, this would be 0, 40, 100, 60.
  EXPECT_EQ(client.rect, (RectF{0, 0, 100, 100}));
}

}  // namespace q3x::ui::align_engine_test
