#include "Packages/Utils/Q3XUtilsHooks.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace q3x {

namespace {

// A hook slot read without a lock. Every hook ever installed keeps one
// reference in `kept`, so a reader that loaded the pointer just before a
// replacement can finish its call safely.
template <class I, class Default>
class THookSlot {
 public:
  I* Get() noexcept {
    I* p = FCurrent.load(std::memory_order_acquire);
    if (p) return p;
    Set(nullptr);
    return FCurrent.load(std::memory_order_acquire);
  }
  void Set(const Ptr<I>& h) {
    std::lock_guard g(FLock);
    Ptr<I> hook = h ? h : Ptr<I>(Make<Default>());
    FKept.push_back(hook);
    FCurrent.store(hook.get(), std::memory_order_release);
  }

 private:
  std::atomic<I*> FCurrent{nullptr};
  std::mutex FLock;
  std::vector<Ptr<I>> FKept;
};

THookSlot<Q3XUtilsLogHook, TQ3XUtilsLogHook>& LogSlot() {
  static auto* slot = new THookSlot<Q3XUtilsLogHook, TQ3XUtilsLogHook>;  // never destroyed
  return *slot;
}

THookSlot<Q3XUtilsbugReport, TQ3XUtilsbugReport>& BugSlot() {
  static auto* slot = new THookSlot<Q3XUtilsbugReport, TQ3XUtilsbugReport>;
  return *slot;
}

std::mutex& IdleLock() {
  static std::mutex m;
  return m;
}
std::function<void()>& IdleProc() {
  static std::function<void()> p;
  return p;
}

}  // namespace

Q3XUtilsLogHook* LogHook() noexcept { return LogSlot().Get(); }
void SetLogHook(const Ptr<Q3XUtilsLogHook>& AHook) { LogSlot().Set(AHook); }

Q3XUtilsbugReport* BugReportHook() noexcept { return BugSlot().Get(); }
void SetBugReportHook(const Ptr<Q3XUtilsbugReport>& AHook) { BugSlot().Set(AHook); }

void SetIdleHook(std::function<void()> AProc) {
  std::lock_guard g(IdleLock());
  IdleProc() = std::move(AProc);
}

void CallIdleHook() {
  std::function<void()> p;
  {
    std::lock_guard g(IdleLock());
    p = IdleProc();
  }
  if (p) p();
}

}  // namespace q3x
