// A strong list of observers that is itself an observer: Update fans out to
// the members, optionally giving each one its own clone of the observable.
#pragma once

#include "Packages/Utils/Q3XInterfaceList.h"
#include "Packages/Utils/Q3XObserverIntf.h"

namespace q3x {

class TQ3XObserverList final : public TInterfacedObject, public IQ3XObserverList {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XObserverList)
  explicit TQ3XObserverList(bool ACloneObservable = false);
  void Add(const Ptr<IQ3XObserver>& AObserver) override;
  void Remove(const Ptr<IQ3XObserver>& AObserver) override;
  void Clear() override;
  int32_t Count() override;
  // Tells every member, in order, on a copy of the list taken first: members
  // may add or remove members (themselves included) during Update; such
  // changes count from the next notification.
  void Update(const IInterfacePtr& AObservable) override;

 private:
  Ptr<IQ3XInterfaceList> FObserverList;
  const bool FCloneObservable;
};

}  // namespace q3x
