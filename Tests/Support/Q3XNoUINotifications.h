// A UI notification manager that shows nothing, for factories that require
// one but whose scenes raise no toast in the test.
#pragma once

#include <string>

#include "UI/Q3XUINotificationManager.h"

namespace q3x::test {

class TNoUINotifications : public TInterfacedObject, public IQ3XUINotificationManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUINotificationManager)
  void PushNotification(const std::string&, const IInterfacePtr&, int) override {}
  void PushData(const IInterfacePtr&, int) override {}
  void Start() override {}
  void Stop() override {}
  void FlushAllNotifications() override {}
};

}  // namespace q3x::test
