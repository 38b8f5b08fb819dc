// The device manager: per kind one entry per device that exists now, keyed by
// its friendly name, with the kind's device object where it has one.
#pragma once

#include "Common/Media/Device/Q3XDeviceEnumerator.h"
#include "Common/Media/Device/Q3XDeviceIntf.h"

namespace q3x {

struct IQ3XDeviceManager : virtual IInterface {
  Q3X_INTERFACE(IQ3XDeviceManager, IInterface, "{E8B3F612-4C7D-4A95-B0E1-5D9C2A7F3E48}")
  // Speakers, then microphones, then cameras.
  virtual void Refresh() = 0;
  // Whether the ids of that kind changed since its last refresh; a changed
  // kind is refreshed before the answer.
  virtual bool CheckAudioOutputList() = 0;
  virtual bool CheckAudioInputList() = 0;
  virtual bool Exists(TQ3XDeviceType ADeviceType, const std::string& ADeviceName) = 0;
  virtual Ptr<IQztList<std::string>> GetAudioOutputDevices() = 0;
  virtual Ptr<IQztList<std::string>> GetAudioInputDevices() = 0;
  virtual Ptr<IQztList<std::string>> GetVideoDevices() = 0;
  virtual std::string GetDefaultAudioOutputDeviceID() = 0;
  virtual std::string GetDefaultAudioInputDeviceID() = 0;
  virtual bool GetHasVideoInputDeviceID() = 0;
  // Nil for an absent name or an entry without object (every audio entry).
  virtual Ptr<IQ3XDeviceAudioOutput> GetAudioOutputDevice(const std::string& ADeviceName) = 0;
  virtual Ptr<IQ3XDeviceAudioInput> GetAudioInputDevice(const std::string& ADeviceName) = 0;
  virtual Ptr<IQ3XDeviceVideo> GetVideoDevice(const std::string& ADeviceName) = 0;
};

struct IQ3XDeviceManagerFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XDeviceManagerFactory, IInterface, "{4B9E6D28-3F1A-4C57-8A0D-C7E2B5F9A136}")
  virtual Ptr<IQ3XDeviceManager> CreateDeviceManager(
      const Ptr<IQ3XAudioDeviceEnumerator>& ADeviceEnumerator) = 0;
};

}  // namespace q3x
