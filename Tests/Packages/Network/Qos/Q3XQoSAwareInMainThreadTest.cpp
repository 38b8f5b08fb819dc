/*
 * Checks the adapter that takes QoS results on whatever thread reports them and passes them to a
 * delegate on the main thread. The factory puts the adapter in a list; NotifyAll on that list
 * queues a call, and the delegate hears of it only when RunMainContextUntilIdle runs the main
 * queue. Finalize takes the adapter out of the list and also cancels what is still queued. Without
 * it the list would keep notifying the adapter.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Packages/Network/Qos/impl/Q3XQoSAwareInMainThreadImpl.h"
#include "Packages/Network/Qos/impl/Q3XQoSAwareListImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x {
namespace qos_aware_in_main_thread_test {

// Writes each result down as one line of text and checks that it arrives on the main thread.
class TQoSDelegate : public TInterfacedObject, public IQ3XQoSAware {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XQoSAware)
  void HandleQoSResults(const TQ3XNetworkFlowAnalysis& up, const TQ3XNetworkFlowAnalysis& down, int32_t cu,
                        int32_t cd) override {
    Seen.push_back(up.ToString() + " " + down.ToString() + " " + std::to_string(cu) + " " +
                   std::to_string(cd));
    EXPECT_TRUE(IsMainThread());
  }
  std::vector<std::string> Seen;
};

// The list interface is asked for the object's other interface, IInterfaceList, which supplies the
// count.
int32_t ListCount(const Ptr<IQ3XQoSAwareList>& list) { return As<IInterfaceList>(list)->GetCount(); }

TEST(QoSAwareInMainThreadTest, RegistersItselfCarriesTheFiguresAndLeavesOnFinalize) {
  Ptr<IQ3XQoSAwareList> list = Make<TQ3XQoSAwareList>();
  auto delegate = Make<TQoSDelegate>();
  Ptr<IQ3XQoSAwareInMainThread> adapter =
      Make<TQ3XQoSAwareInMainThreadFactory>()->CreateQoSAware(IInterfacePtr(delegate), list);
  EXPECT_EQ(ListCount(list), 1) << "in its list right after creation";

  // The figures are chosen to suffer if converted carelessly: 3000000000 does not fit a signed
  // 32-bit number, and -1 must keep its sign.
  std::thread qos([&] { list->NotifyAll({3000000000u, nsMedium}, {512, nsBad}, 11, -1); });
  qos.join();
  // The reporting thread has ended, yet nothing has arrived: the call waits until the main queue
  // is run.
  EXPECT_TRUE(delegate->Seen.empty());
  RunMainContextUntilIdle();
  EXPECT_EQ(delegate->Seen,
            (std::vector<std::string>{"max=3000000000 state=Medium max=512 state=Bad 11 -1"}));

  // Capturing starts only now, so the single line expected below can come only from finalizing and
  // destroying the adapter.
  test::TLogCapture log;
  adapter->Finalize();
  EXPECT_EQ(ListCount(list), 0) << "out of it after Finalize";
  // Only the test's own reference is left, so Finalize has released the adapter's.
  EXPECT_EQ(delegate->RefCount(), 1);
  adapter->Finalize();  // nothing left to remove
  // Destruction logs the number of Finalize calls because it is 2 and not 1.
  adapter.reset();
  ASSERT_EQ(log->Lines().size(), 1u);
  EXPECT_EQ(log->Lines()[0].Text, "FFinalizeCalledCount = 2 on TQ3XQoSAwareInMainThread.Destroy");
}

TEST(QoSAwareInMainThreadTest, AResultQueuedBeforeFinalizeIsDropped) {
  Ptr<IQ3XQoSAwareList> list = Make<TQ3XQoSAwareList>();
  auto delegate = Make<TQoSDelegate>();
  Ptr<IQ3XQoSAwareInMainThread> adapter =
      Make<TQ3XQoSAwareInMainThreadFactory>()->CreateQoSAware(IInterfacePtr(delegate), list);
  list->NotifyAll({1, nsOptimal}, {2, nsOptimal}, 0, 0);
  // Finalize comes between queueing and running, so the queued call finds an adapter that must no
  // longer reach its delegate.
  adapter->Finalize();
  RunMainContextUntilIdle();
  EXPECT_TRUE(delegate->Seen.empty());
}

TEST(QoSAwareInMainThreadTest, RejectsMissingPartsAndAWrongValueCount) {
  test::TLogCapture log;
  Ptr<IQ3XQoSAwareInMainThreadFactory> factory = Make<TQ3XQoSAwareInMainThreadFactory>();
  Ptr<IQ3XQoSAwareList> list = Make<TQ3XQoSAwareList>();
  EXPECT_THROW(factory->CreateQoSAware(IInterfacePtr(Make<TQoSDelegate>()), nullptr), EAbort);
  EXPECT_THROW(factory->CreateQoSAware(nullptr, list), EAbort);
  // The assertions' lines only: the capture takes every thread's lines, and
  // a thread another test left may log meanwhile.
  std::vector<std::string> texts;
  for (const std::string& t : log->Texts())
    if (t.rfind("[ASSERT] ", 0) == 0) texts.push_back(t);
  // One assertion line per refused call, in the order of the calls. The missing list is reported
  // first, the missing delegate second.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].rfind("[ASSERT] l ", 0), 0u);
  EXPECT_EQ(texts[1].rfind("[ASSERT] d ", 0), 0u);
  EXPECT_EQ(ListCount(list), 0);

  auto delegate = Make<TQoSDelegate>();
  auto adapter = Make<TQ3XQoSAwareInMainThread>(Ptr<IQ3XQoSAware>(delegate), list);
  // Each direction takes two values, its maximum and state, and the two current figures follow, so
  // five values cannot be a full result. The call must be refused before the delegate is told
  // anything.
  EXPECT_THROW(adapter->ReceiveAsyncCall({1, 0, 2, 0, 3}), EAbort) << "five values";
  EXPECT_TRUE(delegate->Seen.empty());
  adapter->Finalize();
}

}  // namespace qos_aware_in_main_thread_test
}  // namespace q3x
