// Raising in-app notifications (toasts): by the name of a scene with its
// scene model, or from an activity of the server's activity feed.
#pragma once

#include <string>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XUINotificationManager : virtual IInterface {
  Q3X_INTERFACE(IQ3XUINotificationManager, IInterface, "{B88087DB-E6C5-49F6-B775-0FDF12350C6A}")
  // Shows the scene ANotificationScene with ASceneModel for ALifeTime ms.
  virtual void PushNotification(const std::string& ANotificationScene, const IInterfacePtr& ASceneModel,
                                int ALifeTime) = 0;
  // Shows a toast for an activity for ALifeTime ms; other data is ignored.
  virtual void PushData(const IInterfacePtr& AData, int ALifeTime) = 0;
  // Allows showing, and shows what waits.
  virtual void Start() = 0;
  // Keeps new toasts waiting instead of showing them.
  virtual void Stop() = 0;
  // Closes every toast at once and drops what waits.
  virtual void FlushAllNotifications() = 0;
};

}  // namespace q3x
