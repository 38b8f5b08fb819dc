// The devices of the device manager: one object per device of a kind that
// has objects (cameras), told of device errors and telling its observers.
#pragma once

#include <string>

#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XVideoRendererMediaFilter.h"
#include "Packages/Utils/Q3XBase.h"

namespace q3x {

enum TQ3XDeviceType : int32_t { dtAudioOutputDevice, dtAudioInputDevice, dtVideoDevice };

enum TQ3XDeviceError : int32_t {
  deNoError,
  deVideoCannotStart,
  deCantRefreshDeviceInfos,
  deNoDeviceIDForProductName,
  deNoMixerIDForProductName,
  deAlreadyInUse,
  deAudioOutputCantPlay,
  deAudioOutputNoSample,
  deAudioInputCantStart,
  deAudioInputCantRecord
};

// The value's name as written above ("deVideoCannotStart").
std::string DeviceErrorName(TQ3XDeviceError AError);

struct IQ3XDevice;
struct IQ3XDeviceAudio;

struct IQ3XDeviceErrorCallback : virtual IInterface {
  Q3X_INTERFACE(IQ3XDeviceErrorCallback, IInterface, "{A4C81E27-5B93-4D6F-8E20-3F7B9D1C6A45}")
  virtual void DeviceError(TQ3XDeviceError ADeviceError) = 0;
};

struct IQ3XDeviceObserver : virtual IInterface {
  Q3X_INTERFACE(IQ3XDeviceObserver, IInterface, "{1E6B3D92-7A48-4C05-B9F1-5D2E8A7C3B60}")
  virtual void OnError(const Ptr<IQ3XDevice>& Sender, TQ3XDeviceError AError) = 0;
};

struct IQ3XDeviceAudioObserver : virtual IQ3XDeviceObserver {
  Q3X_INTERFACE(IQ3XDeviceAudioObserver, IQ3XDeviceObserver, "{6C2F9A14-3E7B-4D58-A0C6-8B1D5E3F7A92}")
  virtual void OnVolumeChanges(const Ptr<IQ3XDeviceAudio>& Sender, float AValue) = 0;
  virtual void OnMuteValueChanges(const Ptr<IQ3XDeviceAudio>& Sender, bool AMute) = 0;
  virtual void OnLevelChanges(const Ptr<IQ3XDeviceAudio>& Sender, float AValue) = 0;
  virtual void OnReactivated(const Ptr<IQ3XDevice>& Sender) = 0;
};

struct IQ3XDevice : virtual IInterface {
  Q3X_INTERFACE(IQ3XDevice, IInterface, "{9B5D2E71-4A3C-4F86-B7E0-2C6A8D4F1E39}")
  virtual void SetEnabled(bool AValue) = 0;
  virtual bool GetEnabled() = 0;
  virtual std::string GetFriendlyName() = 0;
  virtual TQ3XDeviceType GetDeviceType() = 0;
  virtual TQ3XDeviceError GetError() = 0;
  virtual void OpenOSProperties() = 0;
  // Held weakly; a nil observer is ignored.
  virtual void AddDeviceObserver(const Ptr<IQ3XDeviceObserver>& ADeviceObserver) = 0;
  virtual void RemoveDeviceObserver(const Ptr<IQ3XDeviceObserver>& ADeviceObserver) = 0;
};

struct IQ3XDeviceFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XDeviceFactory, IInterface, "{F2A7C3E5-8D14-4B69-9E2B-7A5C1D3F6B08}")
  // Nil for kinds without objects.
  virtual Ptr<IQ3XDevice> CreateDevice(const std::string& AFriendlyName, const std::string& AID) = 0;
};

struct IQ3XDeviceVideo : virtual IQ3XDevice {
  Q3X_INTERFACE(IQ3XDeviceVideo, IQ3XDevice, "{3D8E1F46-2B7A-4C93-8F05-6E9A2C4B7D13}")
  virtual void StartVideo() = 0;
  virtual void StopVideo() = 0;
  // Nil while no preview was built.
  virtual Ptr<IQ3XCrossVideoRendererMediaFilter> GetVideoRenderer() = 0;
};

// No object of the program implements the audio devices: the audio entries
// of the device manager hold names only. What the settings controller
// expects of such an object is declared here.
struct IQ3XDeviceAudio : virtual IQ3XDevice {
  Q3X_INTERFACE(IQ3XDeviceAudio, IQ3XDevice, "{7A1C4E83-9F2D-4B56-A3E8-0D6B2F5C9E71}")
  virtual float GetVolume() = 0;
  virtual void SetVolume(float AValue) = 0;
  virtual bool GetMute() = 0;
  virtual void SetMute(bool AValue) = 0;
  // The system's default device of its kind.
  virtual bool IsDefaultDevice() = 0;
  // Opens the device again after it came back; GetError tells the outcome.
  virtual void Reinitialize() = 0;
};
struct IQ3XDeviceAudioOutput : virtual IQ3XDeviceAudio {
  Q3X_INTERFACE(IQ3XDeviceAudioOutput, IQ3XDeviceAudio, "{C5E92B17-6D3A-4F80-B1C4-9A7E3D2F5B64}")
  virtual void PlaySoundFile(const std::string& AFilePath) = 0;
  virtual void StopSoundFile() = 0;
};
struct IQ3XDeviceAudioInput : virtual IQ3XDeviceAudio {
  Q3X_INTERFACE(IQ3XDeviceAudioInput, IQ3XDeviceAudio, "{2F6D8A39-1C5E-4B72-9D03-E8B4A6C1F735}")
  // Levels reach the observer through OnLevelChanges.
  virtual void AddLevelObserver(const Ptr<IQ3XDeviceAudioObserver>& AObserver) = 0;
  virtual void RemoveLevelObserver(const Ptr<IQ3XDeviceAudioObserver>& AObserver) = 0;
  virtual void StartTestRecording(bool AFlag) = 0;
  // Plays what the test recorded on the output device of that name.
  virtual void PlayTestRecording(const std::string& AOutputDeviceName) = 0;
  virtual void StopTestPlaying() = 0;
};

}  // namespace q3x
