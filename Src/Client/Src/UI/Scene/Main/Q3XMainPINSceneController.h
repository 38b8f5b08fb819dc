// The controller of "mainPINScene", the main scene of a room system that
// joined a meeting by meeting ID and PIN: leaving the main stage and
// opening the settings.
#pragma once

#include "UI/Q3XSceneController.h"

namespace q3x {

inline constexpr char kMainPINSceneName[] = "mainPINScene";

struct IQ3XMainPINSceneController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XMainPINSceneController, IQ3XSceneController, "{9AB55F6D-B017-4A23-BF89-A150A5EBFF94}")
  // Leaves the main stage on a later main-loop turn.
  virtual void Logout() = 0;
  // Shows "settingsScene" on the main stage.
  virtual void OpenSettings() = 0;
};

}  // namespace q3x
