// The camera chooser: the camera of the A/V settings looked up in a fresh
// camera list of the chooser's own enumerator.
#pragma once

#include "Common/Media/Device/Q3XDeviceEnumerator.h"
#include "Common/Media/impl/Q3XBaseDeviceChooserImpl.h"

namespace q3x {

class TQ3XVideoInputDeviceChooser : public TQ3XBaseDeviceChooser {
 public:
  // Assertion "vde" without an enumerator.
  TQ3XVideoInputDeviceChooser(Ptr<IQ3XAudioVideoSettings> AAudioVideoSettings,
                              Ptr<IQ3XDeviceChooserStrategy> ADeviceChooserStrategy,
                              Ptr<IQ3XVideoDeviceEnumerator> AVideoDeviceEnumerator);
  // The configured camera when the list holds it as an id, the id of the
  // camera of that name, else the first camera; empty without any camera.
  std::string GetDeviceId() override;

 private:
  Ptr<IQ3XVideoDeviceEnumerator> FVideoDeviceEnumerator;
};

// A camera chooser over the settings, a new strategy and a new camera
// enumerator. Assertion "cfg" without settings.
Ptr<IQ3XDeviceChooser> CreateVideoInputDeviceChooser(const Ptr<IQ3XAudioVideoSettings>& AAudioVideoSettings);

}  // namespace q3x
