#include "Packages/Task/impl/Q3XCrossThreadPoolImpl.h"

#include "Packages/Task/Q3XThreadDebug.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XThreadBase.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

TQ3XThreadPoolThread::TQ3XThreadPoolThread(TQ3XThreadPoolQueue* ABlockingQueue, const std::string& ADebugName)
    : FBlockingQueue(ABlockingQueue), FThread(&TQ3XThreadPoolThread::Execute, this) {
  DebugNameThread(ADebugName, static_cast<uint64_t>(FThread.native_handle()));
  SetThreadName(FThread.native_handle(), ADebugName);
}

TQ3XThreadPoolThread::~TQ3XThreadPoolThread() {
  if (!FThread.joinable()) return;
  // A worker may be waiting for the main thread (Synchronize).
  if (IsMainThread()) WaitPumping([this] { return FFinished.load(); });
  FThread.join();
}

void TQ3XThreadPoolThread::Execute() noexcept {
  try {
    for (;;) {
      Ptr<IQ3XThreadPoolTask> task = FBlockingQueue->Take();
      if (!task) break;
      try {
        task->Execute();
      } catch (const std::exception& e) {
        LogHook()->LogError(this, &e, e.what());
      } catch (...) {
        LogHook()->LogError(this, "Unknown exception");
      }
    }
  } catch (const std::exception& e) {
    LogHook()->LogFatal(this, &e, e.what());
  } catch (...) {
    LogHook()->LogFatal(this, "Unknown exception");
  }
  FFinished.store(true);
  WakeMainThread();
}

TQ3XThreadPool::TQ3XThreadPool(int AThreadCount, const std::string& ADebugName)
    : FBlockingQueue(std::make_unique<TQ3XThreadPoolQueue>()) {
  Q3X_ASSERT(AThreadCount > 0, "c");
  FThreads.reserve(AThreadCount);
  for (int i = 1; i <= AThreadCount; ++i)
    FThreads.push_back(
        std::make_unique<TQ3XThreadPoolThread>(FBlockingQueue.get(), Format("%-13.12s%2d", ADebugName, i)));
}

TQ3XThreadPool::~TQ3XThreadPool() { Terminate(); }

void TQ3XThreadPool::QueueTask(const Ptr<IQ3XThreadPoolTask>& ATask) {
  Q3X_ASSERT(ATask);
  FBlockingQueue->Put(ATask);
}

void TQ3XThreadPool::Terminate() {
  std::lock_guard g(FThreadsLock);
  for (size_t i = 0; i < FThreads.size(); ++i) FBlockingQueue->Put(nullptr);
  for (auto& t : FThreads) t.reset();
  FThreads.clear();
}

}  // namespace q3x
