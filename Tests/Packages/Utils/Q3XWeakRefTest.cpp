/*
 * Checks weak references and the helpers around them: a list of weak references, finalizable
 * objects with their check at destruction, and a guard that holds a lock. Small probe, listener
 * and lock classes record what happens to them, and the tests compare those records with reference
 * counts, destruction flags and captured log lines. A weak reference itself holds one counted
 * reference to its target and gives it up when the last outside one goes, which destroys the
 * target and then tells the listeners. Several tests use threads to fix the order of these steps
 * or to make them race.
 */
#include "Packages/Utils/Q3XWeakRef.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XAutoLock.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XLockableImpl.h"
#include "Packages/Utils/impl/Q3XWeakRefImpl.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x {
namespace weak_ref_test {

struct IProbe : virtual IInterface {
  Q3X_INTERFACE(IProbe, IInterface, "{6A1C3B2E-0D4F-4E5A-9B8C-7D6E5F4A3B2C}")
  virtual int Value() = 0;
};

// Counts the living probes. It is atomic because probes may be destroyed on any of the test's
// threads.
std::atomic<int> GAlive{0};

// The optional flag lies outside the probe so that a test can read it after the probe has died; it
// must therefore outlive the probe.
class TProbe : public TQ3XWeakInterfacedObject, public IProbe {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IProbe)
  explicit TProbe(std::atomic<bool>* destroyed = nullptr) : FDestroyed(destroyed) { ++GAlive; }
  ~TProbe() override {
    --GAlive;
    if (FDestroyed) FDestroyed->store(true);
  }
  int Value() override { return 42; }

 private:
  std::atomic<bool>* FDestroyed;
};

// Offers the same interface without the weak-capable base class, for checking how such objects are
// treated.
class TPlain : public TInterfacedObject, public IProbe {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IProbe)
  int Value() override { return 1; }
};

// Records, for every notification, its own name, whether the target was gone
// already and on which thread it ran.
struct TNotices {
  // Guards the three lists, which grow together so that one index describes one notification.
  std::mutex Lock;
  std::vector<std::string> Names;
  std::vector<bool> TargetGone;
  std::vector<std::thread::id> Threads;
};

class TListener : public TInterfacedObject, public IQ3XWeakRefClearedNotification {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWeakRefClearedNotification)
  TListener(std::string name, TNotices& n, std::atomic<bool>* destroyed = nullptr)
      : FName(std::move(name)), FNotices(n), FDestroyed(destroyed) {}
  void WeakRefCleared(const Ptr<IQ3XWeakRef>& w) override {
    // The lock is still held while OnCleared runs, and std::mutex is not recursive: a handler must
    // not cause another notification that writes to the same record. If the handler throws, the
    // guard releases the lock, so the next listener can still record.
    std::lock_guard g(FNotices.Lock);
    // The record is made before the handler is called, so a listener whose handler throws still
    // leaves its name.
    FNotices.Names.push_back(FName);
    FNotices.TargetGone.push_back(FDestroyed && FDestroyed->load());
    FNotices.Threads.push_back(std::this_thread::get_id());
    if (OnCleared) OnCleared(w);
  }
  std::function<void(const Ptr<IQ3XWeakRef>&)> OnCleared;

 private:
  std::string FName;
  TNotices& FNotices;
  std::atomic<bool>* FDestroyed;
};

TEST(WeakRefTest, LivesExactlyAsLongAsAnOutsideReference) {
  std::atomic<bool> destroyed{false};
  Ptr<IProbe> probe = Make<TProbe>(&destroyed);
  Ptr<IQ3XWeakRef> w = WeakRef(probe);
  EXPECT_EQ(WeakRef(probe), w) << "one weak reference per object";

  // A raw pointer reads the count without adding to it.
  auto* obj = static_cast<TProbe*>(probe.get());
  EXPECT_EQ(obj->RefCount(), 2) << "the weak reference holds one counted reference";
  {
    Ptr<IProbe> again;
    ASSERT_TRUE(w->GetAs(again));
    EXPECT_EQ(again->Value(), 42);
    // The variable probe, the weak reference and again make three.
    EXPECT_EQ(obj->RefCount(), 3);
  }
  EXPECT_FALSE(destroyed);

  // The last outside reference goes through GetAs's result: that clears it.
  Ptr<IProbe> viaWeak = w->GetAs<IProbe>();
  // This leaves viaWeak and the weak reference's own count. Releasing viaWeak next leaves only the
  // latter, and that is what triggers the clearing.
  probe.reset();
  EXPECT_FALSE(destroyed);
  viaWeak.reset();
  EXPECT_TRUE(destroyed);

  Ptr<IProbe> after;
  EXPECT_FALSE(w->GetAs(after));
  EXPECT_FALSE(after);
  // The variable starts out filled, to show that a failed lookup empties it and does not leave the
  // old object in place.
  Ptr<IProbe> viaHelper = Make<TProbe>();
  EXPECT_FALSE(WeakRefGetAs(w, viaHelper));
  EXPECT_FALSE(viaHelper);
  // An empty weak reference is allowed and counts as a failed lookup.
  EXPECT_FALSE(WeakRefGetAs(Ptr<IQ3XWeakRef>(), viaHelper));
}

// The clear listeners run inside the target's last release: what escapes
// one of them (a failed assertion, an error) is logged there and the next
// listener is still told, instead of ending the process.
TEST(WeakRefTest, AnErrorInAClearListenerIsLoggedAndTheOthersAreStillTold) {
  TNotices n;
  Ptr<IProbe> probe = Make<TProbe>();
  Ptr<IQ3XWeakRef> w = WeakRef(probe);
  auto asserting = Make<TListener>("asserting", n);
  auto throwing = Make<TListener>("throwing", n);
  auto last = Make<TListener>("last", n);
  asserting->OnCleared = [](const Ptr<IQ3XWeakRef>&) { Q3X_ASSERT(false, "cleared"); };
  throwing->OnCleared = [](const Ptr<IQ3XWeakRef>&) { throw EConvertError("bad value"); };
  w->AddClearNotification(asserting);
  w->AddClearNotification(throwing);
  w->AddClearNotification(last);
  // The capture begins right before the release, so the two lines counted below can come only from
  // the listeners.
  test::TLogCapture log;
  probe.reset();
  EXPECT_EQ(n.Names, (std::vector<std::string>{"asserting", "throwing", "last"}));
  const std::vector<std::string> texts = log->Texts();
  ASSERT_EQ(texts.size(), 2u);
  // Finding the text at position 0 with rfind is a prefix test; whatever follows the assertion's
  // text is not compared.
  EXPECT_EQ(texts[0].rfind("[ASSERT] cleared", 0), 0u) << "the assertion's own line; its abort is dropped";
  EXPECT_EQ(texts[1], "Unhandled exception in a weak reference's clear listener\nEConvertError\nbad value");
}

TEST(WeakRefTest, GetWeakRefWithoutCreateFindsNoneAndMakesNone) {
  Ptr<TProbe> probe = Make<TProbe>();
  // The count of 1 afterwards shows that asking did not create a weak reference, which would have
  // added its own count.
  EXPECT_FALSE(probe->GetWeakRef(false));
  EXPECT_EQ(probe->RefCount(), 1);
  Ptr<IQ3XWeakRef> w = probe->GetWeakRef(true);
  EXPECT_EQ(probe->GetWeakRef(false), w);
}

TEST(WeakRefTest, ListenersAreToldAfterTheTargetDiedOnceEachInOrder) {
  std::atomic<bool> destroyed{false};
  TNotices n;
  Ptr<IProbe> probe = Make<TProbe>(&destroyed);
  Ptr<IQ3XWeakRef> w = WeakRef(probe);
  auto a = Make<TListener>("a", n, &destroyed);
  auto b = Make<TListener>("b", n, &destroyed);
  auto c = Make<TListener>("c", n, &destroyed);
  auto late = Make<TListener>("late", n, &destroyed);
  w->AddClearNotification(a);
  w->AddClearNotification(b);
  w->AddClearNotification(a);  // twice: told twice
  w->AddClearNotification(c);
  w->AddClearNotification(c);
  w->RemoveClearNotification(c);  // once: told once
  // A listener that removes itself and adds another during the notification
  // changes nothing about who this notification reaches.
  b->OnCleared = [&](const Ptr<IQ3XWeakRef>& cleared) {
    // The handler captures b by reference, so the listener does not hold a counted reference to
    // itself and can still be freed.
    cleared->RemoveClearNotification(b);
    cleared->AddClearNotification(late);
  };

  std::thread::id releaser;
  std::thread t([&] {
    // The thread stores its id before the release and the test reads it after join, so the two
    // accesses cannot overlap.
    releaser = std::this_thread::get_id();
    probe.reset();
  });
  t.join();

  // "late" is missing because it was added while the notification was already under way, and the
  // second "a" is there although b removed itself in between.
  EXPECT_EQ(n.Names, (std::vector<std::string>{"a", "b", "a", "c"}));
  EXPECT_EQ(n.TargetGone, (std::vector<bool>{true, true, true, true}));
  for (auto id : n.Threads) EXPECT_EQ(id, releaser);

  w->AddClearNotification(late);  // after clearing: never told
  w.reset();
  EXPECT_EQ(n.Names.size(), 4u);
}

TEST(WeakRefTest, ClearingAnswersFalseAtOnceWhileAnotherThreadHoldsTheObject) {
  std::atomic<bool> destroyed{false};
  Ptr<IProbe> probe = Make<TProbe>(&destroyed);
  Ptr<IQ3XWeakRef> w = WeakRef(probe);

  // The stages force the order: 1 means the other thread holds the object, 2 lets it go. Without
  // the first wait, probe.reset() could destroy the object before the thread had taken it.
  std::atomic<int> stage{0};
  std::thread holder([&] {
    Ptr<IProbe> held = w->GetAs<IProbe>();
    stage = 1;
    while (stage != 2) std::this_thread::yield();
    EXPECT_EQ(held->Value(), 42);  // still alive in this thread's hands
    held.reset();
  });
  while (stage != 1) std::this_thread::yield();
  probe.reset();
  // Clearing is asked for while a strong reference is still out. It must not wait for the holder:
  // the weak reference yields nothing from here on, yet the object lives until the holder lets go.
  As<IQ3XWeakRefInternal>(w)->Clear();
  EXPECT_FALSE(w->GetAs<IProbe>());
  EXPECT_FALSE(destroyed);
  stage = 2;
  holder.join();
  EXPECT_TRUE(destroyed);
}

TEST(WeakRefTest, ManyThreadsTakingReleasingAndClearingDestroyEachObjectOnce) {
  // Compared at the end in place of zero, so probes alive before this test do not matter. A probe
  // left over would raise the count and one destroyed twice would lower it.
  const int before = GAlive;
  for (int round = 0; round < 200; ++round) {
    // Declared first so that it is destroyed last; the listener keeps a reference to it.
    TNotices n;
    Ptr<IProbe> probe = Make<TProbe>();
    Ptr<IQ3XWeakRef> w = WeakRef(probe);
    w->AddClearNotification(Make<TListener>("l", n));
    // Holds the threads back until all six exist, so that their lookups overlap with the release
    // of probe.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < 6; ++i)
      threads.emplace_back([&] {
        while (!go) std::this_thread::yield();
        for (int k = 0; k < 200; ++k) {
          // The reference ends with the if statement, so the last release, and with it the
          // clearing, may fall to any of the threads.
          if (auto p = w->GetAs<IProbe>()) {
            EXPECT_EQ(p->Value(), 42);
            Ptr<IQ3XWeakRef> again = WeakRef(p);  // the same or a fresh weak reference
            EXPECT_TRUE(again);
          }
        }
      });
    go = true;
    probe.reset();
    for (auto& t : threads) t.join();
    EXPECT_FALSE(w->GetAs<IProbe>());
    // One registration must give one notification, however many threads were taking and releasing
    // the object. The list is read without its lock because the threads have been joined.
    EXPECT_EQ(n.Names.size(), 1u);
  }
  EXPECT_EQ(GAlive, before);
}

// An object whose query reads another weak reference: GetAs inside GetAs.
class TRelay : public TQ3XWeakInterfacedObject, public IProbe {
 public:
  explicit TRelay(Ptr<IQ3XWeakRef> AInner) : FInner(std::move(AInner)) {}
  // Each query looks up the inner target anew, so InnerSeen tells the state at the latest query.
  // The pointer handed out for IProbe must be counted here, since the caller will release it;
  // other interfaces are left to the base class.
  HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override {
    InnerSeen = FInner->GetAs<IProbe>() != nullptr;
    if (iid == IProbe::IID) {
      *obj = static_cast<IProbe*>(this);
      AddRef();
      return S_OK;
    }
    return TQ3XWeakInterfacedObject::QueryInterface(iid, obj);
  }
  int Value() override { return 7; }
  bool InnerSeen = false;

 private:
  Ptr<IQ3XWeakRef> FInner;
};

TEST(WeakRefTest, AQueryMayReadAnotherWeakReferenceAndClearingStillWaitsForIt) {
  Ptr<IProbe> inner = Make<TProbe>();
  // The relay holds only a weak reference to inner, so it does not keep that object alive.
  Ptr<TRelay> relay = Make<TRelay>(WeakRef(inner));
  Ptr<IQ3XWeakRef> outer = WeakRef(Ptr<IProbe>(relay));
  // Valid only while relay or got holds the object; it is not used after both are reset.
  TRelay* raw = relay.get();
  Ptr<IProbe> got = outer->GetAs<IProbe>();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->Value(), 7);
  EXPECT_TRUE(raw->InnerSeen);
  inner.reset();
  // This lookup queries the relay again, which is what refreshes InnerSeen. The outer target stays
  // reachable although the inner one has died.
  EXPECT_TRUE(outer->GetAs<IProbe>());
  EXPECT_FALSE(raw->InnerSeen) << "the inner target is gone";
  got.reset();
  relay.reset();
  EXPECT_FALSE(outer->GetAs<IProbe>());
}

TEST(WeakRefTest, OnlyWeakCapableObjectsGetWeakReferences) {
  test::TLogCapture log;
  Ptr<IProbe> plain = Make<TPlain>();
  EXPECT_THROW(WeakRef(plain), EAbort);
  ASSERT_EQ(log->Lines().size(), 1u);
  EXPECT_EQ(log->Lines()[0].Level, lvError);
  // The expected text stops before the line number, so moving the assertion within its source file
  // does not break the test.
  EXPECT_EQ(log->Lines()[0].Text.rfind(
                "[ASSERT] must be TQ3XWeakInterfacedObject (File: Q3XWeakRefImpl.cpp, Line: ", 0),
            0u)
      << log->Lines()[0].Text;
}

TEST(WeakRefListTest, HoldsEachObjectOnceAndDropsTheDead) {
  Ptr<IQ3XWeakRefList> list = Make<TQ3XWeakRefList>();
  Ptr<IProbe> a = Make<TProbe>(), b = Make<TProbe>();
  list->Add(a);
  list->Add(b);
  // Adding an object already listed changes nothing, hence a count of 2.
  list->Add(a);
  EXPECT_EQ(list->Count(), 2);
  EXPECT_EQ(list->IndexOf(b), 1);
  // The list just answers -1 for an object that cannot have weak references, whereas WeakRef
  // raises for one.
  EXPECT_EQ(list->IndexOf(Make<TPlain>()), -1);
  EXPECT_EQ(list->IndexOf(Make<TProbe>()), -1) << "an object without a weak reference is not in it";
  list->Remove(Make<TProbe>());
  EXPECT_EQ(list->Count(), 2);
  EXPECT_EQ(list->GetAs<IProbe>(1)->Value(), 42);
  // Valid indexes are 0 and 1, so 2 is the first one past the end.
  EXPECT_THROW(list->GetAs<IProbe>(2), EListError);

  a.reset();  // dies: its entry goes
  EXPECT_EQ(list->Count(), 1);
  // Entries move up when an earlier one dies: b was at 1 and is now at 0. An index is therefore
  // good only as long as the objects before it live.
  EXPECT_EQ(list->IndexOf(b), 0);
  list->Remove(b);
  EXPECT_EQ(list->Count(), 0);
  list->Add(b);
  list->Clear();
  EXPECT_EQ(list->Count(), 0);
  b.reset();
}

// --- Finalize and the leak tracker -------------------------------------------

class TFinWeak : public TQ3XFinalizableWeakInterfacedObject {};
class TFinPlain : public TFinalizableInterfacedObject {};
// Turns the check at destruction off for its own instances by setting the flag in the constructor.
class TFinNoCheck : public TFinalizableInterfacedObject {
 public:
  TFinNoCheck() { FFinalizableDisabled = true; }
};

// The two base classes differ at zero calls: a plain object destroyed without Finalize is
// reported, a weak-capable one is not. More than one call is reported for both.
TEST(FinalizeTest, DestroyTimeCheckReportsOtherThanOneFinalize) {
  struct TCase {
    const char* Name;
    // A factory and not a ready object, so that each object is created and destroyed within the
    // log capture of its own row.
    std::function<IInterfacePtr()> MakeOne;
    int Finalizes;
    const char* Expected;  // nullptr: nothing logged
  };
  const TCase cases[] = {
      {"weak, never finalized", [] { return IInterfacePtr(Make<TFinWeak>()); }, 0, nullptr},
      {"weak, once", [] { return IInterfacePtr(Make<TFinWeak>()); }, 1, nullptr},
      {"weak, twice", [] { return IInterfacePtr(Make<TFinWeak>()); }, 2,
       "FFinalizeCalledCount = 2 on TFinWeak.Destroy"},
      {"plain, never", [] { return IInterfacePtr(Make<TFinPlain>()); }, 0,
       "FFinalizeCalledCount = 0 on TFinPlain.Destroy"},
      {"plain, once", [] { return IInterfacePtr(Make<TFinPlain>()); }, 1, nullptr},
      {"plain, twice", [] { return IInterfacePtr(Make<TFinPlain>()); }, 2,
       "FFinalizeCalledCount = 2 on TFinPlain.Destroy"},
      {"check disabled", [] { return IInterfacePtr(Make<TFinNoCheck>()); }, 0, nullptr},
  };
  for (const auto& c : cases) {
    test::TLogCapture log;
    IInterfacePtr obj = c.MakeOne();
    for (int i = 0; i < c.Finalizes; ++i) FinalizeIntf(obj);
    EXPECT_EQ(IsIntfFinalized(obj), c.Finalizes > 0) << c.Name;
    // The check runs in the destructor, so the object has to be released before the log is read.
    obj.reset();
    auto lines = log->Lines();
    if (!c.Expected) {
      EXPECT_TRUE(lines.empty()) << c.Name;
    } else {
      ASSERT_EQ(lines.size(), 1u) << c.Name;
      EXPECT_EQ(lines[0].Level, lvDebug);
      EXPECT_EQ(lines[0].Category, "-");
      EXPECT_EQ(lines[0].Text, c.Expected);
    }
  }
}

TEST(FinalizeTest, HelpersIgnoreWhatIsNotFinalizable) {
  // An empty pointer and an object without the finalizable interface are both passed over
  // silently, and both count as not finalized.
  IInterfacePtr none;
  FinalizeIntf(none);
  Ptr<IProbe> plain = Make<TPlain>();
  FinalizeIntf(plain);
  EXPECT_FALSE(IsIntfFinalized(plain));
  EXPECT_FALSE(IsIntfFinalized(none));

  Ptr<IQ3XFinalizable> fin = Make<TFinWeak>();
  FinalizeAndNil(fin);
  EXPECT_FALSE(fin);
}

TEST(FinalizeTest, TrackerCountsLiveInstancesPerClass) {
  auto a = Make<TFinWeak>();
  // Other instances of the class may exist, so the test compares with this first count, which
  // already includes a.
  const int base = TrackedInstanceCount(a.get());
  auto b = Make<TFinWeak>();
  EXPECT_EQ(TrackedInstanceCount(a.get()), base + 1);
  b->Finalize();
  b.reset();
  EXPECT_EQ(TrackedInstanceCount(a.get()), base);
  a->Finalize();
}

// --- Lockable and AutoLock -----------------------------------------------------

class TCountingLock : public TInterfacedObject, public IQ3XLockable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XLockable)
  void Lock() override { ++Locks; }
  void Unlock() override { ++Unlocks; }
  int Locks = 0, Unlocks = 0;
};

TEST(AutoLockTest, UnlocksExactlyOnceWhenTheLastReferenceGoes) {
  auto lock = Make<TCountingLock>();
  {
    // Copies of the guard share one lock: it is taken once, and released only when the copy, the
    // last reference, leaves the block.
    IInterfacePtr guard = AutoLock(lock);
    IInterfacePtr copy = guard;
    EXPECT_EQ(lock->Locks, 1);
    guard.reset();
    EXPECT_EQ(lock->Unlocks, 0);
  }
  EXPECT_EQ(lock->Unlocks, 1);

  test::TLogCapture log;
  // A null lock is refused by an assertion, which logs one line and raises EAbort.
  EXPECT_THROW(AutoLock(nullptr), EAbort);
  ASSERT_EQ(log->Lines().size(), 1u);
  EXPECT_EQ(log->Lines()[0].Text.rfind("[ASSERT] l (File: Q3XAutoLock.cpp", 0), 0u);
}

TEST(AutoLockTest, LockableIsReentrant) {
  Ptr<IQ3XLockable> lock = Make<TQ3XLockable>();
  IInterfacePtr outer = AutoLock(lock);
  IInterfacePtr inner = AutoLock(lock);  // the same thread may take it again
  std::atomic<bool> got{false};
  std::thread other([&] {
    IInterfacePtr g = AutoLock(lock);
    got = true;
  });
  // Gives the other thread time to reach the lock. If it is slower than this, got is still false,
  // so a busy machine cannot make the test fail here.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(got);
  // Both guards must go, since the lock was taken twice; only after the second release can the
  // other thread get through and join return.
  inner.reset();
  outer.reset();
  other.join();
  EXPECT_TRUE(got);
}

}  // namespace weak_ref_test
}  // namespace q3x
