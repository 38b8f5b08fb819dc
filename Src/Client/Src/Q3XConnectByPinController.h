// The controller of the connect-by-PIN scene ("connectByPinScene"): a guest
// joins one meeting with its meeting ID and PIN, typed in the form or, in
// the headless mode, keyed on a telephone keypad (the "dtmf" and
// "start_pin_code_process" commands) with spoken prompts. When its meeting
// connection succeeds it disables the keypad commands (context entry
// "cConnectByPinCommandLineManagerName").
#pragma once

#include <cstdint>
#include <string>

#include "Packages/Utils/Q3XBase.h"
#include "UI/Q3XSceneController.h"

namespace q3x {

// The spoken prompts of the keypad dialogue, in their file-name order.
enum class TQ3XSIPSound : uint8_t {
  psWelcome,
  psEnter_Meeting_Id,
  psEnter_Pin_Code,
  psGoodbye,
  psLast_Attempt,
  psRetry,
  psUnable_To_Connect,
  psWrong,
  psWaiting_Confirmation,
  psRequest_Approved,
  psRequest_Denied,
  psMeeting_Not_Started
};
using enum TQ3XSIPSound;

// The field of the form a keypad digit goes to.
enum class TQ3XFocusedControl : uint8_t { fcEditMeeting1, fcEditMeeting2, fcEditMeeting3, fcEditPinCode };

struct IQ3XConnectByPinController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XConnectByPinController, IQ3XSceneController, "{631AF03D-8B6C-4FD9-B90F-D0C37068BAD1}")
  virtual void JoinMeeting(const std::string& AMeetingID, const std::string& APIN) = 0;
  // Starts the keypad dialogue's time-out.
  virtual void SetTimeOut(int32_t ASeconds) = 0;
  // Plays a prompt; without AEnqueue whatever plays or waits is cut first.
  virtual void PlaySound(TQ3XSIPSound ASound, bool AEnqueue) = 0;
  // One keypad key.
  virtual void EnterKey(char32_t AKeyChar) = 0;
  virtual void Back() = 0;
  virtual void ShowSelectServer() = 0;
  virtual void OpenSignup() = 0;
  // Starts the spoken keypad dialogue.
  virtual void StartAudition() = 0;
  virtual void OpenSupport() = 0;
};

}  // namespace q3x
