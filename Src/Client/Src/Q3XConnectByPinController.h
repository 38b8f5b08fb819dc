// The controller of the connect-by-PIN scene, as the keypad commands of the
// headless mode drive it. When its meeting connection succeeds it disables
// the keypad commands (context entry "cConnectByPinCommandLineManagerName").
#pragma once

#include <cstdint>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XConnectByPinController : virtual IInterface {
  Q3X_INTERFACE(IQ3XConnectByPinController, IInterface, "{C4F0A8D3-61B7-4E2C-9A35-D7E82B1F04C6}")
  virtual void SetTimeOut(int32_t ASeconds) = 0;
  // One keypad key.
  virtual void EnterKey(char32_t AKeyChar) = 0;
  // Starts the spoken keypad dialogue.
  virtual void StartAudition() = 0;
};

}  // namespace q3x
