// A notifier that holds its observers through weak references: being
// registered does not keep an observer alive.
#pragma once

#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

class TQ3XWeakRefList;

class TQ3XObserversNotifierWeak final : public TInterfacedObject, public IQ3XObserversNotifier {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XObserversNotifier)
  TQ3XObserversNotifierWeak();
  ~TQ3XObserversNotifierWeak() override;
  // The observer must be weak-capable (or a closure observer); nil is ignored.
  void RegisterObserver(const Ptr<IQ3XObserver>& AObserver) override;
  void UnregisterObserver(const Ptr<IQ3XObserver>& AObserver) override;
  // Tells the observers still alive, in the order of registration, on the
  // caller's thread.
  void NotifyObservers(const IInterfacePtr& AInterface) override;

 private:
  Ptr<TQ3XWeakRefList> FObservers;
};

}  // namespace q3x
