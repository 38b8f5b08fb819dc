// A first-in first-out queue of bounded depth whose Push waits while it is
// full and whose Pop waits while it is empty, both without time limit, and
// which can be shut down: a shut-down queue wakes every waiting thread, takes
// nothing more and hands out nothing more.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <utility>

namespace q3x {

template <class T>
class TQ3XBoundedBlockingQueue {
 public:
  explicit TQ3XBoundedBlockingQueue(size_t ADepth) : FDepth(ADepth > 0 ? ADepth : 1) {}
  TQ3XBoundedBlockingQueue(const TQ3XBoundedBlockingQueue&) = delete;
  TQ3XBoundedBlockingQueue& operator=(const TQ3XBoundedBlockingQueue&) = delete;

  // Waits for room; false (AItem dropped) once the queue is shut down.
  bool Push(T AItem) {
    std::unique_lock l(FLock);
    FNotFull.wait(l, [&] { return FShutDown || FItems.size() < FDepth; });
    if (FShutDown) return false;
    FItems.push_back(std::move(AItem));
    l.unlock();
    FNotEmpty.notify_one();
    return true;
  }

  // Waits for an item; false once the queue is shut down (items still
  // waiting are not handed out).
  bool Pop(T& AItem) {
    std::unique_lock l(FLock);
    FNotEmpty.wait(l, [&] { return FShutDown || !FItems.empty(); });
    if (FShutDown) return false;
    AItem = std::move(FItems.front());
    FItems.pop_front();
    l.unlock();
    FNotFull.notify_one();
    return true;
  }

  void ShutDown() {
    std::deque<T> dropped;
    {
      std::lock_guard g(FLock);
      FShutDown = true;
      dropped.swap(FItems);
    }
    FNotEmpty.notify_all();
    FNotFull.notify_all();
  }

  bool IsShutDown() {
    std::lock_guard g(FLock);
    return FShutDown;
  }
  size_t Count() {
    std::lock_guard g(FLock);
    return FItems.size();
  }
  size_t Depth() const { return FDepth; }

 private:
  const size_t FDepth;
  std::mutex FLock;
  std::condition_variable FNotEmpty;
  std::condition_variable FNotFull;
  std::deque<T> FItems;
  bool FShutDown = false;
};

}  // namespace q3x
