/*
 * Runs the setup scene between its view, the stored configuration and the procedure that carries
 * the join on. Initialize fills the view and may confirm at once with a name from the application
 * parameters; otherwise the join waits for a call to Confirm. Activate and Deactivate attach and
 * release the device panels as a pair, tracked by FAudioVideoConfigAttached. Finalize undoes
 * whatever of this is still in place.
 */
#include "Client/Src/UI/Scene/MeetingSetup/Impl/Q3XMeetingSetupControllerImpl.h"

#include "Client/Src/UI/Scene/Settings/Q3XDevicePanels.h"
#include "Common/Media/Q3XFrameRateCounter.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XUnicode.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "UI/Q3XApplicationParams.h"
#include "UI/Q3XModalStageManager.h"

namespace q3x {

TQ3XMeetingSetupController::TQ3XMeetingSetupController(
    const Ptr<IQ3XStageController>& AStageController, const Ptr<IQ3XMeetingSetupView>& AMeetingSetupView,
    const Ptr<IQ3XClientConfig>& AClientConfig,
    const Ptr<IQ3XMeetingSetupSceneInfos>& AMeetingSetupSceneInfos,
    const Ptr<IQ3XAudioVideoConfig>& AAudioVideoConfig, const Ptr<IQ3XVersionInfos>& AVersionInfos,
    const Ptr<IQ3XDeviceCadencer>& ADeviceCadencer) {
  Q3X_ASSERT(AStageController != nullptr, "snn");
  FStageController = WeakRef(AStageController);
  Q3X_ASSERT(AMeetingSetupView != nullptr, "snv");
  FMeetingSetupView = AMeetingSetupView;
  Q3X_ASSERT(AClientConfig != nullptr, "snc");
  FClientConfig = AClientConfig;
  Q3X_ASSERT(AMeetingSetupSceneInfos != nullptr, "msup");
  FMeetingSetupSceneInfos = AMeetingSetupSceneInfos;
  Q3X_ASSERT(AAudioVideoConfig != nullptr, "snavc");
  FAudioVideoConfig = AAudioVideoConfig;
  FVersionInfos = AVersionInfos;
  FDeviceCadencer = ADeviceCadencer;
  // The configuration stores the opposite sense: a stored "don't show" of true gives false here.
  // SetShowMeetingWizard changes this field alone.
  FShowMeetingWizard = !FClientConfig->GetDontShowMeetingWizard();
}

// Missing connect infos count as not a guest. A true result therefore means the infos exist, and
// Confirm relies on that when it writes the name into them.
bool TQ3XMeetingSetupController::IsGuestJoin() {
  const Ptr<IQ3XMeetingConnectInfos> infos = FMeetingSetupSceneInfos->GetMeetingConnectInfos();
  return infos && infos->GetIsAnonymous();
}

std::string TQ3XMeetingSetupController::LoadMeetingSetupFullname() {
  FClientConfig->Lock();
  try {
    // Copied into a local while the lock is held, so the return after Unlock no longer reads the
    // configuration.
    std::string name = FClientConfig->GetMeetingSetupFullname();
    FClientConfig->Unlock();
    return name;
  } catch (...) {
    FClientConfig->Unlock();
    throw;
  }
}

void TQ3XMeetingSetupController::SaveMeetingSetupFullname(const std::string& AFullname) {
  FClientConfig->Lock();
  try {
    FClientConfig->SetMeetingSetupFullname(AFullname);
    // Saved under the same lock as the change, so no other holder of the lock can alter the name
    // between the two steps.
    FClientConfig->TrySave();
  } catch (...) {
    FClientConfig->Unlock();
    throw;
  }
  FClientConfig->Unlock();
}

// The confirmation from the parameters comes last because it may remove the scene. By then the
// view is filled and the listener added, so Finalize finds a complete state to undo.
void TQ3XMeetingSetupController::Initialize() {
  Q3X_ASSERT(LangDispatcher() != nullptr, "gld");
  const bool guest = IsGuestJoin();
  FMeetingSetupView->ShowPseudo(guest, LoadMeetingSetupFullname());
  FMeetingSetupView->SetShowMeetingWizardVisible(!guest);
  if (auto cadencer = Query<IQ3XDeviceCadencerController>(FDeviceCadencer))
    cadencer->AddListener(Ptr<IQ3XDeviceCadencerListener>(this));
  // A meeting link that names the user confirms the scene at once, with no
  // longer a name than the name box takes.
  if (const TQ3XApplicationParams* params = GetApplicationParams())
    if (!params->Nickname().empty())
      Confirm(std::string(Utf8Truncate(TrimBlanks(params->Nickname()), kMeetingSetupFullnameMaxLength)));
}

void TQ3XMeetingSetupController::Confirm(const std::string& AFullname) {
  FMeetingSetupView->SetErrorMessage("");
  // Stored before the check and for signed-in users too, as the procedure can read it through
  // GetConfirmFullname.
  FConfirmFullname = std::string(TrimBlanks(AFullname));
  const bool guest = IsGuestJoin();
  // A name of blanks alone is trimmed to nothing and stops here, so the procedure is not called.
  if (guest && FConfirmFullname.empty()) {
    FMeetingSetupView->SetErrorMessage(GetRSText("RS_EMPTY_FULLNAME"));
    return;
  }
  if (guest) {
    // The name has to be in the connect infos before the procedure runs, since that continues the
    // join.
    FMeetingSetupSceneInfos->GetMeetingConnectInfos()->SetFullname(FConfirmFullname);
    SaveMeetingSetupFullname(FConfirmFullname);
  }
  // The procedure may remove this scene: the controller stays alive for it.
  const Ptr<IQ3XMeetingSetupController> self(this);
  if (const TQ3XMeetingSetupProc proc = FMeetingSetupSceneInfos->GetValidProc()) proc(self);
}

void TQ3XMeetingSetupController::ShowBackgroundFilters() {
  const Ptr<IQ3XModalStageManager> modal = ModalStageManager();
  Q3X_ASSERT(modal != nullptr, "msm");
  modal->ShowModalScene(Ptr<IQ3XSceneController>(this), "settingsBackGroundScene",
                        IInterfacePtr(MakeAs<IQ3XBoolean, TQ3XBoolean>(false)), nullptr);
}

void TQ3XMeetingSetupController::ToggleDebugMode() { SetVideoDebugMode(!VideoDebugMode()); }

void TQ3XMeetingSetupController::Activate() {
  // A repeated call attaches nothing twice but still gives the view the focus.
  if (!FAudioVideoConfigAttached) {
    AttachDevicePanels(FAudioVideoConfig, IInterfacePtr(FMeetingSetupView));
    FAudioVideoConfigAttached = true;
  }
  FMeetingSetupView->GiveFocus();
}

void TQ3XMeetingSetupController::Deactivate() {
  if (!FAudioVideoConfigAttached) return;
  // Cleared before the release, so a call that came back here meanwhile would return at once.
  // Finalize can also call this after a normal deactivation without a second release.
  FAudioVideoConfigAttached = false;
  ReleaseDevicePanels(FAudioVideoConfig);
}

void TQ3XMeetingSetupController::Finalize() {
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  // A scene that leaves without being deactivated keeps no device reader.
  Deactivate();
  // Pairs with AddListener in Initialize.
  if (auto cadencer = Query<IQ3XDeviceCadencerController>(FDeviceCadencer))
    cadencer->RemoveListener(Ptr<IQ3XDeviceCadencerListener>(this));
  // The view goes last, because the device panels released above were attached to it.
  FinalizeIntf(FMeetingSetupView);
}

}  // namespace q3x
