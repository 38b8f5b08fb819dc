// The push-notification contracts. On this platform no push-notification
// service is reached: the object the UI registers is inert.
#pragma once

#include <string>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

// Told of the actions a push notification asks for; the main scene's
// controller implements it.
struct IQ3XFirebaseObserver : virtual IInterface {
  Q3X_INTERFACE(IQ3XFirebaseObserver, IInterface, "{3D036D60-9333-4E69-A13C-218169432343}")
  virtual void ExecuteAction(const std::string& AAction) = 0;
};

struct IQ3XFirebase : virtual IInterface {
  Q3X_INTERFACE(IQ3XFirebase, IInterface, "{72AA34DA-226D-4CC0-86EE-A248B9BC4900}")
  virtual void Connect(const Ptr<IQ3XFirebaseObserver>& AFirebaseObserver) = 0;
  virtual void Disconnect() = 0;
  virtual bool IsConnected() = 0;
};

// A remote notification and its factory: declared for the platforms that
// receive them; nothing here implements or calls them.
struct IQ3XRemoteNotification : virtual IInterface {
  Q3X_INTERFACE(IQ3XRemoteNotification, IInterface, "{A7DD9CEB-0F3C-47CD-9FA9-C9D2D4FF7A85}")
};

struct IQ3XRemoteNotificationFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XRemoteNotificationFactory, IInterface, "{8FE129EA-ED7C-484D-8A43-4C4616F6DA09}")
};

// Connects to nothing: Connect and Disconnect do nothing, and it is never
// connected.
class TQ3XFirebase : public TInterfacedObject, public IQ3XFirebase {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFirebase)
  void Connect(const Ptr<IQ3XFirebaseObserver>& AFirebaseObserver) override;
  void Disconnect() override;
  bool IsConnected() override;
};

}  // namespace q3x
