// The video stage's tiles and stage lists: the UID hash, tags, the handler
// a tile reports to, and the list operations.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Packages/UI/VideoStage/StageDoubles.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::test {
namespace {

TEST(BrivelStageUIDTest, Lookup3VectorsAndNames) {
  // The published vectors of hashlittle.
  EXPECT_EQ(HashLittle("", 0, 0), 0xdeadbeefu);
  // The third argument is the seed. The same input with another seed must give another value, as
  // the vectors below show for 0 and 1.
  EXPECT_EQ(HashLittle("", 0, 0xdeadbeef), 0xbd5b7ddeu);
  const char* fourScore = "Four score and seven years ago";
  EXPECT_EQ(HashLittle(fourScore, std::strlen(fourScore), 0), 0x17770551u);
  EXPECT_EQ(HashLittle(fourScore, std::strlen(fourScore), 1), 0xcd628161u);

  // Pairs a UTF-8 name with the bytes that are hashed for it: its UTF-16 code units, low byte
  // first, without a terminator. "Alice" thus hashes as 10 bytes.
  struct TRow {
    const char* Name;
    std::vector<uint8_t> Utf16LE;
  };
  const std::vector<TRow> rows = {
      {"", {}},
      {"Alice", {'A', 0, 'l', 0, 'i', 0, 'c', 0, 'e', 0}},
      {"\xc3\xa9", {0xe9, 0x00}},                      // é: one code unit
      {"\xf0\x9f\x98\x80", {0x3d, 0xd8, 0x00, 0xde}},  // U+1F600: a surrogate pair
      {"RECORDER VEXLO", {'R', 0, 'E', 0, 'C', 0, 'O', 0, 'R', 0, 'D', 0, 'E', 0,
                          'R', 0, ' ', 0, 'V', 0, 'E', 0, 'X', 0, 'L', 0, 'O', 0}},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(BrivelUID(row.Name), HashLittle(row.Utf16LE.data(), row.Utf16LE.size(), 0));
  }
  EXPECT_EQ(BrivelUID(""), 0xdeadbeefu);
  // Fixed values catch what the loop cannot: there both sides go through HashLittle, so a change
  // in the hash itself would pass unnoticed.
  EXPECT_EQ(BrivelUID("Alice"), 0xb9c5accau);
  EXPECT_EQ(BrivelUID("RECORDER VEXLO"), 0xf7dd9597u);
}

TEST(BrivelStageTest, CreationHooksTheSubStageViewAndKeepsTheLayoutInputs) {
  // Declared outside the block because the sub-stage counts into it while the tile is being
  // destroyed.
  int finalized = 0;
  {
    TTileFixture tile("Alice", {}, &finalized);
    EXPECT_EQ(tile.Stage->GetUID(), 0xb9c5accau);
    EXPECT_EQ(tile.Stage->GetUniqueName(), "Alice");
    EXPECT_EQ(tile.Stage->GetAspectRatio(), 1.3333334f);
    EXPECT_FALSE(tile.Stage->GetPodium());
    EXPECT_FALSE(tile.Stage->IsWindowed());
    EXPECT_FALSE(tile.Stage->IsToolbar());
    EXPECT_EQ(tile.Stage->GetGroupID(), 0);
    EXPECT_TRUE(SameObject(tile.Stage->GetRootScene(), tile.Scene));
    // Building the tile is what sets both callbacks on the sub-stage's view; without them button
    // presses would not reach the tile.
    EXPECT_TRUE(tile.View->OnWindowedChange && tile.View->OnPodium);
    EXPECT_FALSE(tile.View->ButtonsAtTop);
    tile.Stage->SetIsToolbar(true);
    tile.Stage->ShowButtons();
    tile.Stage->HideButtons();
    EXPECT_TRUE(tile.Stage->IsToolbar());
    EXPECT_EQ(tile.View->ToolbarStates, std::vector<bool>{true});
    EXPECT_EQ(tile.View->Calls, (std::vector<std::string>{"ShowButtons", "HideButtons"}));
    EXPECT_EQ(finalized, 0);
  }
  EXPECT_EQ(finalized, 1);  // the tile finalizes its sub-stage when it dies
}

TEST(BrivelStageTest, TagsIgnoreLetterCaseAndAreNeverDuplicated) {
  TTileFixture tile("t");
  tile.Stage->AddTag("hidden");
  tile.Stage->AddTag("HIDDEN");
  EXPECT_TRUE(tile.Stage->IsTagged("Hidden"));
  tile.Stage->RemoveTag("hIdDeN");
  // Had the second AddTag stored another copy, one RemoveTag would have left it and the tile would
  // still be tagged.
  EXPECT_FALSE(tile.Stage->IsTagged("hidden"));  // one copy only was held
  // Removing a tag the tile lacks must pass without an exception.
  tile.Stage->RemoveTag("sharing");
}

TEST(BrivelStageTest, ButtonsUpdateTheTileThenCallTheHandlerOfTheLastList) {
  TTileFixture tile("t");
  // A button pressed before any handler only updates the tile.
  tile.View->UserPressesPodium();
  EXPECT_TRUE(tile.Stage->GetPodium());
  std::vector<std::string> heard;
  auto first = NewStageList(), second = NewStageList();
  first->SetOnWindowedChange([&](TObject*) { heard.push_back("first"); });
  second->SetOnWindowedChange([&](TObject* Sender) {
    // The sender is the tile itself, cast to TObject because the test holds it by its interface.
    EXPECT_EQ(Sender, dynamic_cast<TObject*>(tile.Stage.get()));
    heard.push_back("second");
  });
  first->Add(tile.Stage);
  // The later Add wins: the tile now reports to the second list's handler alone, although the
  // first list took it too.
  second->Add(tile.Stage);
  tile.View->UserPressesPodium();
  EXPECT_FALSE(tile.Stage->GetPodium());
  // A press flips the podium state and the tile passes the new state back to its view: true after
  // the first press, false after the second.
  EXPECT_EQ(tile.View->PodiumStates, (std::vector<bool>{true, false}));
  tile.View->UserSetsWindowed(true);
  EXPECT_TRUE(tile.Stage->IsWindowed());
  EXPECT_EQ(heard, (std::vector<std::string>{"second", "second"}));
  // A list without a handler leaves the tile with none.
  NewStageList()->Add(tile.Stage);
  tile.View->UserSetsWindowed(false);
  EXPECT_FALSE(tile.Stage->IsWindowed());
  EXPECT_EQ(heard.size(), 2u);
}

TEST(BrivelStageListTest, LookupsCountsAndRemoval) {
  TTileFixture a("Guest"), b("Guest"), c("Bob");
  auto list = NewStageList();
  list->Add(a.Stage);
  list->Add(b.Stage);
  // A second Add of the same tile changes neither the count nor the order.
  list->Add(a.Stage);  // held once, keeps its place
  list->Add(c.Stage);
  EXPECT_EQ(list->Count(), 3);
  EXPECT_TRUE(SameObject(list->GetByIndex(0), a.Stage));
  // Two tiles of one name share a UID: the first is found.
  EXPECT_EQ(a.Stage->GetUID(), b.Stage->GetUID());
  EXPECT_TRUE(SameObject(list->GetByUID(a.Stage->GetUID()), a.Stage));
  EXPECT_EQ(list->GetByUID(12345), nullptr);
  EXPECT_TRUE(SameObject(list->GetByRootScene(b.Scene), b.Stage));
  EXPECT_EQ(list->GetByRootScene(MakeAs<IQ3XSceneController, TRootScene>()), nullptr);
  EXPECT_THROW(list->GetByIndex(3), EListError);

  b.Stage->SetIsToolbar(true);
  c.View->UserSetsWindowed(true);
  // Toolbar and windowed tiles are left out of this count: of the three, b is a toolbar and c is
  // windowed, so a remains. Count still includes them.
  EXPECT_EQ(list->CountManaged(), 1);
  EXPECT_EQ(list->Count(), 3);

  // An unknown scene removes nothing, so the two calls together take the count from 3 to 2.
  list->RemoveByRootScene(MakeAs<IQ3XSceneController, TRootScene>());
  list->RemoveByRootScene(a.Scene);
  EXPECT_EQ(list->Count(), 2);
  // The tiles behind the removed one move up, so positions must not be kept across a removal.
  EXPECT_TRUE(SameObject(list->GetByIndex(0), b.Stage));
  list->Clear();
  EXPECT_EQ(list->Count(), 0);
}

TEST(BrivelStageListTest, CreateStageAndAddMakesAFloatImportanceAndHooksButtonsAtTop) {
  auto view = Make<TRecordingSubStageView>();
  auto list = NewStageList();
  int heard = 0;
  // Set before the tile is made, so that the tile takes this handler when the list adds it; the
  // press at the end proves it.
  list->SetOnWindowedChange([&](TObject*) { ++heard; });
  auto scene = MakeAs<IQ3XSceneController, TRootScene>();
  Ptr<IQ3XBrivelStage> stage = list->CreateStageAndAdd(MakeAs<IQ3XStageController, TSubStageController>(view),
                                                       scene, 1.5f, 20, 3, "carl", 7, true);
  // The importance goes in as the integer 3 and is read back as a float.
  EXPECT_EQ(stage->GetImportance(), 3.0f);
  EXPECT_EQ(stage->GetSceneID(), 7);
  EXPECT_EQ(stage->GetAdditionalHeight(), 20);
  EXPECT_TRUE(view->ButtonsAtTop);
  EXPECT_EQ(list->Count(), 1);
  view->UserPressesPodium();
  EXPECT_EQ(heard, 1);
}

TEST(BrivelStageListTest, MissingCollaboratorsFailTheirAssertions) {
  auto view = Make<TRecordingSubStageView>();
  auto scene = MakeAs<IQ3XSceneController, TRootScene>();
  // A valid controller, so that the second case fails on the null scene alone.
  auto controller = MakeAs<IQ3XStageController, TSubStageController>(view);
  {
    TLogCapture log(true);
    EXPECT_ANY_THROW(Make<TQ3XBrivelStage>(nullptr, scene, 1, 0, 1, 1, "x", nullptr, false));
    EXPECT_TRUE(LoggedAssert(log, "scnn"));
  }
  {
    TLogCapture log(true);
    // A missing scene and a missing controller raise the same assertion tag, so the log does not
    // tell which of them was null.
    EXPECT_ANY_THROW(Make<TQ3XBrivelStage>(controller, nullptr, 1, 0, 1, 1, "x", nullptr, false));
    EXPECT_TRUE(LoggedAssert(log, "scnn"));
  }
  TLogCapture log(true);
  EXPECT_ANY_THROW(Make<TQ3XBrivelStageList>(nullptr));
  EXPECT_TRUE(LoggedAssert(log, "alnn"));
}

}  // namespace
}  // namespace q3x::test
