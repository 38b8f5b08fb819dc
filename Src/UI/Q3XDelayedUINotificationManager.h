// A notification manager that can hold notifications back for a while
// (implemented by the notifications subsystem).
#pragma once

#include "UI/Q3XUINotificationManager.h"

namespace q3x {

struct IQ3XDelayedUINotificationManager : virtual IQ3XUINotificationManager {
  Q3X_INTERFACE(IQ3XDelayedUINotificationManager, IQ3XUINotificationManager,
                "{4E2A91C7-6B3F-4D05-8E7A-D9C1503F2B64}")
  virtual void SetDelayed(bool AValue) = 0;
};

}  // namespace q3x
