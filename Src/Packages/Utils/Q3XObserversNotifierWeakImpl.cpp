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
  // The list's re-entrant lock serialises registration against notification.
  // The loop walks a snapshot of the live observers taken under that lock:
  // an observer that unregisters itself or another one, or dies, during
  // Update cannot shift the positions the loop walks. One registered from
  // inside Update is told from the next notification on.
  FObservers->Lock();
  try {
    std::vector<Ptr<IQ3XObserver>> live;
    const int32_t n = FObservers->Count();
    live.reserve(n);
    for (int32_t i = 0; i < n; ++i)
      if (Ptr<IQ3XObserver> o = FObservers->GetAs<IQ3XObserver>(i)) live.push_back(std::move(o));
    for (const auto& o : live) o->Update(AInterface);
  } catch (...) {
    FObservers->Unlock();
    throw;
  }
  FObservers->Unlock();
}

}  // namespace q3x
