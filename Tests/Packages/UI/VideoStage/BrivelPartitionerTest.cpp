// The standard and kiosk partitioners as a table: views (kind, tiles held)
// and tagged tiles in, the tiles each view was dealt out. Also the view
// list's queries.
#include <gtest/gtest.h>

#include <memory>

#include "Packages/UI/VideoStage/StageDoubles.h"
#include "Packages/UI/impl/Q3XBrivelStageViewImpl.h"
#include "Packages/UI/impl/Q3XKioskBrivelPartitionerImpl.h"
#include "Packages/UI/impl/Q3XStandardBrivelPartitionerImpl.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x::test {
namespace {

using K = TQ3XBrivelKindOfView;

// Held goes to the recording view as the number of tiles it already holds. Leaving it out gives 0,
// so a table entry such as {K::Main} is an empty main view.
struct TViewSpec {
  K Kind;
  int Held = 0;
};

struct TTileSpec {
  // The default for ATags lets a row write {"1"} for an untagged tile. Tags are kept as bare
  // pointers, so the strings must outlive the spec; the string literals used here do.
  TTileSpec(std::string AName, std::vector<const char*> ATags = {})
      : Name(std::move(AName)), Tags(std::move(ATags)) {}
  std::string Name;
  std::vector<const char*> Tags;
};

class TParamsSource : public TInterfacedObject, public IBrivelLayoutParamsSource {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IBrivelLayoutParamsSource)
  explicit TParamsSource(TBrivelLayoutParams AParams) : Params(AParams) {}
  // The answer is fixed at construction, so the kiosk partitioner reads the same parameters
  // however often it asks.
  TBrivelLayoutParams GetBrivelLayoutParams() override { return Params; }
  TBrivelLayoutParams Params;
};

enum class TPartitioner { Standard, Kiosk, KioskForceDefault, KioskWithoutSource };

// The constructor runs the whole deal: it builds the views and tiles, picks the partitioner and
// executes it once. The members keep views and tiles alive afterwards, so a test can read what the
// views recorded and which tags the tiles ended up with.
struct TDeal {
  std::vector<Ptr<TRecordingStageView>> Views;
  // A fixture is held by pointer, so it stays at its address when the vector grows. The order is
  // that of ATiles, which is what Hidden indexes by.
  std::vector<std::unique_ptr<TTileFixture>> Tiles;
  Ptr<IQ3XBrivelStageViewList> ViewList;

  TDeal(TPartitioner APartitioner, const std::vector<TViewSpec>& AViews,
        const std::vector<TTileSpec>& ATiles) {
    ViewList = MakeAs<IQ3XBrivelStageViewList, TQ3XBrivelStageViewList>(true);
    for (const TViewSpec& v : AViews) {
      // Views keeps the order of AViews, and the same object goes into the view list. That is why
      // position n in Dealt() can be compared with view n of a row.
      Views.push_back(Make<TRecordingStageView>(v.Kind, v.Held));
      ViewList->AddView(Ptr<IQ3XBrivelStageView>(Views.back()));
    }
    auto stages = NewStageList();
    for (const TTileSpec& t : ATiles) {
      Tiles.push_back(std::make_unique<TTileFixture>(t.Name));
      // Tags go on before Execute runs, because the deal is decided from the tags a tile carries
      // at that moment.
      for (const char* tag : t.Tags) Tiles.back()->Stage->AddTag(tag);
      stages->Add(Tiles.back()->Stage);
    }
    Ptr<IQ3XBrivelPartitioner> standard = MakeAs<IQ3XBrivelPartitioner, TQ3XStandardBrivelPartitioner>();
    // The kiosk partitioner is built over the standard one, so p starts as the standard
    // partitioner and is replaced below for the kiosk variants.
    Ptr<IQ3XBrivelPartitioner> p = standard;
    if (APartitioner != TPartitioner::Standard) {
      // KioskWithoutSource matches neither condition below, so its source stays null and the kiosk
      // partitioner is built without one.
      Ptr<IBrivelLayoutParamsSource> source;
      if (APartitioner == TPartitioner::Kiosk)
        source = MakeAs<IBrivelLayoutParamsSource, TParamsSource>(TBrivelLayoutParams{});
      if (APartitioner == TPartitioner::KioskForceDefault)
        source = MakeAs<IBrivelLayoutParamsSource, TParamsSource>(TBrivelLayoutParams{mlpForceDefault});
      p = MakeAs<IQ3XBrivelPartitioner, TQ3XKioskBrivelPartitioner>(standard, source);
    }
    p->Execute(stages, ViewList);
  }

  // A view that got no tile still yields an empty entry, so the result has as many entries as
  // there are views. With main holding "1" and an idle second view it is {{"1"}, {}}.
  std::vector<std::vector<std::string>> Dealt() const {
    std::vector<std::vector<std::string>> r;
    for (const auto& v : Views) r.push_back(v->Names);
    return r;
  }
  // Reads the tag after the deal, so it shows what the partitioner added or took off. ATile must
  // be a valid position in the tiles given, as the index is not checked.
  bool Hidden(size_t ATile) const { return Tiles[ATile]->Stage->IsTagged("hidden"); }
};

using TDealt = std::vector<std::vector<std::string>>;

TEST(BrivelPartitionerTest, DealsByTagKindAndFill) {
  // Expected has one list per view, in the order of Views, with the names in the order they were
  // dealt. The comparison therefore fails on a wrong order within a view as well as on a wrong
  // view.
  struct TRow {
    const char* Name;
    TPartitioner Partitioner;
    std::vector<TViewSpec> Views;
    std::vector<TTileSpec> Tiles;
    TDealt Expected;
  };
  const char* ex = "forceMainViewExclusive";
  // Untagged tiles are dealt in turn: five over two views gives 1, 3, 5 and 2, 4. A view's place
  // in the turn does not depend on a forced tile it already has: main holds "fb" and still gets
  // "x" first. The order of the tags on a tile does not decide either: "fb" lists sharing first
  // yet lands on main, and "bs" lists it first yet lands on the bubble view. In the last row four
  // tiles go round three monitors, so "4" joins "1" behind "s1".
  const std::vector<TRow> rows = {
      {"standard: five untagged tiles round-robin over main and the other monitor",
       TPartitioner::Standard,
       {{K::Main}, {K::OtherMonitor}},
       {{"1"}, {"2"}, {"3"}, {"4"}, {"5"}},
       {{"1", "3", "5"}, {"2", "4"}}},
      {"standard: the sharing to the first other monitor, the rest over main and the second",
       TPartitioner::Standard,
       {{K::Main}, {K::OtherMonitor}, {K::OtherMonitor}},
       {{"s", {"sharing"}}, {"1"}, {"2"}, {"3"}},
       {{"1", "3"}, {"s"}, {"2"}}},
      {"standard: forceMainView without a main view, bubble without a bubble view: with the rest",
       TPartitioner::Standard,
       {{K::OtherMonitor}, {K::OtherMonitor}},
       {{"f", {"forceMainView"}}, {"b", {"bubble"}}, {"1"}},
       {{"f", "1"}, {"b"}}},
      {"standard: only a bubble view: untagged tiles go nowhere",
       TPartitioner::Standard,
       {{K::Bubble}},
       {{"1"}, {"b", {"bubble"}}, {"2"}},
       {{"b"}}},
      {"standard: hidden tiles go nowhere, whatever else they carry; tags in capitals match",
       TPartitioner::Standard,
       {{K::Main}, {K::Bubble}},
       {{"h", {"hidden", "forceMainView"}}, {"H", {"HIDDEN"}}, {"b", {"BUBBLE"}}, {"1"}},
       {{"1"}, {"b"}}},
      {"standard: the first tag that finds a view deals; the exclusive tag has no place",
       TPartitioner::Standard,
       {{K::Main}, {K::Bubble}, {K::OtherMonitor}},
       {{"fb", {"sharing", "bubble", "forceMainView"}}, {"bs", {"sharing", "bubble"}}, {"x", {ex}}, {"1"}},
       {{"fb", "x"}, {"bs"}, {"1"}}},
      {"kiosk, one monitor: default mode",
       TPartitioner::Kiosk,
       {{K::Main}},
       {{"x", {ex}}, {"1"}, {"2"}},
       {{"1", "2"}}},
      {"kiosk, no other monitor: default mode",
       TPartitioner::Kiosk,
       {{K::Main}, {K::Bubble}},
       {{"x", {ex}}, {"1"}},
       {{"1"}, {}}},
      {"kiosk, forced to the default",
       TPartitioner::KioskForceDefault,
       {{K::Main}, {K::OtherMonitor}},
       {{"x", {ex}}, {"1"}, {"2"}},
       {{"1"}, {"2"}}},
      {"kiosk without a source: default mode",
       TPartitioner::KioskWithoutSource,
       {{K::Main}, {K::OtherMonitor}},
       {{"x", {ex}}, {"1"}},
       {{"1"}, {}}},
      {"kiosk: the exclusive tile alone on main, the rest on the other monitor",
       TPartitioner::Kiosk,
       {{K::Main}, {K::OtherMonitor}},
       {{"f", {"forceMainView"}}, {"x", {ex, "hidden"}}, {"1"}, {"2"}, {"3"}},
       {{"x"}, {"f", "1", "2", "3"}}},
      {"kiosk without an exclusive tile: the forceMainView tiles on main",
       TPartitioner::Kiosk,
       {{K::Main}, {K::OtherMonitor}},
       {{"f", {"forceMainView"}}, {"1"}},
       {{"f"}, {"1"}}},
      {"kiosk: the rest over the empty other monitors",
       TPartitioner::Kiosk,
       {{K::Main}, {K::OtherMonitor}, {K::OtherMonitor}, {K::OtherMonitor}},
       {{"x", {ex}}, {"s", {"sharing"}}, {"1"}, {"2"}, {"3"}},
       {{"x"}, {"s"}, {"1", "3"}, {"2"}}},
      {"kiosk: every other monitor holds a sharing: the rest over all of them",
       TPartitioner::Kiosk,
       {{K::Main}, {K::OtherMonitor}, {K::OtherMonitor}, {K::OtherMonitor}},
       {{"x", {ex}},
        {"s1", {"sharing"}},
        {"s2", {"sharing"}},
        {"s3", {"sharing"}},
        {"1"},
        {"2"},
        {"3"},
        {"4"}},
       {{"x"}, {"s1", "1", "4"}, {"s2", "2"}, {"s3", "3"}}},
  };
  for (const TRow& row : rows) {
    // All rows share one expectation, so the trace is what tells a failure's row.
    SCOPED_TRACE(row.Name);
    // Views and tiles are built anew for each row, since a deal can change a tile's tags and a
    // leftover "hidden" would alter the next row.
    TDeal deal(row.Partitioner, row.Views, row.Tiles);
    EXPECT_EQ(deal.Dealt(), row.Expected);
  }
}

TEST(BrivelPartitionerTest, KioskHidesTheExclusiveTileInDefaultModeUntilKioskModeApplies) {
  const char* ex = "forceMainViewExclusive";
  // One monitor means default mode, where the exclusive tile is not dealt and also receives the
  // "hidden" tag. The plain tile beside it stays untouched.
  TDeal oneMonitor(TPartitioner::Kiosk, {{K::Main}}, {{"x", {ex}}, {"1"}});
  EXPECT_TRUE(oneMonitor.Hidden(0));
  EXPECT_FALSE(oneMonitor.Hidden(1));
  // The tile starts out hidden, the state a deal in default mode leaves behind. With a second
  // monitor kiosk mode applies and the tag has to come off, or the tile would stay hidden after a
  // monitor is plugged in.
  TDeal kiosk(TPartitioner::Kiosk, {{K::Main}, {K::OtherMonitor}}, {{"x", {ex, "hidden"}}});
  EXPECT_FALSE(kiosk.Hidden(0));
}

TEST(BrivelPartitionerTest, TilesKeepTheHandlerOfTheViewListThatTookThemOrNone) {
  auto viewList = MakeAs<IQ3XBrivelStageViewList, TQ3XBrivelStageViewList>(true);
  auto main = Make<TRecordingStageView>(K::Main);
  viewList->AddView(Ptr<IQ3XBrivelStageView>(main));
  TTileFixture hidden("h", {"hidden"});
  auto stages = NewStageList();
  int heard = 0;
  // The handler is set before Add because a tile reports to the handler of the list that takes it.
  stages->SetOnWindowedChange([&](TObject*) { ++heard; });
  stages->Add(hidden.Stage);
  // The hidden tile must not enter any list the partitioner makes on the way. A list without a
  // handler would leave the tile with none, and the press below would go unheard.
  MakeAs<IQ3XBrivelPartitioner, TQ3XStandardBrivelPartitioner>()->Execute(stages, viewList);
  hidden.View->UserPressesPodium();
  EXPECT_EQ(heard, 1);  // filtered out before any short-lived list took it
  // Either list may be null. There is nothing to compare afterwards; the test fails if one of the
  // two calls throws.
  MakeAs<IQ3XBrivelPartitioner, TQ3XStandardBrivelPartitioner>()->Execute(nullptr, viewList);
  MakeAs<IQ3XBrivelPartitioner, TQ3XStandardBrivelPartitioner>()->Execute(stages, nullptr);
}

TEST(BrivelStageViewListTest, QueriesKeepTheOrderAndNeverFinalizeTheViews) {
  auto list = Make<TQ3XBrivelStageViewList>(false);
  // The four views cover the cases the queries tell apart: main with 2 tiles, one other monitor
  // empty and one with 1, and an empty bubble view.
  auto main = Make<TRecordingStageView>(K::Main, 2);
  auto emptyOther = Make<TRecordingStageView>(K::OtherMonitor);
  auto fullOther = Make<TRecordingStageView>(K::OtherMonitor, 1);
  auto bubble = Make<TRecordingStageView>(K::Bubble);
  for (auto& v : {main, emptyOther, fullOther, bubble}) list->AddView(Ptr<IQ3XBrivelStageView>(v));
  // Collects the addresses of the views, so the comparisons below check identity and order, not
  // equal content.
  auto names = [](const Ptr<IQ3XBrivelStageViewList>& l) {
    std::vector<IQ3XBrivelStageView*> r;
    for (int32_t i = 0; i < l->Count(); ++i) r.push_back(l->Get(i).get());
    return r;
  };
  IQ3XBrivelStageView* m = main.get();
  IQ3XBrivelStageView* eo = emptyOther.get();
  IQ3XBrivelStageView* fo = fullOther.get();
  IQ3XBrivelStageView* b = bubble.get();
  using V = std::vector<IQ3XBrivelStageView*>;
  // Main is in the result although it holds 2 tiles: the emptiness test applies to the views of
  // the asked kind, not to main.
  EXPECT_EQ(names(list->GetAllViewsEmptyFromKindAndMain(K::OtherMonitor)), (V{m, eo}));
  EXPECT_EQ(names(list->GetAllViewsEmpty()), (V{eo, b}));
  EXPECT_EQ(names(list->GetAllViewsFromKind(K::OtherMonitor)), (V{eo, fo}));
  EXPECT_EQ(names(list->GetAllViewsEmptyFromKind(K::OtherMonitor)), (V{eo}));
  // A query's result is a list of its own, and finalizing it must leave the views alone, since the
  // queried list still uses them.
  FinalizeIntf(list->GetAllViewsFromKind(K::OtherMonitor));
  EXPECT_EQ(emptyOther->Finalized, 0);
  // Four views have the indexes 0 to 3, so 4 is the first one out of range.
  EXPECT_THROW(list->Get(4), EListError);

  list->UpdateBrivelViews(false);
  list->ClearAllBrivelStageList();
  EXPECT_EQ(main->Updates, std::vector<bool>{false});
  EXPECT_EQ(fullOther->Cleared, 1);
  list->AddView(Ptr<IQ3XBrivelStageView>(bubble));  // held twice
  list->Remove(Ptr<IQ3XBrivelStageView>(bubble));
  // The second AddView made five entries, and Remove drops one of the two for the same view, which
  // leaves four.
  EXPECT_EQ(list->Count(), 4);
  // Unlike a query's result, this list does finalize its views on the way out, and each of the two
  // checked below is finalized once.
  list->Finalize();
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(main->Finalized, 1);
  EXPECT_EQ(bubble->Finalized, 1);
}

}  // namespace
}  // namespace q3x::test
