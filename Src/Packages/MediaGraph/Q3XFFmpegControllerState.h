// The states of the meeting recorder that a gateway participant's recording
// controller reports, named as the controlling process names them.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

namespace q3x {

enum class TQ3XFFmpegControllerState : uint8_t {
  csNone,
  csReady,
  csRecording,
  csStopped,
  csProcessing,
  csInError
};

// Each state with its name, in order.
inline constexpr std::pair<std::string_view, TQ3XFFmpegControllerState> cFFmpegControllerStateNames[] = {
    {"csNone", TQ3XFFmpegControllerState::csNone},
    {"csReady", TQ3XFFmpegControllerState::csReady},
    {"csRecording", TQ3XFFmpegControllerState::csRecording},
    {"csStopped", TQ3XFFmpegControllerState::csStopped},
    {"csProcessing", TQ3XFFmpegControllerState::csProcessing},
    {"csInError", TQ3XFFmpegControllerState::csInError},
};

// The name of a state ("csRecording"), "csUnknown" outside the range.
inline std::string_view FFmpegControllerStateName(TQ3XFFmpegControllerState AState) {
  for (const auto& [name, state] : cFFmpegControllerStateNames)
    if (state == AState) return name;
  return "csUnknown";
}

}  // namespace q3x
