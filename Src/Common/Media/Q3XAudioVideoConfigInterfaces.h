// The audio/video settings controller as the readers of the settings see it
// (the camera previews): the A/V settings of the client configuration.
#pragma once

#include "Common/Media/Q3XAudioVideoSettings.h"

namespace q3x {

struct IQ3XAudioVideoConfig : virtual IInterface {
  Q3X_INTERFACE(IQ3XAudioVideoConfig, IInterface, "{B61F2D84-7E3A-4C19-9A5D-0C8E6B3F2A71}")
  // Nil when the controller has none.
  virtual Ptr<IQ3XAudioVideoSettings> GetSettings() = 0;
};

}  // namespace q3x
