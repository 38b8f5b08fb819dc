// A process-wide hook read without a lock. Every hook ever installed keeps
// one reference until the process ends, so a reader that loaded the pointer
// just before a replacement can finish its call safely.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

template <class I>
class TQ3XHookSlot {
 public:
  // The hook, or nil while none is installed.
  I* Get() const noexcept { return FCurrent.load(std::memory_order_acquire); }

  // The hook; the one AMakeDefault() gives is installed first while none is.
  template <class F>
  I* GetOr(F&& AMakeDefault) {
    if (I* p = Get()) return p;
    std::lock_guard g(FLock);
    if (I* p = FCurrent.load(std::memory_order_acquire)) return p;
    StoreLocked(Ptr<I>(AMakeDefault()));
    return FCurrent.load(std::memory_order_acquire);
  }

  // Installs AHook (nil uninstalls).
  void Set(const Ptr<I>& AHook) {
    std::lock_guard g(FLock);
    StoreLocked(AHook);
  }

 private:
  void StoreLocked(const Ptr<I>& AHook) {
    if (AHook) FKept.push_back(AHook);
    FCurrent.store(AHook.get(), std::memory_order_release);
  }

  std::atomic<I*> FCurrent{nullptr};
  std::mutex FLock;
  std::vector<Ptr<I>> FKept;
};

}  // namespace q3x
