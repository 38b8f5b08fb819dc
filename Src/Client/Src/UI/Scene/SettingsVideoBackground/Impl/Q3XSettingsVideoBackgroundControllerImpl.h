// The controller of "settingsBackGroundScene": the user picks no filter, a
// light or strong blur, or a picture, and every choice is sent to the
// camera's background filter over the bus at once. OK stores the choice in
// the audio/video settings; any other way out (Previous, the modal stage
// closed, the stage flushed) sends the stored choice again, so that the
// filter never keeps a choice the user did not confirm. The camera preview
// goes back to the state it had when the scene came.
#pragma once

#include <string>

#include "Client/Src/Q3XClientConfig.h"
#include "Client/Src/UI/Scene/SettingsVideoBackground/Q3XSettingsVideoBackgroundController.h"
#include "Client/Src/UI/Scene/SettingsVideoBackground/Q3XSettingsVideoBackgroundView.h"
#include "Common/Media/Q3XAudioVideoConfigInterfaces.h"
#include "Common/Media/Q3XWebcamPreview.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XStageController.h"

namespace q3x {

class TQ3XSettingsVideoBackgroundController : public TQ3XFinalizableWeakInterfacedObject,
                                              public IQ3XSettingsVideoBackgroundController {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XSceneController,
                 IQ3XSettingsVideoBackgroundController)
  Q3X_CLASS_NAME(TQ3XSettingsVideoBackgroundController)
  // Asserts the stage ("snn"), the view ("snv"), the configuration ("snc")
  // and the device controller ("snavc"); the bus may be nil.
  TQ3XSettingsVideoBackgroundController(const Ptr<IQ3XStageController>& AStageController,
                                        const Ptr<IQ3XSettingsVideoBackgroundView>& ASettingsView,
                                        const Ptr<IQ3XClientConfig>& AClientConfig,
                                        const Ptr<IQ3XAudioVideoConfig>& AAudioVideoConfig,
                                        const Ptr<IQ3XBus>& ABus);

  // The preview to put back when the scene leaves: shown again when
  // AWasShown, else stopped.
  void SetPreviewToRestore(const Ptr<IQ3XWebcamPreview>& APreview, bool AWasShown);

  // IQ3XSceneController
  void Initialize() override;
  void Activate() override;
  void Deactivate() override;
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return Query<IQ3XSceneView>(FSettingsView); }
  std::string GetSceneName() override { return kSettingsVideoBackgroundSceneName; }
  void Finalize() override;

  // IQ3XSettingsVideoBackgroundController
  void ToggleDebugMode() override;
  void Confirm() override;
  void Bluring(bool AActiveFilter, bool ActiveBluring, int32_t ARadius,
               const std::string& ABackground) override;
  void SaveBluringConfiguration(bool AActiveFilter, bool ActiveBluring, int32_t ARadius,
                                const std::string& ABackground) override;
  void Cancel() override;
  void EnabledFilter() override;
  void DisabledFilter() override;

  bool DevicesAttached() const { return FAudioVideoConfigAttached; }

 private:
  TQ3XBackgroundFilterTuple StoredTuple();
  void Send(const char* AChannel, const IInterfacePtr& APayLoad);
  void SendStoredTuple();

  Ptr<IQ3XBus> FBus;
  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XSettingsVideoBackgroundView> FSettingsView;
  Ptr<IQ3XClientConfig> FClientConfig;
  Ptr<IQ3XAudioVideoConfig> FAudioVideoConfig;
  bool FAudioVideoConfigAttached = false;
  // The filter runs the stored setting: after OK stored it, or after the
  // stored one was sent again.
  bool FFilterSettled = true;
  Ptr<IQ3XWebcamPreview> FPreview;
  bool FPreviewWasShown = false;
};

}  // namespace q3x
