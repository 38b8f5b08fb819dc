// The contracts around the audio/video settings controller: the controller
// as its users see it ("AudioVideoConfig" of the application context), its
// camera, microphone and speaker controllers, the three views that the
// settings pages implement, and the observers told when a settings page
// opens, changes something and closes. Device lists handed to the views are
// lists of names; a message text may be empty, which clears the message.
#pragma once

#include <string>

#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XVideoRendererMediaFilter.h"
#include "Common/Media/Q3XAudioVideoSettings.h"
#include "Packages/Utils/Q3XGenericCollectionsIntf.h"

namespace q3x {

// Unscoped, so elWarning (0) and elError (1) are names of the whole q3x namespace.
enum TQ3XAudioVideoConfigErrorLevel : int32_t { elWarning, elError };

using TQ3XDeviceNameList = Ptr<IQztList<std::string>>;

// Declared ahead because the controllers name the views in their signatures and the views name the
// controllers in theirs.
struct IQ3XWebcamConfigView;
struct IQ3XSoundRecordingConfigView;
struct IQ3XSoundPlaybackConfigView;

// Told when a settings page opens, when it changes something and when it
// closes (the meeting's audio/video tiles).
struct IQ3XAudioVideoSettingChangeAware : virtual IInterface {
  Q3X_INTERFACE(IQ3XAudioVideoSettingChangeAware, IInterface, "{26FAA25E-E82D-4D78-A99E-6E111CAECE9D}")
  virtual void BeginSetup() = 0;
  // Carries no detail of what changed, so an observer has to read the values it cares about again.
  virtual void OnChange() = 0;
  virtual void EndSetup() = 0;
};

// Users query it from the application context's object, as BackgroundFilterValuesOf does, and have
// to check both that result and GetSettings for null before they read a preference.
struct IQ3XAudioVideoConfig : virtual IInterface {
  Q3X_INTERFACE(IQ3XAudioVideoConfig, IInterface, "{B61F2D84-7E3A-4C19-9A5D-0C8E6B3F2A71}")
  virtual void ReleaseViews() = 0;
  // The order is playback, recording, webcam, which differs from the order in which the
  // controllers are declared below.
  virtual void AttachViews(const Ptr<IQ3XSoundPlaybackConfigView>& ASoundPlaybackConfigView,
                           const Ptr<IQ3XSoundRecordingConfigView>& ASoundRecordingConfigView,
                           const Ptr<IQ3XWebcamConfigView>& AWebcamConfigView) = 0;
  virtual void UpdateAudioPlaybackView() = 0;
  virtual void UpdateAudioRecordView() = 0;
  // Checks the stored choices against the devices present; whether a
  // changed choice was saved.
  virtual bool UpdateSettings() = 0;
  // No token is returned: an observer is identified by its pointer, so whoever adds one keeps that
  // pointer for RemoveObserver.
  virtual void AddObserver(const Ptr<IQ3XAudioVideoSettingChangeAware>& AObserver) = 0;
  virtual void RemoveObserver(const Ptr<IQ3XAudioVideoSettingChangeAware>& AObserver) = 0;
  virtual bool HasAudioVideoFeature() = 0;
  // Nil when the controller has none.
  virtual Ptr<IQ3XAudioVideoSettings> GetSettings() = 0;
  // Devices are known by name throughout. The names in these lists are what the Select, volume and
  // test methods of the controllers take.
  virtual TQ3XDeviceNameList GetAudioOutputDevices() = 0;
  virtual TQ3XDeviceNameList GetAudioInputDevices() = 0;
  virtual TQ3XDeviceNameList GetVideoDevices() = 0;
  virtual std::string GetVideoDeviceName() = 0;
  // The speaker has its own getter beside GetAudioDeviceName, just as the settings keep
  // FSpeakerDevice apart from FAudioDevice.
  virtual std::string GetSpeakerDeviceName() = 0;
  virtual std::string GetAudioDeviceName() = 0;
};

// Controller and view know each other: the view is handed over through AttachWebcamConfigView and
// receives its controller through SetWebcamController. Virtual inheritance lets one object
// implement several of these interfaces over a single IInterface base.
struct IQ3XWebcamConfigController : virtual IInterface {
  Q3X_INTERFACE(IQ3XWebcamConfigController, IInterface, "{2AD2F6EC-2E9A-4546-9DCE-025362327E1C}")
  virtual void AttachWebcamConfigView(const Ptr<IQ3XWebcamConfigView>& AWebcamConfigView) = 0;
  virtual void SelectWebcamDevice(const std::string& ADeviceName) = 0;
  // The quality travels as a number, as in the settings, where Reset stores 2; the view gets the
  // names to display separately, through SetWebcamQuality.
  virtual void WebcamQualityChanged(int32_t AValue) = 0;
  virtual void OpenWebcamProperties(const std::string& ADeviceName) = 0;
  virtual TQ3XDeviceNameList GetVideoDevices() = 0;
  virtual bool GetWantToSendVideo() = 0;
  // Independent of the chosen camera: the settings keep the sending switch and the device name as
  // separate values, so switching off does not require the name to be cleared.
  virtual void SetWantToSendVideo(bool AValue) = 0;
};

struct IQ3XSoundRecordingConfigController : virtual IInterface {
  Q3X_INTERFACE(IQ3XSoundRecordingConfigController, IInterface, "{82CE77F1-3450-48BD-A574-F51030F5F852}")
  virtual void AttachRecordingConfigView(
      const Ptr<IQ3XSoundRecordingConfigView>& ASoundRecordingConfigView) = 0;
  // The settings offer a forced setter for the speaker but none for the microphone, and
  // SetAudioDevice calls no handler. What AForce brings about here therefore rests with the
  // implementation.
  virtual void SelectRecordingDevice(const std::string& ADeviceName, bool AForce) = 0;
  // The interface sets no range for AValue, so controller and view must agree on one scale for
  // this and for SetRecordingVolume.
  virtual void RecordingVolumeChanged(const std::string& ADeviceName, float AValue) = 0;
  virtual void OpenRecordingProperties(const std::string& ADeviceName) = 0;
  virtual void StartRecordingTest(const std::string& ADeviceName) = 0;
  // Neither stop call names a device, so the implementation has to remember which one is under
  // test. There are two because the test has two phases, which the view follows through
  // TestRecording and TestPlaying.
  virtual void StopRecordingTest() = 0;
  virtual void StopRecordingPlaybackTest() = 0;
  virtual void ShowRecordingDeviceMeters(bool AValue) = 0;
  virtual TQ3XDeviceNameList GetAudioInputDevices() = 0;
  virtual bool GetWantToSendAudio() = 0;
  virtual void SetWantToSendAudio(bool AValue) = 0;
};

struct IQ3XSoundPlaybackConfigController : virtual IInterface {
  Q3X_INTERFACE(IQ3XSoundPlaybackConfigController, IInterface, "{B504A1EB-8B43-47BD-9164-DE205CCD9C53}")
  virtual void AttachPlaybackConfigView(const Ptr<IQ3XSoundPlaybackConfigView>& ASoundPlaybackConfigView) = 0;
  // With AForce the speaker is written and announced even when unchanged.
  virtual void SelectPlaybackDevice(const std::string& ADeviceName, bool AForce) = 0;
  virtual void PlaybackVolumeChanged(const std::string& ADeviceName, float AValue) = 0;
  virtual void OpenPlaybackProperties(const std::string& ADeviceName) = 0;
  virtual void PlaySample(const std::string& ADeviceName) = 0;
  // Takes the device name, unlike the stop calls of the recording test.
  virtual void StopSample(const std::string& ADeviceName) = 0;
  virtual TQ3XDeviceNameList GetAudioOutputDevices() = 0;
};

struct IQ3XSoundPlaybackConfigView : virtual IInterface {
  Q3X_INTERFACE(IQ3XSoundPlaybackConfigView, IInterface, "{4F267658-1B31-473E-B375-30EF4CA1EDC0}")
  virtual void SetSoundPlaybackController(const Ptr<IQ3XSoundPlaybackConfigController>& AController) = 0;
  virtual void AddSoundPlaybackDevices(const TQ3XDeviceNameList& ADeviceNameList) = 0;
  // The same name as the controller's method, but the opposite direction: here the view is told
  // which entry to show.
  virtual void SelectPlaybackDevice(const std::string& ADeviceName) = 0;
  virtual void SetPlaybackDeviceEnabled(const std::string& ADeviceName, bool AValue) = 0;
  virtual void SetPlaybackVolume(const std::string& ADeviceName, float AValue) = 0;
  virtual void SetPlaybackVolumeMeter(const std::string& ADeviceName, float AValue) = 0;
  virtual void DisplaySoundPlaybackMsg(const std::string& AnError,
                                       TQ3XAudioVideoConfigErrorLevel AnErrorLevel) = 0;
  // The playback test reports just its start and its end, with no countdown and no device name, so
  // the view has to know which device it asked for.
  virtual void TestPlaybackPlaying() = 0;
  virtual void TestPlaybackEnd() = 0;
};

struct IQ3XSoundRecordingConfigView : virtual IInterface {
  Q3X_INTERFACE(IQ3XSoundRecordingConfigView, IInterface, "{90B5BF50-FDE4-4766-9017-B257291ACF02}")
  virtual void SetSoundRecordingController(const Ptr<IQ3XSoundRecordingConfigController>& AController) = 0;
  // The list comes as a shared pointer, so a view that keeps it may be looking at the same list
  // object as the caller.
  virtual void AddSoundRecordingDevices(const TQ3XDeviceNameList& ADeviceNameList) = 0;
  virtual void SelectRecordingDevice(const std::string& ADeviceName) = 0;
  virtual void SetRecordingDeviceEnabled(const std::string& ADeviceName, bool AValue) = 0;
  // Seconds left in the recording, then in the playback phase of the test.
  virtual void TestRecording(int32_t ATimerValue) = 0;
  virtual void TestPlaying(int32_t ATimerValue) = 0;
  // Takes no counter, so a view should not wait for a final 0 from TestRecording or TestPlaying to
  // leave its test display.
  virtual void TestEnd() = 0;
  virtual void SetRecordingVolume(const std::string& ADeviceName, float AValue) = 0;
  virtual void SetRecordingVolumeMeter(const std::string& ADeviceName, float AValue) = 0;
  virtual void DisplaySoundRecordingMsg(const std::string& AnError,
                                        TQ3XAudioVideoConfigErrorLevel AnErrorLevel) = 0;
  // Brings the state of the switch to the view; the user's own change goes the other way, through
  // the controller's method of the same name.
  virtual void SetWantToSendAudio(bool Value) = 0;
};

struct IQ3XWebcamConfigView : virtual IInterface {
  Q3X_INTERFACE(IQ3XWebcamConfigView, IInterface, "{A73C65CB-E849-4633-AE4B-A47B06D9317C}")
  virtual void SetWebcamController(const Ptr<IQ3XWebcamConfigController>& AWebcamConfigController) = 0;
  virtual void AddWebcams(const TQ3XDeviceNameList& ADeviceNameList) = 0;
  virtual void SelectWebcam(const std::string& ADeviceName) = 0;
  // Despite its type, this list holds quality names and not device names; TQ3XDeviceNameList is a
  // plain list of strings.
  virtual void SetWebcamQuality(const TQ3XDeviceNameList& AQualityNameList) = 0;
  virtual void SelectWebcamQuality(int32_t AValue) = 0;
  virtual void DisplayWebcamMsg(const std::string& AnError, TQ3XAudioVideoConfigErrorLevel AnErrorLevel) = 0;
  // The view receives the renderer filter itself, so pictures do not pass through this interface.
  virtual void SetVideoRenderer(const Ptr<IQ3XCrossVideoRendererMediaFilter>& ARenderer) = 0;
  virtual void SetWantToSendVideo(bool Value) = 0;
};

}  // namespace q3x
