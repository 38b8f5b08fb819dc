// The page set with recording listeners: next and previous enabled pages,
// change batches, keys, the broadcast snapshot, push and pop requests to the
// last listener, range errors, and the set freed with its pages once its
// owner and its stage controller drop it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/Impl/Q3XPageSetImpl.h"
#include "Packages/Utils/Q3XLeakTracker.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Support/Q3XTestStageView.h"
#include "UI/Q3XGenericSceneFactoryImpl.h"
#include "UI/Q3XSceneStackImpl.h"
#include "UI/Q3XSceneTestFakes.h"
#include "UI/Q3XStageControllerImpl.h"

namespace q3x::page_set_test {

using TLog = std::vector<std::string>;

// Writes each call as one line "<who> <event> <arguments>".
class TPageListener : public TInterfacedObject, public IQ3XPageSetListener {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XPageSetListener)
  TPageListener(std::string AName, TLog& ALog) : FName(std::move(AName)), FLog(ALog) {}
  // The line is written before the hook runs, so whatever the hook causes is logged after it.
  void PagesetItemsChanged(const Ptr<IQ3XPageSet>&) override {
    Write("items");
    if (OnItems) OnItems();
  }
  void PagesetNeedSelected(const Ptr<IQ3XPageSet>&, int32_t AOld, int32_t ANew) override {
    Write("need " + std::to_string(AOld) + " " + std::to_string(ANew));
  }
  void PagesetSelectedChanged(const Ptr<IQ3XPageSet>&, int32_t AOld, int32_t ANew) override {
    Write("selected " + std::to_string(AOld) + " " + std::to_string(ANew));
  }
  void PagesetEnabledChanged(const Ptr<IQ3XPageSet>&, int32_t AIndex, bool AOld, bool ANew) override {
    // std::to_string turns the flags into 1 and 0: "enabled 0 1 0" reads as index 0, was enabled,
    // now disabled.
    Write("enabled " + std::to_string(AIndex) + " " + std::to_string(AOld) + " " + std::to_string(ANew));
  }
  void PagesetPushScene(const Ptr<IQ3XPageSet>&, const std::string& AScene) override {
    Write("push " + AScene);
  }
  void PagesetPopScene(const Ptr<IQ3XPageSet>&, const std::string& AScene) override {
    Write("pop " + AScene);
  }
  // Lets a test change the set or its listeners from inside a broadcast. While empty, the listener
  // just logs.
  std::function<void()> OnItems;

 private:
  void Write(const std::string& AText) { FLog.push_back(FName + " " + AText); }
  std::string FName;
  // A reference, so that several listeners can write to one log and their relative order shows.
  // The log has to outlive each listener that uses it.
  TLog& FLog;
};

// Builds a set with pages "p0", "p1" and so on, one for each flag, and the listener "L" already
// registered. Nothing is selected at first, so the selected index is -1.
struct TPages {
  explicit TPages(const std::vector<bool>& AEnabled) {
    Listener = Make<TPageListener>("L", Log);
    Set->AddListener(Listener);
    Set->BeginItemsChange();
    for (size_t i = 0; i < AEnabled.size(); ++i)
      Set->AddItem(MakeAs<IQ3XPageSetItem, TQ3XPageSetItem>(Set, "p" + std::to_string(i), AEnabled[i]));
    Set->EndItemsChange();
    // Drops the "L items" line that the batch above has just caused, so a test sees only what it
    // does itself.
    Log.clear();
  }
  // Declared before Set and Listener on purpose of lifetime: members are destroyed in reverse
  // order, so the log is still there while the listener writing to it goes.
  TLog Log;
  Ptr<IQ3XPageSet> Set = MakeAs<IQ3XPageSet, TQ3XPageSet>();
  Ptr<TPageListener> Listener;
};

struct TNavigationCase {
  const char* name;
  std::vector<bool> enabled;
  int32_t selected;
  // A pointer to member function, so one table can drive the four navigation methods.
  bool (IQ3XPageSet::*op)();
  bool result;
  TLog log;
  int32_t selectedAfter;
};

TEST(PageSetTest, NextAndPreviousEnabledPage) {
  // The Need methods only ask: they log "need old new" and leave the selection as it was. The
  // Select methods move it and log "selected old new". With {true, false, true} and 2 selected,
  // going back passes over 1 and ends at 0. Without a further enabled page the result is false,
  // nothing is logged and nothing wraps round.
  const TNavigationCase cases[] = {
      {"need next from none skips the disabled first page",
       {false, true, true},
       -1,
       &IQ3XPageSet::NeedNextEnabled,
       true,
       {"L need -1 1"},
       -1},
      {"select next from none",
       {false, true, true},
       -1,
       &IQ3XPageSet::SelectNextEnabled,
       true,
       {"L selected -1 1"},
       1},
      {"need previous at the first page",
       {true, true, true},
       0,
       &IQ3XPageSet::NeedPreviousEnabled,
       false,
       {},
       0},
      {"select previous at the first page",
       {true, true, true},
       0,
       &IQ3XPageSet::SelectPreviousEnabled,
       false,
       {},
       0},
      {"need next before a disabled last page",
       {true, true, false},
       1,
       &IQ3XPageSet::NeedNextEnabled,
       false,
       {},
       1},
      {"select next before a disabled last page",
       {true, true, false},
       1,
       &IQ3XPageSet::SelectNextEnabled,
       false,
       {},
       1},
      {"select previous skips a disabled page",
       {true, false, true},
       2,
       &IQ3XPageSet::SelectPreviousEnabled,
       true,
       {"L selected 2 0"},
       0},
      {"need previous from none finds nothing",
       {true, true},
       -1,
       &IQ3XPageSet::NeedPreviousEnabled,
       false,
       {},
       -1},
      {"empty set", {}, -1, &IQ3XPageSet::SelectNextEnabled, false, {}, -1},
  };
  for (const TNavigationCase& c : cases) {
    SCOPED_TRACE(c.name);
    TPages p(c.enabled);
    p.Set->SetSelectedIndex(c.selected);
    // Selecting the start page is itself logged, for example "L selected -1 1", and must not be
    // mixed with the lines of the call under test.
    p.Log.clear();
    // The outer parentheses are required because a call binds tighter than ".*"; the pointer is
    // dereferenced to give ".*" an object.
    EXPECT_EQ(((*p.Set).*c.op)(), c.result);
    EXPECT_EQ(p.Log, c.log);
    EXPECT_EQ(p.Set->GetSelectedIndex(), c.selectedAfter);
  }
}

TEST(PageSetTest, SelectionByIndexAndKey) {
  TPages p({true, true, true});
  p.Set->GetItem(2)->SetKey("p0");  // two pages with the same key
  // With nothing selected the key is an empty string, not an error.
  EXPECT_EQ(p.Set->GetSelectedKey(), "");
  p.Set->SetSelectedKey("p0");
  // Pages 0 and 2 both carry "p0"; the search from the front settles on 0.
  EXPECT_EQ(p.Set->GetSelectedIndex(), 0);
  // A key that no page has leaves the selection at 0 instead of clearing it. The single log line
  // below shows that neither this call nor the next told anything.
  p.Set->SetSelectedKey("P1");  // keys compare exactly
  p.Set->SetSelectedIndex(0);   // the current index: nothing
  EXPECT_EQ(p.Log, (TLog{"L selected -1 0"}));
  // No range check: the index is stored and told as it is.
  p.Set->SetSelectedIndex(7);
  EXPECT_EQ(p.Set->GetSelectedIndex(), 7);
  // Index 7 lies beyond the three pages, so there is no page to take a key from and the result is
  // empty.
  EXPECT_EQ(p.Set->GetSelectedKey(), "");
  p.Log.clear();

  // A page reports the index of the first page with its key.
  p.Set->GetItem(2)->SetEnabled(false);
  // The flag already has this value, so no second line may appear.
  p.Set->GetItem(2)->SetEnabled(false);
  // Page 2 was changed, yet index 0 is told: its key is "p0", which page 0 carries first. Keys
  // therefore need to be unique for the index to be exact.
  EXPECT_EQ(p.Log, (TLog{"L enabled 0 1 0"}));
}

TEST(PageSetTest, BatchesTellOneChange) {
  TPages p({});
  auto page = MakeAs<IQ3XPageSetItem, TQ3XPageSetItem>(p.Set, "a", true);
  p.Set->BeginItemsChange();
  // Batches nest. The inner end below must stay silent, and the outer one tells both additions as
  // a single change.
  p.Set->BeginItemsChange();
  p.Set->AddItem(page);
  p.Set->InsertItem(0, MakeAs<IQ3XPageSetItem, TQ3XPageSetItem>(p.Set, "b", true));
  p.Set->EndItemsChange();
  EXPECT_TRUE(p.Log.empty());
  p.Set->EndItemsChange();
  EXPECT_EQ(p.Log, (TLog{"L items"}));
  // "a" was added first, then "b" was inserted at 0 and pushed it to 1.
  EXPECT_EQ(p.Set->GetItemIndex("a"), 1);

  // An unmatched end and a batch without changes tell nothing.
  p.Log.clear();
  // This extra end must not upset the batch depth. The removals further down are told at once,
  // which shows that the depth is back at zero.
  p.Set->EndItemsChange();
  p.Set->BeginItemsChange();
  p.Set->EndItemsChange();
  EXPECT_TRUE(p.Log.empty());

  // Removing a page that is not in the set still tells a change.
  p.Set->RemoveItem(MakeAs<IQ3XPageSetItem, TQ3XPageSetItem>(p.Set, "a", true));
  EXPECT_EQ(p.Set->GetItemsCount(), 2);
  p.Set->RemoveItem(page);
  // Once "a" is gone, "b" is the sole page and has index 0, so this empties the set.
  p.Set->DeleteItem(0);
  EXPECT_EQ(p.Log, (TLog{"L items", "L items", "L items"}));
  EXPECT_EQ(p.Set->GetItemsCount(), 0);
}

TEST(PageSetTest, IndexesOutsideTheListRaiseWithoutBroadcast) {
  TPages p({true});
  auto page = MakeAs<IQ3XPageSetItem, TQ3XPageSetItem>(p.Set, "x", true);
  EXPECT_THROW(p.Set->GetItem(1), EArgumentOutOfRangeException);
  EXPECT_THROW(p.Set->GetItem(-1), EArgumentOutOfRangeException);
  // With one page, index 1 is already out of range for GetItem and DeleteItem; for inserting, 2 is
  // refused.
  EXPECT_THROW(p.Set->InsertItem(2, page), EArgumentOutOfRangeException);
  EXPECT_THROW(p.Set->DeleteItem(1), EArgumentOutOfRangeException);
  // A refused call must leave no trace: no line in the log, and the one page still there.
  EXPECT_TRUE(p.Log.empty());
  EXPECT_EQ(p.Set->GetItemsCount(), 1);
}

TEST(PageSetTest, ListenersHearEachBroadcastOnceFromASnapshot) {
  TPages p({true});
  auto second = Make<TPageListener>("M", p.Log);
  auto third = Make<TPageListener>("N", p.Log);
  // Registering the same listener twice must not double its calls; the logs below show one "L
  // items" for each broadcast.
  p.Set->AddListener(p.Listener);  // already registered
  p.Set->AddListener(second);
  p.Set->AddListener(third);
  // The first removes the second and registers a fourth while it is told.
  auto fourth = Make<TPageListener>("O", p.Log);
  p.Listener->OnItems = [&] {
    p.Set->RemoveListener(second);
    p.Set->AddListener(fourth);
  };
  p.Set->BroadcastItemsChanged(p.Set);
  // "M" was registered when the broadcast began but was removed before its turn, so it is passed
  // over. "O" joined too late for this round and hears the next one.
  EXPECT_EQ(p.Log, (TLog{"L items", "N items"}));
  // Left in place, the hook would run again and change the listeners during the second broadcast.
  p.Listener->OnItems = nullptr;
  p.Log.clear();
  p.Set->BroadcastItemsChanged(p.Set);
  EXPECT_EQ(p.Log, (TLog{"L items", "N items", "O items"}));

  // Push and pop requests reach the most recently registered listener only.
  p.Set->RemoveListener(fourth);
  // Registered again after its removal, "M" now stands behind "N" and is therefore the last
  // listener.
  p.Set->AddListener(second);
  p.Log.clear();
  p.Set->BroadcastPushScene(p.Set, "meetingEditionModeScene");
  p.Set->BroadcastPopScene(p.Set, "meetingEditionGeneralScene");
  EXPECT_EQ(p.Log, (TLog{"M push meetingEditionModeScene", "M pop meetingEditionGeneralScene"}));
}

TEST(PageSetTest, PushReachesOnlyTheThirdOfThreeListeners) {
  TLog log;
  auto set = MakeAs<IQ3XPageSet, TQ3XPageSet>();
  // With no listener registered the request simply goes nowhere.
  set->BroadcastPushScene(set, "nobody");
  // The temporary pointers are gone after each turn of the loop, so the set's own references keep
  // the listeners alive.
  for (const char* name : {"A", "B", "C"}) set->AddListener(Make<TPageListener>(name, log));
  set->BroadcastPushScene(set, "s");
  EXPECT_EQ(log, (TLog{"C push s"}));
}

// A stage view the stage controller only stores.
using TStoredStageView = test::TTestStageView;

TEST(PageSetTest, SetDroppedByOwnerAndStageGoesWithItsPages) {
  // Live instances of each class, the probes included.
  const Ptr<TQ3XPageSet> setProbe = Make<TQ3XPageSet>();
  const Ptr<TQ3XPageSetItem> pageProbe = Make<TQ3XPageSetItem>(nullptr, "probe", true);
  // The counts belong to the class of the object passed in, which is why a live probe of each
  // class is needed. They serve as baselines and already contain the probe; the checks below are
  // differences from them.
  const int32_t sets = TrackedInstanceCount(setProbe.get());
  const int32_t pages = TrackedInstanceCount(pageProbe.get());

  auto log = std::make_shared<std::vector<std::string>>();
  auto stage = Make<TQ3XStageController>(Make<TStoredStageView>(), Make<TQ3XSceneStack>(),
                                         Make<TQ3XGenericSceneFactory>(),
                                         Make<scene_test::TRecordingTransitioner>(log), false);
  // Declared outside the block so that one page outlives the set it belonged to.
  Ptr<IQ3XPageSetItem> kept;
  {
    TLog events;
    auto owner = Make<TPageListener>("owner", events);
    Ptr<IQ3XPageSet> set = MakeAs<IQ3XPageSet, TQ3XPageSet>();
    set->AddListener(owner);
    // Gives the stage controller its own reference, which keeps the set alive after the block
    // ends.
    stage->SetPageset(set);
    set->BeginItemsChange();
    for (const char* key : {"meetingEditionGeneralScene", "meetingEditionModeScene",
                            "meetingEditionSecurityScene", "meetingEditionInviteScene"})
      set->AddItem(MakeAs<IQ3XPageSetItem, TQ3XPageSetItem>(set, key, true));
    set->EndItemsChange();
    kept = set->GetItem(3);
    // The page leads back to its set but must not keep it alive. A counted reference here would
    // form a cycle with the set's list of pages, and the counts below would never fall.
    EXPECT_TRUE(SameObject(kept->GetPageset(), set));
    EXPECT_EQ(TrackedInstanceCount(setProbe.get()), sets + 1);
    EXPECT_EQ(TrackedInstanceCount(pageProbe.get()), pages + 4);
    // The wizard's end: it unregisters and clears the stage's reference.
    set->RemoveListener(owner);
  }
  EXPECT_EQ(TrackedInstanceCount(setProbe.get()), sets + 1);  // the stage still carries it
  stage->SetPageset(nullptr);
  // Clearing the stage's reference takes away the last one, so the set is freed at this point
  // along with the three pages nobody else holds.
  EXPECT_EQ(TrackedInstanceCount(setProbe.get()), sets);
  EXPECT_EQ(TrackedInstanceCount(pageProbe.get()), pages + 1);  // the page kept here
  // The page's way back to the set has become empty by itself and does not dangle.
  EXPECT_FALSE(kept->GetPageset());
  // The flag must still be stored when there is no set to report the change to.
  kept->SetEnabled(false);  // no set to tell any more
  EXPECT_FALSE(kept->GetEnabled());
  kept.reset();
  EXPECT_EQ(TrackedInstanceCount(pageProbe.get()), pages);
  stage->Finalize();
}

}  // namespace q3x::page_set_test
