/*
 * Keeps one process-wide notification reference, which starts nil and can be cleared.
 */
#include "UI/Q3XNativeNotification.h"

namespace q3x {

namespace native_notification_detail {
Ptr<IQ3XNativeNotification>& NotificationVar() {
  // Allocated and never deleted, so no static destructor touches it at process exit.
  static auto* notification = new Ptr<IQ3XNativeNotification>();
  return *notification;
}
}  // namespace native_notification_detail

Ptr<IQ3XNativeNotification> NativeNotification() { return native_notification_detail::NotificationVar(); }

namespace detail {
void FinalizeNativeNotification() { native_notification_detail::NotificationVar() = nullptr; }
}  // namespace detail

}  // namespace q3x
