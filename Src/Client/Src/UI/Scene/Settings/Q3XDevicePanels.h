// The camera, microphone and speaker rows that the settings view and the
// meeting setup view share: the device views the audio/video settings
// controller drives (lists, selection, volume, level meters, tests and
// messages) and the user's choices reported back to its device
// controllers. A view derives from TQ3XDevicePanelsView, hands it its
// controls once, and answers the three device-view contracts through it.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Common/Media/Q3XAudioVideoConfigInterfaces.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUIWidgets.h"

namespace q3x {

// The state of the microphone test: recording, then playing it back.
enum TQ3XSettingsRecordingTestState : int32_t { srtsIdle, srtsRecording, srtsPlaying };

// Sorts device names for display: default devices first, then every name
// by the user's locale collation, ignoring case. The key is computed once
// per name.
void SortDeviceNames(std::vector<std::string>& ANames);

// The width of the cover that hides the meter above ALevel (percent) on a
// track bar ATrackWidth wide: (100 - level) / 100 x (width - 8), never 0
// (6.66e-6 at full level) and never above width - 8.
float VolumeMeterCoverWidth(float ALevel, float ATrackWidth);

// The value after one wheel step: 5 up for a positive delta, 5 down
// otherwise, kept within AMin and AMax.
float StepTrackBarValue(float AValue, int AWheelDelta, float AMin, float AMax);

// Runs AWrite with AControl's change handler off, so that a value set
// from code is not reported back as the user's.
template <class C, class F>
void WithoutChangeHandler(C* AControl, F&& AWrite) {
  ui::NotifyHandler handler = std::move(AControl->onChange);
  AControl->onChange = nullptr;
  try {
    AWrite();
  } catch (...) {
    AControl->onChange = std::move(handler);
    throw;
  }
  AControl->onChange = std::move(handler);
}

// Attaches the device panels of AView (its speaker, microphone and camera
// views) to the device controller and starts the microphone meters.
void AttachDevicePanels(const Ptr<IQ3XAudioVideoConfig>& AAudioVideoConfig, const IInterfacePtr& AView);
// Stops the meters and detaches the panels; nothing reaches them afterwards.
void ReleaseDevicePanels(const Ptr<IQ3XAudioVideoConfig>& AAudioVideoConfig);

// A volume slider that is also a level meter: the value (the volume) is
// the thumb, the meter shows the level under a cover drawn from the right.
// A meter update only repaints the bar.
class TQ3XVolumeTrackBar : public ui::DrawnControl {
 public:
  explicit TQ3XVolumeTrackBar(ui::Object* AOwner = nullptr);
  float value() const { return FValue; }
  // Clamped to the bounds; raises onChange when the value changed.
  void setValue(float AValue);
  float minimum() const { return FMin; }
  float maximum() const { return FMax; }
  void setRange(float AMin, float AMax);
  // The width of the cover above the level ("hide_vumeter").
  float coverWidth() const { return FCoverWidth; }
  void setCoverWidth(float AWidth);
  // Repaints asked for by meter updates (for tests and the benchmark).
  uint64_t meterUpdates() const { return FMeterUpdates; }
  ui::NotifyHandler onChange;

 protected:
  void paint(void* ACairo, float AWidth, float AHeight) override;

 private:
  void valueFromPoint(float AX);
  float FValue = 0, FMin = 0, FMax = 100, FCoverWidth = 92;
  bool FDragging = false;
  uint64_t FMeterUpdates = 0;
};

// The controls a view hands to its device rows; the ones a view lacks
// stay null.
struct TQ3XDevicePanelControls {
  ui::ComboBox* MicroComboBox = nullptr;
  ui::ComboBox* SpeakerComboBox = nullptr;
  ui::ComboBox* WebcamComboBox = nullptr;
  ui::ComboBox* WebcamQualityComboBox = nullptr;
  TQ3XVolumeTrackBar* MicroTrackBar = nullptr;
  TQ3XVolumeTrackBar* SpeakerTrackBar = nullptr;
  ui::Button* TestMicroButton = nullptr;
  ui::Button* TestSpeakerButton = nullptr;
  ui::Button* AdvancedMicroButton = nullptr;
  ui::Button* AdvancedSpeakerButton = nullptr;
  ui::Button* AdvancedWebcamButton = nullptr;
  ui::Label* MicroMsgLabel = nullptr;
  ui::Label* SpeakerMsgLabel = nullptr;
  ui::Label* WebcamMsgLabel = nullptr;
  // The camera preview's parent for the renderer.
  ui::Control* WebcamOutputPanel = nullptr;
  ui::CheckBox* SendVideoCheckBox = nullptr;
  ui::CheckBox* SendAudioCheckBox = nullptr;
};

// The controls of a view whose fields carry the shared control names; the
// send switches are named by each view.
template <class V>
TQ3XDevicePanelControls DevicePanelControlsOf(V& AView, ui::CheckBox* ASendVideo, ui::CheckBox* ASendAudio) {
  TQ3XDevicePanelControls c;
  c.MicroComboBox = AView.MicroComboBox;
  c.SpeakerComboBox = AView.SpeakerComboBox;
  c.WebcamComboBox = AView.WebcamComboBox;
  c.WebcamQualityComboBox = AView.WebcamQualityComboBox;
  c.MicroTrackBar = AView.MicroTrackBar;
  c.SpeakerTrackBar = AView.SpeakerTrackBar;
  c.TestMicroButton = AView.TestMicroButton;
  c.TestSpeakerButton = AView.TestSpeakerButton;
  c.AdvancedMicroButton = AView.AdvancedMicroButton;
  c.AdvancedSpeakerButton = AView.AdvancedSpeakerButton;
  c.AdvancedWebcamButton = AView.AdvancedWebcamButton;
  c.MicroMsgLabel = AView.MicroMsgLabel;
  c.SpeakerMsgLabel = AView.SpeakerMsgLabel;
  c.WebcamMsgLabel = AView.WebcamMsgLabel;
  c.WebcamOutputPanel = AView.WebcamOutputPanel;
  c.SendVideoCheckBox = ASendVideo;
  c.SendAudioCheckBox = ASendAudio;
  return c;
}

// One entry of the microphone or speaker list as shown.
struct TQ3XDeviceItemText {
  std::string Description;  // "Use system default device" for a default device, else empty
  std::string Label;        // the device part of the name
  std::string StyleName;
};

class TQ3XDevicePanelsView : public IQ3XWebcamConfigView,
                             public IQ3XSoundRecordingConfigView,
                             public IQ3XSoundPlaybackConfigView {
 public:
  // IQ3XWebcamConfigView
  void SetWebcamController(const Ptr<IQ3XWebcamConfigController>& AWebcamConfigController) override;
  void AddWebcams(const TQ3XDeviceNameList& ADeviceNameList) override;
  void SelectWebcam(const std::string& ADeviceName) override;
  void SetWebcamQuality(const TQ3XDeviceNameList& AQualityNameList) override;
  void SelectWebcamQuality(int32_t AValue) override;
  void DisplayWebcamMsg(const std::string& AnError, TQ3XAudioVideoConfigErrorLevel AnErrorLevel) override;
  void SetVideoRenderer(const Ptr<IQ3XCrossVideoRendererMediaFilter>& ARenderer) override;
  void SetWantToSendVideo(bool Value) override;

  // IQ3XSoundRecordingConfigView
  void SetSoundRecordingController(const Ptr<IQ3XSoundRecordingConfigController>& AController) override;
  void AddSoundRecordingDevices(const TQ3XDeviceNameList& ADeviceNameList) override;
  void SelectRecordingDevice(const std::string& ADeviceName) override;
  void SetRecordingDeviceEnabled(const std::string& ADeviceName, bool AValue) override;
  void TestRecording(int32_t ATimerValue) override;
  void TestPlaying(int32_t ATimerValue) override;
  void TestEnd() override;
  void SetRecordingVolume(const std::string& ADeviceName, float AValue) override;
  void SetRecordingVolumeMeter(const std::string& ADeviceName, float AValue) override;
  void DisplaySoundRecordingMsg(const std::string& AnError,
                                TQ3XAudioVideoConfigErrorLevel AnErrorLevel) override;
  void SetWantToSendAudio(bool Value) override;

  // IQ3XSoundPlaybackConfigView
  void SetSoundPlaybackController(const Ptr<IQ3XSoundPlaybackConfigController>& AController) override;
  void AddSoundPlaybackDevices(const TQ3XDeviceNameList& ADeviceNameList) override;
  void SelectPlaybackDevice(const std::string& ADeviceName) override;
  void SetPlaybackDeviceEnabled(const std::string& ADeviceName, bool AValue) override;
  void SetPlaybackVolume(const std::string& ADeviceName, float AValue) override;
  void SetPlaybackVolumeMeter(const std::string& ADeviceName, float AValue) override;
  void DisplaySoundPlaybackMsg(const std::string& AnError,
                               TQ3XAudioVideoConfigErrorLevel AnErrorLevel) override;
  void TestPlaybackPlaying() override;
  void TestPlaybackEnd() override;

  // The selected device of a combo box: for the microphone and speaker
  // boxes the name behind the selected item, else the item's text; empty
  // without a selection.
  std::string GetSelectedDeviceName(const ui::ComboBox* ACombo) const;
  // The names behind the microphone and speaker items, item for item.
  const std::vector<std::string>& MicroNames() const { return FMicroStringList; }
  const std::vector<std::string>& SpeakerNames() const { return FSpeakerStringList; }
  // What item AIndex of the microphone or speaker box shows.
  TQ3XDeviceItemText DeviceItemText(const ui::ComboBox* ACombo, int AIndex) const;
  TQ3XSettingsRecordingTestState RecordingTestState() const { return FRecordingTestState; }
  bool IsTestingPlayback() const { return FIsTestingPlayback; }
  const TQ3XDevicePanelControls& DeviceControls() const { return FDeviceControls; }

 protected:
  TQ3XDevicePanelsView() = default;
  // Takes the controls and attaches their handlers.
  void BindDevicePanels(const TQ3XDevicePanelControls& AControls);
  // Drops the device controllers (the view is being finalized).
  void ReleaseDeviceControllers();
  // Hides the advanced and test buttons and the volume bars of AControls:
  // the views show none of them.
  static void HideDeviceExtras(const TQ3XDevicePanelControls& AControls);
  // The device boxes in the styles helper's default style.
  void StyleDeviceBoxes();
  // The bound device controls lose their handlers (the window may destroy
  // the controls before the view).
  void DetachDevicePanels();
  // A device message label got a new text.
  virtual void DeviceMessageChanged(ui::Label* ALabel) = 0;
  // The user picked another camera (before the controller hears of it).
  virtual void WebcamChoosing() {}
  // Sets the cover of a track bar for ALevel percent.
  static void SetVolumeMeterLevel(TQ3XVolumeTrackBar* ATrackBar, float ALevel);
  // The meter shows level 0.
  static void SetMinVolumeMeter(TQ3XVolumeTrackBar* ATrackBar);

 private:
  void RebuildDeviceList(ui::ComboBox* ACombo, std::vector<std::string>& ANames,
                         const TQ3XDeviceNameList& ADeviceNameList);
  int SelectDeviceByName(ui::ComboBox* ACombo, const std::string& AName);
  void SetComboChangeHandler(ui::ComboBox* ACombo, bool AOn);
  void ComboChanged(ui::ComboBox* ACombo);
  void TrackBarChanged(TQ3XVolumeTrackBar* ATrackBar);
  void SetTrackBarValueQuietly(TQ3XVolumeTrackBar* ATrackBar, float AValue);
  void TestMicroButtonClick();
  void TestSpeakerButtonClick();
  static void SetTestButton(ui::Button* AButton, const std::string& AStyle, const std::string& AText);

  TQ3XDevicePanelControls FDeviceControls;
  Ptr<IQ3XWebcamConfigController> FWebcamConfigController;
  Ptr<IQ3XSoundRecordingConfigController> FSoundRecordingConfigController;
  Ptr<IQ3XSoundPlaybackConfigController> FSoundPlaybackConfigController;
  std::vector<std::string> FMicroStringList;
  std::vector<std::string> FSpeakerStringList;
  std::string FMicroTestCaption;
  TQ3XSettingsRecordingTestState FRecordingTestState = srtsIdle;
  bool FIsTestingPlayback = false;
};

}  // namespace q3x
