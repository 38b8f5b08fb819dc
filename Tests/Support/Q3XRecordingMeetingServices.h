// Test doubles of the meeting connector and the meeting connection
// service, for the scene tests and benchmarks that need one without a
// meeting server: the connector connects to nothing and tells its
// listeners what a test raises; the service records what it is asked for.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Common/CommandLine/Q3XOutputWriter.h"
#include "Communicator/Q3XClientCommunicator.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XObserversNotifierWeakImpl.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XSceneDialogManager.h"
#include "UI/Q3XUINotificationManager.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

// The meeting connector over its splash screen, evaluator and dialogs.
class TQ3XMeetingConnectorPlaceholder : public TInterfacedObject, public IQ3XMeetingConnector {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMeetingConnector)
  TQ3XMeetingConnectorPlaceholder(IInterfacePtr ASplashScreen, IInterfacePtr APopsEvaluator,
                                  Ptr<IQ3XFmxSceneDialogManager> ADialogManager)
      : FSplashScreen(std::move(ASplashScreen)),
        FPopsEvaluator(std::move(APopsEvaluator)),
        FDialogManager(std::move(ADialogManager)) {}
  ~TQ3XMeetingConnectorPlaceholder() override;
  const IInterfacePtr& SplashScreen() const { return FSplashScreen; }
  // Connects to nothing; Disconnect answers true.
  void Connect(const TQ3XServer&, const std::string&, const std::string&, const std::string&,
               const std::string&) override {}
  bool Disconnect() override { return true; }
  Ptr<IQ3XClientCommunicator> GetClientCommunicator() override;
  void BroadcastConnected() override;
  void BroadcastDisconnected(TQ3XDisconnectionKind AKind) override { RaiseDisconnected(AKind); }
  // Empty until a test raises a connection (RaiseConnected).
  std::string CurrentMeetingId() override { return FCurrentMeetingId; }
  std::string CurrentPinId() override { return FCurrentPinId; }
  void AddListener(const Ptr<IQ3XMeetingConnectorListener>& AListener) override;
  void RemoveListener(const Ptr<IQ3XMeetingConnectorListener>& AListener) override;
  // Tells the listeners still alive that the meeting ended.
  void StopMeeting() override;
  // The listeners still alive, in the order added.
  std::vector<Ptr<IQ3XMeetingConnectorListener>> Listeners();
  // Test seam: the meeting "<AUniqueMeetingId>@<AServer>" with its PIN
  // identifier is connected; the listeners are told.
  void RaiseConnected(const std::string& AUniqueMeetingId, const std::string& AServer,
                      const std::string& APinId);
  // Test seam: the connected meeting ended with AKind; the listeners are
  // told.
  void RaiseDisconnected(TQ3XDisconnectionKind AKind);

 private:
  std::vector<Ptr<IQ3XWeakRef>> FListeners;
  std::string FCurrentMeetingId, FCurrentPinId;
  IInterfacePtr FSplashScreen;
  IInterfacePtr FPopsEvaluator;
  Ptr<IQ3XFmxSceneDialogManager> FDialogManager;
};

// "meetingConnectionService": keeps its observers, output writer,
// notification manager and connector; not connected unless a test says so,
// meeting id 0. It
// records the meeting infos, connections and retries it is asked for (the
// PIN only as its length), for tests and the end-to-end road.
class TQ3XMeetingConnectionServicePlaceholder : public TInterfacedObject,
                                                public IQ3XMeetingConnectionService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMeetingConnectionService)
  TQ3XMeetingConnectionServicePlaceholder();

  void RegisterObserver(const Ptr<IQ3XObserver>& AObserver) override;
  void UnregisterObserver(const Ptr<IQ3XObserver>& AObserver) override;
  // Connects to nothing.
  void AsyncConnect(const Ptr<IQ3XMeetingConnectionEssentialInfos>&) override {}
  void SetConnectInfos(const Ptr<IQ3XConnectInfos>& AConnectInfos) override { FConnectInfos = AConnectInfos; }
  Ptr<IQ3XConnectInfos> GetConnectInfos() override { return FConnectInfos; }
  void Connect(const Ptr<IQ3XMeetingConnectionEssentialInfos>&) override {}
  void SetMeetingInfos(int64_t AMeetingId, const std::string& AMeetingName,
                       const std::string& AMeetingCreator, const std::vector<std::string>& AOrganizersEmails,
                       const std::string& AServerAddress, const std::string& AServerRelayAddress,
                       bool AIsCall, bool AAudioOnly) override;
  void Connect(const std::string& AUniqueMeetingId, const std::string& APinCode) override;
  void AsyncConnect(const std::string& AUniqueMeetingId, const std::string& APinCode) override;
  void Retry() override { FCalls.push_back("Retry"); }
  bool GetIsCall() override { return FIsCall; }
  bool GetConnected() override { return FConnected; }
  bool GetConnecting() override { return FConnecting; }
  // Test seam: what GetConnected and GetConnecting answer (false, false at
  // first).
  void SetConnectionState(bool AConnected, bool AConnecting) {
    FConnected = AConnected;
    FConnecting = AConnecting;
  }
  std::string GetUniqueMeetingId() override { return {}; }
  int64_t GetMeetingId() override { return FMeetingId; }
  std::string GetMeetingName() override { return {}; }
  std::string GetMeetingCreator() override { return {}; }
  bool GetIsOrganizer() override { return FIsOrganizer; }
  // Test seam: whether the user organizes the meeting of id AMeetingId
  // (false and 0 at first).
  void SetCurrentMeeting(bool AIsOrganizer, int64_t AMeetingId) {
    FIsOrganizer = AIsOrganizer;
    FMeetingId = AMeetingId;
  }
  bool GetAudioOnly() override { return AudioOnly; }
  bool Disconnect() override { return true; }
  void SetOutputWriter(const Ptr<IQ3XOutputWriter>& AWriter) override { FOutputWriter = AWriter; }
  void SetUINotificationManager(const Ptr<IQ3XUINotificationManager>& AManager) override {
    FNotificationManager = AManager;
  }
  void SetMeetingConnector(const Ptr<IQ3XMeetingConnector>& AConnector) override { FConnector = AConnector; }
  Ptr<IQ3XMeetingConnector> GetMeetingConnector() override { return FConnector; }

  // Test seam: whether the current meeting is audio only (false at first).
  bool AudioOnly = false;
  const Ptr<IQ3XOutputWriter>& OutputWriter() const { return FOutputWriter; }
  const Ptr<IQ3XMeetingConnector>& MeetingConnector() const { return FConnector; }
  const Ptr<IQ3XConnectInfos>& ConnectInfos() const { return FConnectInfos; }
  // "SetMeetingInfos(<id>, <name>, <creator>, <server>, call=<0|1>)",
  // "Connect(<uid>, <PIN length>)", "AsyncConnect(<uid>, <PIN length>)"
  // and "Retry", in order.
  const std::vector<std::string>& Calls() const { return FCalls; }
  // The PIN of the last AsyncConnect.
  const std::string& LastPinCode() const { return FLastPinCode; }
  // Tells the observers, as a connection change would.
  void NotifyObservers();

 private:
  Ptr<IQ3XObserversNotifier> FObservers;
  Ptr<IQ3XOutputWriter> FOutputWriter;
  Ptr<IQ3XUINotificationManager> FNotificationManager;
  Ptr<IQ3XMeetingConnector> FConnector;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  std::vector<std::string> FCalls;
  std::string FLastPinCode;
  bool FIsCall = false;
  bool FConnected = false, FConnecting = false;
  bool FIsOrganizer = false;
  int64_t FMeetingId = 0;
};

// -- definitions ----------------------------------------------------------------

inline TQ3XMeetingConnectorPlaceholder::~TQ3XMeetingConnectorPlaceholder() {
  // The dialog manager is finalizable; the connector is its only owner.
  FinalizeAndNil(FDialogManager);
}

inline void TQ3XMeetingConnectorPlaceholder::AddListener(const Ptr<IQ3XMeetingConnectorListener>& AListener) {
  if (!AListener) return;
  for (const Ptr<IQ3XMeetingConnectorListener>& l : Listeners())
    if (SameObject(l, AListener)) return;
  FListeners.push_back(WeakRef(AListener));
}

inline void TQ3XMeetingConnectorPlaceholder::RemoveListener(
    const Ptr<IQ3XMeetingConnectorListener>& AListener) {
  std::erase_if(FListeners, [&](const Ptr<IQ3XWeakRef>& ARef) {
    Ptr<IQ3XMeetingConnectorListener> l;
    return !WeakRefGetAs(ARef, l) || SameObject(l, AListener);
  });
}

inline void TQ3XMeetingConnectorPlaceholder::StopMeeting() {
  for (const Ptr<IQ3XMeetingConnectorListener>& l : Listeners())
    l->OnMeetingDisconnected(Ptr<IQ3XMeetingConnector>(this), TQ3XDisconnectionKind::StopMeeting);
}

inline std::vector<Ptr<IQ3XMeetingConnectorListener>> TQ3XMeetingConnectorPlaceholder::Listeners() {
  std::vector<Ptr<IQ3XMeetingConnectorListener>> result;
  for (const Ptr<IQ3XWeakRef>& ref : FListeners) {
    Ptr<IQ3XMeetingConnectorListener> l;
    if (WeakRefGetAs(ref, l)) result.push_back(l);
  }
  return result;
}

inline Ptr<IQ3XClientCommunicator> TQ3XMeetingConnectorPlaceholder::GetClientCommunicator() {
  return nullptr;
}

inline void TQ3XMeetingConnectorPlaceholder::BroadcastConnected() {
  for (const Ptr<IQ3XMeetingConnectorListener>& l : Listeners())
    l->OnMeetingConnected(Ptr<IQ3XMeetingConnector>(this));
}

inline void TQ3XMeetingConnectorPlaceholder::RaiseConnected(const std::string& AUniqueMeetingId,
                                                            const std::string& AServer,
                                                            const std::string& APinId) {
  FCurrentMeetingId = AUniqueMeetingId + "@" + AServer;
  FCurrentPinId = APinId;
  for (const Ptr<IQ3XMeetingConnectorListener>& l : Listeners())
    l->OnMeetingConnected(Ptr<IQ3XMeetingConnector>(this));
}

inline void TQ3XMeetingConnectorPlaceholder::RaiseDisconnected(TQ3XDisconnectionKind AKind) {
  for (const Ptr<IQ3XMeetingConnectorListener>& l : Listeners())
    l->OnMeetingDisconnected(Ptr<IQ3XMeetingConnector>(this), AKind);
}

inline void TQ3XMeetingConnectionServicePlaceholder::SetMeetingInfos(int64_t AMeetingId,
                                                                     const std::string& AMeetingName,
                                                                     const std::string& AMeetingCreator,
                                                                     const std::vector<std::string>&,
                                                                     const std::string& AServerAddress,
                                                                     const std::string&, bool AIsCall, bool) {
  FIsCall = AIsCall;
  FCalls.push_back("SetMeetingInfos(" + std::to_string(AMeetingId) + ", " + AMeetingName + ", " +
                   AMeetingCreator + ", " + AServerAddress + ", call=" + (AIsCall ? "1" : "0") + ")");
}

inline void TQ3XMeetingConnectionServicePlaceholder::Connect(const std::string& AUniqueMeetingId,
                                                             const std::string& APinCode) {
  FLastPinCode = APinCode;
  FCalls.push_back("Connect(" + AUniqueMeetingId + ", " + std::to_string(APinCode.size()) + ")");
}

inline void TQ3XMeetingConnectionServicePlaceholder::AsyncConnect(const std::string& AUniqueMeetingId,
                                                                  const std::string& APinCode) {
  FLastPinCode = APinCode;
  FCalls.push_back("AsyncConnect(" + AUniqueMeetingId + ", " + std::to_string(APinCode.size()) + ")");
}

inline TQ3XMeetingConnectionServicePlaceholder::TQ3XMeetingConnectionServicePlaceholder()
    : FObservers(MakeAs<IQ3XObserversNotifier, TQ3XObserversNotifierWeak>()) {}

inline void TQ3XMeetingConnectionServicePlaceholder::RegisterObserver(const Ptr<IQ3XObserver>& AObserver) {
  FObservers->RegisterObserver(AObserver);
}

inline void TQ3XMeetingConnectionServicePlaceholder::UnregisterObserver(const Ptr<IQ3XObserver>& AObserver) {
  FObservers->UnregisterObserver(AObserver);
}

inline void TQ3XMeetingConnectionServicePlaceholder::NotifyObservers() {
  FObservers->NotifyObservers(IInterfacePtr(static_cast<IQ3XMeetingConnectionService*>(this)));
}

}  // namespace q3x
