// The audio devices and routes the meeting window knows of, and the listener
// an audio-route service tells of devices that come and go. The program
// installs no audio-route service of its own: the meeting window only keeps
// its device list and shows the loudspeaker button from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct TAudioDevice {
  enum class TType : uint8_t {
    Unknown,
    Earpiece,
    Speaker,
    WiredHeadphones,
    WiredHeadset,
    USBHeadset,
    BluetoothA2DP,
    BluetoothSCO,
    Mic
  };
  std::string Id;
  std::string Name;
  bool Input = false;
  TType Type = TType::Unknown;
};

enum class TAudioRoute : uint8_t { Default, Speaker, Headphones, Bluetooth };

// Devices are the same device when their ids compare equal (case-sensitive).
using TAudioDeviceList = std::vector<TAudioDevice>;

struct IQ3XAudioManagerListener : virtual IInterface {
  Q3X_INTERFACE(IQ3XAudioManagerListener, IInterface, "{9E4B2C71-5A3D-4F86-B1E0-7C2D8A6F3B95}")
  virtual void OnAudioDevicesAdded(const std::vector<TAudioDevice>& AAudioDevices) = 0;
  virtual void OnAudioDevicesRemoved(const std::vector<TAudioDevice>& AAudioDevices) = 0;
};

// The route the devices give: headphones when wired or USB headphones or a
// headset are there, else Bluetooth when a Bluetooth headset is, else the
// loudspeaker (also for an empty list).
TAudioRoute CurrentAudioRoute(const TAudioDeviceList& ADevices);

}  // namespace q3x
