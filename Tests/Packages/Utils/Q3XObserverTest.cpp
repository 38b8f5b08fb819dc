/*
 * Checks the ways observers are held and called. The weak notifier keeps ordinary observers
 * without owning them and looks at its entries again during a pass, whereas the observer list owns
 * its members and works through the set it had when the pass began. Method observers and closures
 * wrap a method or a lambda as an observer, and reference counts show what each wrapper keeps
 * alive. Many tests change the registrations or drop the last handle from inside Update, through
 * an Action that runs in the middle of a pass.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Packages/Utils/Q3XCloneable.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XMethod2Observer.h"
#include "Packages/Utils/Q3XObserversNotifierWeakImpl.h"
#include "Packages/Utils/impl/Q3XObserverListImpl.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x {
namespace observer_test {

struct IName : virtual IInterface {
  Q3X_INTERFACE(IName, IInterface, "{0B5E4C61-8F7A-4A39-9E21-4D3C2B1A0F9E}")
  virtual std::string Name() = 0;
};
struct IAge : virtual IInterface {
  Q3X_INTERFACE(IAge, IInterface, "{7C6D5E4F-3A2B-4C1D-8E9F-0A1B2C3D4E5F}")
  virtual int Age() = 0;
};

// Offers both interfaces, while TNameOnly offers just one: the pair covers a complete and an
// incomplete match for the two-interface closure.
class TPerson : public TInterfacedObject, public IName, public IAge {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IName, IAge)
  std::string Name() override { return "ada"; }
  int Age() override { return 36; }
};
class TNameOnly : public TInterfacedObject, public IName {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IName)
  std::string Name() override { return "bob"; }
};

// A weak-capable observer that writes its name into a shared journal and can
// run an action from inside Update.
class TJournalObserver : public TQ3XWeakInterfacedObject, public IQ3XObserver {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XObserver)
  TJournalObserver(std::string name, std::vector<std::string>& journal)
      : FName(std::move(name)), FJournal(journal) {}
  // Writes the name before running Action, so the journal shows the order of calls even when
  // Action changes the registrations.
  void Update(const IInterfacePtr&) override {
    FJournal.push_back(FName);
    if (Action) Action();
  }
  std::function<void()> Action;

 private:
  std::string FName;
  // Not owned: the journal has to outlive the observer, which is why the tests declare it first.
  std::vector<std::string>& FJournal;
};

// Counts references but has no weak base class, so the weak notifier must refuse it.
class TNotWeakObserver : public TInterfacedObject, public IQ3XObserver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XObserver)
  void Update(const IInterfacePtr&) override {}
};

TEST(ObserversNotifierWeakTest, TellsLiveObserversInRegistrationOrder) {
  std::vector<std::string> journal;
  Ptr<IQ3XObserversNotifier> n = Make<TQ3XObserversNotifierWeak>();
  auto a = Make<TJournalObserver>("a", journal);
  auto b = Make<TJournalObserver>("b", journal);
  auto c = Make<TJournalObserver>("c", journal);
  n->RegisterObserver(a);
  n->RegisterObserver(b);
  n->RegisterObserver(c);
  n->RegisterObserver(a);  // once only
  // A null observer is ignored and adds no entry.
  n->RegisterObserver(nullptr);
  n->NotifyObservers(nullptr);
  EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "c"}));

  journal.clear();
  b.reset();  // only the notifier's weak entry was left: b is gone
  n->NotifyObservers(nullptr);
  EXPECT_EQ(journal, (std::vector<std::string>{"a", "c"}));

  journal.clear();
  n->UnregisterObserver(a);
  n->NotifyObservers(nullptr);
  EXPECT_EQ(journal, (std::vector<std::string>{"c"}));
}

TEST(ObserversNotifierWeakTest, ObserversMayLeaveDieOrJoinDuringANotification) {
  std::vector<std::string> journal;
  Ptr<IQ3XObserversNotifier> n = Make<TQ3XObserversNotifierWeak>();
  auto first = Make<TJournalObserver>("first", journal);
  auto second = Make<TJournalObserver>("second", journal);
  auto third = Make<TJournalObserver>("third", journal);
  auto fourth = Make<TJournalObserver>("fourth", journal);
  auto joiner = Make<TJournalObserver>("joiner", journal);
  n->RegisterObserver(first);
  n->RegisterObserver(second);
  n->RegisterObserver(third);
  n->RegisterObserver(fourth);
  // first unregisters itself and fourth (still alive), kills second's last
  // outside reference and registers a newcomer, all from inside its Update:
  // second and fourth are not told, as their turn comes after.
  first->Action = [&] {
    // Leaves the list while its own Update is running. The test's handle keeps the object alive
    // through this.
    n->UnregisterObserver(first);
    n->UnregisterObserver(fourth);
    second.reset();
    n->RegisterObserver(joiner);
  };
  n->NotifyObservers(nullptr);
  // joiner is registered by now but is not told in the pass that added it.
  EXPECT_EQ(journal, (std::vector<std::string>{"first", "third"}));

  journal.clear();
  n->NotifyObservers(nullptr);
  // Of the original four only third is left, and joiner follows it as the newest entry.
  EXPECT_EQ(journal, (std::vector<std::string>{"third", "joiner"}));
}

// A weak method observer whose object an earlier observer tears down in the
// same pass is not called any more.
TEST(ObserversNotifierWeakTest, AMethodObserverTornDownEarlierInThePassIsNotCalled) {
  std::vector<std::string> journal;
  Ptr<IQ3XObserversNotifier> n = Make<TQ3XObserversNotifierWeak>();
  auto killer = Make<TJournalObserver>("killer", journal);
  auto owner = Make<TJournalObserver>("owner", journal);
  Ptr<IQ3XObserver> method = Method2WeakObserver(owner.get(), &TJournalObserver::Update);
  n->RegisterObserver(killer);
  n->RegisterObserver(method);
  killer->Action = [&] {
    // Drops the test's handles to both the method observer and its object. A call after this point
    // would write "owner" into the journal or touch a destroyed object.
    method.reset();
    owner.reset();
  };
  n->NotifyObservers(nullptr);
  EXPECT_EQ(journal, (std::vector<std::string>{"killer"}));
}

TEST(ObserversNotifierWeakTest, AnObserverMayDropTheLastReferenceToTheNotifier) {
  std::vector<std::string> journal;
  Ptr<IQ3XObserversNotifier> n = Make<TQ3XObserversNotifierWeak>();
  auto a = Make<TJournalObserver>("a", journal);
  auto b = Make<TJournalObserver>("b", journal);
  n->RegisterObserver(a);
  n->RegisterObserver(b);
  // This resets the handle through which the running call was made. The pass must keep the
  // notifier alive by itself, or reaching b would read freed memory.
  a->Action = [&] { n.reset(); };
  n->NotifyObservers(nullptr);
  EXPECT_EQ(journal, (std::vector<std::string>{"a", "b"})) << "the pass ends with the notifier alive";
  EXPECT_FALSE(n);
}

TEST(ObserversNotifierWeakTest, ClosureObserversAreHeldStronglyAndOthersMustBeWeakCapable) {
  Ptr<IQ3XObserversNotifier> n = Make<TQ3XObserversNotifierWeak>();
  int calls = 0;
  // The closure observer is a temporary with no other holder. Held weakly, like the journal
  // observers, it would be gone before the first notification.
  n->RegisterObserver(closure::IQ3XObserver([&](const IInterfacePtr&) { ++calls; }));
  n->NotifyObservers(nullptr);
  EXPECT_EQ(calls, 1) << "nothing else holds it, yet it stays";

  test::TLogCapture log;
  EXPECT_THROW(n->RegisterObserver(Make<TNotWeakObserver>()), EAbort);
  ASSERT_EQ(log->Lines().size(), 1u);
  // rfind with position 0 can match only at the start, so this is a test for a prefix.
  EXPECT_EQ(log->Lines()[0].Text.rfind("[ASSERT] must be TQ3XWeakInterfacedObject", 0), 0u);
}

TEST(ObserversNotifierWeakTest, AnObserverErrorReachesTheCallerAndUnlocksTheList) {
  Ptr<IQ3XObserversNotifier> n = Make<TQ3XObserversNotifierWeak>();
  Ptr<IQ3XObserver> thrower = closure::IQ3XObserver([](const IInterfacePtr&) { throw EConvertError("bad"); });
  n->RegisterObserver(thrower);
  EXPECT_THROW(n->NotifyObservers(nullptr), EConvertError);
  // Done on a second thread because a lock that its own thread may take again would hide a missing
  // release.
  std::thread other([&] { n->UnregisterObserver(thrower); });  // would block on a held lock
  other.join();
  // The thrower is unregistered by now, so the same call passes without an exception.
  n->NotifyObservers(nullptr);
}

class TMethodOwner : public TQ3XWeakInterfacedObject {
 public:
  void OnUpdate(const IInterfacePtr&) { ++Calls; }
  // Never called: it supplies a second method, so that the cache can be seen to tell methods of
  // one object apart.
  void OnOther(const IInterfacePtr&) {}
  int Calls = 0;
};

TEST(Method2ObserverTest, CachesPerMethodAndKind) {
  Ptr<TMethodOwner> owner = Make<TMethodOwner>();
  // A plain pointer adds no reference, so the counts below show just the owner handle and what the
  // observers hold.
  TMethodOwner* raw = owner.get();
  Ptr<IQ3XObserver> strong = Method2Observer(raw, &TMethodOwner::OnUpdate);
  EXPECT_EQ(Method2Observer(raw, &TMethodOwner::OnUpdate), strong) << "same method, same observer while held";
  EXPECT_NE(Method2Observer(raw, &TMethodOwner::OnOther), strong);

  Ptr<IQ3XObserver> weak = Method2WeakObserver(raw, &TMethodOwner::OnUpdate);
  EXPECT_NE(weak, strong) << "a weak request never returns the strong observer";
  EXPECT_EQ(Method2Observer(raw, &TMethodOwner::OnUpdate), strong) << "nor the reverse";

  strong->Update(nullptr);
  weak->Update(nullptr);
  EXPECT_EQ(raw->Calls, 2);

  // The strong observer keeps the method's object alive; the weak one not.
  EXPECT_EQ(owner->RefCount(), 2);
  // The count falls from 2 to 1 although weak is still held, so the weak observer adds nothing to
  // it.
  strong.reset();
  EXPECT_EQ(owner->RefCount(), 1) << "the observer died with its last holder";
  // The earlier strong observer is gone, so the cache must not hand out its entry; a working
  // observer comes back and makes the third call.
  Ptr<IQ3XObserver> renewed = Method2Observer(raw, &TMethodOwner::OnUpdate);
  renewed->Update(nullptr);
  EXPECT_EQ(raw->Calls, 3);
}

TEST(ClosureTest, ObserverFromClosureKeepsItsInterfacesUntilReleased) {
  Ptr<IQ3XObserver> nothing = closure::IQ3XObserver(nullptr);
  nothing->Update(nullptr);  // does nothing, fails nothing

  auto kept = Make<TPerson>();
  EXPECT_EQ(kept->RefCount(), 1);
  IInterfacePtr seen;
  // The list after the lambda names interfaces that the observer holds for as long as it lives,
  // here raising the count from 1 to 2.
  Ptr<IQ3XObserver> o =
      closure::IQ3XObserver([&](const IInterfacePtr& x) { seen = x; }, {IInterfacePtr(kept)});
  EXPECT_EQ(kept->RefCount(), 2);
  o->Update(IInterfacePtr(kept));
  EXPECT_TRUE(SameObject(seen, IInterfacePtr(kept)));
  // seen took a reference of its own inside the lambda, so both it and the observer must go before
  // the count is 1 again.
  seen.reset();
  o.reset();
  EXPECT_EQ(kept->RefCount(), 1);

  TProc bound = closure::Bind([] {}, {IInterfacePtr(kept)});
  // Copies share one hold on the interface: the count is 2 with two copies, still 2 after the
  // first is cleared, and 1 once the last one goes.
  TProc copy = bound;
  EXPECT_EQ(kept->RefCount(), 2);
  bound = nullptr;
  EXPECT_EQ(kept->RefCount(), 2);
  copy = nullptr;
  EXPECT_EQ(kept->RefCount(), 1);
}

TEST(ClosureTest, TwoInterfaceObserverNeedsBoth) {
  int calls = 0;
  // The final argument decides what happens when an interface is missing: false raises EClosure,
  // true skips the lambda silently.
  auto both = closure::IQ3XObserver<IName, IAge>(
      [&](const Ptr<IName>& n, const Ptr<IAge>& a) {
        EXPECT_EQ(n->Name(), "ada");
        EXPECT_EQ(a->Age(), 36);
        ++calls;
      },
      false);
  both->Update(IInterfacePtr(Make<TPerson>()));
  EXPECT_EQ(calls, 1);
  try {
    // TNameOnly has no IAge, so the closure raises before the lambda runs; the message names the
    // class and the interface.
    both->Update(IInterfacePtr(Make<TNameOnly>()));
    FAIL() << "expected EClosure";
  } catch (const closure::EClosure& e) {
    EXPECT_EQ(e.Message(), "TNameOnly does not implement interface IAge");
  }
  auto optional =
      closure::IQ3XObserver<IName, IAge>([&](const Ptr<IName>&, const Ptr<IAge>&) { ++calls; }, true);
  optional->Update(IInterfacePtr(Make<TNameOnly>()));
  // Still 1: the optional form left the lambda out without raising.
  EXPECT_EQ(calls, 1);
}

// Two siblings under TObject, so that a sender of one class is never an instance of the other.
class TSenderA : public TObject {};
class TSenderB : public TObject {};

TEST(ClosureTest, NotifyEventWithClassRestrictionTypeTestsTheSender) {
  int hits = 0;
  TNotifyEvent anyone = closure::TNotifyEvent([&](TObject*) { ++hits; });
  TNotifyEvent onlyA = closure::TNotifyEvent<TSenderA>([&](TSenderA* a) { hits += a ? 10 : 0; });
  TSenderA a;
  TSenderB b;
  anyone(&b);
  onlyA(&a);
  // 1 from the unrestricted handler plus 10 from the restricted one. A null sender would have
  // added 0 and shown up here.
  EXPECT_EQ(hits, 11);
  // A sender of the wrong class raises; it is neither skipped nor passed on as null.
  EXPECT_THROW(onlyA(&b), EInvalidCast);
}

}  // namespace observer_test
}  // namespace q3x

namespace q3x {
namespace observer_test {

// Each clone is a new object without content, since the tests compare identity and not values.
class TCloneableValue : public TInterfacedObject, public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCloneable)
  IInterfacePtr Clone() override { return IInterfacePtr(Make<TCloneableValue>()); }
};

// Keeps a reference to each observable it gets. The objects stay alive, so a later identity check
// cannot be misled by a reused address.
class TRecorder : public TInterfacedObject, public IQ3XObserver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XObserver)
  void Update(const IInterfacePtr& o) override {
    Seen.push_back(o);
    if (Action) Action();
  }
  std::vector<IInterfacePtr> Seen;
  std::function<void()> Action;
};

TEST(ObserverListTest, ClonesTheObservableForEachObserverOnlyWhenAsked) {
  for (bool cloning : {false, true}) {
    Ptr<IQ3XObserverList> list = Make<TQ3XObserverList>(cloning);
    auto a = Make<TRecorder>(), b = Make<TRecorder>();
    list->Add(a);
    list->Add(b);
    // Adding a member again changes nothing: the count stays 2 and a is told once.
    list->Add(a);
    EXPECT_EQ(list->Count(), 2);
    IInterfacePtr value(Make<TCloneableValue>());
    list->Update(value);
    ASSERT_EQ(a->Seen.size(), 1u);
    ASSERT_EQ(b->Seen.size(), 1u);
    EXPECT_EQ(SameObject(a->Seen[0], b->Seen[0]), !cloning);
    // With cloning on, no observer gets the original, not even the first one.
    EXPECT_EQ(SameObject(a->Seen[0], value), !cloning);
  }
}

TEST(ObserverListTest, ANotCloneableObservableTellsNobodyWhenCloningIsOn) {
  Ptr<IQ3XObserverList> list = Make<TQ3XObserverList>(true);
  auto a = Make<TRecorder>();
  list->Add(a);
  test::TLogCapture log;
  // TPerson cannot be cloned. The update aborts before the first member is called, so nobody is
  // left with a half-finished notification.
  EXPECT_THROW(list->Update(IInterfacePtr(Make<TPerson>())), EAbort);
  EXPECT_TRUE(a->Seen.empty());
  ASSERT_EQ(log->Lines().size(), 1u);
  EXPECT_EQ(log->Lines()[0].Text.rfind("[ASSERT] c (File: Q3XObserverListImpl.cpp", 0), 0u);
}

// The list differs here from the weak notifier, which skips an observer that was unregistered
// before its turn.
TEST(ObserverListTest, ChangesDuringANotificationCountFromTheNextOne) {
  Ptr<IQ3XObserverList> list = Make<TQ3XObserverList>();
  auto first = Make<TRecorder>(), second = Make<TRecorder>(), added = Make<TRecorder>();
  list->Add(first);
  list->Add(second);
  first->Action = [&] {
    list->Remove(second);
    list->Add(added);
  };
  list->Update(nullptr);
  EXPECT_EQ(second->Seen.size(), 1u) << "removed during the notification, still told in it";
  EXPECT_TRUE(added->Seen.empty());
  // Action runs again in this pass: second is already out, and adding added once more makes no
  // second entry, so it is told exactly once.
  list->Update(nullptr);
  EXPECT_EQ(second->Seen.size(), 1u);
  EXPECT_EQ(added->Seen.size(), 1u);
  list->Clear();
  EXPECT_EQ(list->Count(), 0);
}

TEST(ObserverListTest, AMemberMayDropTheLastReferenceToTheList) {
  // Both modes are run because the list must survive the pass with and without cloning.
  for (bool cloning : {false, true}) {
    Ptr<IQ3XObserverList> list = Make<TQ3XObserverList>(cloning);
    auto first = Make<TRecorder>(), second = Make<TRecorder>();
    list->Add(first);
    list->Add(second);
    // Clears the only handle to the list while its Update is still running, with second not yet
    // told.
    first->Action = [&] { list.reset(); };
    list->Update(IInterfacePtr(Make<TCloneableValue>()));
    EXPECT_EQ(second->Seen.size(), 1u) << "the pass ends with the list alive";
    EXPECT_FALSE(list);
  }
}

}  // namespace observer_test
}  // namespace q3x
