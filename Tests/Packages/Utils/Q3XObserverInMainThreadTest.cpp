/*
 * Checks the adapter that takes Update calls on one thread and passes them to a delegate observer
 * on the main thread. An update is queued first and reaches the delegate when the main context
 * runs; Finalize cuts the link, so updates still queued are dropped. The tests therefore follow
 * one order: create the adapter through the factory, update, run the main context, then look at
 * what the delegate recorded.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/impl/Q3XObserverInMainThreadImpl.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x {
namespace observer_in_main_thread_test {

// Gives the observables a number, so that a test can tell which update arrived and in what order.
struct INumber : virtual IInterface {
  Q3X_INTERFACE(INumber, IInterface, "{2E9A1F3B-7C4D-4B8E-9F0A-1B2C3D4E5F60}")
  virtual int N() = 0;
};
class TNumber : public TInterfacedObject, public INumber {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, INumber)
  explicit TNumber(int n) : FN(n) {}
  int N() override { return FN; }

 private:
  int FN;
};

// Records the number and the thread of each update, then runs Action. Recording comes first, so an
// update shows in Seen even when Action finalizes the adapter.
class TDelegate : public TInterfacedObject, public IQ3XObserver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XObserver)
  void Update(const IInterfacePtr& o) override {
    // The cast relies on the observable being an INumber, as in the updates these tests send to
    // the delegate.
    Seen.push_back(As<INumber>(o)->N());
    OnMain.push_back(IsMainThread());
    if (Action) Action();
  }
  std::vector<int> Seen;
  std::vector<bool> OnMain;
  std::function<void()> Action;
};

TEST(ObserverInMainThreadTest, UpdatesFromAWorkerReachTheDelegateOnTheMainThreadInOrder) {
  // Order and thread must be the same for both values of the mandatory flag.
  for (bool mandatory : {false, true}) {
    auto delegate = Make<TDelegate>();
    Ptr<IQ3XObserverInMainThreadFactory> factory = Make<TQ3XObserverInMainThreadFactory>();
    Ptr<IQ3XObserverInMainThread> adapter = factory->CreateObserver(IInterfacePtr(delegate), mandatory);
    std::thread worker([&] {
      for (int i = 1; i <= 3; ++i) As<IQ3XObserver>(adapter)->Update(IInterfacePtr(Make<TNumber>(i)));
    });
    worker.join();
    // The worker has finished, yet nothing is delivered: the updates wait until this thread runs
    // its main context.
    EXPECT_TRUE(delegate->Seen.empty());
    RunMainContextUntilIdle();
    EXPECT_EQ(delegate->Seen, (std::vector<int>{1, 2, 3})) << "mandatory=" << mandatory;
    for (bool m : delegate->OnMain) EXPECT_TRUE(m);
    adapter->Finalize();
  }
}

TEST(ObserverInMainThreadTest, FinalizeBeforeDeliveryDropsWhatIsQueued) {
  auto delegate = Make<TDelegate>();
  Ptr<IQ3XObserverInMainThread> adapter =
      Make<TQ3XObserverInMainThreadFactory>()->CreateObserver(IInterfacePtr(delegate), false);
  // Sent from the main thread and still queued, not delivered at once; otherwise Finalize would
  // come too late to drop it.
  As<IQ3XObserver>(adapter)->Update(IInterfacePtr(Make<TNumber>(1)));
  adapter->Finalize();
  EXPECT_EQ(delegate->RefCount(), 1) << "the adapter no longer holds its delegate";
  RunMainContextUntilIdle();
  EXPECT_TRUE(delegate->Seen.empty());
}

TEST(ObserverInMainThreadTest, ADelegateMayFinalizeItsAdapterFromInsideTheCall) {
  auto delegate = Make<TDelegate>();
  Ptr<IQ3XObserverInMainThread> adapter =
      Make<TQ3XObserverInMainThreadFactory>()->CreateObserver(IInterfacePtr(delegate), false);
  // Captures the adapter by reference, so the delegate does not hold the adapter that holds it.
  delegate->Action = [&] { adapter->Finalize(); };
  As<IQ3XObserver>(adapter)->Update(IInterfacePtr(Make<TNumber>(1)));
  As<IQ3XObserver>(adapter)->Update(IInterfacePtr(Make<TNumber>(2)));
  RunMainContextUntilIdle();
  // Both updates were queued before the first delivery. That delivery finalizes the adapter, so
  // number 2 never arrives.
  EXPECT_EQ(delegate->Seen, (std::vector<int>{1}));
}

TEST(ObserverInMainThreadTest, RejectsWhatIsNotAnObserverAndMalformedCalls) {
  Ptr<IQ3XObserverInMainThreadFactory> factory = Make<TQ3XObserverInMainThreadFactory>();
  EXPECT_THROW(factory->CreateObserver(IInterfacePtr(Make<TNumber>(1)), false), EIntfCastError);

  auto delegate = Make<TDelegate>();
  // Made as the concrete class, because ReceiveAsyncCall is called on it directly here.
  auto adapter = Make<TQ3XObserverInMainThread>(Ptr<IQ3XObserver>(delegate), false);
  test::TLogCapture log;
  // The first call has the right name but lacks the observable; the second has two arguments but
  // an unknown name. Each one aborts and leaves one log line.
  EXPECT_THROW(adapter->ReceiveAsyncCall({TQ3XVariant("Update")}), EAbort);
  EXPECT_THROW(adapter->ReceiveAsyncCall({TQ3XVariant("Other"), TQ3XVariant(IInterfacePtr())}), EAbort);
  EXPECT_TRUE(delegate->Seen.empty());
  EXPECT_EQ(log->Lines().size(), 2u);
  adapter->Finalize();
}

}  // namespace observer_in_main_thread_test
}  // namespace q3x
