/*
 * Collects log records from many threads and passes them in batches to one receiver on a single
 * worker thread. AddLog copies a record into the shared list and queues Execute, which takes the
 * whole list at once. FLock guards the list, the pool and the receiver reference.
 */
#include "Packages/Logging/impl/Q3XAsyncLogImpl.h"

#include "Packages/Task/impl/Q3XCrossThreadPoolImpl.h"
#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

TQ3XAsyncLog::TQ3XAsyncLog(const Ptr<IQ3XAsyncCallback>& AAsyncCallBack)
    : FThreadPool(MakeAs<IQ3XThreadPool, TQ3XThreadPool>(1, "AsyncLog")) {
  if (AAsyncCallBack) FAsyncCallback = WeakRef(AAsyncCallBack);
  Q3X_ASSERT(FAsyncCallback, "ACb");
}

TQ3XAsyncLog::~TQ3XAsyncLog() {
  Q3X_ASSERT_NOTHROW(IsFinalized(), "Finalize must have been called");
  // Records still waiting are not handed on.
  if (FThreadPool) TerminateThreadPool(FThreadPool);
}

void TQ3XAsyncLog::AddLog(const TLogItem& ALogItem) {
  if (FFinalizing.load()) return;
  std::unique_ptr<TLogItem> copy = TLogItem::GetNewByCopy(ALogItem);
  Ptr<IQ3XThreadPool> pool;
  {
    std::lock_guard g(FLock);
    FLogList.push_back(std::move(copy));
    // A longer list already has a pass queued that will take this record too.
    if (FLogList.size() == 1) pool = FThreadPool;
  }
  if (pool) pool->QueueTask(Ptr<IQ3XThreadPoolTask>(this));
}

void TQ3XAsyncLog::Execute() {
  TLogItemList batch;
  Ptr<IQ3XWeakRef> weak;
  {
    std::lock_guard g(FLock);
    batch.swap(FLogList);
    weak = FAsyncCallback;
  }
  if (Ptr<IQ3XAsyncCallback> cb; WeakRefGetAs(weak, cb)) cb->DoAsynchronousLog(batch);
}

void TQ3XAsyncLog::Finalize() {
  TFinalizableInterfacedObject::Finalize();
  FFinalizing.store(true);
  Ptr<IQ3XThreadPool> pool;
  {
    std::lock_guard g(FLock);
    pool.Swap(FThreadPool);
  }
  // Outside the lock, because a queued Execute needs it; the receiver is cleared only afterwards,
  // so those passes still reach it.
  TerminateThreadPool(pool);
  std::lock_guard g(FLock);
  FAsyncCallback = nullptr;
}

}  // namespace q3x
