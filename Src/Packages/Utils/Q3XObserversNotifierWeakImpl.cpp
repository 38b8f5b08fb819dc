#include "Packages/Utils/Q3XObserversNotifierWeakImpl.h"

#include <vector>

#include "Packages/Utils/impl/Q3XWeakRefImpl.h"

namespace q3x {

TQ3XObserversNotifierWeak::TQ3XObserversNotifierWeak() : FObservers(Make<TQ3XWeakRefList>()) {}

// The weak list stays alive while it has entries (each entry's weak
// reference holds it as a clear listener): empty it with the notifier.
TQ3XObserversNotifierWeak::~TQ3XObserversNotifierWeak() { FObservers->Clear(); }

void TQ3XObserversNotifierWeak::RegisterObserver(const Ptr<IQ3XObserver>& AObserver) {
  if (AObserver) FObservers->Add(Identity(AObserver));
}

void TQ3XObserversNotifierWeak::UnregisterObserver(const Ptr<IQ3XObserver>& AObserver) {
  if (AObserver) FObservers->Remove(Identity(AObserver));
}

void TQ3XObserversNotifierWeak::NotifyObservers(const IInterfacePtr& AInterface) {
  // An observer may drop the last other reference to this notifier: both
  // stay alive until the pass is over.
  const Ptr<IQ3XObserversNotifier> self(this);
  const Ptr<TQ3XWeakRefList> list = FObservers;
  TQ3XWeakRefList* entries = list.get();
  // The list's re-entrant lock serialises registration against notification.
  // The loop walks a snapshot of the weak entries, in registration order,
  // and looks at each one only at its turn: an observer that died or was
  // unregistered by an earlier one in this pass is skipped, and none is kept
  // alive longer than its own Update. One registered from inside Update is
  // told from the next notification on.
  list->Lock();
  try {
    for (const Ptr<IQ3XWeakRef>& w : entries->Snapshot()) {
      if (!entries->Contains(w)) continue;
      if (Ptr<IQ3XObserver> o = w->GetAs<IQ3XObserver>()) o->Update(AInterface);
    }
  } catch (...) {
    list->Unlock();
    throw;
  }
  list->Unlock();
}

}  // namespace q3x
