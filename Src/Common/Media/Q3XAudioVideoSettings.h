// The user's audio and video preferences: camera, microphone and speaker by
// device name, the sending switches, audio-only mode, video quality, voice
// processing, automatic start and the background filter's parameters. Every
// operation runs under one re-entrant lock, in the program the
// configuration's own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XLockable.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

struct IQ3XBaseConfig;

// Called with the new speaker name, on the thread that changed it, while it
// holds the settings' lock: a handler must not wait for another thread that
// needs that lock.
using TQ3XSpeakerDeviceChangedEvent = std::function<void(const std::string& ANewSpeakerName)>;

struct IQ3XAudioVideoSettings : virtual IInterface {
  Q3X_INTERFACE(IQ3XAudioVideoSettings, IInterface, "{5ABD695B-B488-4932-9EBA-B28C10513630}")
  // Every field to its reset value; raises no event.
  virtual void Reset() = 0;
  // Saves the configuration the settings were created for, while it lives.
  virtual void Save() = 0;
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
  virtual std::string GetVideoDevice() = 0;
  virtual void SetVideoDevice(const std::string& AValue) = 0;
  virtual std::string GetAudioDevice() = 0;
  virtual void SetAudioDevice(const std::string& AValue) = 0;
  virtual std::string GetSpeakerDevice() = 0;
  // Stores a different name (exact comparison) and calls the handler.
  virtual void SetSpeakerDevice(const std::string& AValue) = 0;
  // As SetSpeakerDevice, but the handler is called for an equal name too.
  virtual void ForceSpeakerDevice(const std::string& AValue) = 0;
  virtual bool GetConfSendAudio() = 0;
  virtual void SetConfSendAudio(bool AValue) = 0;
  virtual bool GetConfSendVideo() = 0;
  virtual void SetAudioOnly(bool AValue) = 0;
  virtual bool GetAudioOnly() = 0;
  virtual void SetConfSendVideo(bool AValue) = 0;
  virtual int32_t GetVideoQuality() = 0;
  virtual void SetVideoQuality(int32_t AValue) = 0;
  virtual bool GetDenoise() = 0;
  virtual void SetDenoise(bool AValue) = 0;
  virtual bool GetGainControl() = 0;
  virtual void SetGainControl(bool AValue) = 0;
  virtual bool GetAEC() = 0;
  virtual void SetAEC(bool AValue) = 0;
  virtual bool GetAutoStart() = 0;
  virtual void SetAutoStart(bool AValue) = 0;
  virtual TQ3XSpeakerDeviceChangedEvent GetOnSpeakerDeviceChanged() = 0;
  virtual void SetOnSpeakerDeviceChanged(TQ3XSpeakerDeviceChangedEvent AValue) = 0;
  virtual bool GetBFilterActif() = 0;
  virtual void SetBFilterActif(bool AValue) = 0;
  virtual bool GetBFilterBlurringMode() = 0;
  virtual void SetBFilterBlurringMode(bool AValue) = 0;
  virtual int32_t GetBFilterRadius() = 0;
  virtual void SetBFilterRadius(int32_t AValue) = 0;
  virtual std::string GetBFilterBackground() = 0;
  virtual void SetBFilterBackground(const std::string& AValue) = 0;
  virtual int32_t GetBFilterMinUserValue() = 0;
  virtual void SetBFilterMinUserValue(int32_t AValue) = 0;
  virtual int32_t GetBFilterMAxBackgroundValue() = 0;
  virtual void SetBFilterMAxBackgroundValue(int32_t AValue) = 0;
  virtual int32_t GetBFilterMinUserValueLightBlurring() = 0;
  virtual void SetBFilterMinUserValueLightBlurring(int32_t AValue) = 0;
  virtual int32_t GetBFilterMAxBackgroundValueLightBlurring() = 0;
  virtual void SetBFilterMAxBackgroundValueLightBlurring(int32_t AValue) = 0;
};

// Before the first Reset every value is false, 0 or empty.
class TQ3XAudioVideoSettings : public TInterfacedObject, public IQ3XAudioVideoSettings {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAudioVideoSettings)

  // Without ALock the settings make their own; AConfig is held weakly.
  TQ3XAudioVideoSettings(const Ptr<IQ3XLockable>& ALock, const Ptr<IQ3XBaseConfig>& AConfig);
  ~TQ3XAudioVideoSettings() override;

  void Reset() override;
  void Save() override;
  void Lock() override;
  void Unlock() override;
  std::string GetVideoDevice() override;
  void SetVideoDevice(const std::string& AValue) override;
  std::string GetAudioDevice() override;
  void SetAudioDevice(const std::string& AValue) override;
  std::string GetSpeakerDevice() override;
  void SetSpeakerDevice(const std::string& AValue) override;
  void ForceSpeakerDevice(const std::string& AValue) override;
  bool GetConfSendAudio() override;
  void SetConfSendAudio(bool AValue) override;
  bool GetConfSendVideo() override;
  void SetAudioOnly(bool AValue) override;
  bool GetAudioOnly() override;
  void SetConfSendVideo(bool AValue) override;
  int32_t GetVideoQuality() override;
  void SetVideoQuality(int32_t AValue) override;
  bool GetDenoise() override;
  void SetDenoise(bool AValue) override;
  bool GetGainControl() override;
  void SetGainControl(bool AValue) override;
  bool GetAEC() override;
  void SetAEC(bool AValue) override;
  bool GetAutoStart() override;
  void SetAutoStart(bool AValue) override;
  TQ3XSpeakerDeviceChangedEvent GetOnSpeakerDeviceChanged() override;
  void SetOnSpeakerDeviceChanged(TQ3XSpeakerDeviceChangedEvent AValue) override;
  bool GetBFilterActif() override;
  void SetBFilterActif(bool AValue) override;
  bool GetBFilterBlurringMode() override;
  void SetBFilterBlurringMode(bool AValue) override;
  int32_t GetBFilterRadius() override;
  void SetBFilterRadius(int32_t AValue) override;
  std::string GetBFilterBackground() override;
  void SetBFilterBackground(const std::string& AValue) override;
  int32_t GetBFilterMinUserValue() override;
  void SetBFilterMinUserValue(int32_t AValue) override;
  int32_t GetBFilterMAxBackgroundValue() override;
  void SetBFilterMAxBackgroundValue(int32_t AValue) override;
  int32_t GetBFilterMinUserValueLightBlurring() override;
  void SetBFilterMinUserValueLightBlurring(int32_t AValue) override;
  int32_t GetBFilterMAxBackgroundValueLightBlurring() override;
  void SetBFilterMAxBackgroundValueLightBlurring(int32_t AValue) override;

 private:
  void ChangeSpeakerDevice(const std::string& AValue, bool AForce);

  bool FAEC = false;
  std::string FAudioDevice;
  bool FDenoise = false;
  std::string FVideoDevice;
  bool FConfSendAudio = false;
  bool FConfSendVideo = false;
  bool FAudioOnly = false;
  int32_t FVideoQuality = 0;
  std::string FSpeakerDevice;
  TQ3XSpeakerDeviceChangedEvent FOnSpeakerDeviceChanged;
  bool FGainControl = false;
  bool FAutoStart = false;
  Ptr<IQ3XLockable> FLock;
  bool FBFilterActif = false;
  bool FBFilterBlurringMode = false;
  int32_t FBFilterRadius = 0;
  std::string FBFilterBackground;
  int32_t FBFilterMinUserValue = 0;
  int32_t FBFilterMAxBackgroundValue = 0;
  int32_t FBFilterMinUserValueLightBlurring = 0;
  int32_t FBFilterMAxBackgroundValueLightBlurring = 0;
  Ptr<IQ3XWeakRef> FConfig;
};

}  // namespace q3x
