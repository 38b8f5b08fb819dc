// A first-in first-out queue whose Take blocks until an element is there.
// It has no bound; each Put wakes exactly one taker.
#pragma once

#include <deque>
#include <mutex>
#include <semaphore>

namespace q3x {

template <class T>
class TQ3XBlockingQueue {
 public:
  TQ3XBlockingQueue() = default;
  virtual ~TQ3XBlockingQueue() = default;
  TQ3XBlockingQueue(const TQ3XBlockingQueue&) = delete;
  TQ3XBlockingQueue& operator=(const TQ3XBlockingQueue&) = delete;

  // Waits for an element and removes it from the head.
  virtual T Take() {
    FSemaphore.acquire();
    std::lock_guard g(FLock);
    T e = std::move(FQueue.front());
    FQueue.pop_front();
    return e;
  }
  virtual void Put(T Element) {
    {
      std::lock_guard g(FLock);
      FQueue.push_back(std::move(Element));
    }
    FSemaphore.release();
  }
  int Count() {
    std::lock_guard g(FLock);
    return static_cast<int>(FQueue.size());
  }

 private:
  std::mutex FLock;
  std::deque<T> FQueue;
  std::counting_semaphore<2147483647> FSemaphore{0};
};

}  // namespace q3x
