#include "Packages/Utils/Q3XMainThreadQueue.h"

#include <glib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace main_thread_queue_detail {

class TQ3XMainThreadQueue final : public TObject {
 public:
  void Push(TProc AProc) {
    bool first;
    {
      std::lock_guard g(FLock);
      first = FEntries.empty();
      FEntries.push_back(std::move(AProc));
      FCount.fetch_add(1, std::memory_order_release);
    }
    // Only the first entry wakes the main thread: while entries wait, it
    // does not sleep (the source is ready, WaitPumping's wait is over) and
    // runs them all before it does, so a burst costs one wake-up.
    if (!first) return;
    FChanged.notify_all();
    if (GMainContext* ctx = FContext.load(std::memory_order_acquire)) g_main_context_wakeup(ctx);
  }

  // Takes the oldest entry and runs it; false when the queue is empty.
  bool RunOne() noexcept {
    TProc entry;
    {
      std::lock_guard g(FLock);
      if (FEntries.empty()) return false;
      entry = std::move(FEntries.front());
      FEntries.pop_front();
      FCount.fetch_sub(1, std::memory_order_release);
    }
    RunGuarded([&] {
      entry();
      entry = nullptr;  // what the entry holds goes inside the guard too
    });
    return true;
  }

  void RunGuarded(const TProc& AProc) noexcept {
    try {
      AProc();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
      LogEscaped(&e);
    } catch (...) {
      LogEscaped(nullptr);
    }
  }

  size_t Count() const noexcept { return FCount.load(std::memory_order_acquire); }

  // One dispatch of the GLib source: the entries present when it starts, one
  // at a time, until the budget is spent.
  void Dispatch() noexcept {
    using namespace std::chrono;
    const auto start = steady_clock::now();
    for (size_t n = Count(); n > 0 && RunOne(); --n)
      if (steady_clock::now() - start >= milliseconds(MainThreadQueueBudgetMs)) break;
  }

  bool WaitPumping(const std::function<bool()>& ADone, uint32_t ATimeoutMs) {
    using namespace std::chrono;
    const bool onMain = IsMainThread();
    const auto deadline = steady_clock::now() + milliseconds(ATimeoutMs);
    for (;;) {
      uint64_t seq;
      {
        std::lock_guard g(FLock);
        seq = FWakeSeq;
      }
      if (ADone()) return true;
      if (onMain && RunOne()) continue;
      if (ATimeoutMs != 0xFFFFFFFF && steady_clock::now() >= deadline) return ADone();
      std::unique_lock l(FLock);
      FChanged.wait_for(l, milliseconds(2), [&] { return FWakeSeq != seq || (onMain && !FEntries.empty()); });
    }
  }

  void Wake() {
    {
      std::lock_guard g(FLock);
      ++FWakeSeq;
    }
    FChanged.notify_all();
  }

  void Attach();
  void Detach();

 private:
  void LogEscaped(const std::exception* e) noexcept {
    try {
      if (e)
        LogHook()->LogError(this, e, "Unhandled exception in a main-thread call");
      else
        LogHook()->LogError(this, "Unhandled exception in a main-thread call");
    } catch (...) {
    }
  }

  std::mutex FLock;
  std::condition_variable FChanged;
  std::deque<TProc> FEntries;
  std::atomic<size_t> FCount{0};
  uint64_t FWakeSeq = 0;
  GSource* FSource = nullptr;  // touched on the main thread only
  std::atomic<GMainContext*> FContext{nullptr};
};

TQ3XMainThreadQueue& TheQueue() {
  static auto* queue = new TQ3XMainThreadQueue();
  return *queue;
}

gboolean SourcePrepare(GSource*, gint* ATimeout) {
  *ATimeout = -1;
  return TheQueue().Count() > 0;
}

gboolean SourceCheck(GSource*) { return TheQueue().Count() > 0; }

gboolean SourceDispatch(GSource*, GSourceFunc, gpointer) {
  TheQueue().Dispatch();
  return G_SOURCE_CONTINUE;
}

GSourceFuncs GSourceFunctions = {SourcePrepare, SourceCheck, SourceDispatch, nullptr, nullptr, nullptr};

void TQ3XMainThreadQueue::Attach() {
  if (FSource) return;
  GMainContext* ctx = g_main_context_default();
  FSource = g_source_new(&GSourceFunctions, sizeof(GSource));
  g_source_set_priority(FSource, MainThreadQueuePriority);
  // Nested main loops (modal dialogs) go on delivering queued calls.
  g_source_set_can_recurse(FSource, TRUE);
  g_source_set_name(FSource, "Q3XMainThreadQueue");
  g_source_attach(FSource, ctx);
  FContext.store(ctx, std::memory_order_release);
  g_main_context_wakeup(ctx);
}

void TQ3XMainThreadQueue::Detach() {
  if (FSource) {
    FContext.store(nullptr, std::memory_order_release);
    g_source_destroy(FSource);
    g_source_unref(FSource);
    FSource = nullptr;
  }
  std::deque<TProc> dropped;
  {
    std::lock_guard g(FLock);
    dropped.swap(FEntries);
    FCount.store(0, std::memory_order_release);
  }
  // Destroyed outside the lock: an entry's captures may queue again.
}

// The state of one Synchronize call, shared by the waiting thread and the
// queued entry.
struct TSyncCall {
  std::mutex Lock;
  std::condition_variable Done;
  bool Finished = false;
  bool Ran = false;
  std::exception_ptr Error;

  void Run(const TProc& AProc) {
    Ran = true;
    try {
      AProc();
    } catch (...) {
      Error = std::current_exception();
    }
  }
  void Finish() {
    {
      std::lock_guard g(Lock);
      Finished = true;
    }
    Done.notify_all();
  }
};

// Finishes the call when the queued entry goes, whether it ran or was dropped.
struct TSyncGuard {
  std::shared_ptr<TSyncCall> Call;
  ~TSyncGuard() { Call->Finish(); }
};

}  // namespace main_thread_queue_detail

void ForceQueue(TProc AProc) { main_thread_queue_detail::TheQueue().Push(std::move(AProc)); }

void Synchronize(TProc AProc) {
  if (IsMainThread()) {
    AProc();
    return;
  }
  auto call = std::make_shared<main_thread_queue_detail::TSyncCall>();
  {
    std::shared_ptr<main_thread_queue_detail::TSyncGuard> guard(
        new main_thread_queue_detail::TSyncGuard{call});
    ForceQueue([guard, proc = std::move(AProc)] { guard->Call->Run(proc); });
  }
  std::exception_ptr error;
  bool ran;
  {
    std::unique_lock l(call->Lock);
    call->Done.wait(l, [&] { return call->Finished; });
    // Taken out here, so that the exception is released on this thread only.
    error = std::move(call->Error);
    ran = call->Ran;
  }
  if (!ran) throw EAbort();
  if (error) std::rethrow_exception(std::move(error));
}

size_t ProcessMainThreadQueue() {
  Q3X_ASSERT(IsMainThread(), "mt");
  auto& queue = main_thread_queue_detail::TheQueue();
  size_t ran = 0;
  for (size_t n = queue.Count(); n > 0 && queue.RunOne(); --n) ++ran;
  return ran;
}

void RunMainContextUntilIdle() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

bool WaitPumping(const std::function<bool()>& ADone, uint32_t ATimeoutMs) {
  return main_thread_queue_detail::TheQueue().WaitPumping(ADone, ATimeoutMs);
}

void WakeMainThread() { main_thread_queue_detail::TheQueue().Wake(); }

void RunAsMainThreadEntry(const TProc& AProc) noexcept {
  main_thread_queue_detail::TheQueue().RunGuarded(AProc);
}

TQ3XJoinableThread::TQ3XJoinableThread(TProc ABody) : FEnded(std::make_shared<std::atomic<bool>>(false)) {
  FThread = std::thread([body = std::move(ABody), ended = FEnded]() mutable {
    body();
    body = nullptr;
    ended->store(true, std::memory_order_release);
    WakeMainThread();
  });
}

TQ3XJoinableThread::~TQ3XJoinableThread() {
  if (!Join() && FThread.joinable()) FThread.detach();
}

TQ3XJoinableThread& TQ3XJoinableThread::operator=(TQ3XJoinableThread&& AOther) noexcept {
  if (this != &AOther) {
    if (!Join() && FThread.joinable()) FThread.detach();
    FEnded = std::move(AOther.FEnded);
    FThread = std::move(AOther.FThread);
  }
  return *this;
}

bool TQ3XJoinableThread::Join() {
  if (!FThread.joinable()) return true;
  if (IsCurrent()) return false;
  if (IsMainThread()) WaitPumping([this] { return Ended(); });
  FThread.join();
  return true;
}

void TQ3XJoinableThread::Detach() {
  if (FThread.joinable()) FThread.detach();
}

void AttachMainThreadQueue() { main_thread_queue_detail::TheQueue().Attach(); }
void DetachMainThreadQueue() { main_thread_queue_detail::TheQueue().Detach(); }

}  // namespace q3x
