/*
 * Keeps the preferences in plain fields that are read and written under FLock. Most accessors come
 * from one macro; the speaker is the exception, since both of its setters go through
 * ChangeSpeakerDevice, which also calls a handler. Setters change memory alone, and a caller has
 * to use Save to pass the request on to the configuration.
 */
#include "Common/Media/Q3XAudioVideoSettings.h"

#include <utility>

#include "Common/Q3XConfig.h"
#include "Packages/Utils/Q3XLockableImpl.h"

namespace q3x {

// A lock passed in is shared with its other users, so their work and the operations here exclude
// each other.
TQ3XAudioVideoSettings::TQ3XAudioVideoSettings(const Ptr<IQ3XLockable>& ALock,
                                               const Ptr<IQ3XBaseConfig>& AConfig)
    : FLock(ALock ? ALock : MakeAs<IQ3XLockable, TQ3XLockable>()) {
  if (AConfig) FConfig = WeakRef(AConfig);
}

TQ3XAudioVideoSettings::~TQ3XAudioVideoSettings() {
  FConfig = nullptr;
  FLock = nullptr;
}

void TQ3XAudioVideoSettings::Reset() {
  // The fields are written directly instead of through the setters, so clearing the speaker name
  // does not call the handler. The handler itself stays installed.
  TQ3XLockGuard g(FLock.get());
  FAEC = true;
  FAudioDevice.clear();
  FDenoise = true;
  FVideoDevice.clear();
  FConfSendAudio = true;
  FConfSendVideo = true;
  FAudioOnly = false;
  FVideoQuality = 2;
  FSpeakerDevice.clear();
  FGainControl = true;
  FAutoStart = true;
  FBFilterActif = false;
  FBFilterBlurringMode = true;
  FBFilterRadius = 5;
  FBFilterBackground.clear();
  FBFilterMinUserValue = 150;
  FBFilterMAxBackgroundValue = 17;
  FBFilterMinUserValueLightBlurring = 150;
  FBFilterMAxBackgroundValueLightBlurring = 17;
}

void TQ3XAudioVideoSettings::Save() {
  TQ3XLockGuard g(FLock.get());
  Ptr<IQ3XBaseConfig> config;
  // The weak reference is turned into a strong one first, which keeps the configuration alive
  // during its Save; if it is gone, nothing happens.
  if (WeakRefGetAs(FConfig, config)) config->Save();
}

// Lets a caller group several calls, such as two setters and a Save, into one step. The calls
// inside take the lock again, which works because it is re-entrant. Each Lock needs its Unlock on
// the same thread.
void TQ3XAudioVideoSettings::Lock() { FLock->Lock(); }
void TQ3XAudioVideoSettings::Unlock() { FLock->Unlock(); }

void TQ3XAudioVideoSettings::ChangeSpeakerDevice(const std::string& AValue, bool AForce) {
  TQ3XLockGuard g(FLock.get());
  bool changed = AValue != FSpeakerDevice;
  if (!changed && !AForce) return;
  // Stored before the handler runs, so a handler that reads the settings already finds the new
  // name.
  if (changed) FSpeakerDevice = AValue;
  if (FOnSpeakerDeviceChanged) {
    // A copy: the handler may replace itself.
    TQ3XSpeakerDeviceChangedEvent handler = FOnSpeakerDeviceChanged;
    handler(FSpeakerDevice);
  }
}

void TQ3XAudioVideoSettings::SetSpeakerDevice(const std::string& AValue) {
  ChangeSpeakerDevice(AValue, false);
}
void TQ3XAudioVideoSettings::ForceSpeakerDevice(const std::string& AValue) {
  ChangeSpeakerDevice(AValue, true);
}

TQ3XSpeakerDeviceChangedEvent TQ3XAudioVideoSettings::GetOnSpeakerDeviceChanged() {
  TQ3XLockGuard g(FLock.get());
  // Returns a copy, which a caller can keep and put back later.
  return FOnSpeakerDeviceChanged;
}
void TQ3XAudioVideoSettings::SetOnSpeakerDeviceChanged(TQ3XSpeakerDeviceChangedEvent AValue) {
  TQ3XLockGuard g(FLock.get());
  FOnSpeakerDeviceChanged = std::move(AValue);
}

// NAME is pasted into the getter, the setter and the field, so all three must share its exact
// spelling, including the capitals in MAxBackground. ARG lets strings come in by reference, while
// the getter returns a copy made under the lock. The setters check no range and raise no event.
#define Q3X_AV_PROPERTY(TYPE, ARG, NAME)               \
  TYPE TQ3XAudioVideoSettings::Get##NAME() {           \
    TQ3XLockGuard g(FLock.get());                      \
    return F##NAME;                                    \
  }                                                    \
  void TQ3XAudioVideoSettings::Set##NAME(ARG AValue) { \
    TQ3XLockGuard g(FLock.get());                      \
    F##NAME = AValue;                                  \
  }

Q3X_AV_PROPERTY(std::string, const std::string&, VideoDevice)
Q3X_AV_PROPERTY(std::string, const std::string&, AudioDevice)
Q3X_AV_PROPERTY(bool, bool, ConfSendAudio)
Q3X_AV_PROPERTY(bool, bool, ConfSendVideo)
Q3X_AV_PROPERTY(bool, bool, AudioOnly)
Q3X_AV_PROPERTY(int32_t, int32_t, VideoQuality)
Q3X_AV_PROPERTY(bool, bool, Denoise)
Q3X_AV_PROPERTY(bool, bool, GainControl)
Q3X_AV_PROPERTY(bool, bool, AEC)
Q3X_AV_PROPERTY(bool, bool, AutoStart)
Q3X_AV_PROPERTY(bool, bool, BFilterActif)
Q3X_AV_PROPERTY(bool, bool, BFilterBlurringMode)
Q3X_AV_PROPERTY(int32_t, int32_t, BFilterRadius)
Q3X_AV_PROPERTY(std::string, const std::string&, BFilterBackground)
Q3X_AV_PROPERTY(int32_t, int32_t, BFilterMinUserValue)
Q3X_AV_PROPERTY(int32_t, int32_t, BFilterMAxBackgroundValue)
Q3X_AV_PROPERTY(int32_t, int32_t, BFilterMinUserValueLightBlurring)
Q3X_AV_PROPERTY(int32_t, int32_t, BFilterMAxBackgroundValueLightBlurring)

#undef Q3X_AV_PROPERTY

std::string TQ3XAudioVideoSettings::GetSpeakerDevice() {
  TQ3XLockGuard g(FLock.get());
  return FSpeakerDevice;
}

}  // namespace q3x
