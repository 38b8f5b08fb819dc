// Objects that receive the application context when they are constructed.
#pragma once

#include "Common/Q3XApplicationContext.h"
#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

struct IQ3XApplicationContextAware : virtual IInterface {
  Q3X_INTERFACE(IQ3XApplicationContextAware, IInterface, "{1C0B911F-5B5C-4CE8-9671-90F4ABA2E1D1}")
  virtual Ptr<IQ3XApplicationContext> GetApplicationContext() = 0;
  virtual void SetApplicationContext(const Ptr<IQ3XApplicationContext>& Value) = 0;
};

// Base of the weak-capable objects that use the application context. Its
// constructor hands the new object to the IoC manager, so once the
// application-context injecter is registered, FAppCtx holds the process
// context by the time a derived constructor runs. The injecters see the
// object as this base class at that moment: what they supply must be
// reachable through the interfaces of this class.
class TQ3XInterfacedApplicationContextAware : public TQ3XWeakInterfacedObject,
                                              public IQ3XApplicationContextAware {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XApplicationContextAware)

 public:
  Ptr<IQ3XApplicationContext> GetApplicationContext() override { return FAppCtx; }
  void SetApplicationContext(const Ptr<IQ3XApplicationContext>& Value) override { FAppCtx = Value; }

 protected:
  TQ3XInterfacedApplicationContextAware();
  ~TQ3XInterfacedApplicationContextAware() override = default;

  Ptr<IQ3XApplicationContext> FAppCtx;
};

}  // namespace q3x
