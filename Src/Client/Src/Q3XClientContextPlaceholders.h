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
#include "UI/Q3XPassiveRemoteRoom.h"
#include "UI/Q3XSceneDialogManager.h"
#include "UI/Q3XThemeChanger.h"
#include "WebServices/Q3XConnectInfos.h"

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

// The user-interface services that the composition root builds and the
// scenes share, ahead of their own work. Each has its constructor and no
// behaviour; none keeps the objects it is built with unless said below, so
// that no reference cycle runs through the scene registry or the context.

// The theme changer ("ThemeChanger"): it never loads a theme, so a load
// answers its callback at once with tcsUnknownFailed and no listener is
// ever told of a change.
class TQ3XThemeChanger : public TInterfacedObject, public IQ3XThemeChanger {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XThemeChanger)
  TQ3XThemeChanger(const Ptr<IQ3XDigestVerify>& ADigestVerify,
                   const Ptr<IQ3XProxySettingsRetrieverFactory>& AProxySettingsRetrieverFactory);
  void LoadRemoteTheme(const std::string& AServerID, const std::string& AThemeURL,
                       const std::string& AThemeSignature,
                       const Ptr<IQ3XThemeChangerCallback>& AThemeCallback) override;
  void LoadDebugTheme(const Ptr<IQ3XThemeChangerCallback>& AThemeCallback) override;
  void ResetDefaultTheme() override {}
  void LoadLocalTheme(const std::string&) override {}
  void ReloadCurrentTheme() override {}
  bool WatermarkPresent() override { return false; }
  std::string WatermarkFilePath() override { return {}; }
  void AddListener(const Ptr<IQ3XThemeChangerListener>&) override {}
  void RemoveListener(const Ptr<IQ3XThemeChangerListener>&) override {}
  void ReleaseListeners() override {}
};

// The sound player of the stages' notifications.
struct IQ3XStagePlaySound : virtual IInterface {
  Q3X_INTERFACE(IQ3XStagePlaySound, IInterface, "{121D827E-F32E-4231-B7B0-E9ECD4AD7CAF}")
};

class TQ3XStagePlaySound : public TInterfacedObject, public IQ3XStagePlaySound {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XStagePlaySound)
  TQ3XStagePlaySound() = default;
};

// The process-wide visual notification.
struct IQ3XVisualNotification : virtual IInterface {
  Q3X_INTERFACE(IQ3XVisualNotification, IInterface, "{C9E294DB-9AC6-4A64-A0BF-812C0F590FCB}")
};

class TQ3XVisualNotification : public TInterfacedObject, public IQ3XVisualNotification {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XVisualNotification)
  explicit TQ3XVisualNotification(const Ptr<IQ3XUINotificationManager>& ANotificationManager);
};

// Hands the calls of its delegate over to the main thread; keeps the
// delegate.
class TQ3XVisualNotificationInMainThread : public TInterfacedObject, public IQ3XVisualNotification {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XVisualNotification)
  explicit TQ3XVisualNotificationInMainThread(Ptr<IQ3XVisualNotification> ADelegate)
      : FDelegate(std::move(ADelegate)) {}
  const Ptr<IQ3XVisualNotification>& Delegate() const { return FDelegate; }

 private:
  Ptr<IQ3XVisualNotification> FDelegate;
};

// The process-wide visual notification; nil until set, and set to nil again
// at the UI teardown.
void SetVisualNotification(const Ptr<IQ3XVisualNotification>& AValue);
Ptr<IQ3XVisualNotification> GetVisualNotification();

// Tells the user of web-service warnings through the notifications.
struct IQ3XWebServiceWarningNotifier : virtual IInterface {
  Q3X_INTERFACE(IQ3XWebServiceWarningNotifier, IInterface, "{CACD16E2-5DAD-4FD9-A918-5FE66DE91AE8}")
};

class TQ3XWebServiceWarningNotifier : public TInterfacedObject, public IQ3XWebServiceWarningNotifier {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWebServiceWarningNotifier)
  explicit TQ3XWebServiceWarningNotifier(const Ptr<IQ3XUINotificationManager>& AUINotificationManager);
};

// The parts of the notification stack.
struct IQ3XNotificationStore : virtual IInterface {
  Q3X_INTERFACE(IQ3XNotificationStore, IInterface, "{EA9D52B2-FA01-432D-AC88-1B7A41A84E6C}")
};

class TQ3XNotificationStore : public TInterfacedObject, public IQ3XNotificationStore {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNotificationStore)
  explicit TQ3XNotificationStore(const Ptr<IQ3XConnectInfos>& AConnectInfos);
};

struct IQ3XUIInterfaceQueue : virtual IInterface {
  Q3X_INTERFACE(IQ3XUIInterfaceQueue, IInterface, "{66A919F0-2F2F-4987-97D0-C7162818DBF9}")
};

class TQ3XUIInterfaceQueue : public TInterfacedObject, public IQ3XUIInterfaceQueue {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUIInterfaceQueue)
  TQ3XUIInterfaceQueue() = default;
};

struct IQ3XUINotificationFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XUINotificationFactory, IInterface, "{F0843223-7452-40D0-98A1-2D4C14D5F9DA}")
};

class TQ3XUINotificationFactory : public TInterfacedObject, public IQ3XUINotificationFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUINotificationFactory)
  TQ3XUINotificationFactory() = default;
};

// The factory of the activity scenes' common controllers.
struct IQ3XActivityCommonControllerFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XActivityCommonControllerFactory, IInterface, "{BDBDB8F7-1A4A-4144-B739-3A5786F7A286}")
};

class TQ3XActivityCommonControllerFactory : public TInterfacedObject,
                                            public IQ3XActivityCommonControllerFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XActivityCommonControllerFactory)
  TQ3XActivityCommonControllerFactory(const Ptr<IQ3XApplicationContext>& AApplicationContext,
                                      const Ptr<IQ3XMainFormManager>& AMainFormManager);
};

// Where an activity control is shown.
enum class TQ3XActivityUse : uint8_t { NotificationList, ActivityList, NotificationPopup };

// The styled-control factory of the activity items; it adds no control.
class TQ3XFmxActivityControlFactory : public TInterfacedObject, public IQ3XFmxStyledControlFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFmxStyledControlFactory)
  TQ3XFmxActivityControlFactory(TQ3XActivityUse AUse, const Ptr<IQ3XConnectInfos>& AConnectInfos)
      : FUse(AUse) {
    (void)AConnectInfos;
  }
  void AddControl(ui::StyledControl*, const IInterfacePtr&, const IQ3XFmxSceneItemClickListenerPtr&,
                  bool) override {}
  void RemoveControl(ui::StyledControl*) override {}
  TQ3XActivityUse Use() const { return FUse; }

 private:
  TQ3XActivityUse FUse;
};

// The main menu of the main window's scenes.
struct IQ3XMainMenuManager : virtual IInterface {
  Q3X_INTERFACE(IQ3XMainMenuManager, IInterface, "{B8EE2A9C-C884-41B2-891B-8ADC24EA0A81}")
};

class TQ3XMainMenuManager : public TInterfacedObject, public IQ3XMainMenuManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMainMenuManager)
  TQ3XMainMenuManager(const Ptr<IQ3XObserversNotifier>& ANotifier, ui::Align AAlign) : FAlign(AAlign) {
    (void)ANotifier;
  }
  ui::Align Align() const { return FAlign; }

 private:
  ui::Align FAlign;
};

// Shows the message lists of the conversations.
struct IQ3XMessageListDisplayer : virtual IInterface {
  Q3X_INTERFACE(IQ3XMessageListDisplayer, IInterface, "{CFAC0488-4F8C-4D40-B54B-99D4DA08E5B8}")
};

class TQ3XMessageListDisplayer : public TInterfacedObject, public IQ3XMessageListDisplayer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMessageListDisplayer)
  explicit TQ3XMessageListDisplayer(const Ptr<IQ3XConnectInfos>& AConnectInfos);
};

// The bubble colours of the chat groups ("BubbleGroupColors").
struct IQ3XBubbleGroupColors : virtual IInterface {
  Q3X_INTERFACE(IQ3XBubbleGroupColors, IInterface, "{93AE31E2-4C06-4DF0-86C7-E94895D2365A}")
};

class TQ3XBubbleGroupColors : public TInterfacedObject, public IQ3XBubbleGroupColors {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBubbleGroupColors)
  TQ3XBubbleGroupColors() = default;
};

// The media player's wave player; it plays nothing. (The sound-server
// player of the platform tools has the same class name in q3x.)
namespace media_player {
class TQ3XSimpleWavePlayer : public TInterfacedObject, public IQ3XSimpleWavePlayer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSimpleWavePlayer)
  TQ3XSimpleWavePlayer() = default;
  void Play(const std::string&, bool, int32_t) override {}
  void Stop() override {}
};
}  // namespace media_player

class TQ3XDelayedUINotificationManager;

// The notification stack outside silent mode; it shows nothing. It refers
// back to the delayed manager that wraps it without holding it.
class TQ3XUINotificationStackManager : public TInterfacedObject, public IQ3XUINotificationManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUINotificationManager)
  TQ3XUINotificationStackManager(
      const Ptr<IQ3XGenericSceneFactory>& AGenericSceneFactory,
      const Ptr<IQ3XFmxStyledControlFactory>& AStyledControlFactory,
      const Ptr<IQ3XActivityCommonControllerFactory>& AActivityCommonControllerFactory,
      const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
      const Ptr<IQ3XNotificationStore>& ANotificationStore, const Ptr<IQ3XOSUITools>& AOsTools,
      const Ptr<IQ3XUIInterfaceQueue>& AUIInterfaceQueue,
      const Ptr<IQ3XUINotificationFactory>& AUINotificationFactory, const Ptr<IQ3XBus>& ABus,
      const Ptr<IQ3XSimpleWavePlayer>& AWavePlayer, const std::string& ASoundPath,
      const Ptr<IQ3XStagePlaySound>& AStagePlaySound, const Ptr<IQ3XMainMenuManager>& AMainMenuManager);
  void PushNotification(const std::string&, const IInterfacePtr&, int) override {}
  void PushData(const IInterfacePtr&, int) override {}
  void Start() override {}
  void Stop() override {}
  void FlushAllNotifications() override {}
  // The delayed manager that wraps this one, set right after both exist;
  // nil once it is gone.
  void SetDelayedUINotificationManager(const Ptr<IQ3XDelayedUINotificationManager>& AValue);
  Ptr<IQ3XDelayedUINotificationManager> GetDelayedUINotificationManager();

 private:
  Ptr<IQ3XWeakRef> FDelayedUINotificationManager;
};

// A factory of property sets.
struct IQ3XPropertiesFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XPropertiesFactory, IInterface, "{A962E90B-5BB4-49A6-8012-EF9015478BA4}")
  // A new, empty property set at every call.
  virtual Ptr<IQ3XProperties> CreateProperties() = 0;
};

class TQ3XPropertiesFactory : public TInterfacedObject, public IQ3XPropertiesFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XPropertiesFactory)
  TQ3XPropertiesFactory() = default;
  Ptr<IQ3XProperties> CreateProperties() override;
};

// "UINotificationManager": wraps the notification stack, or none in silent
// mode; it shows nothing and holds nothing back. Keeps the wrapped manager
// and the properties factory.
class TQ3XDelayedUINotificationManager : public TQ3XWeakInterfacedObject,
                                         public IQ3XDelayedUINotificationManager {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XDelayedUINotificationManager)
  TQ3XDelayedUINotificationManager(Ptr<IQ3XUINotificationManager> AUINotificationManager,
                                   Ptr<IQ3XPropertiesFactory> APropertiesFactory)
      : FUINotificationManager(std::move(AUINotificationManager)),
        FPropertiesFactory(std::move(APropertiesFactory)) {}
  void PushNotification(const std::string&, const IInterfacePtr&, int) override {}
  void PushData(const IInterfacePtr&, int) override {}
  void Start() override {}
  void Stop() override {}
  void FlushAllNotifications() override {}
  void SetDelayed(bool) override {}
  // The wrapped stack manager; nil in silent mode.
  const Ptr<IQ3XUINotificationManager>& UINotificationManager() const { return FUINotificationManager; }

 private:
  Ptr<IQ3XUINotificationManager> FUINotificationManager;
  Ptr<IQ3XPropertiesFactory> FPropertiesFactory;
};

}  // namespace q3x
