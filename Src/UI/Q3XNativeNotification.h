// Notifications through the operating system's own notification service.
// This platform has none: the process-wide reference stays nil, so the
// components that ask for a handler there show in-app toasts only.
#pragma once

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XNativeNotification : virtual IInterface {
  Q3X_INTERFACE(IQ3XNativeNotification, IInterface, "{0B7D5E13-9C2A-4F68-A3E1-5D84F6B2C097}")
};

struct IQ3XNativeNotificationHandler : virtual IInterface {
  Q3X_INTERFACE(IQ3XNativeNotificationHandler, IInterface, "{A95C27F4-3E10-4B8D-9F62-C17E0D4B3A58}")
};

// The process-wide native notification object: nothing assigns it here.
Ptr<IQ3XNativeNotification> NativeNotification();

namespace detail {
// Clears the reference (UIFrameworkShutdown).
void FinalizeNativeNotification();
}  // namespace detail

}  // namespace q3x
