// The controller of "meetingSetupScene", shown just before a meeting is
// joined: the camera, microphone and speaker rows are attached to the shared
// device controller while the scene is active; a guest must give a full
// name, which goes into the meeting's connect infos and is kept for the next
// guest join; a signed-in user may ask not to see the scene again. The
// opener's validation procedure continues the join.
#pragma once

#include <string>

#include "Client/Src/Q3XClientConfig.h"
#include "Client/Src/UI/Scene/MeetingSetup/Q3XMeetingSetupView.h"
#include "Common/Media/Q3XAudioVideoConfigInterfaces.h"
#include "Common/Q3XDeviceCadencer.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XMeetingSetupController.h"
#include "UI/Q3XStageController.h"
#include "WebServices/Q3XVersionWebService.h"

namespace q3x {

inline constexpr char kMeetingSetupSceneName[] = "meetingSetupScene";

class TQ3XMeetingSetupController : public TQ3XFinalizableWeakInterfacedObject,
                                   public IQ3XDeviceCadencerListener,
                                   public IQ3XMeetingSetupController {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XDeviceCadencerListener, IQ3XSceneController,
                 IQ3XMeetingSetupController)
  Q3X_CLASS_NAME(TQ3XMeetingSetupController)
  // Asserts the stage ("snn"), the view ("snv"), the configuration
  // ("snc"), the scene input ("msup") and the device controller
  // ("snavc"); the version infos and the device cadencer may be nil.
  TQ3XMeetingSetupController(const Ptr<IQ3XStageController>& AStageController,
                             const Ptr<IQ3XMeetingSetupView>& AMeetingSetupView,
                             const Ptr<IQ3XClientConfig>& AClientConfig,
                             const Ptr<IQ3XMeetingSetupSceneInfos>& AMeetingSetupSceneInfos,
                             const Ptr<IQ3XAudioVideoConfig>& AAudioVideoConfig,
                             const Ptr<IQ3XVersionInfos>& AVersionInfos,
                             const Ptr<IQ3XDeviceCadencer>& ADeviceCadencer);

  // IQ3XSceneController
  void Initialize() override;
  void Activate() override;
  void Deactivate() override;
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return Query<IQ3XSceneView>(FMeetingSetupView); }
  std::string GetSceneName() override { return kMeetingSetupSceneName; }
  void Finalize() override;

  // IQ3XDeviceCadencerListener: the device controller refreshes the
  // attached rows itself.
  void PlaybackAudioChange() override {}
  void RecordAudioChange() override {}

  // IQ3XMeetingSetupController
  void ToggleDebugMode() override;
  void ShowBackgroundFilters() override;
  void Confirm(const std::string& AFullname) override;
  std::string GetConfirmFullname() override { return FConfirmFullname; }
  bool GetShowMeetingWizard() override { return FShowMeetingWizard; }
  void SetShowMeetingWizard(bool Value) override { FShowMeetingWizard = Value; }

  bool DevicesAttached() const { return FAudioVideoConfigAttached; }

 private:
  bool IsGuestJoin();
  std::string LoadMeetingSetupFullname();
  void SaveMeetingSetupFullname(const std::string& AFullname);

  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XMeetingSetupView> FMeetingSetupView;
  Ptr<IQ3XClientConfig> FClientConfig;
  Ptr<IQ3XVersionInfos> FVersionInfos;
  Ptr<IQ3XAudioVideoConfig> FAudioVideoConfig;
  bool FAudioVideoConfigAttached = false;
  Ptr<IQ3XMeetingSetupSceneInfos> FMeetingSetupSceneInfos;
  std::string FConfirmFullname;
  Ptr<IQ3XDeviceCadencer> FDeviceCadencer;
  bool FShowMeetingWizard = true;
};

}  // namespace q3x
