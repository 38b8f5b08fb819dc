/*
 * Moves a background filter choice between three places: the stored settings, the view and the bus
 * that feeds the running filter. Initialize reads the stored tuple and hands it to the view; the
 * view's choices come back through Bluring, which sends them, and SaveBluringConfiguration, which
 * stores them. FFilterSettled links these steps: sending a choice clears it, storing or resending
 * the stored tuple sets it, and Finalize reads it to decide whether the filter must be put back.
 * Activate and Deactivate separately attach and release the device panels.
 */
#include "Client/Src/UI/Scene/SettingsVideoBackground/Impl/Q3XSettingsVideoBackgroundControllerImpl.h"

#include "Client/Src/UI/Scene/Settings/Q3XDevicePanels.h"
#include "Common/Media/Q3XAudioVideoSettings.h"
#include "Common/Media/Q3XFrameRateCounter.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XLangUI.h"

namespace q3x {

TQ3XSettingsVideoBackgroundController::TQ3XSettingsVideoBackgroundController(
    const Ptr<IQ3XStageController>& AStageController,
    const Ptr<IQ3XSettingsVideoBackgroundView>& ASettingsView, const Ptr<IQ3XClientConfig>& AClientConfig,
    const Ptr<IQ3XAudioVideoConfig>& AAudioVideoConfig, const Ptr<IQ3XBus>& ABus) {
  Q3X_ASSERT(AStageController != nullptr, "snn");
  // The stage is held weakly, so Confirm and Cancel must resolve it on each call and do nothing
  // once it is gone. The view is held strongly; it keeps its controller weakly in turn, so the two
  // form no cycle.
  FStageController = WeakRef(AStageController);
  Q3X_ASSERT(ASettingsView != nullptr, "snv");
  FSettingsView = ASettingsView;
  Q3X_ASSERT(AClientConfig != nullptr, "snc");
  FClientConfig = AClientConfig;
  Q3X_ASSERT(AAudioVideoConfig != nullptr, "snavc");
  FAudioVideoConfig = AAudioVideoConfig;
  FBus = ABus;
}

void TQ3XSettingsVideoBackgroundController::SetPreviewToRestore(const Ptr<IQ3XWebcamPreview>& APreview,
                                                                bool AWasShown) {
  FPreview = APreview;
  FPreviewWasShown = AWasShown;
}

// Reads the settings afresh on each call, so a tuple saved a moment ago is what comes back.
// Without audio/video settings the struct's defaults stand: inactive, no blurring, radius 5, no
// background.
TQ3XBackgroundFilterTuple TQ3XSettingsVideoBackgroundController::StoredTuple() {
  TQ3XBackgroundFilterTuple t;
  if (const Ptr<IQ3XAudioVideoSettings> s = FClientConfig->GetAudioVideoSettings()) {
    t.Active = s->GetBFilterActif();
    t.BlurringMode = s->GetBFilterBlurringMode();
    t.Radius = s->GetBFilterRadius();
    t.Background = s->GetBFilterBackground();
  }
  return t;
}

void TQ3XSettingsVideoBackgroundController::Initialize() {
  Q3X_ASSERT(LangDispatcher() != nullptr, "gld");
  const TQ3XBackgroundFilterTuple t = StoredTuple();
  // Nothing goes to the bus here, so FFilterSettled stays true and a scene left without a choice
  // sends nothing.
  FSettingsView->SetConfigurationFiltre(t.Active, t.BlurringMode, t.Radius, t.Background);
}

void TQ3XSettingsVideoBackgroundController::Activate() {
  if (FAudioVideoConfigAttached) return;
  AttachDevicePanels(FAudioVideoConfig, IInterfacePtr(FSettingsView));
  FAudioVideoConfigAttached = true;
}

void TQ3XSettingsVideoBackgroundController::Deactivate() {
  LogHook()->LogDebug(this, "enter TQ3XSettingsVideoBackgroundController.Deactivate(");
  if (FAudioVideoConfigAttached) {
    // Cleared before the release, so a second Deactivate, such as the one from Finalize, does not
    // release the panels twice.
    FAudioVideoConfigAttached = false;
    ReleaseDevicePanels(FAudioVideoConfig);
  }
  LogHook()->LogDebug(this, "Exit TQ3XSettingsVideoBackgroundController.Deactivate(");
}

void TQ3XSettingsVideoBackgroundController::Send(const char* AChannel, const IInterfacePtr& APayLoad) {
  if (FBus) FBus->Send(AChannel, APayLoad);
}

void TQ3XSettingsVideoBackgroundController::Bluring(bool AActiveFilter, bool ActiveBluring, int32_t ARadius,
                                                    const std::string& ABackground) {
  Send(cBusChannel_Mediafilter_Blurring_Active,
       IInterfacePtr(MakeAs<IQ3XBoolean, TQ3XBoolean>(AActiveFilter)));
  Send(cBusChannel_Mediafilter_Blurring_Mode, IInterfacePtr(MakeAs<IQ3XBoolean, TQ3XBoolean>(ActiveBluring)));
  Send(cBusChannel_Mediafilter_Blurring_Radius, IInterfacePtr(MakeAs<IQ3XInteger, TQ3XInteger>(ARadius)));
  Send(cBusChannel_Mediafilter_Blurring_Background,
       IInterfacePtr(MakeAs<IQ3XString, TQ3XString>(ABackground)));
  // From here the filter may differ from the settings. With radius 10 stored, a click that sends
  // radius 3 and is not saved makes Finalize send the tuple with 10 again.
  FFilterSettled = false;
}

void TQ3XSettingsVideoBackgroundController::SaveBluringConfiguration(bool AActiveFilter, bool ActiveBluring,
                                                                     int32_t ARadius,
                                                                     const std::string& ABackground) {
  const Ptr<IQ3XAudioVideoSettings> s = FClientConfig->GetAudioVideoSettings();
  // The flag keeps its value here: a choice already sent still counts as unconfirmed.
  if (!s) return;
  FClientConfig->Lock();
  try {
    s->SetBFilterActif(AActiveFilter);
    s->SetBFilterBlurringMode(ActiveBluring);
    s->SetBFilterRadius(ARadius);
    s->SetBFilterBackground(ABackground);
    FClientConfig->TrySave();
  } catch (...) {
    // The lock is given back on the failing path too. The rethrow skips the flag below, so
    // Finalize still restores the stored tuple.
    FClientConfig->Unlock();
    throw;
  }
  FClientConfig->Unlock();
  FFilterSettled = true;
}

void TQ3XSettingsVideoBackgroundController::SendStoredTuple() {
  const TQ3XBackgroundFilterTuple t = StoredTuple();
  Bluring(t.Active, t.BlurringMode, t.Radius, t.Background);
  // Must follow Bluring, which clears the flag.
  FFilterSettled = true;
}

// Neither stores nor sends. SaveBluringConfiguration has to run first, or Finalize takes the
// choice back.
void TQ3XSettingsVideoBackgroundController::Confirm() {
  Ptr<IQ3XStageController> stage;
  if (!WeakRefGetAs(FStageController, stage) || !stage) return;
  stage->PopScene();
}

void TQ3XSettingsVideoBackgroundController::Cancel() {
  Ptr<IQ3XStageController> stage;
  if (!WeakRefGetAs(FStageController, stage) || !stage) return;
  // Sent before the scene is popped; this settles the flag, so Finalize does not send the tuple a
  // second time.
  SendStoredTuple();
  stage->PopScene();
}

void TQ3XSettingsVideoBackgroundController::EnabledFilter() {
  Send(cBusChannel_Mediafilter_Blurring_Active, IInterfacePtr(MakeAs<IQ3XBoolean, TQ3XBoolean>(true)));
  // Mode, radius and background are not sent, yet the change counts as unconfirmed and Finalize
  // resends all four values.
  FFilterSettled = false;
}

void TQ3XSettingsVideoBackgroundController::DisabledFilter() {
  Send(cBusChannel_Mediafilter_Blurring_Active, IInterfacePtr(MakeAs<IQ3XBoolean, TQ3XBoolean>(false)));
  FFilterSettled = false;
}

void TQ3XSettingsVideoBackgroundController::ToggleDebugMode() { SetVideoDebugMode(!VideoDebugMode()); }

void TQ3XSettingsVideoBackgroundController::Finalize() {
  // Read before the base class finalizes, so that the teardown below runs on the first call alone.
  const bool first = !IsFinalized();
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  if (first) {
    // A scene that leaves without being deactivated keeps no device reader.
    Deactivate();
    // Left without OK: the filter goes back to the stored setting.
    if (!FFilterSettled) SendStoredTuple();
    if (FPreview) FPreview->ShowWebcamPreview(FPreviewWasShown);
    FPreview = nullptr;
  }
  // The view goes last, after the device panels attached to it have been released.
  FinalizeIntf(FSettingsView);
}

}  // namespace q3x
