// What the video background controller asks of its view.
#pragma once

#include <string>

#include "UI/Q3XSceneView.h"

namespace q3x {

struct IQ3XSettingsVideoBackgroundView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XSettingsVideoBackgroundView, IQ3XSceneView, "{25C2C5B7-C458-492D-BD58-2AE07879A260}")
  // The current filter setting: the view builds its tiles and selects the
  // tile of the setting.
  virtual void SetConfigurationFiltre(bool AActiveFilter, bool ABlurringMode, int32_t ARadius,
                                      const std::string& AbackGroundFile) = 0;
};

}  // namespace q3x
