/*
 * Runs the settings scene: it fills the view from the client configuration and writes what the
 * user changes back to it, saving at once. Initialize pushes the current values into the view and
 * starts listening to the device cadencer; Activate and Deactivate attach and release the device
 * panels, and Finalize ends both. The proxy can be changed only if the controller was built as not
 * connected. Deleting the account is the one asynchronous path: DelUser starts the request and
 * DeleteAccountAnswered reports the outcome to the view.
 */
#include "Client/Src/UI/Scene/Settings/Impl/Q3XSettingsControllerImpl.h"

#include <exception>
#include <vector>

#include "Client/Src/UI/Scene/Settings/Q3XInputChecks.h"
#include "Common/Media/Q3XAudioVideoSettings.h"
#include "Common/Media/Q3XFrameRateCounter.h"
#include "Packages/DI/DIComponentManager.h"
#include "Packages/Network/Security/Q3XSCrypt.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XProgramVersion.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "WebServices/Q3XRESTEngine.h"
#include "WebServices/impl/RESTQCLImpl.h"

namespace q3x {

namespace {

constexpr const char* kSettingsRestBase = "https://{qmds-server}/meet/services/json";

// The configuration between Lock and Unlock, then saved; the scenes do not
// act on the result of the save.
template <class F>
void StoreAndSave(const Ptr<IQ3XClientConfig>& AConfig, F&& AChange) {
  // Unlock has to run on the failing path too, or the configuration would stay locked. The
  // exception then goes on to the caller and nothing is saved. TrySave is called only after the
  // lock is released.
  AConfig->Lock();
  try {
    AChange();
  } catch (...) {
    AConfig->Unlock();
    throw;
  }
  AConfig->Unlock();
  AConfig->TrySave();
}

}  // namespace

// The asserted arguments are required. AVersionInfos and ADeviceCadencer may be null and are
// tested where they are used; a null ARegistrar is replaced by a TQ3XRunAtStartupRegistrar.
TQ3XSettingsController::TQ3XSettingsController(const Ptr<IQ3XStageController>& AStageController,
                                               const Ptr<IQ3XSettingsView>& ASettingsView,
                                               const Ptr<IQ3XClientConfig>& AClientConfig, bool AConnected,
                                               const Ptr<IQ3XAudioVideoConfig>& AAudioVideoConfig,
                                               const Ptr<IQ3XVersionInfos>& AVersionInfos,
                                               const Ptr<IQ3XDeviceCadencer>& ADeviceCadencer,
                                               const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
                                               const Ptr<IQ3XAsyncUserServiceREST>& AUserService,
                                               const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                               const Ptr<IQ3XRunAtStartupRegistrar>& ARegistrar) {
  Q3X_ASSERT(APendingOperations != nullptr, "po");
  FPendingOperations = APendingOperations;
  Q3X_ASSERT(AUserService != nullptr, "us");
  FUserService = AUserService;
  Q3X_ASSERT(AConnectInfos != nullptr, "ci");
  FConnectInfos = AConnectInfos;
  FUserService->Setup(FConnectInfos, nullptr, kSettingsRestBase);
  Q3X_ASSERT(AStageController != nullptr, "snn");
  // Held weakly, so the controller does not keep the stage alive. Stage() gives null once it is
  // gone: Confirm then does nothing, while showVirtualBackgroundSetting asserts.
  FStageController = WeakRef(AStageController);
  Q3X_ASSERT(ASettingsView != nullptr, "snv");
  FSettingsView = ASettingsView;
  Q3X_ASSERT(AClientConfig != nullptr, "snc");
  FClientConfig = AClientConfig;
  FProxySettings = FClientConfig->GetProxySettings();
  Q3X_ASSERT(FProxySettings != nullptr, "snp");
  FConnected = AConnected;
  Q3X_ASSERT(AAudioVideoConfig != nullptr, "snavc");
  FAudioVideoConfig = AAudioVideoConfig;
  FVersionInfos = AVersionInfos;
  FBus = TGDIComponentManager::Resolve<IQ3XBus>();
  FRunAtStartupRegistrar =
      ARegistrar ? ARegistrar : MakeAs<IQ3XRunAtStartupRegistrar, TQ3XRunAtStartupRegistrar>();
  FDeviceCadencer = ADeviceCadencer;
}

std::string TQ3XSettingsController::VersionText() { return GetProgramVersion().ToString(true); }

Ptr<IQ3XStageController> TQ3XSettingsController::Stage() {
  Ptr<IQ3XStageController> stage;
  WeakRefGetAs(FStageController, stage);
  return stage;
}

void TQ3XSettingsController::Initialize() {
  TQ3XLangDispatcher* dispatcher = LangDispatcher();
  Q3X_ASSERT(dispatcher != nullptr, "gld");
  FSettingsView->PopulateLanguages(dispatcher->LangNames(), FClientConfig->GetLanguage());
  FSettingsView->SetVersion(VersionText());
  // The enum value doubles as the index in the list, so the texts below must stay in the order of
  // TQ3XMuteNotifications. SetMuteNotifications casts the chosen index straight back to the enum.
  const int32_t mute = static_cast<int32_t>(FClientConfig->GetMuteNotifications());
  FSettingsView->PopulateMuteNotifications({"RSNever", "RSDuringMeetings", "RSAlways"}, mute);
  if (FVersionInfos) {
    FSettingsView->SetHelpPath(FVersionInfos->GetHelpPath());
    FSettingsView->SetSupportPath(FVersionInfos->GetSupportPath());
  }
  FSettingsView->SetToolbarAtBottom(FClientConfig->GetToolbarAtBottom());
  if (Ptr<IQ3XAudioVideoSettings> av = FClientConfig->GetAudioVideoSettings())
    FSettingsView->SetAudioOnly(av->GetAudioOnly());
  // A failing registrar is only logged, so the rest of the scene, including the proxy part, is
  // still filled in.
  try {
    FSettingsView->SetRunAtStartup(FRunAtStartupRegistrar->IsRegistered());
  } catch (const std::exception& e) {
    LogHook()->LogWarning(this, "SetRunAtStartup in %s: %s", {TFormatArg(ClassName()), TFormatArg(e.what())});
  }
  FSettingsView->SetMuteNotifications(mute);
  FSettingsView->ShowProxySettings(!FConnected);
  if (!FConnected) {
    // The system flag must be tested before GetActive: SetProxyMode sets both for proxyAuto, so
    // the other order would show an automatic proxy as a manual one.
    if (FProxySettings->GetUseSystemProxySettings()) {
      FSettingsView->SetProxyMode(proxyAuto);
      FSettingsView->ShowManualProxySettings(false);
    } else if (FProxySettings->GetActive()) {
      FSettingsView->SetProxyMode(proxyManual);
      DisplayManualProxySettings();
      FSettingsView->ShowManualProxySettings(true);
    } else {
      FSettingsView->SetProxyMode(proxyDisabled);
      FSettingsView->ShowManualProxySettings(false);
    }
  }
  if (auto cadencer = Query<IQ3XDeviceCadencerController>(FDeviceCadencer))
    cadencer->AddListener(Ptr<IQ3XDeviceCadencerListener>(this));
}

void TQ3XSettingsController::DisplayManualProxySettings() {
  const bool script = FProxySettings->GetUseAutoConfigUrl();
  // The view gets no password, only whether one is stored. SetManualProxySettings matches this by
  // taking an optional password.
  FSettingsView->SetManualProxySettings(script, FProxySettings->GetAutoConfigUrl(),
                                        FProxySettings->GetProxy(), FProxySettings->GetPort(),
                                        FProxySettings->GetLogin(), !FProxySettings->GetPassword().IsEmpty());
  FSettingsView->SetManualProxySettingsError("");
  if (!script) ValidateProxyHostAndPort(FProxySettings->GetProxy(), FProxySettings->GetPort());
}

// Reports only the first problem, the host before the port. On success the error text is left
// alone, so callers clear it beforehand, or an old message would stay on screen.
bool TQ3XSettingsController::ValidateProxyHostAndPort(const std::string& AHost, int32_t APort) {
  if (!IsValidHost(AHost)) {
    FSettingsView->SetManualProxySettingsError(GetRSText("RSInvalidHost"));
    return false;
  }
  if (!IsValidPort(APort)) {
    FSettingsView->SetManualProxySettingsError(GetRSText("RSInvalidPort"));
    return false;
  }
  return true;
}

void TQ3XSettingsController::SetMuteNotifications(int32_t AItemIndex) {
  // Keeps an index outside the enum, such as -1, from being cast and stored.
  if (AItemIndex < 0 || AItemIndex > static_cast<int32_t>(TQ3XMuteNotifications::mnAlways)) return;
  StoreAndSave(FClientConfig,
               [&] { FClientConfig->SetMuteNotifications(static_cast<TQ3XMuteNotifications>(AItemIndex)); });
}

void TQ3XSettingsController::SetLanguage(int32_t AItemIndex) {
  // The q3x:: prefix is needed: inside this method the plain name finds the member, which hides
  // the free function. The configuration stores the index, not the language it maps to.
  q3x::SetLanguage(LanguageFromConfigIndex(AItemIndex));
  StoreAndSave(FClientConfig, [&] { FClientConfig->SetLanguage(AItemIndex); });
  FSettingsView->SetVersion(VersionText());
}

// This setting lives with the registrar, not in the configuration, so nothing is saved here.
// Unlike in Initialize, an exception from the registrar reaches the caller.
void TQ3XSettingsController::SetRunAtStartup(bool ARunAtStartup) {
  if (ARunAtStartup)
    FRunAtStartupRegistrar->RegisterCurrentProgram();
  else
    FRunAtStartupRegistrar->UnregisterCurrentProgram();
}

void TQ3XSettingsController::SetToolbarAtBottom(bool AValue) {
  StoreAndSave(FClientConfig, [&] { FClientConfig->SetToolbarAtBottom(AValue); });
}

void TQ3XSettingsController::SetAudioOnly(bool AValue) {
  StoreAndSave(FClientConfig, [&] {
    if (Ptr<IQ3XAudioVideoSettings> av = FClientConfig->GetAudioVideoSettings()) av->SetAudioOnly(AValue);
  });
}

void TQ3XSettingsController::SetProxyMode(TQ3XSettingsProxyMode AProxyMode) {
  // The proxy is offered only before sign-in.
  if (FConnected) return;
  // The two flags encode three modes: proxyAuto gives true and true, proxyManual false and true,
  // proxyDisabled false and false. Initialize decodes them the same way.
  FProxySettings->SetUseSystemProxySettings(AProxyMode == proxyAuto);
  FProxySettings->SetActive(AProxyMode != proxyDisabled);
  if (AProxyMode == proxyManual) DisplayManualProxySettings();
  FSettingsView->ShowManualProxySettings(AProxyMode == proxyManual);
  FClientConfig->TrySave();
}

void TQ3XSettingsController::SetManualProxySettings(bool AProxyScriptEnable,
                                                    const std::string& AProxyScriptUrl,
                                                    const std::string& AHost, int32_t APort,
                                                    const std::string& AUser,
                                                    const std::optional<TQ3XSecureString>& APwd) {
  if (FConnected) return;
  FSettingsView->SetManualProxySettingsError("");
  // Only the fields of the chosen kind are written. Turning the script on leaves the stored host
  // and port as they were, and turning it off keeps the script URL.
  if (AProxyScriptEnable) {
    FProxySettings->SetAutoConfigUrl(AProxyScriptUrl);
  } else {
    // Stored also when invalid: the error text tells the user.
    ValidateProxyHostAndPort(AHost, APort);
    FProxySettings->SetProxy(AHost);
    FProxySettings->SetPort(APort);
  }
  FProxySettings->SetUseAutoConfigUrl(AProxyScriptEnable);
  FProxySettings->SetLogin(AUser);
  // The stored password is replaced only when the user typed a new one.
  if (APwd) FProxySettings->SetPassword(*APwd);
  FClientConfig->TrySave();
}

void TQ3XSettingsController::ToggleDebugMode() { SetVideoDebugMode(!VideoDebugMode()); }

// There is nothing left to store here, since the setters have already saved their changes; the
// scene is just closed.
void TQ3XSettingsController::Confirm() {
  if (Ptr<IQ3XStageController> stage = Stage()) stage->PopScene();
}

void TQ3XSettingsController::showVirtualBackgroundSetting() {
  Ptr<IQ3XStageController> stage = Stage();
  Q3X_ASSERT(stage != nullptr, "uasc");
  stage->PushScene(kSettingsBackgroundSceneName, IInterfacePtr(MakeAs<IQ3XBoolean, TQ3XBoolean>(true)), true);
}

// The configuration holds the opposite, "don't show", so both the getter and the setter invert the
// value.
bool TQ3XSettingsController::GetShowMeetingWizard() { return !FClientConfig->GetDontShowMeetingWizard(); }

void TQ3XSettingsController::SetShowMeetingWizard(bool Value) {
  StoreAndSave(FClientConfig, [&] { FClientConfig->SetDontShowMeetingWizard(!Value); });
}

void TQ3XSettingsController::ForceLogout() {
  if (!FBus) return;
  FBus->Send(kForceLogoutChannel, nullptr);
  FBus->Send(kUserAccountDeletedChannel, nullptr);
}

void TQ3XSettingsController::DelUser(const TQ3XSecureString& Pass) {
  // The request carries this hash, derived from the login and the password, and not the password
  // as typed.
  const TQ3XSecureString credential = HashPasswordScryptSha1(FConnectInfos->GetLogin(), Pass);
  auto request = MakeAs<rest::IUserDeleteMyAccountDto, rest::TUserDeleteMyAccountDto>();
  request->Setpassword(credential);
  // The answer reaches the controller only while it lives.
  Ptr<IQ3XWeakRef> self = WeakRef(Ptr<IQ3XSettingsController>(this));
  FPendingOperations->Start(FUserService->DeleteMyAccount(nullptr, request),
                            closure::IQ3XObserver([self](const IInterfacePtr& AAnswer) {
                              Ptr<IQ3XSettingsController> c;
                              // On success c is a strong reference, which keeps the controller
                              // alive until the answer has been handled.
                              if (!WeakRefGetAs(self, c)) return;
                              if (auto* controller = dynamic_cast<TQ3XSettingsController*>(c.get()))
                                controller->DeleteAccountAnswered(AAnswer);
                            }));
}

void TQ3XSettingsController::DeleteAccountAnswered(const IInterfacePtr& AAnswer) {
  // A controller can be finalized and still be referenced, so the weak reference alone is not
  // enough; by then Finalize has also finalized the view.
  if (IsFinalized()) return;
  Ptr<IQ3XJX2Response> response = Query<IQ3XJX2Response>(AAnswer);
  Ptr<IQ3XJX2ResponseInfos> infos = response ? response->GetInfos() : nullptr;
  // An answer that is no IQ3XJX2Response, or has no infos, counts as a failure and passes false.
  FSettingsView->ShowWarningModal(infos && infos->GetSuccess().AsBoolean());
}

void TQ3XSettingsController::Activate() {
  // The flag makes repeated calls attach the panels once. It is set only after AttachDevicePanels
  // returns, so if that throws, a later Activate tries again.
  if (FAudioVideoConfigAttached || !FAudioVideoConfig) return;
  AttachDevicePanels(FAudioVideoConfig, IInterfacePtr(FSettingsView));
  FAudioVideoConfigAttached = true;
}

void TQ3XSettingsController::Deactivate() {
  if (!FAudioVideoConfigAttached) return;
  // Cleared before the release, so a second call, such as the one from Finalize after an earlier
  // Deactivate, does not release the panels twice.
  FAudioVideoConfigAttached = false;
  ReleaseDevicePanels(FAudioVideoConfig);
}

void TQ3XSettingsController::Finalize() {
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  // The panels, the listener and the pending operations are let go before the view is finalized,
  // because the panels were attached to that view and a late answer would write to it.
  Deactivate();
  if (auto cadencer = Query<IQ3XDeviceCadencerController>(FDeviceCadencer))
    cadencer->RemoveListener(Ptr<IQ3XDeviceCadencerListener>(this));
  if (FPendingOperations) FPendingOperations->Unlink();
  FinalizeIntf(FSettingsView);
}

}  // namespace q3x
