#include "Common/Q3XVisualNotification.h"

#include <mutex>
#include <utility>

#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

namespace visual_notification_detail {

struct VnTSlot {
  std::mutex Lock;
  Ptr<IQ3XVisualNotification> Value;
};

VnTSlot& VnSlot() {
  static VnTSlot slot;
  return slot;
}

}  // namespace visual_notification_detail
using namespace visual_notification_detail;

void SetVisualNotification(const Ptr<IQ3XVisualNotification>& AValue) {
  Ptr<IQ3XVisualNotification> old;  // released outside the lock
  std::lock_guard<std::mutex> guard(VnSlot().Lock);
  old = std::exchange(VnSlot().Value, AValue);
}

Ptr<IQ3XVisualNotification> GetVisualNotification() {
  Ptr<IQ3XVisualNotification> result;
  {
    std::lock_guard<std::mutex> guard(VnSlot().Lock);
    result = VnSlot().Value;
  }
  Q3X_ASSERT(result != nullptr, "GetVisualNotification");
  return result;
}

}  // namespace q3x
