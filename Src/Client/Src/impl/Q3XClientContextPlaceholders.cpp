#include "Client/Src/Q3XClientContextPlaceholders.h"

#include <mutex>
#include <utility>

#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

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

TQ3XThemeChanger::TQ3XThemeChanger(const Ptr<IQ3XDigestVerify>&,
                                   const Ptr<IQ3XProxySettingsRetrieverFactory>&) {}

void TQ3XThemeChanger::LoadRemoteTheme(const std::string&, const std::string&, const std::string&,
                                       const Ptr<IQ3XThemeChangerCallback>& AThemeCallback) {
  // Every load is answered once; nothing is ever loaded.
  if (AThemeCallback) AThemeCallback->OnThemeChanged(Q3XThemeChangeStatus::tcsUnknownFailed);
}

void TQ3XThemeChanger::LoadDebugTheme(const Ptr<IQ3XThemeChangerCallback>& AThemeCallback) {
  if (AThemeCallback) AThemeCallback->OnThemeChanged(Q3XThemeChangeStatus::tcsUnknownFailed);
}

TQ3XVisualNotification::TQ3XVisualNotification(const Ptr<IQ3XUINotificationManager>&) {}

namespace {

struct TVisualNotificationSlot {
  std::mutex Lock;
  Ptr<IQ3XVisualNotification> Value;
};

TVisualNotificationSlot& VisualNotificationSlot() {
  static TVisualNotificationSlot slot;
  return slot;
}

}  // namespace

void SetVisualNotification(const Ptr<IQ3XVisualNotification>& AValue) {
  Ptr<IQ3XVisualNotification> old;
  {
    std::lock_guard<std::mutex> guard(VisualNotificationSlot().Lock);
    old = std::exchange(VisualNotificationSlot().Value, AValue);
  }
  // The old one is released outside the lock.
}

Ptr<IQ3XVisualNotification> GetVisualNotification() {
  std::lock_guard<std::mutex> guard(VisualNotificationSlot().Lock);
  return VisualNotificationSlot().Value;
}

TQ3XWebServiceWarningNotifier::TQ3XWebServiceWarningNotifier(const Ptr<IQ3XUINotificationManager>&) {}

TQ3XNotificationStore::TQ3XNotificationStore(const Ptr<IQ3XConnectInfos>&) {}

TQ3XActivityCommonControllerFactory::TQ3XActivityCommonControllerFactory(const Ptr<IQ3XApplicationContext>&,
                                                                         const Ptr<IQ3XMainFormManager>&) {}

TQ3XMessageListDisplayer::TQ3XMessageListDisplayer(const Ptr<IQ3XConnectInfos>&) {}

TQ3XUINotificationStackManager::TQ3XUINotificationStackManager(
    const Ptr<IQ3XGenericSceneFactory>&, const Ptr<IQ3XFmxStyledControlFactory>&,
    const Ptr<IQ3XActivityCommonControllerFactory>&, const Ptr<IQ3XMeetingConnectionService>&,
    const Ptr<IQ3XNotificationStore>&, const Ptr<IQ3XOSUITools>&, const Ptr<IQ3XUIInterfaceQueue>&,
    const Ptr<IQ3XUINotificationFactory>&, const Ptr<IQ3XBus>&, const Ptr<IQ3XSimpleWavePlayer>&,
    const std::string&, const Ptr<IQ3XStagePlaySound>&, const Ptr<IQ3XMainMenuManager>&) {}

void TQ3XUINotificationStackManager::SetDelayedUINotificationManager(
    const Ptr<IQ3XDelayedUINotificationManager>& AValue) {
  // Weak: the delayed manager holds this one.
  FDelayedUINotificationManager = AValue ? WeakRef(AValue) : nullptr;
}

Ptr<IQ3XDelayedUINotificationManager> TQ3XUINotificationStackManager::GetDelayedUINotificationManager() {
  Ptr<IQ3XDelayedUINotificationManager> result;
  WeakRefGetAs(FDelayedUINotificationManager, result);
  return result;
}

Ptr<IQ3XProperties> TQ3XPropertiesFactory::CreateProperties() {
  return MakeAs<IQ3XProperties, TQ3XProperties>();
}

}  // namespace q3x
