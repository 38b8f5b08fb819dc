// Stand-ins for the context objects whose real classes come with the
// meeting stack and the server communication manager.
// Each is published under its real name in its place of the start-up order,
// so that the order and the readers by name hold already; each does nothing
// beyond what is said here. The real objects replace them one by one.
#pragma once

#include <string>
#include <vector>

#include "Client/Src/Q3XMainFormManager.h"
#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Client/Src/Q3XNotificationContracts.h"
#include "Client/Src/UI/Scene/Main/Impl/Q3XMainMenuManagerImpl.h"
#include "Client/Src/UI/Scene/MessageList/Q3XMessageListDisplayer.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItem.h"
#include "Common/Q3XApplicationContext.h"
#include "Packages/Network/Core/Q3XProxySettingsRetriever.h"
#include "Packages/PlatformTools/Q3XSimpleWavePlayer.h"
#include "Packages/UI/Q3XUITypes.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XOSUITools.h"
#include "Packages/Utils/Q3XObserversNotifierWeakImpl.h"
#include "Packages/Utils/Q3XProperties.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "Security/impl/Q3XDigestVerifyImpl.h"
#include "UI/Q3XDelayedUINotificationManager.h"
#include "UI/Q3XGenericSceneFactory.h"
#include "UI/Q3XSceneDialogManager.h"
#include "UI/Q3XThemeChanger.h"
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
  bool GetAudioOnly() override { return false; }
  bool Disconnect() override { return true; }
  void SetOutputWriter(const Ptr<IQ3XOutputWriter>& AWriter) override { FOutputWriter = AWriter; }
  void SetUINotificationManager(const Ptr<IQ3XUINotificationManager>& AManager) override {
    FNotificationManager = AManager;
  }
  void SetMeetingConnector(const Ptr<IQ3XMeetingConnector>& AConnector) override { FConnector = AConnector; }
  Ptr<IQ3XMeetingConnector> GetMeetingConnector() override { return FConnector; }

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

}  // namespace q3x
