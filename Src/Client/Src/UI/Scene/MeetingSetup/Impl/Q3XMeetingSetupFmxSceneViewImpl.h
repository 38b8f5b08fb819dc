// The view of "meetingSetupScene": a centred column, 400 wide, with the 16:9
// camera preview and its background effects button, the camera, microphone
// and speaker rows with their send switches, a guest's full-name field, the
// "Don't ask me again" box and the join button, whose confirmation runs from
// the main thread's queue after the click.
#pragma once

#include <memory>
#include <string>

#include "Client/Src/UI/Scene/MeetingSetup/Q3XMeetingSetupView.h"
#include "Client/Src/UI/Scene/Settings/Q3XDevicePanels.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XOSUITools.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"
#include "UI/Q3XMeetingSetupController.h"

namespace q3x {

// The form's text of control AName in the UI language ALanguage (1 to 9).
std::string MeetingSetupFormText(std::string_view AName, int ALanguage);

// The numbers of the layout.
inline constexpr float kMeetingSetupColumnWidth = 400;
inline constexpr float kMeetingSetupTallLayout = 660;
inline constexpr float kMeetingSetupScrollHeight = 640;
inline constexpr float kMeetingSetupPreviewRatio = 1.77f;

class TQ3XMeetingSetupFmxSceneView : public TFinalizableInterfacedFrame,
                                     public IQ3XMeetingSetupView,
                                     public IQ3XFmxSceneView,
                                     public TQ3XDevicePanelsView {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XMeetingSetupView, IQ3XSceneView, IQ3XFmxSceneView,
                 IQ3XWebcamConfigView, IQ3XSoundRecordingConfigView, IQ3XSoundPlaybackConfigView)
  // Asserts the OS UI tools ("ost") and the translation dispatcher ("gld").
  TQ3XMeetingSetupFmxSceneView(ui::Object* AOwner, const Ptr<IQ3XOSUITools>& AOSUITools);
  ~TQ3XMeetingSetupFmxSceneView() override;

  // Kept weakly ("c"); ticks "Don't ask me again" when the controller is
  // not to show the scene again.
  void SetController(const Ptr<IQ3XMeetingSetupController>& AController);
  ui::Rectangle* GetFmxScene() override { return FMXScene; }
  void Finalize() override;

  // IQ3XMeetingSetupView
  void GiveFocus() override;
  void ShowPseudo(bool Value, const std::string& AText) override;
  void SetShowMeetingWizardVisible(bool Value) override;
  void SetErrorMessage(const std::string& AErrorMessage) override;

  // The preview is shown exactly when there is no camera message.
  void CheckWebcamVisibility();
  // The layout of the column (also run by the resize handlers).
  void BackgroundResize();
  void VertLayoutResize();
  void WebcamOutputLayoutResized();

  // The form's controls, named as their control names.
  ui::Rectangle* FMXScene;
  ui::Panel* Background;
  ui::Layout* CenterLayout;
  ui::Label* titleLabel;
  ui::Layout* VertLayout;
  ui::ScrollBox* VertScrollBox;
  ui::Layout* WebcamOutputLayout;
  ui::Panel* WebcamOutputPanel;
  ui::Button* BackgroundFiltersButton;
  ui::Layout* WebcamQualityLayout;
  ui::Label* WebcamQualityLabel;
  ui::ComboBox* WebcamQualityComboBox;
  ui::Label* MicroMsgLabel;
  TQ3XVolumeTrackBar* MicroTrackBar;
  ui::Button* TestMicroButton;
  ui::Label* WebcamMsgLabel;
  ui::Label* SpeakerMsgLabel;
  TQ3XVolumeTrackBar* SpeakerTrackBar;
  ui::Button* TestSpeakerButton;
  ui::Layout* WebcamLayout;
  ui::Label* WebcamLabel;
  ui::CheckBox* chkCamera;
  ui::ComboBox* WebcamComboBox;
  ui::Button* AdvancedWebcamButton;
  ui::Layout* MicroLayout;
  ui::Label* MicroLabel;
  ui::CheckBox* chkMicro;
  ui::ComboBox* MicroComboBox;
  ui::Button* AdvancedMicroButton;
  ui::Layout* SpeakerLayout;
  ui::Label* SpeakerLabel;
  ui::Layout* chkSpeaker;
  ui::ComboBox* SpeakerComboBox;
  ui::Button* AdvancedSpeakerButton;
  ui::Layout* pseudoLayout;
  ui::Label* pseudoLabel;
  ui::Layout* nicknameLayout;
  ui::Edit* nicknameEdit;
  ui::Label* Errorlabel;
  ui::Layout* wizardLayout;
  ui::CheckBox* CheckBoxWizard;
  ui::Layout* ActionLayout;
  ui::Button* OkButton;

 private:
  void BuildForm();
  void Translate();
  void DetachControls();
  void DeviceMessageChanged(ui::Label* ALabel) override;
  void WebcamChoosing() override;
  // Stacks the visible rows in the scroll box, top to bottom.
  void PlaceRows();
  void PlaceBackgroundFiltersButton();
  void OkButtonClick();
  Ptr<IQ3XMeetingSetupController> Controller();

  Ptr<IQ3XWeakRef> FMeetingSetupController;
  Ptr<IQ3XOSUITools> FOSUITools;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
  bool FControlsGone = false;
};

}  // namespace q3x
