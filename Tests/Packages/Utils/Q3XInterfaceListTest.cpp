/*
 * Exercises the interface list: object identity, empty slots, index errors, release of elements,
 * sorting, cloning, iteration and use from several threads. Small keyed items serve as elements,
 * and Keys() turns a list into a vector of integers so that its order can be compared at once. A
 * live-object counter shows when items are destroyed, and a log hook catches what a failed
 * assertion writes. After calls that raise, another thread tries the list's lock to see that it
 * was given back.
 */
#include "Packages/Utils/Q3XInterfaceList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"

namespace q3x {
namespace interface_list_test {

using testing::StrEq;
using testing::ThrowsMessage;

// Both test interfaces derive virtually from IInterface, so a class that implements the two gets
// one shared IInterface base from them and not two.
struct IKeyed : virtual IInterface {
  Q3X_INTERFACE(IKeyed, IInterface, "{6E0B35C4-1F52-4C43-9E43-2B0D4F1A7A01}")
  virtual int Key() = 0;
  virtual void SetKey(int AKey) = 0;
};

struct INamed : virtual IInterface {
  Q3X_INTERFACE(INamed, IInterface, "{6E0B35C4-1F52-4C43-9E43-2B0D4F1A7A02}")
  virtual std::string Name() = 0;
};

// Counts the TItem objects alive, derived classes included. Tests compare it with a value taken at
// their start, not with zero.
std::atomic<int> GLiveItems{0};

class TItem : public TInterfacedObject, public IKeyed, public INamed {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IKeyed, INamed)

 public:
  explicit TItem(int AKey) : FKey(AKey) { ++GLiveItems; }
  ~TItem() override { --GLiveItems; }
  int Key() override { return FKey; }
  void SetKey(int AKey) override { FKey = AKey; }
  std::string Name() override { return "item" + std::to_string(FKey); }

 private:
  // Atomic, so that a thread may read the key while another one sets it.
  std::atomic<int> FKey;
};

class TCloneableItem : public TItem, public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TItem, IQ3XCloneable)

 public:
  using TItem::TItem;
  // Takes the current key, so a change made through SetKey carries over to the copy.
  IInterfacePtr Clone() override { return Make<TCloneableItem>(Key()); }
};

// An object that is neither keyed nor named.
class TOther : public TInterfacedObject {};

Ptr<IKeyed> Item(int AKey) { return Make<TItem>(AKey); }

// Orders elements by key. It asks each element for IKeyed, so it is meant for lists that hold
// keyed items and nothing else.
class TKeyComparator : public TInterfacedObject, public IQ3XIntfComparator {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XIntfComparator)

 public:
  int32_t Compare(const IInterfacePtr& Left, const IInterfacePtr& Right) override {
    ++Calls;
    int a = As<IKeyed>(Left)->Key(), b = As<IKeyed>(Right)->Key();
    // Compares instead of subtracting, because a difference of two ints can overflow.
    return a < b ? -1 : a > b ? 1 : 0;
  }
  std::atomic<int> Calls{0};
};

Ptr<IQ3XInterfaceList> NewList() { return Make<TQ3XInterfaceList>(); }

// Gives the keys in list order, with -1 for an empty slot or an element without IKeyed. The count
// and each element are read by separate calls, so a caller must hold the list's lock when other
// threads may change the list.
std::vector<int> Keys(const Ptr<IInterfaceList>& AList) {
  std::vector<int> r;
  for (int32_t i = 0; i < AList->GetCount(); ++i) {
    Ptr<IKeyed> k = Query<IKeyed>(AList->Get(i));
    r.push_back(k ? k->Key() : -1);
  }
  return r;
}

// Collects what the assertion handler logs.
class TCapturingLogHook : public TQ3XUtilsLogHook {
 public:
  void LogError(const TObject*, std::string_view Fmt, TFormatArgs Args) override {
    // Formatted at once, because text arguments are views and may be gone after the call.
    Lines.push_back(FormatArgs(Fmt, Args));
  }
  std::vector<std::string> Lines;
};

// Captures log lines for the length of a scope. Its end sets the hook to null and does not bring
// back an earlier one, so two captures must not be nested.
struct TLogCapture {
  Ptr<TCapturingLogHook> Hook = Make<TCapturingLogHook>();
  TLogCapture() { SetLogHook(Hook); }
  ~TLogCapture() { SetLogHook(nullptr); }
};

// True when another thread can take the list's lock (the caller no longer holds it).
bool UnlockedForOthers(const Ptr<IInterfaceList>& AList) {
  // Needs a thread of its own: a thread that holds the lock can still call the list, as the reader
  // in the threaded test does, so trying it from the caller would prove nothing.
  auto f = std::async(std::launch::async, [AList] {
    AList->Lock();
    AList->UnLock();
  });
  return f.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
}

TEST(InterfaceListTest, AnObjectIsOneElementWhateverInterfaceBringsIt) {
  auto list = NewList();
  Ptr<IKeyed> keyed = Item(1);
  Ptr<INamed> named = As<INamed>(keyed);
  Ptr<IKeyed> other = Item(2);

  // The other object goes in first, so that the index found for the keyed one is 1 and cannot be
  // confused with a default of 0.
  EXPECT_EQ(list->Add(other), 0);
  EXPECT_EQ(list->Add(keyed), 1);
  // The same object through a second interface is found, so Add returns its index and the count
  // stays at 2.
  EXPECT_EQ(list->Add(named), 1);
  EXPECT_EQ(list->GetCount(), 2);
  EXPECT_EQ(list->IndexOf(named), 1);
  EXPECT_TRUE(list->Contains(named));
  EXPECT_EQ(list->Get(1), Identity(keyed));
  EXPECT_EQ(list->Last(), Identity(named));
  EXPECT_EQ(list->First(), Identity(other));

  list->Insert(0, named);  // Insert does not look for duplicates
  EXPECT_EQ(list->GetCount(), 3);
  // The list now holds keyed, other, keyed. Remove takes out just the first match and returns its
  // index 0, which leaves the second one at index 1.
  EXPECT_EQ(list->Remove(keyed), 0);
  EXPECT_EQ(list->IndexOf(named), 1);
  EXPECT_EQ(list->Remove(Make<TOther>()), -1);
  EXPECT_FALSE(list->Contains(Make<TOther>()));
  EXPECT_EQ(list->GetCount(), 2);
}

TEST(InterfaceListTest, EmptyReferencesAreSlots) {
  auto list = NewList();
  Ptr<IKeyed> a = Item(1), b = Item(2);
  list->Add(a);
  list->Add(b);
  EXPECT_EQ(list->IndexOf(nullptr), -1);
  // Growing the count fills the new places with empty references, here at indices 2 and 3, and a
  // search for null then finds the first of them.
  list->SetCount(4);
  EXPECT_EQ(list->GetCount(), 4);
  EXPECT_EQ(list->Get(3), nullptr);
  EXPECT_EQ(list->IndexOf(nullptr), 2);
  list->Put(0, nullptr);
  EXPECT_EQ(list->IndexOf(nullptr), 0);
  EXPECT_EQ(list->GetCount(), 4);
  EXPECT_EQ(list->Add(nullptr), 0);  // an empty slot is present already
  list->Put(0, As<INamed>(a));
  EXPECT_EQ(list->Get(0), Identity(a));

  list->SetCapacity(10);
  EXPECT_EQ(list->GetCapacity(), 10);
  // A capacity below the count cuts the list: of the four places only index 0 is kept.
  list->SetCapacity(1);
  EXPECT_EQ(list->GetCount(), 1);
  EXPECT_EQ(list->GetCapacity(), 1);
  EXPECT_EQ(list->Get(0), Identity(a));
  list->Clear();
  EXPECT_EQ(list->GetCount(), 0);
}

TEST(InterfaceListTest, BadIndicesAndSizesRaiseAndChangeNothing) {
  struct TCase {
    const char* Name;
    std::function<void(IQ3XInterfaceList&)> Call;
    bool ListError;  // EListError, else EArgumentOutOfRangeException
    const char* Message;
  };
  const IInterfacePtr x = Item(9);
  // Insert accepts an index equal to the count, which appends, so its first bad index here is 4,
  // while the calls that need an existing element already fail at 3. Exchange names whichever of
  // its two indices is out of range.
  const TCase cases[] = {
      {"Get(-1)", [](IQ3XInterfaceList& l) { l.Get(-1); }, true, "List index out of bounds (-1)"},
      {"Get(Count)", [](IQ3XInterfaceList& l) { l.Get(3); }, true, "List index out of bounds (3)"},
      {"Put(Count)", [&](IQ3XInterfaceList& l) { l.Put(3, x); }, true, "List index out of bounds (3)"},
      {"Delete(-2)", [](IQ3XInterfaceList& l) { l.Delete(-2); }, true, "List index out of bounds (-2)"},
      {"Exchange(0, 3)", [](IQ3XInterfaceList& l) { l.Exchange(0, 3); }, true,
       "List index out of bounds (3)"},
      {"Exchange(-1, 0)", [](IQ3XInterfaceList& l) { l.Exchange(-1, 0); }, true,
       "List index out of bounds (-1)"},
      {"Insert(4)", [&](IQ3XInterfaceList& l) { l.Insert(4, x); }, false,
       "List index out of bounds (4).  TList<System.IInterface> range is 0..3"},
      {"Insert(-1)", [&](IQ3XInterfaceList& l) { l.Insert(-1, x); }, false,
       "List index out of bounds (-1).  TList<System.IInterface> range is 0..3"},
      {"SetCount(-1)", [](IQ3XInterfaceList& l) { l.SetCount(-1); }, false, "Argument out of range"},
      {"SetCapacity(-1)", [](IQ3XInterfaceList& l) { l.SetCapacity(-1); }, false, "Argument out of range"},
  };
  auto list = NewList();
  for (int k : {1, 2, 3}) list->Add(Item(k));
  for (const TCase& c : cases) {
    // The matcher needs a callable without arguments, so the list is bound here.
    auto call = [&] { c.Call(*list); };
    if (c.ListError)
      EXPECT_THAT(call, ThrowsMessage<EListError>(StrEq(c.Message))) << c.Name;
    else
      EXPECT_THAT(call, ThrowsMessage<EArgumentOutOfRangeException>(StrEq(c.Message))) << c.Name;
    EXPECT_EQ(Keys(list), (std::vector<int>{1, 2, 3})) << c.Name;
    // The lock must be given back on the error path too, or other threads would hang on their next
    // call.
    EXPECT_TRUE(UnlockedForOthers(list)) << c.Name;
  }

  auto empty = NewList();
  EXPECT_THAT([&] { empty->First(); }, ThrowsMessage<EListError>(StrEq("List index out of bounds (0)")));
  // Last looks up index Count - 1, which is why the message for an empty list says -1.
  EXPECT_THAT([&] { empty->Last(); }, ThrowsMessage<EListError>(StrEq("List index out of bounds (-1)")));
  EXPECT_THAT([&] { empty->Insert(1, x); },
              ThrowsMessage<EArgumentOutOfRangeException>(
                  StrEq("List index out of bounds (1).  TList<System.IInterface> range is 0..0")));
}

TEST(InterfaceListTest, DroppedElementsAreReleased) {
  const int before = GLiveItems;
  {
    auto list = NewList();
    for (int k = 0; k < 8; ++k) list->Add(Item(k));
    EXPECT_EQ(GLiveItems, before + 8);
    // Remove, Delete and Put each drop one item, which leaves five of the eight alive in six
    // places, the first of them empty.
    list->Remove(list->Get(0));
    list->Delete(0);
    list->Put(0, nullptr);
    EXPECT_EQ(GLiveItems, before + 5);
    // Cutting to four places drops two items and cutting to three drops one more. The empty first
    // place still counts, so two items are left.
    list->SetCount(4);
    list->SetCapacity(3);
    EXPECT_EQ(GLiveItems, before + 2);
    list->Insert(0, Item(20));
    list->Clear();
    EXPECT_EQ(GLiveItems, before);
    list->Add(Item(21));
    // The list goes out of scope with a comparator stored, so its last item must be released in
    // that state as well.
    list->Sort(Make<TKeyComparator>());
  }
  EXPECT_EQ(GLiveItems, before);
}

// An element whose destructor adds to the list it was dropped from: the list
// is whole again by then, whichever operation dropped the element.
class TReentrantItem : public TItem {
 public:
  // Holds a plain pointer, because a counted reference from the element to its own list would be a
  // cycle and neither would be destroyed. The list must therefore outlive the element.
  TReentrantItem(int AKey, IInterfaceList* AList) : TItem(AKey), FList(AList) {}
  ~TReentrantItem() override {
    // Keys from 100 upwards mark what the destructor added, so the test can tell it from the
    // original elements.
    for (int k = 0; k < 64; ++k) FList->Add(Make<TItem>(100 + k));
  }

 private:
  IInterfaceList* FList;
};

TEST(InterfaceListTest, AnElementReleasedByTheListMayUseItInItsDestructor) {
  struct TCase {
    const char* Name;
    std::function<void(IQ3XInterfaceList&)> Drop;
    std::vector<int> Kept;  // what stays of the two elements (-1: an empty slot)
  };
  const TCase cases[] = {
      {"Delete", [](IQ3XInterfaceList& l) { l.Delete(0); }, {2}},
      {"Remove", [](IQ3XInterfaceList& l) { l.Remove(l.Get(0)); }, {2}},
      {"Put", [](IQ3XInterfaceList& l) { l.Put(0, nullptr); }, {-1, 2}},
      {"SetCount", [](IQ3XInterfaceList& l) { l.SetCount(0); }, {}},
      {"SetCapacity", [](IQ3XInterfaceList& l) { l.SetCapacity(0); }, {}},
      {"Clear", [](IQ3XInterfaceList& l) { l.Clear(); }, {}},
  };
  for (const TCase& c : cases) {
    auto list = NewList();
    list->Add(Ptr<IKeyed>(Make<TReentrantItem>(1, list.get())));
    list->Add(Item(2));
    // Each operation drops the element with key 1 while the list is still alive, so its destructor
    // has a list to add to.
    c.Drop(*list);
    std::vector<int> expected = c.Kept;
    // The additions must follow whatever was kept, which shows that the drop was complete before
    // the destructor ran. For Put that is an empty slot, then 2, then 100 to 163.
    for (int k = 0; k < 64; ++k) expected.push_back(100 + k);
    EXPECT_EQ(Keys(list), expected) << c.Name;
  }
}

TEST(InterfaceListTest, AComparatorKeepsTheListSorted) {
  auto list = NewList();
  auto cmp = Make<TKeyComparator>();
  for (int k : {5, 3, 8}) list->Add(Item(k));
  list->Sort(cmp);
  EXPECT_EQ(Keys(list), (std::vector<int>{3, 5, 8}));

  // Add appends at index 3 and then sorts, so the returned index is already out of date: the new
  // item with key 1 ends up at index 0.
  EXPECT_EQ(list->Add(Item(1)), 3);  // the index before the re-sort
  EXPECT_EQ(Keys(list), (std::vector<int>{1, 3, 5, 8}));
  list->Insert(0, Item(6));
  EXPECT_EQ(Keys(list), (std::vector<int>{1, 3, 5, 6, 8}));
  // The swap of keys 1 and 8 does happen, but the sort that follows moves both back.
  list->Exchange(0, 4);
  EXPECT_EQ(Keys(list), (std::vector<int>{1, 3, 5, 6, 8}));
  list->Put(0, Item(9));
  EXPECT_EQ(Keys(list), (std::vector<int>{9, 3, 5, 6, 8}));  // Put does not re-sort
  EXPECT_EQ(list->Remove(Item(4)), -1);                      // nothing removed, still re-sorted
  EXPECT_EQ(Keys(list), (std::vector<int>{3, 5, 6, 8, 9}));
  list->Delete(0);
  EXPECT_EQ(Keys(list), (std::vector<int>{5, 6, 8, 9}));

  // The stored comparator again: no re-sort, also after a key changed.
  As<IKeyed>(list->Get(0))->SetKey(10);
  list->Sort(cmp);
  EXPECT_EQ(Keys(list), (std::vector<int>{10, 6, 8, 9}));
  // A different comparator object does sort, even though it orders in the same way: what counts is
  // whether it is the stored object.
  list->Sort(Make<TKeyComparator>());
  EXPECT_EQ(Keys(list), (std::vector<int>{6, 8, 9, 10}));
}

TEST(InterfaceListTest, ClearingTheComparatorFailsTheCheckAndStopsSorting) {
  auto plain = NewList();
  plain->Add(Item(2));
  plain->Add(Item(1));
  plain->Sort(nullptr);  // no comparator stored: nothing happens
  EXPECT_EQ(Keys(plain), (std::vector<int>{2, 1}));

  auto list = NewList();
  list->Sort(Make<TKeyComparator>());
  list->Add(Item(2));
  {
    TLogCapture log;
    // The assertion logs a line and raises EAbort, but the stored comparator is gone all the same.
    EXPECT_THROW(list->Sort(nullptr), EAbort);
    ASSERT_EQ(log.Hook->Lines.size(), 1u);
    // A search with rfind that may only match at position 0 is a test for a prefix. The source
    // line number after it is left out, since it changes with edits.
    EXPECT_EQ(log.Hook->Lines[0].rfind("[ASSERT] ic (File: Q3XInterfaceListImpl.cpp, Line: ", 0), 0u)
        << log.Hook->Lines[0];
  }
  EXPECT_TRUE(UnlockedForOthers(list));
  // Key 1 stays behind key 2, so Add no longer sorts.
  list->Add(Item(1));
  EXPECT_EQ(Keys(list), (std::vector<int>{2, 1}));
}

TEST(InterfaceListTest, QuicksortOrdersEveryShapeOfInput) {
  // A fixed seed gives the same lists on each run, so a failure can be repeated from the printed n
  // and spread.
  std::mt19937 rng(7);
  auto cmp = Make<TKeyComparator>();
  for (int n = 0; n <= 40; ++n) {
    for (int spread : {1, 3, 1000}) {  // all equal, many equal, mostly distinct
      auto list = NewList();
      std::vector<int> keys;
      for (int i = 0; i < n; ++i) {
        keys.push_back(static_cast<int>(rng() % spread));
        list->Add(Item(keys.back()));
      }
      list->Sort(cmp);
      // The standard sort is the reference. Only keys are compared, so the order among elements
      // with equal keys is left open.
      std::sort(keys.begin(), keys.end());
      EXPECT_EQ(Keys(list), keys) << "n=" << n << " spread=" << spread;
    }
  }
}

// A comparator that answers at random: the order is then meaningless, but
// every element stays in the list and the sort stays inside it.
class TRandomComparator : public TInterfacedObject, public IQ3XIntfComparator {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XIntfComparator)

 public:
  int32_t Compare(const IInterfacePtr&, const IInterfacePtr&) override {
    // Gives -1, 0 or 1 without looking at the elements, so two calls for the same pair may
    // contradict each other.
    return static_cast<int32_t>(FRng() % 3) - 1;
  }

 private:
  std::mt19937 FRng{11};
};

TEST(InterfaceListTest, AContradictoryComparatorLosesNoElement) {
  auto list = NewList();
  for (int k = 0; k < 200; ++k) list->Add(Item(k));
  list->Sort(Make<TRandomComparator>());
  // With a comparator stored each Exchange sorts again, which adds twenty more runs with random
  // answers.
  for (int k = 0; k < 20; ++k) list->Exchange(0, k);
  std::vector<int> keys = Keys(list);
  // The order carries no meaning, so the keys are sorted first. They must then be 0 to 199, each
  // exactly once, with nothing lost or doubled.
  std::sort(keys.begin(), keys.end());
  std::vector<int> expected(200);
  for (int k = 0; k < 200; ++k) expected[k] = k;
  EXPECT_EQ(keys, expected);
}

TEST(InterfaceListTest, CloneCopiesOncePerElementAndClonesItemsOnlyWhenAsked) {
  Ptr<IKeyed> cloneable = Make<TCloneableItem>(1);
  Ptr<IKeyed> plainItem = Item(2);
  for (bool cloneItems : {false, true}) {
    Ptr<IQ3XInterfaceList> list =
        cloneItems ? Ptr<IQ3XInterfaceList>(Make<TQ3XCloneItemsList>()) : Ptr<IQ3XInterfaceList>(NewList());
    list->Add(plainItem);
    list->Add(cloneable);
    // Add would refuse the second occurrence, so Insert is used. After the sort the keys are 1, 1,
    // 2.
    list->Insert(0, cloneable);  // twice in the source
    list->Sort(Make<TKeyComparator>());
    ASSERT_EQ(list->GetCount(), 3);

    // A shared element is added once; each occurrence of a cloned one is a
    // new object of its own.
    auto copy = As<IQ3XInterfaceList>(As<IQ3XCloneable>(list)->Clone());
    const std::vector<int> expected = cloneItems ? std::vector<int>{1, 1, 2} : std::vector<int>{1, 2};
    ASSERT_EQ(Keys(copy), expected) << cloneItems;
    EXPECT_EQ(SameObject(copy->Get(0), cloneable), !cloneItems);
    EXPECT_FALSE(SameObject(copy->Get(0), copy->Get(1)));
    // The item with key 2 cannot be cloned, so both kinds of list hand over the same object.
    EXPECT_TRUE(SameObject(copy->Last(), plainItem));

    // The copy is a plain list: no comparator, and its own copies share.
    copy->Add(Item(0));
    std::vector<int> grown = expected;
    grown.push_back(0);
    // Key 0 stays at the end, which shows that the comparator was not copied along.
    EXPECT_EQ(Keys(copy), grown);
    auto second = As<IQ3XInterfaceList>(As<IQ3XCloneable>(copy)->Clone());
    // Holds for the copy of an item-cloning list as well: its own clone shares the elements
    // instead of cloning them again.
    EXPECT_TRUE(SameObject(second->Get(0), copy->Get(0)));
    EXPECT_EQ(list->GetCount(), 3);
  }
}

TEST(InterfaceListTest, CloneInterfaceNeedsACloneable) {
  Ptr<IKeyed> original = Make<TCloneableItem>(4);
  IInterfacePtr copy = CloneInterface(original);
  EXPECT_FALSE(SameObject(copy, original));
  EXPECT_EQ(As<IKeyed>(copy)->Key(), 4);
  EXPECT_THAT([] { CloneInterface(Item(1)); },
              ThrowsMessage<EIntfCastError>(StrEq("Interface not supported")));
  // A null reference raises the same error as an object that cannot be cloned, so callers need to
  // handle just one case.
  EXPECT_THAT([] { CloneInterface(nullptr); },
              ThrowsMessage<EIntfCastError>(StrEq("Interface not supported")));
}

TEST(InterfaceListTest, ForEachInterfaceWalksBackwardsAndStopsAtAnElementWithoutTheInterface) {
  auto list = NewList();
  for (int k : {1, 2, 3}) list->Add(Item(k));
  std::vector<int> seen;
  ForEachInterface<IKeyed>(list, [&](const Ptr<IKeyed>& AItem) { seen.push_back(AItem->Key()); });
  EXPECT_EQ(seen, (std::vector<int>{3, 2, 1}));

  // The odd element sits in the middle: the walk handles key 3, raises at index 1 and does not
  // reach key 1.
  list->Put(1, Make<TOther>());
  seen.clear();
  {
    TLogCapture log;
    EXPECT_THROW(
        ForEachInterface<IKeyed>(list, [&](const Ptr<IKeyed>& AItem) { seen.push_back(AItem->Key()); }),
        EAbort);
    ASSERT_EQ(log.Hook->Lines.size(), 1u);
    EXPECT_EQ(log.Hook->Lines[0].rfind("[ASSERT] intf not supported (File: Q3XInterfaceList.cpp, Line: ", 0),
              0u)
        << log.Hook->Lines[0];
  }
  EXPECT_EQ(seen, (std::vector<int>{3}));
  EXPECT_TRUE(UnlockedForOthers(list));

  // A procedure that raises leaves the list unlocked too.
  EXPECT_THROW(ForEachInterface<IInterface>(list, [](const IInterfacePtr&) { throw EAbort(); }), EAbort);
  EXPECT_TRUE(UnlockedForOthers(list));
}

TEST(InterfaceListTest, ForEachInterfaceCopesWithProceduresThatRemoveElements) {
  auto list = NewList();
  for (int k = 0; k < 6; ++k) list->Add(Item(k));
  std::vector<int> seen;
  // Each visit removes the element itself and the one before it.
  ForEachInterface<IKeyed>(list, [&](const Ptr<IKeyed>& AItem) {
    seen.push_back(AItem->Key());
    // The index is looked up on each visit, and the element itself is removed by reference,
    // because deleting its neighbour has already moved it down by one.
    int32_t i = list->IndexOf(AItem);
    if (i > 0) list->Delete(i - 1);
    list->Remove(AItem);
  });
  // Visiting 5 removes 4 and 5, visiting 3 removes 2 and 3, and visiting 1 removes 0 and 1.
  // Removed elements are not visited.
  EXPECT_EQ(seen, (std::vector<int>{5, 3, 1}));
  EXPECT_EQ(list->GetCount(), 0);

  for (int k = 0; k < 6; ++k) list->Add(Item(k));
  seen.clear();
  ForEachInterface<IKeyed>(list, [&](const Ptr<IKeyed>& AItem) {
    seen.push_back(AItem->Key());
    if (AItem->Key() == 4) list->SetCount(2);  // drops 2, 3 (and 4 itself)
  });
  // After the cut at key 4 the next index down, 3, is past the end, so the walk goes on with the
  // last remaining element, key 1, and then key 0.
  EXPECT_EQ(seen, (std::vector<int>{5, 4, 1, 0}));
}

TEST(InterfaceListTest, MapVisitsTheElementsOfItsTypeFrontToBack) {
  auto typed = Make<TQ3XInterfaceListT<INamed>>();
  Ptr<IQ3XInterfaceListT<INamed>> list(typed);
  list->Add(Item(1));
  list->Add(Make<TOther>());
  list->Add(nullptr);
  list->Add(Item(2));
  std::vector<std::string> names;
  // The object without INamed and the empty slot are passed over without an error, unlike in
  // ForEachInterface, which raises for an element that lacks the interface.
  list->Map([&](const Ptr<INamed>& AItem) { names.push_back(AItem->Name()); });
  EXPECT_EQ(names, (std::vector<std::string>{"item1", "item2"}));

  // Reached as a plain list, it answers the list interfaces by GUID.
  Ptr<IInterfaceList> asPlain = As<IInterfaceList>(Identity(list));
  // All four places count, including the two that Map passed over.
  EXPECT_EQ(asPlain->GetCount(), 4);
  EXPECT_TRUE(Supports<IQ3XCloneable>(asPlain));
}

TEST(InterfaceListTest, OtherThreadsNeverSeeTheListUnsorted) {
  auto list = NewList();
  list->Sort(Make<TKeyComparator>());
  std::atomic<bool> stop{false};
  std::atomic<int> unsorted{0};
  std::thread reader([&] {
    while (!stop) {
      // Held over the whole copy, because the list could otherwise change between the count and
      // the reads, and the keys would mix several states.
      list->Lock();
      std::vector<int> keys = Keys(list);
      list->UnLock();
      if (!std::is_sorted(keys.begin(), keys.end())) ++unsorted;
    }
  });
  std::vector<std::thread> writers;
  std::vector<Ptr<IKeyed>> shared;
  // 7 and 16 have no common factor, so k * 7 % 16 gives each key from 0 to 15 once, in mixed
  // order: 0, 7, 14, 5 and so on.
  for (int k = 0; k < 16; ++k) shared.push_back(Item(k * 7 % 16));
  for (int w = 0; w < 3; ++w)
    writers.emplace_back([&, w] {
      // Each writer has its own generator with its own seed, so the writers share no random state
      // and follow different sequences.
      std::mt19937 rng(w);
      for (int n = 0; n < 1000; ++n) {
        const Ptr<IKeyed>& item = shared[rng() % shared.size()];
        switch (rng() % 4) {
          case 0:
            list->Add(item);
            break;
          case 1:
            list->Remove(item);
            break;
          case 2:
            list->Insert(0, Item(static_cast<int>(rng() % 50)));
            break;
          default: {
            // The lock makes the check and the deletion one step for other threads. The limit of
            // 20 works against the steady inserts.
            list->Lock();
            if (list->GetCount() > 20) list->Delete(0);
            list->UnLock();
          }
        }
      }
    });
  // The writers finish before the reader is told to stop, so the reader keeps checking for as long
  // as there are changes.
  for (auto& t : writers) t.join();
  stop = true;
  reader.join();
  EXPECT_EQ(unsorted, 0);
  // Add never stores a shared item twice.
  for (const auto& item : shared) {
    int n = 0;
    // Insert only brought in fresh objects, so a shared item can be in the list through Add alone.
    // Zero is fine too, because Remove may have come last.
    for (int32_t i = 0; i < list->GetCount(); ++i) n += list->Get(i) == Identity(item);
    EXPECT_LE(n, 1);
  }
}

}  // namespace interface_list_test
}  // namespace q3x
