// The process-wide queue into the main thread.
//
// ForceQueue always queues, also when called on the main thread, and the
// entries run on the main thread in the order they were queued. A GLib
// source of our own on the default main context drains the queue, one entry
// at a time, so the order also holds when an entry runs a nested main loop.
// The source runs below GDK's redraw priority and gives back control after
// about 5 ms, so a flood of entries cannot stop painting or input.
//
// What an entry raises stays in the queue's dispatch: the silent abort is
// dropped, anything else is logged.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "Packages/Utils/Q3XClosure.h"

namespace q3x {

// The priority of the queue's GLib source (GDK redraws at 120).
inline constexpr int MainThreadQueuePriority = 130;
// How long one dispatch of the source runs entries before it yields.
inline constexpr int MainThreadQueueBudgetMs = 5;

// Queues AProc for the main thread, from any thread.
void ForceQueue(TProc AProc);
// Runs AProc on the main thread and waits until it ran; on the main thread it
// runs at once. What AProc raises is raised again in the caller; an entry
// that is dropped without running raises the silent abort.
void Synchronize(TProc AProc);

// On the main thread: runs the entries that were queued when it was called,
// in order; returns how many ran.
size_t ProcessMainThreadQueue();
// Iterates the default GLib main context until nothing is ready.
void RunMainContextUntilIdle();
// Waits until ADone answers true. On the main thread it runs queued entries
// meanwhile, so that a thread waiting in Synchronize can finish. ATimeoutMs
// is real time (a safety bound for tests); false when it ran out.
bool WaitPumping(const std::function<bool()>& ADone, uint32_t ATimeoutMs = 0xFFFFFFFF);
// Makes a main thread waiting in WaitPumping look at its condition again.
void WakeMainThread();
// Runs AProc the way the queue runs an entry: the silent abort is dropped,
// any other exception is logged, nothing escapes.
void RunAsMainThreadEntry(const TProc& AProc) noexcept;

// A thread that any thread, the main thread too, can wait for: on the main
// thread the wait runs queued entries meanwhile, so that a body waiting in
// Synchronize can end. Every thread of the program that is waited for is one
// of these.
class TQ3XJoinableThread {
 public:
  TQ3XJoinableThread() = default;
  // Starts a thread running ABody.
  explicit TQ3XJoinableThread(TProc ABody);
  // Waits for the thread (see Join).
  ~TQ3XJoinableThread();
  TQ3XJoinableThread(TQ3XJoinableThread&&) noexcept = default;
  TQ3XJoinableThread& operator=(TQ3XJoinableThread&& AOther) noexcept;

  // Waits until the thread has ended. A thread cannot wait for itself: called
  // from the thread, it returns false and the thread stays as it is.
  bool Join();
  // Lets the thread run on by itself; nothing waits for it any more.
  void Detach();
  // The body has returned.
  bool Ended() const { return FEnded && FEnded->load(std::memory_order_acquire); }
  bool Joinable() const { return FThread.joinable(); }
  bool IsCurrent() const { return FThread.get_id() == std::this_thread::get_id(); }
  std::thread::native_handle_type NativeHandle() { return FThread.native_handle(); }

 private:
  std::shared_ptr<std::atomic<bool>> FEnded;
  std::thread FThread;
};

// Start-up and shutdown: attaches the queue's source to the default main
// context; removes it again and drops the entries still queued.
void AttachMainThreadQueue();
void DetachMainThreadQueue();

}  // namespace q3x
