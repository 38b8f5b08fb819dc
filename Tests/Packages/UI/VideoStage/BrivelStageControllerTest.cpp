// The video stage controller over recording sub-stages and stage views:
// what a push makes, scene ids, the carousel, which setters relay out,
// the animation switch, the views and the finalization.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Packages/UI/VideoStage/StageDoubles.h"
#include "Packages/UI/impl/Q3XBrivelStageControllerImpl.h"
#include "Packages/UI/impl/Q3XBrivelStageViewImpl.h"
#include "Packages/UI/impl/Q3XStandardBrivelPartitionerImpl.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::test {
namespace {

using K = TQ3XBrivelKindOfView;

// Runs the real controller, lists and standard partitioner over a recording factory and a
// recording main view. The tests act on Stage and then read Factory for what was asked, Tiles for
// the tiles made and Main for deals and relayouts. GoogleTest builds a new fixture for each test,
// so no state carries over.
class BrivelStageControllerTest : public testing::Test {
 protected:
  void SetUp() override {
    Views = MakeAs<IQ3XBrivelStageViewList, TQ3XBrivelStageViewList>(false);
    Stage = Make<TQ3XBrivelStageController>(Ptr<IQ3XFMXSubStageFactory>(Factory), Tiles, Views,
                                            MakeAs<IQ3XBrivelPartitioner, TQ3XStandardBrivelPartitioner>());
    Main = Make<TRecordingStageView>(K::Main);
    Stage->AddView(Ptr<IQ3XBrivelStageView>(Main));
  }
  void TearDown() override {
    // A test may have finalized the controller itself, and Stage is still null if SetUp failed
    // early; both cases must skip the call.
    if (Stage && !Stage->IsFinalized()) Stage->Finalize();
  }
  Ptr<IQ3XSceneController> Push(const std::string& AName) {
    return Stage->PushScene("audioVideoClientScene", ModelNamed(AName), false);
  }
  // The number of relayouts the main view saw since the last call.
  size_t Relayouts() {
    // Updates grows by one entry per relayout and FSeen remembers how many were already reported.
    // Calling this and ignoring the result therefore works as a reset: after one push it returns
    // 1, and called again at once it returns 0. Tests do so after their preparations.
    const size_t n = Main->Updates.size() - FSeen;
    FSeen = Main->Updates.size();
    return n;
  }

  Ptr<TRecordingSubStageFactory> Factory = Make<TRecordingSubStageFactory>();
  // Shared with the controller, so a test can look up the tile behind a scene, which the
  // controller itself hands out only as a scene.
  Ptr<IQ3XBrivelStageList> Tiles = NewStageList();
  Ptr<IQ3XBrivelStageViewList> Views;
  Ptr<TQ3XBrivelStageController> Stage;
  // The fixture's own reference keeps the recordings readable after the controller has removed or
  // finalized the view.
  Ptr<TRecordingStageView> Main;

 private:
  size_t FSeen = 0;
};

TEST_F(BrivelStageControllerTest, APushMakesASubStageATileAndARelayout) {
  Ptr<IQ3XSceneController> scene = Stage->PushScene("audioVideoClientScene", ModelNamed("alice@1"), true);
  // A fatal check, because the lines below need the scene and the sub-stage behind it.
  ASSERT_TRUE(scene);
  EXPECT_EQ(Factory->Asked, std::vector<std::string>{"320x240 alice@1"});
  EXPECT_EQ(Factory->Last->DebugName, "Brivel");
  EXPECT_EQ(Factory->Last->Pushed, std::vector<std::string>{"audioVideoClientScene shown"});
  ASSERT_EQ(Stage->Count(), 1);
  EXPECT_TRUE(SameObject(Stage->GetSceneByIndex(0), scene));
  Ptr<IQ3XBrivelStage> tile = Tiles->GetByRootScene(scene);
  // The ratio follows from the size asked of the factory: 320 / 240 as a float.
  EXPECT_EQ(tile->GetAspectRatio(), 1.3333334f);
  EXPECT_EQ(tile->GetAdditionalHeight(), 0);
  EXPECT_EQ(tile->GetImportance(), 1);
  EXPECT_EQ(tile->GetUniqueName(), "alice@1");
  // Scene ids start at 1, while positions start at 0.
  EXPECT_EQ(tile->GetSceneID(), 1);
  EXPECT_EQ(Main->Names, std::vector<std::string>{"alice@1"});  // dealt
  EXPECT_EQ(Relayouts(), 1u);
  EXPECT_THROW(Stage->GetSceneByIndex(1), EListError);

  // Without an element id the tile's name is empty.
  Push("");
  // The blank at the end is the separator between the size and the empty element id.
  EXPECT_EQ(Factory->Asked.back(), "320x240 ");
  EXPECT_EQ(Tiles->GetByIndex(1)->GetUniqueName(), "");
}

TEST_F(BrivelStageControllerTest, APushOnceTheSceneFactoryWentMakesNothing) {
  Push("a");
  // Takes the first push's relayout out of the count, so the 0 below speaks for the refused push
  // alone.
  Relayouts();
  Factory->Gone = true;
  // A factory that is gone is no error: the push returns null instead of throwing, and leaves
  // neither a tile nor a relayout.
  EXPECT_EQ(Push("b"), nullptr);
  EXPECT_EQ(Stage->Count(), 1);
  EXPECT_EQ(Relayouts(), 0u);
}

// The ids run on whatever is removed: a and b get 1 and 2, c gets 3 after a went, d gets 4 after a
// flush, and e and f get 5 and 6 after another. An id derived from the number of tiles would give
// d the 1 again.
TEST_F(BrivelStageControllerTest, SceneIdsAreNeverReused) {
  Ptr<IQ3XSceneController> first = Push("a");
  Push("b");
  Stage->RemoveScene(first);
  Push("c");
  Stage->FlushAllScenes();
  Push("d");
  EXPECT_EQ(Stage->Count(), 1);
  EXPECT_EQ(Tiles->GetByIndex(0)->GetSceneID(), 4);
  Stage->FlushAllScenes();
  Push("e");
  Push("f");
  EXPECT_EQ(Tiles->GetByIndex(0)->GetSceneID(), 5);
  EXPECT_EQ(Tiles->GetByIndex(1)->GetSceneID(), 6);
}

TEST_F(BrivelStageControllerTest, CarouselWalksThePodiumAndWrapsThroughNone) {
  {
    TLogCapture log(true);
    Stage->CarouselNext();  // no tiles: stays at none, still relays out
    EXPECT_EQ(log->Texts(), std::vector<std::string>{"CarouselNext: -1"});
  }
  Push("a");
  Push("b");
  Push("c");
  // Drops the relayouts of the three pushes and of the step taken without tiles.
  Relayouts();
  TLogCapture log(true);
  std::vector<std::string> podiums;
  for (int i = 0; i < 5; ++i) {
    Stage->CarouselNext();
    std::string row;
    // One letter per tile in list order, so "-P-" means that tile 1 alone is on the podium.
    for (int32_t t = 0; t < Stage->Count(); ++t)
      row += Stage->IsOnPodium(Stage->GetSceneByIndex(t)) ? "P" : "-";
    podiums.push_back(row);
  }
  // The position goes through -1 after the last tile, so three tiles make a cycle of four steps,
  // one of them with an empty podium.
  EXPECT_EQ(log->Texts(), (std::vector<std::string>{"CarouselNext: 0", "CarouselNext: 1", "CarouselNext: 2",
                                                    "CarouselNext: -1", "CarouselNext: 0"}));
  EXPECT_EQ(podiums, (std::vector<std::string>{"P--", "-P-", "--P", "---", "P--"}));
  EXPECT_EQ(Relayouts(), 5u);
  // RemoveAllPodium keeps the carousel's place: the next step is tile 1.
  Stage->RemoveAllPodium();
  // The fifth step left the carousel at 0. Clearing the podium takes tile 0 off but keeps that
  // position, so the next step reaches tile 1; a reset to -1 would bring tile 0 back.
  EXPECT_FALSE(Stage->IsOnPodium(Stage->GetSceneByIndex(0)));
  EXPECT_EQ(Relayouts(), 1u);
  Stage->CarouselNext();
  EXPECT_TRUE(Stage->IsOnPodium(Stage->GetSceneByIndex(1)));
}

TEST_F(BrivelStageControllerTest, SettersRelayOutOnlyOnChange) {
  Ptr<IQ3XSceneController> scene = Push("a");
  Ptr<IQ3XBrivelStage> tile = Tiles->GetByRootScene(scene);
  Relayouts();
  struct TStep {
    const char* Name;
    std::function<void()> Call;
    size_t Relayouts;
  };
  // The steps run in order on one tile and build on each other. The "same" values in the first
  // rows are those the push gave, the second "podium on" needs the first, and "remove the tag"
  // works because "sharing" was put on two steps earlier. Moving a row can change the expected
  // counts.
  const std::vector<TStep> steps = {
      {"same aspect infos", [&] { Stage->SetAspectInfos(scene, 1.3333334f, 0); }, 0},
      {"same ratio, other strip", [&] { Stage->SetAspectInfos(scene, 1.3333334f, 30); }, 1},
      {"same importance", [&] { Stage->SetImportance(scene, 1); }, 0},
      {"other importance", [&] { Stage->SetImportance(scene, 3); }, 1},
      {"podium on", [&] { Stage->SetPodium(scene, true); }, 1},
      {"podium on again", [&] { Stage->SetPodium(scene, true); }, 0},
      {"toolbar off as it is", [&] { Stage->SetIsToolbar(scene, false); }, 0},
      {"toolbar on", [&] { Stage->SetIsToolbar(scene, true); }, 1},
      {"tag", [&] { Stage->TagScene(scene, "sharing"); }, 1},
      {"same tag in other letters", [&] { Stage->TagScene(scene, "SHARING"); }, 0},
      {"remove an absent tag", [&] { Stage->RemoveTagFromScene(scene, "hidden"); }, 0},
      {"remove the tag", [&] { Stage->RemoveTagFromScene(scene, "Sharing"); }, 1},
      {"same group", [&] { Stage->SetGroupID(scene, 0); }, 0},
      {"other group", [&] { Stage->SetGroupID(scene, 7); }, 1},
      {"buttons", [&] { Stage->ShowStageButtons(scene), Stage->HideStageButtons(scene); }, 0},
      {"animation switch", [&] { Stage->EnableAnimation(false); }, 0},
      {"showing and hidden", [&] { Stage->Showing(), Stage->Hidden(); }, 0},
      {"relayout asked", [&] { Stage->UpdateBrivelViews(); }, 1},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Name);
    step.Call();
    // Reading the count also resets it, so each step is charged only with its own relayouts.
    EXPECT_EQ(Relayouts(), step.Relayouts);
  }
  EXPECT_EQ(tile->GetAdditionalHeight(), 30);
  EXPECT_EQ(tile->GetImportance(), 3);
  EXPECT_TRUE(tile->IsToolbar());
  EXPECT_EQ(tile->GetGroupID(), 7);

  // A scene without a tile: nothing happens, removing it still relays out.
  Ptr<IQ3XSceneController> stranger = MakeAs<IQ3XSceneController, TRootScene>();
  // These calls find no tile for the scene and must return quietly, without an exception or a
  // relayout.
  Stage->SetImportance(stranger, 9);
  Stage->SetPodium(stranger, true);
  Stage->TagScene(stranger, "hidden");
  Stage->ShowStageButtons(stranger);
  EXPECT_FALSE(Stage->IsOnPodium(stranger));
  EXPECT_EQ(Relayouts(), 0u);
  Stage->RemoveScene(stranger);
  // RemoveScene relays out whether or not it found a tile, unlike the setters above.
  EXPECT_EQ(Relayouts(), 1u);
  EXPECT_EQ(Stage->Count(), 1);
}

TEST_F(BrivelStageControllerTest, TheAnimationSwitchReachesTheViews) {
  Push("a");
  EXPECT_EQ(Main->Updates, std::vector<bool>{true});
  // The switch causes no relayout of its own. Its value is passed along with the next one, so the
  // push of "b" is the first to record false.
  Stage->EnableAnimation(false);
  Push("b");
  EXPECT_EQ(Main->Updates, (std::vector<bool>{true, false}));
}

TEST_F(BrivelStageControllerTest, ViewsAreAddedAndQueriedWithoutRelayout) {
  // Takes out the view that SetUp added, so the push below meets an empty view list.
  Stage->Remove(Ptr<IQ3XBrivelStageView>(Main));
  Push("a");  // no view: the tile is made, nothing is dealt
  EXPECT_EQ(Stage->Count(), 1);
  EXPECT_TRUE(Main->Updates.empty());
  auto bubble = Make<TRecordingStageView>(K::Bubble);
  Stage->AddView(Ptr<IQ3XBrivelStageView>(Main));
  Stage->AddView(Ptr<IQ3XBrivelStageView>(bubble));
  // Adding a view deals nothing to it, not even tiles that already exist; they arrive with the
  // next relayout, asked for explicitly below.
  EXPECT_TRUE(Main->Updates.empty());
  Ptr<IQ3XBrivelStageViewList> bubbles = Stage->GetViewList(K::Bubble);
  ASSERT_EQ(bubbles->Count(), 1);
  EXPECT_TRUE(SameObject(bubbles->Get(0), bubble));
  // A kind without views gives an empty list, not null, so callers can count it directly.
  EXPECT_EQ(Stage->GetViewList(K::OtherMonitor)->Count(), 0);
  Stage->UpdateBrivelViews();
  EXPECT_EQ(Main->Names, std::vector<std::string>{"a"});
  // The bubble view is updated although no tile was dealt to it.
  EXPECT_EQ(bubble->Updates.size(), 1u);
}

TEST_F(BrivelStageControllerTest, PushRefusals) {
  {
    TLogCapture log(true);
    EXPECT_ANY_THROW(Stage->PushScene("x", Make<TQ3XString>("not a model"), false));
    EXPECT_TRUE(LoggedAssert(log, "sml"));
  }
  {
    TLogCapture log;
    // The expectation sits inside the thread because an exception leaving a thread's function
    // would end the whole process. Joining at once makes sure that the log is complete when it is
    // read.
    std::thread([&] { EXPECT_ANY_THROW(Push("off the main thread")); }).join();
    EXPECT_TRUE(LoggedAssert(log, "TQ3XBrivelStageController.PushScene"));
  }
  {
    TLogCapture log(true);
    Factory->YieldScene = false;
    EXPECT_ANY_THROW(Push("no scene"));
    EXPECT_TRUE(LoggedAssert(log, "scnn"));
  }
  // None of the refused pushes has left a tile behind.
  EXPECT_EQ(Stage->Count(), 0);
  // Round i passes null for the factory, the tile list or the view list in turn. All three are
  // covered by one assertion, hence the same tag each time.
  for (int i = 0; i < 3; ++i) {
    TLogCapture log(true);
    Ptr<IQ3XFMXSubStageFactory> f = i == 0 ? nullptr : Ptr<IQ3XFMXSubStageFactory>(Factory);
    Ptr<IQ3XBrivelStageList> l = i == 1 ? nullptr : Tiles;
    Ptr<IQ3XBrivelStageViewList> v = i == 2 ? nullptr : Views;
    EXPECT_ANY_THROW(Make<TQ3XBrivelStageController>(f, l, v, nullptr));
    EXPECT_TRUE(LoggedAssert(log, "fssfnn"));
  }
}

TEST_F(BrivelStageControllerTest, FinalizeFinalizesTheViewsAndLetsTheTilesGo) {
  int finalizedSubStages = 0;
  {
    // A tile over a sub-stage that counts its finalization.
    auto sub = Make<TSubStageController>(Make<TRecordingSubStageView>(), &finalizedSubStages);
    // The tile is put straight into the shared list, and the block ends the test's own hold on the
    // sub-stage. The list is then what keeps the tile alive, so emptying it is what finalizes the
    // sub-stage.
    Tiles->CreateStageAndAdd(Ptr<IQ3XStageController>(sub), MakeAs<IQ3XSceneController, TRootScene>(), 1, 0,
                             1, "held", 1, false);
  }
  Push("a");
  Relayouts();
  Stage->Finalize();
  EXPECT_EQ(Main->Finalized, 1);
  EXPECT_EQ(Stage->Count(), 0);
  EXPECT_EQ(Views->Count(), 0);
  // Finalizing must not relay out, as the views are being finalized themselves.
  EXPECT_EQ(Relayouts(), 0u);
  EXPECT_EQ(finalizedSubStages, 1);
}

}  // namespace
}  // namespace q3x::test
