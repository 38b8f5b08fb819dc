// A QoS listener that is in a QoS listener list from its creation until it
// is finalized.
#pragma once

#include <mutex>

#include "Packages/Network/Qos/Q3XQoSAware.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"

namespace q3x {

class TQ3XAutoRegQoSAware : public TFinalizableInterfacedObject, public IQ3XQoSAware {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XQoSAware)
  void Finalize() override;

 protected:
  explicit TQ3XAutoRegQoSAware(const Ptr<IQ3XQoSAwareList>& AQoSAwareList);
  // Registers once the object is complete: the list may call it at once,
  // from its own thread.
  void AfterConstruction() override;
  // Takes the listener out of its list and drops the list.
  virtual void Unregister();

  std::recursive_mutex FLock;

 private:
  Ptr<IQ3XQoSAwareList> FQoSAwareList;
};

}  // namespace q3x
