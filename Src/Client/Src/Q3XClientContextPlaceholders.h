// Stand-ins for the context objects whose real classes come with the
// meeting stack and the server communication manager.
// Each is published under its real name in its place of the start-up order,
// so that the order and the readers by name hold already; each does nothing
// beyond what is said here. The real objects replace them one by one.
#pragma once

#include <string>
#include <vector>

#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XObserversNotifierWeakImpl.h"
#include "UI/Q3XPassiveRemoteRoom.h"
#include "UI/Q3XSceneDialogManager.h"

namespace q3x {

// "GatewayRemoteProxies": the remote proxies of the gateway mode.
class TQ3XGatewayRemoteProxiesPlaceholder : public TInterfacedObject {};

// "PopsEvaluator": the point-of-presence evaluator; it evaluates nothing and
// only holds the connect infos and its own proxy retriever.
class TQ3XPopsEvaluatorPlaceholder : public TInterfacedObject {
 public:
  TQ3XPopsEvaluatorPlaceholder(IInterfacePtr AConnectInfos, IInterfacePtr AProxySettingsRetriever)
      : FConnectInfos(std::move(AConnectInfos)),
        FProxySettingsRetriever(std::move(AProxySettingsRetriever)) {}

 private:
  IInterfacePtr FConnectInfos;
  IInterfacePtr FProxySettingsRetriever;
};

// "PassiveRemoteRoom": keeps the configured rooms; no room is ever invited,
// so there is nothing to remove. Finalized by the UI teardown.
class TQ3XPassiveRemoteRoomPlaceholder : public TFinalizableInterfacedObject, public IQ3XPassiveRemoteRoom {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XPassiveRemoteRoom)
  TQ3XPassiveRemoteRoomPlaceholder(std::vector<std::string> ALogins, std::vector<std::string> ATitles)
      : FLogins(std::move(ALogins)), FTitles(std::move(ATitles)) {}
  void RemoveAll(const std::function<void()>&) override {}
  const std::vector<std::string>& Logins() const { return FLogins; }
  const std::vector<std::string>& Titles() const { return FTitles; }

 private:
  std::vector<std::string> FLogins;
  std::vector<std::string> FTitles;
};

// The meeting connector's splash screen, on the resource folder's logo.
class TQ3XAnimatedSplashScreenPlaceholder : public TInterfacedObject {
 public:
  explicit TQ3XAnimatedSplashScreenPlaceholder(std::string ALogoFileName)
      : FLogoFileName(std::move(ALogoFileName)) {}
  const std::string& LogoFileName() const { return FLogoFileName; }

 private:
  std::string FLogoFileName;
};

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

 private:
  IInterfacePtr FSplashScreen;
  IInterfacePtr FPopsEvaluator;
  Ptr<IQ3XFmxSceneDialogManager> FDialogManager;
};

// "meetingConnectionService": keeps its observers, output writer,
// notification manager and connector; never connected, meeting id 0.
class TQ3XMeetingConnectionServicePlaceholder : public TInterfacedObject,
                                                public IQ3XMeetingConnectionService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMeetingConnectionService)
  TQ3XMeetingConnectionServicePlaceholder();

  void RegisterObserver(const Ptr<IQ3XObserver>& AObserver) override;
  void UnregisterObserver(const Ptr<IQ3XObserver>& AObserver) override;
  bool GetConnected() override { return false; }
  int64_t GetMeetingId() override { return 0; }
  void SetOutputWriter(const Ptr<IQ3XOutputWriter>& AWriter) override { FOutputWriter = AWriter; }
  void SetUINotificationManager(const Ptr<IQ3XUINotificationManager>& AManager) override {
    FNotificationManager = AManager;
  }
  void SetMeetingConnector(const Ptr<IQ3XMeetingConnector>& AConnector) override { FConnector = AConnector; }

  const Ptr<IQ3XOutputWriter>& OutputWriter() const { return FOutputWriter; }
  const Ptr<IQ3XMeetingConnector>& MeetingConnector() const { return FConnector; }
  // Tells the observers, as a connection change would.
  void NotifyObservers();

 private:
  Ptr<IQ3XObserversNotifier> FObservers;
  Ptr<IQ3XOutputWriter> FOutputWriter;
  Ptr<IQ3XUINotificationManager> FNotificationManager;
  Ptr<IQ3XMeetingConnector> FConnector;
};

}  // namespace q3x
