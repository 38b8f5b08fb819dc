// The states of the meeting recorder that a gateway participant's recording
// controller reports, named as the controlling process names them.
#pragma once

#include <cstdint>

namespace q3x {

enum class TQ3XFFmpegControllerState : uint8_t {
  csNone,
  csReady,
  csRecording,
  csStopped,
  csProcessing,
  csInError
};

}  // namespace q3x
