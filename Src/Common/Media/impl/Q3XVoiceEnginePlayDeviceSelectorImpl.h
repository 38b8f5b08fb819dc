// Keeps the voice engine's speaker in step with the speaker of the settings:
// on every change the speaker chooser gives the id, which becomes the
// process-wide engine's play device.
#pragma once

#include "Common/Media/Device/Q3XDeviceChooser.h"

namespace q3x {

class TQ3XVoiceEnginePlayDeviceSelector : public TInterfacedObject {
 public:
  // Assertion "dc" without a chooser.
  explicit TQ3XVoiceEnginePlayDeviceSelector(Ptr<IQ3XDeviceChooser> AAudioPlayDeviceChooser);
  // The settings' speaker-change handler; the chooser reads the setting
  // itself, so the name is not used.
  void SpeakerDeviceChanged(const std::string& ADeviceName);

 private:
  Ptr<IQ3XDeviceChooser> FAudioPlayDeviceChooser;
};

}  // namespace q3x
