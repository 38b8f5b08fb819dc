// The hand-off's implementation. The receiver is held through a weak
// reference, so the hand-off never keeps it alive; the owner calls Finalize
// before its last release.
#pragma once

#include <mutex>

#include "Packages/Logging/Q3XAsyncLog.h"
#include "Packages/Task/Q3XThreadPool.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

class TQ3XAsyncLog : public TFinalizableInterfacedObject, public IQ3XAsyncLog, public IQ3XThreadPoolTask {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XAsyncLog, IQ3XThreadPoolTask)
  // AAsyncCallBack must be weak-capable (assertion "ACb").
  explicit TQ3XAsyncLog(const Ptr<IQ3XAsyncCallback>& AAsyncCallBack);
  ~TQ3XAsyncLog() override;

  // Ignored after Finalize. A pass is queued only when the waiting list goes
  // from empty to one record.
  void AddLog(const TLogItem& ALogItem) override;
  // On the worker: hands every waiting record, oldest first, to the
  // receiver when it still exists.
  void Execute() override;
  // Runs the passes already queued, then stops the worker.
  void Finalize() override;

 private:
  Ptr<IQ3XThreadPool> FThreadPool;
  TLogItemList FLogList;
  std::mutex FLock;
  std::atomic<bool> FFinalizing{false};
  Ptr<IQ3XWeakRef> FAsyncCallback;
};

}  // namespace q3x
