#include "Packages/Utils/Q3XUtilsHooks.h"

#include <functional>
#include <mutex>

#include "Packages/Utils/Q3XHookSlot.h"

namespace q3x {

namespace {

TQ3XHookSlot<Q3XUtilsLogHook>& LogSlot() {
  static auto* slot = new TQ3XHookSlot<Q3XUtilsLogHook>;  // never destroyed
  return *slot;
}

TQ3XHookSlot<Q3XUtilsbugReport>& BugSlot() {
  static auto* slot = new TQ3XHookSlot<Q3XUtilsbugReport>;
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

// Nil installs the default hook again.
Q3XUtilsLogHook* LogHook() noexcept {
  return LogSlot().GetOr([] { return Make<TQ3XUtilsLogHook>(); });
}
void SetLogHook(const Ptr<Q3XUtilsLogHook>& AHook) {
  LogSlot().Set(AHook ? AHook : Ptr<Q3XUtilsLogHook>(Make<TQ3XUtilsLogHook>()));
}

Q3XUtilsbugReport* BugReportHook() noexcept {
  return BugSlot().GetOr([] { return Make<TQ3XUtilsbugReport>(); });
}
void SetBugReportHook(const Ptr<Q3XUtilsbugReport>& AHook) {
  BugSlot().Set(AHook ? AHook : Ptr<Q3XUtilsbugReport>(Make<TQ3XUtilsbugReport>()));
}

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
