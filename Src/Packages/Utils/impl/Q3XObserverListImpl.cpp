#include "Packages/Utils/impl/Q3XObserverListImpl.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XCloneable.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"

namespace q3x {

TQ3XObserverList::TQ3XObserverList(bool ACloneObservable)
    : FObserverList(Make<TQ3XInterfaceList>()), FCloneObservable(ACloneObservable) {}

void TQ3XObserverList::Add(const Ptr<IQ3XObserver>& AObserver) {
  FObserverList->Add(IInterfacePtr(AObserver));
}

void TQ3XObserverList::Remove(const Ptr<IQ3XObserver>& AObserver) {
  FObserverList->Remove(IInterfacePtr(AObserver));
}

void TQ3XObserverList::Clear() { FObserverList->Clear(); }

int32_t TQ3XObserverList::Count() { return FObserverList->GetCount(); }

void TQ3XObserverList::Update(const IInterfacePtr& AObservable) {
  // A member may drop the last other reference to this list: it stays
  // alive until the pass is over.
  const Ptr<IQ3XObserverList> self(this);
  Ptr<IQ3XCloneable> cloneable;
  if (FCloneObservable) Q3X_ASSERT(Supports<IQ3XCloneable>(AObservable, cloneable), "c");
  Ptr<IInterfaceList> copy = As<IInterfaceList>(As<IQ3XCloneable>(FObserverList)->Clone());
  const int32_t n = copy->GetCount();
  for (int32_t i = 0; i < n; ++i) {
    Ptr<IQ3XObserver> observer = Query<IQ3XObserver>(copy->Get(i));
    if (!observer) continue;
    observer->Update(FCloneObservable ? cloneable->Clone() : AObservable);
  }
}

}  // namespace q3x
