#include "Packages/Utils/Q3XThreadObjects.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace q3x {
namespace thread_objects_test {

class TCounted : public TObject {
 public:
  explicit TCounted(std::vector<int>* AFreed, int AId) : FFreed(AFreed), FId(AId) {}
  ~TCounted() override { FFreed->push_back(FId); }

 private:
  std::vector<int>* FFreed;
  int FId;
};

TEST(ThreadQueueTest, FirstInFirstOutWithoutDuplicates) {
  Ptr<IQ3XThreadQueue> q = MakeAs<IQ3XThreadQueue, TQ3XThreadQueue>();
  EXPECT_TRUE(q->IsEmpty());
  EXPECT_EQ(q->Pop(), nullptr);
  EXPECT_EQ(q->First(), nullptr);
  int a = 0, b = 0;
  q->Push(&a);
  q->Push(&b);
  q->Push(&a);
  EXPECT_EQ(q->LockList().size(), 2u) << "a pointer already queued is not added again";
  q->UnlockList();
  EXPECT_EQ(q->First(), &a);
  EXPECT_EQ(q->Pop(), &a);
  EXPECT_EQ(q->Pop(), &b);
  EXPECT_TRUE(q->IsEmpty());
}

TEST(ThreadQueueTest, ClearFreesItemsLastToFirst) {
  std::vector<int> freed;
  Ptr<IQ3XThreadQueue> q = MakeAs<IQ3XThreadQueue, TQ3XThreadQueue>();
  for (int i = 1; i <= 3; ++i) q->Push(new TCounted(&freed, i));
  q->Clear(true, false);
  EXPECT_EQ(freed, (std::vector<int>{3, 2, 1}));
  EXPECT_TRUE(q->IsEmpty());

  // Memory blocks; both flags together free each item once.
  q->Push(std::malloc(16));
  q->Push(std::malloc(16));
  q->Clear(false, true);
  EXPECT_TRUE(q->IsEmpty());
  freed.clear();
  q->Push(new TCounted(&freed, 7));
  q->Clear(true, true);
  EXPECT_EQ(freed, (std::vector<int>{7}));
}

TEST(ThreadQueueTest, AnswersOnlyItsInterfaces) {
  Ptr<IQ3XThreadQueue> q = MakeAs<IQ3XThreadQueue, TQ3XThreadQueue>();
  void* out = nullptr;
  EXPECT_EQ(q->QueryInterface(IQ3XThreadInterfaceQueue::IID, &out), E_NOINTERFACE);
  EXPECT_TRUE(Supports<IQ3XBaseThreadQueue>(q));
}

TEST(ThreadQueueTest, ConcurrentProducersLoseNothing) {
  Ptr<IQ3XThreadQueue> q = MakeAs<IQ3XThreadQueue, TQ3XThreadQueue>();
  constexpr int kThreads = 4, kEach = 500;
  std::vector<std::vector<int>> items(kThreads, std::vector<int>(kEach));
  std::vector<std::thread> producers;
  for (int t = 0; t < kThreads; ++t)
    producers.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) q->Push(&items[t][i]);
    });
  int popped = 0;
  while (popped < kThreads * kEach)
    if (q->Pop()) ++popped;
  for (auto& p : producers) p.join();
  EXPECT_TRUE(q->IsEmpty());
}

TEST(ThreadInterfaceQueueTest, FirstInFirstOut) {
  Ptr<IQ3XThreadInterfaceQueue> q = MakeAs<IQ3XThreadInterfaceQueue, TQ3XThreadInterfaceQueue>();
  EXPECT_TRUE(q->IsEmpty());
  EXPECT_EQ(q->Pop(), nullptr);
  IInterfacePtr a = MakeAs<IInterface, TQ3XThreadQueue>(), b = MakeAs<IInterface, TQ3XThreadQueue>();
  q->Push(a);
  q->Push(b);
  q->Push(a);
  EXPECT_EQ(q->Pop(), a);
  EXPECT_EQ(q->Pop(), b);
  EXPECT_EQ(q->Pop(), a) << "the interface queue keeps duplicates";
  q->Push(a);
  q->Clear();
  EXPECT_TRUE(q->IsEmpty());
}

TEST(ThreadStringListTest, EmptyStringIsRefusedAndLeavesTheListAlone) {
  TQ3XThreadStringList list(false);
  list.Add("one");
  try {
    list.Add("");
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "S = ''");
  }
  EXPECT_EQ(list.Count(), 1);
  list.LockList();  // the lock was released by the failed Add
  list.UnlockList();
}

TEST(ThreadStringListTest, SortedListKeepsOrderAndRejectsDuplicates) {
  TQ3XThreadStringList list(true);
  for (const char* s : {"pear", "Apple", "fig", "apple"}) list.Add(s);
  std::vector<std::string> got;
  for (int i = 0; i < list.Count(); ++i) got.push_back(list.GetString(i));
  EXPECT_EQ(got, (std::vector<std::string>{"Apple", "apple", "fig", "pear"})) << "case sensitive";
  try {
    list.Add("fig");
    ADD_FAILURE() << "no exception";
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), "String list does not allow duplicates");
  }
  EXPECT_EQ(list.Count(), 4);
}

TEST(ThreadStringListTest, FindAndDeleteInBothKinds) {
  std::vector<int> freed;
  TCounted x(&freed, 0), y(&freed, 0);
  struct TCase {
    bool Sorted;
    const char* Lookup;  // the letter case Find gets
    bool Found;
  };
  // The unsorted list compares without regard to letter case and finds
  // entries wherever they are.
  for (const TCase& c : {TCase{true, "beta", true}, TCase{true, "BETA", false}, TCase{false, "beta", true},
                         TCase{false, "BETA", true}}) {
    SCOPED_TRACE(std::string(c.Sorted ? "sorted " : "unsorted ") + c.Lookup);
    TQ3XThreadStringList list(c.Sorted);
    list.Add("gamma", &x);
    list.Add("beta", &y);
    list.Add("alpha");
    TObject* obj = &x;
    EXPECT_EQ(list.Find(c.Lookup, obj), c.Found);
    EXPECT_EQ(obj, c.Found ? &y : nullptr);
    EXPECT_GE(list.IndexOf(&y), 0);
    EXPECT_GE(list.IndexOf(nullptr), 0) << "alpha has no object";
    list.Delete(c.Lookup);
    EXPECT_EQ(list.Count(), c.Found ? 2 : 3);
    EXPECT_EQ(list.IndexOf(&y) >= 0, !c.Found);
  }
}

TEST(ThreadStringListTest, IndexErrorsAndClearFreeingObjects) {
  std::vector<int> freed;
  TQ3XThreadStringList list(false);
  list.Add("a", new TCounted(&freed, 1));
  list.Add("b", new TCounted(&freed, 2));
  for (int bad : {-1, 2}) {
    try {
      list.GetString(bad);
      ADD_FAILURE() << "no exception for " << bad;
    } catch (const EStringListError& e) {
      EXPECT_EQ(e.Message(), "List index out of bounds (" + std::to_string(bad) + ")");
    }
  }
  list.Clear(true);
  EXPECT_EQ(freed, (std::vector<int>{2, 1}));
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace thread_objects_test
}  // namespace q3x
