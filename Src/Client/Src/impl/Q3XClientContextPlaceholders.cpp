#include "Client/Src/Q3XClientContextPlaceholders.h"

#include <mutex>
#include <utility>
#include <vector>

#include "Communicator/Q3XClientCommunicator.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x {

TQ3XMeetingConnectorPlaceholder::~TQ3XMeetingConnectorPlaceholder() {
  // The dialog manager is finalizable; the connector is its only owner.
  FinalizeAndNil(FDialogManager);
}

void TQ3XMeetingConnectorPlaceholder::AddListener(const Ptr<IQ3XMeetingConnectorListener>& AListener) {
  if (!AListener) return;
  for (const Ptr<IQ3XMeetingConnectorListener>& l : Listeners())
    if (SameObject(l, AListener)) return;
  FListeners.push_back(WeakRef(AListener));
}

void TQ3XMeetingConnectorPlaceholder::RemoveListener(const Ptr<IQ3XMeetingConnectorListener>& AListener) {
  std::erase_if(FListeners, [&](const Ptr<IQ3XWeakRef>& ARef) {
    Ptr<IQ3XMeetingConnectorListener> l;
    return !WeakRefGetAs(ARef, l) || SameObject(l, AListener);
  });
}

void TQ3XMeetingConnectorPlaceholder::StopMeeting() {
  for (const Ptr<IQ3XMeetingConnectorListener>& l : Listeners())
    l->OnMeetingDisconnected(Ptr<IQ3XMeetingConnector>(this), TQ3XDisconnectionKind::StopMeeting);
}

std::vector<Ptr<IQ3XMeetingConnectorListener>> TQ3XMeetingConnectorPlaceholder::Listeners() {
  std::vector<Ptr<IQ3XMeetingConnectorListener>> result;
  for (const Ptr<IQ3XWeakRef>& ref : FListeners) {
    Ptr<IQ3XMeetingConnectorListener> l;
    if (WeakRefGetAs(ref, l)) result.push_back(l);
  }
  return result;
}

Ptr<IQ3XClientCommunicator> TQ3XMeetingConnectorPlaceholder::GetClientCommunicator() { return nullptr; }

void TQ3XMeetingConnectorPlaceholder::BroadcastConnected() {
  for (const Ptr<IQ3XMeetingConnectorListener>& l : Listeners())
    l->OnMeetingConnected(Ptr<IQ3XMeetingConnector>(this));
}

void TQ3XMeetingConnectorPlaceholder::RaiseConnected(const std::string& AUniqueMeetingId,
                                                     const std::string& AServer, const std::string& APinId) {
  FCurrentMeetingId = AUniqueMeetingId + "@" + AServer;
  FCurrentPinId = APinId;
  for (const Ptr<IQ3XMeetingConnectorListener>& l : Listeners())
    l->OnMeetingConnected(Ptr<IQ3XMeetingConnector>(this));
}

void TQ3XMeetingConnectorPlaceholder::RaiseDisconnected(TQ3XDisconnectionKind AKind) {
  for (const Ptr<IQ3XMeetingConnectorListener>& l : Listeners())
    l->OnMeetingDisconnected(Ptr<IQ3XMeetingConnector>(this), AKind);
}

void TQ3XMeetingConnectionServicePlaceholder::SetMeetingInfos(int64_t AMeetingId,
                                                              const std::string& AMeetingName,
                                                              const std::string& AMeetingCreator,
                                                              const std::vector<std::string>&,
                                                              const std::string& AServerAddress,
                                                              const std::string&, bool AIsCall, bool) {
  FIsCall = AIsCall;
  FCalls.push_back("SetMeetingInfos(" + std::to_string(AMeetingId) + ", " + AMeetingName + ", " +
                   AMeetingCreator + ", " + AServerAddress + ", call=" + (AIsCall ? "1" : "0") + ")");
}

void TQ3XMeetingConnectionServicePlaceholder::Connect(const std::string& AUniqueMeetingId,
                                                      const std::string& APinCode) {
  FLastPinCode = APinCode;
  FCalls.push_back("Connect(" + AUniqueMeetingId + ", " + std::to_string(APinCode.size()) + ")");
}

void TQ3XMeetingConnectionServicePlaceholder::AsyncConnect(const std::string& AUniqueMeetingId,
                                                           const std::string& APinCode) {
  FLastPinCode = APinCode;
  FCalls.push_back("AsyncConnect(" + AUniqueMeetingId + ", " + std::to_string(APinCode.size()) + ")");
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
