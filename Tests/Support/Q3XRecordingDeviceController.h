// A stand-in for the audio/video settings controller that scene tests hand
// to their views: it attaches the three device views as the real one does
// (controllers first, then the lists and the current choices) and notes
// every call that comes back from the views, one line each.
#pragma once

#include <string>
#include <vector>

#include "Common/Media/Q3XAudioVideoConfigInterfaces.h"
#include "Common/Media/Q3XWebcamPreview.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"

namespace q3x::test {

// One object plays all the controller roles, so calls from the three views land in a single list,
// in the order they came. Calls from the views are noted but do not change the device names or the
// send flags; a test sets those fields itself, before AttachViews hands them to the views.
class TRecordingDeviceController final : public TInterfacedObject,
                                         public IQ3XAudioVideoConfig,
                                         public IQ3XWebcamConfigController,
                                         public IQ3XSoundRecordingConfigController,
                                         public IQ3XSoundPlaybackConfigController,
                                         public IQ3XWebcamPreview {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAudioVideoConfig, IQ3XWebcamConfigController,
                 IQ3XSoundRecordingConfigController, IQ3XSoundPlaybackConfigController, IQ3XWebcamPreview)

  static TQ3XDeviceNameList List(const std::vector<std::string>& ANames) {
    // A new list is built for each call, so a view that changes its list leaves the fields here as
    // they were.
    TQ3XDeviceNameList l = NewThreadSafeStringList();
    for (const std::string& n : ANames) l->Add(n);
    return l;
  }
  // %g drops trailing zeros and keeps six significant digits: 0.5 gives "0.5", 1 gives "1", and
  // 0.1f, slightly off once widened to double, still gives "0.1".
  static std::string Num(float AValue) { return Format("%g", double(AValue)); }

  // IQ3XAudioVideoConfig
  void ReleaseViews() override {
    Calls.push_back("ReleaseViews");
    // As the real controller: the preview goes with the camera view.
    PreviewShown = false;
    // Letting go of the views also makes a later ShowWebcamPreview(true) leave the preview off,
    // since that method looks at Webcam.
    Playback = nullptr;
    Recording = nullptr;
    Webcam = nullptr;
  }
  void AttachViews(const Ptr<IQ3XSoundPlaybackConfigView>& APlayback,
                   const Ptr<IQ3XSoundRecordingConfigView>& ARecording,
                   const Ptr<IQ3XWebcamConfigView>& AWebcam) override {
    // Noted before any view is touched, so whatever the views call while they are being filled
    // follows this entry. All three views must be given: they are used without a null check.
    Calls.push_back("AttachViews");
    Playback = APlayback;
    Recording = ARecording;
    Webcam = AWebcam;
    // The controller comes first, so that a view which reports a change while it is filled already
    // has someone to tell. The list comes before the selection, because the selected name has to
    // be found in it.
    Playback->SetSoundPlaybackController(Ptr<IQ3XSoundPlaybackConfigController>(this));
    Playback->AddSoundPlaybackDevices(List(Speakers));
    Playback->SelectPlaybackDevice(Speaker);
    Recording->SetSoundRecordingController(Ptr<IQ3XSoundRecordingConfigController>(this));
    Recording->SetWantToSendAudio(SendAudio);
    Recording->AddSoundRecordingDevices(List(Microphones));
    Recording->SelectRecordingDevice(Microphone);
    Webcam->SetWebcamController(Ptr<IQ3XWebcamConfigController>(this));
    Webcam->SetWantToSendVideo(SendVideo);
    Webcam->AddWebcams(List(Cameras));
    Webcam->SelectWebcam(Camera);
    // Set directly, without a "Preview on" entry: that line appears in Calls only when somebody
    // calls ShowWebcamPreview.
    PreviewShown = true;
  }
  // This method and the other empty ones leave no entry, so a test cannot see from Calls that they
  // were called.
  void UpdateAudioPlaybackView() override {}
  void UpdateAudioRecordView() override {}
  bool UpdateSettings() override { return false; }
  void AddObserver(const Ptr<IQ3XAudioVideoSettingChangeAware>&) override {}
  void RemoveObserver(const Ptr<IQ3XAudioVideoSettingChangeAware>&) override {}
  bool HasAudioVideoFeature() override { return true; }
  // There is no settings object behind this controller; code that asks for one must cope with
  // null.
  Ptr<IQ3XAudioVideoSettings> GetSettings() override { return nullptr; }
  TQ3XDeviceNameList GetAudioOutputDevices() override { return List(Speakers); }
  TQ3XDeviceNameList GetAudioInputDevices() override { return List(Microphones); }
  TQ3XDeviceNameList GetVideoDevices() override { return List(Cameras); }
  std::string GetVideoDeviceName() override { return Camera; }
  std::string GetSpeakerDeviceName() override { return Speaker; }
  std::string GetAudioDeviceName() override { return Microphone; }

  // IQ3XWebcamConfigController
  void AttachWebcamConfigView(const Ptr<IQ3XWebcamConfigView>&) override {}
  // Camera keeps its value, so GetVideoDeviceName still answers the old name after a view has
  // selected another.
  void SelectWebcamDevice(const std::string& AName) override {
    Calls.push_back("SelectWebcamDevice " + AName);
  }
  void WebcamQualityChanged(int32_t AValue) override {
    Calls.push_back("WebcamQualityChanged " + std::to_string(AValue));
  }
  void OpenWebcamProperties(const std::string& AName) override {
    Calls.push_back("OpenWebcamProperties " + AName);
  }
  bool GetWantToSendVideo() override { return SendVideo; }
  // Only noted: with the defaults, GetWantToSendVideo still answers false after
  // SetWantToSendVideo(true).
  void SetWantToSendVideo(bool AValue) override {
    Calls.push_back(std::string("SetWantToSendVideo ") + (AValue ? "true" : "false"));
  }

  // IQ3XSoundRecordingConfigController
  void AttachRecordingConfigView(const Ptr<IQ3XSoundRecordingConfigView>&) override {}
  // The force flag is a suffix: "Mic A" gives "SelectRecordingDevice Mic A", or
  // "SelectRecordingDevice Mic A forced" when AForce is true.
  void SelectRecordingDevice(const std::string& AName, bool AForce) override {
    Calls.push_back("SelectRecordingDevice " + AName + (AForce ? " forced" : ""));
  }
  // Name and level share one line: "Mic A" at 0.5 gives "RecordingVolumeChanged Mic A 0.5".
  void RecordingVolumeChanged(const std::string& AName, float AValue) override {
    Calls.push_back("RecordingVolumeChanged " + AName + " " + Num(AValue));
  }
  void OpenRecordingProperties(const std::string& AName) override {
    Calls.push_back("OpenRecordingProperties " + AName);
  }
  void StartRecordingTest(const std::string& AName) override {
    Calls.push_back("StartRecordingTest " + AName);
  }
  void StopRecordingTest() override { Calls.push_back("StopRecordingTest"); }
  void StopRecordingPlaybackTest() override { Calls.push_back("StopRecordingPlaybackTest"); }
  // The entry is "Meters on" or "Meters off", not the method's name; expectations in tests must
  // use these words.
  void ShowRecordingDeviceMeters(bool AValue) override {
    Calls.push_back(AValue ? "Meters on" : "Meters off");
  }
  bool GetWantToSendAudio() override { return SendAudio; }
  // As with video, the flag stays as the test set it, and GetWantToSendAudio does not follow the
  // view.
  void SetWantToSendAudio(bool AValue) override {
    Calls.push_back(std::string("SetWantToSendAudio ") + (AValue ? "true" : "false"));
  }

  // IQ3XSoundPlaybackConfigController
  void AttachPlaybackConfigView(const Ptr<IQ3XSoundPlaybackConfigView>&) override {}
  void SelectPlaybackDevice(const std::string& AName, bool AForce) override {
    Calls.push_back("SelectPlaybackDevice " + AName + (AForce ? " forced" : ""));
  }
  void PlaybackVolumeChanged(const std::string& AName, float AValue) override {
    Calls.push_back("PlaybackVolumeChanged " + AName + " " + Num(AValue));
  }
  void OpenPlaybackProperties(const std::string& AName) override {
    Calls.push_back("OpenPlaybackProperties " + AName);
  }
  void PlaySample(const std::string& AName) override { Calls.push_back("PlaySample " + AName); }
  void StopSample(const std::string& AName) override { Calls.push_back("StopSample " + AName); }

  // IQ3XWebcamPreview: started only while a camera view is attached.
  void ShowWebcamPreview(bool AValue) override {
    // The request is noted even when no camera view is attached; in that case "on" leaves
    // PreviewShown false.
    Calls.push_back(AValue ? "Preview on" : "Preview off");
    if (!AValue)
      PreviewShown = false;
    else if (Webcam)
      PreviewShown = true;
  }
  bool IsWebcamPreviewShown() override { return PreviewShown; }

  // Hands over the entries and leaves Calls empty, so the next Take returns only what came after
  // this one. There is no lock: the views must not call in from another thread meanwhile.
  std::vector<std::string> Take() {
    std::vector<std::string> r;
    r.swap(Calls);
    return r;
  }

  // The lists are not in alphabetical order, and neither the chosen microphone nor the chosen
  // speaker stands first. A view that ignored the selection and showed the first entry would
  // therefore be noticed.
  std::vector<std::string> Microphones{"Mic B", "default_Mic A", "Mic A"};
  std::vector<std::string> Speakers{"Beta", "Alpha"};
  std::vector<std::string> Cameras{"Camera One"};
  // Each name also occurs in its list above; a test that replaces a list should keep the two in
  // step.
  std::string Microphone = "Mic A", Speaker = "Alpha", Camera = "Camera One";
  // The two flags differ, so a view that confuses audio with video shows a wrong state.
  bool SendAudio = true, SendVideo = false;
  bool PreviewShown = false;
  std::vector<std::string> Calls;
  // The three views are null before AttachViews and again after ReleaseViews.
  Ptr<IQ3XSoundPlaybackConfigView> Playback;
  Ptr<IQ3XSoundRecordingConfigView> Recording;
  Ptr<IQ3XWebcamConfigView> Webcam;
};

}  // namespace q3x::test
