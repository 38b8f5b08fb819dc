// The controller of "settingsScene": fills the view from the client
// configuration, the proxy settings and the autostart entry, stores each
// change the view reports at once (TrySave), attaches the view's device
// panels to the device controller while the scene is active, and deletes
// the signed-in user's account.
#pragma once

#include <optional>
#include <string>

#include "Client/Src/Q3XClientConfig.h"
#include "Client/Src/UI/Scene/Settings/Q3XDevicePanels.h"
#include "Client/Src/UI/Scene/Settings/Q3XSettingsController.h"
#include "Client/Src/UI/Scene/Settings/Q3XSettingsSeams.h"
#include "Client/Src/UI/Scene/Settings/Q3XSettingsView.h"
#include "Common/Q3XDeviceCadencer.h"
#include "Common/Q3XRunAtStartup.h"
#include "Packages/Network/Core/Q3XProxySettings.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XStageController.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Async/Q3XAsyncUserServiceREST.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/Q3XVersionWebService.h"

namespace q3x {

class TQ3XSettingsController : public TQ3XFinalizableWeakInterfacedObject,
                               public IQ3XSettingsController,
                               public IQ3XDeviceCadencerListener {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XSceneController, IQ3XSettingsController,
                 IQ3XDeviceCadencerListener)
  Q3X_CLASS_NAME(TQ3XSettingsController)
  // Asserts the operation list ("po"), the user service ("us"), the connect
  // infos ("ci"), the stage ("snn"), the view ("snv"), the configuration
  // ("snc"), its proxy settings ("snp") and the device controller
  // ("snavc"). The version infos and the device cadencer may be nil; ARegistrar nil makes
  // the desktop's autostart registrar.
  TQ3XSettingsController(const Ptr<IQ3XStageController>& AStageController,
                         const Ptr<IQ3XSettingsView>& ASettingsView,
                         const Ptr<IQ3XClientConfig>& AClientConfig, bool AConnected,
                         const Ptr<IQ3XAudioVideoConfig>& AAudioVideoConfig,
                         const Ptr<IQ3XVersionInfos>& AVersionInfos,
                         const Ptr<IQ3XDeviceCadencer>& ADeviceCadencer,
                         const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
                         const Ptr<IQ3XAsyncUserServiceREST>& AUserService,
                         const Ptr<IQ3XConnectInfos>& AConnectInfos,
                         const Ptr<IQ3XRunAtStartupRegistrar>& ARegistrar = nullptr);

  void Initialize() override;
  void Activate() override;
  void Deactivate() override;
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return Query<IQ3XSceneView>(FSettingsView); }
  std::string GetSceneName() override { return kSettingsSceneName; }
  void Finalize() override;

  // The cadencer's device changes: the device controller refreshes the
  // attached panels itself.
  void PlaybackAudioChange() override {}
  void RecordAudioChange() override {}

  void SetMuteNotifications(int32_t AItemIndex) override;
  void SetLanguage(int32_t AItemIndex) override;
  void SetRunAtStartup(bool ARunAtStartup) override;
  void SetToolbarAtBottom(bool AValue) override;
  void SetProxyMode(TQ3XSettingsProxyMode AProxyMode) override;
  void SetAudioOnly(bool AValue) override;
  void SetManualProxySettings(bool AProxyScriptEnable, const std::string& AProxyScriptUrl,
                              const std::string& AHost, int32_t APort, const std::string& AUser,
                              const std::optional<TQ3XSecureString>& APwd) override;
  void ToggleDebugMode() override;
  void Confirm() override;
  void showVirtualBackgroundSetting() override;
  bool GetShowMeetingWizard() override;
  void SetShowMeetingWizard(bool Value) override;
  void ForceLogout() override;
  void DelUser(const TQ3XSecureString& Pass) override;

 private:
  // The program version with its build.
  static std::string VersionText();
  // Shows the stored manual fields, then checks host and port unless a
  // configuration script is used.
  void DisplayManualProxySettings();
  bool ValidateProxyHostAndPort(const std::string& AHost, int32_t APort);
  void DeleteAccountAnswered(const IInterfacePtr& AAnswer);
  Ptr<IQ3XStageController> Stage();

  Ptr<IQ3XBus> FBus;
  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XSettingsView> FSettingsView;
  Ptr<IQ3XRunAtStartupRegistrar> FRunAtStartupRegistrar;
  Ptr<IQ3XClientConfig> FClientConfig;
  Ptr<IQ3XVersionInfos> FVersionInfos;
  Ptr<IQ3XProxySettings> FProxySettings;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  bool FConnected = false;
  Ptr<IQ3XAudioVideoConfig> FAudioVideoConfig;
  bool FAudioVideoConfigAttached = false;
  Ptr<IQ3XDeviceCadencer> FDeviceCadencer;
  Ptr<IQ3XAsyncUserServiceREST> FUserService;
  Ptr<IQ3XConnectInfos> FConnectInfos;
};

}  // namespace q3x
