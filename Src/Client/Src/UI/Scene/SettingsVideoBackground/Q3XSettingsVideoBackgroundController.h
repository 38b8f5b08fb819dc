// What the video background view asks of its controller: every choice is
// sent to the running background filter at once; OK stores it, Previous
// sends the stored choice again.
#pragma once

#include <string>

#include "UI/Q3XSceneController.h"

namespace q3x {

inline constexpr char kSettingsVideoBackgroundSceneName[] = "settingsBackGroundScene";

// The filter setting when the configuration has no audio/video settings.
struct TQ3XBackgroundFilterTuple {
  bool Active = false;
  bool BlurringMode = false;
  int32_t Radius = 5;
  std::string Background;
  bool operator==(const TQ3XBackgroundFilterTuple&) const = default;
};

struct IQ3XSettingsVideoBackgroundController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XSettingsVideoBackgroundController, IQ3XSceneController,
                "{8D09283E-3B47-447D-A543-E3B56119561E}")
  // Inverts the expert mode flag of the video renderer.
  virtual void ToggleDebugMode() = 0;
  // Closes the scene (the choice was stored before).
  virtual void Confirm() = 0;
  // Sends the tuple on the four filter channels: active, mode, radius,
  // background, in this order. Nothing is stored.
  virtual void Bluring(bool AActiveFilter, bool ActiveBluring, int32_t ARadius,
                       const std::string& ABackground) = 0;
  // Stores the tuple in the audio/video settings and saves the
  // configuration. Nothing is sent.
  virtual void SaveBluringConfiguration(bool AActiveFilter, bool ActiveBluring, int32_t ARadius,
                                        const std::string& ABackground) = 0;
  // Sends the stored tuple again and closes the scene.
  virtual void Cancel() = 0;
  // Sends the active flag alone, true or false.
  virtual void EnabledFilter() = 0;
  virtual void DisabledFilter() = 0;
};

}  // namespace q3x
