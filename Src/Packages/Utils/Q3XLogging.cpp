#include "Packages/Utils/Q3XLogging.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace q3x {

namespace {
struct TLoggingSlot {
  std::atomic<IQ3XLogging*> current{nullptr};
  std::mutex lock;
  std::vector<Ptr<IQ3XLogging>> kept;
};
TLoggingSlot& Slot() {
  static auto* s = new TLoggingSlot;  // never destroyed: late loggers may still read it
  return *s;
}
}  // namespace

IQ3XLogging* Logging() noexcept { return Slot().current.load(std::memory_order_acquire); }

void SetLogging(const Ptr<IQ3XLogging>& ALogging) {
  TLoggingSlot& s = Slot();
  std::lock_guard g(s.lock);
  if (ALogging) s.kept.push_back(ALogging);
  s.current.store(ALogging.get(), std::memory_order_release);
}

}  // namespace q3x
