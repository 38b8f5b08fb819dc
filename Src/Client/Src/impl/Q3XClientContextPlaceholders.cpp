#include "Client/Src/Q3XClientContextPlaceholders.h"

namespace q3x {

TQ3XMeetingConnectorPlaceholder::~TQ3XMeetingConnectorPlaceholder() {
  // The dialog manager is finalizable; the connector is its only owner.
  FinalizeAndNil(FDialogManager);
}

TQ3XMeetingConnectionServicePlaceholder::TQ3XMeetingConnectionServicePlaceholder()
    : FObservers(MakeAs<IQ3XObserversNotifier, TQ3XObserversNotifierWeak>()) {}

void TQ3XMeetingConnectionServicePlaceholder::RegisterObserver(const Ptr<IQ3XObserver>& AObserver) {
  FObservers->RegisterObserver(AObserver);
}

void TQ3XMeetingConnectionServicePlaceholder::UnregisterObserver(const Ptr<IQ3XObserver>& AObserver) {
  FObservers->UnregisterObserver(AObserver);
}

void TQ3XMeetingConnectionServicePlaceholder::NotifyObservers() {
  FObservers->NotifyObservers(IInterfacePtr(static_cast<IQ3XMeetingConnectionService*>(this)));
}

}  // namespace q3x
