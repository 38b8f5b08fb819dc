// The outgoing call screen's contracts: its controller, which the view's
// buttons call, and its view.
#pragma once

#include <string>

#include "Packages/Utils/Q3XInterfaceList.h"
#include "UI/Q3XSceneController.h"
#include "UI/Q3XSceneView.h"

namespace q3x {

inline constexpr const char* kWaitingForCalleesSceneName = "waitingForCalleesScene";
inline constexpr const char* kWaitingForCalleesRingFile = "call-ring.wav";
// The ring sounds three times, this many milliseconds apart.
inline constexpr int32_t kWaitingForCalleesRingMs = 9000;

enum class TWaitingForCalleesViewState : uint8_t { wcvsRinging = 0, wcvsNoResponse = 1 };

struct IQ3XWaitingForCalleesController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XWaitingForCalleesController, IQ3XSceneController,
                "{EC56B638-D4A8-4A74-860D-F0E2F0CC2471}")
  virtual void Validate() = 0;
  // Pops the scene from its stage.
  virtual void Back() = 0;
  // Rejects the call on the server; back once it succeeded.
  virtual void HangUpBeforeSomeoneRespond() = 0;
  // Places the call again.
  virtual void RestartCall() = 0;
};

struct IQ3XWaitingForCalleesView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XWaitingForCalleesView, IQ3XSceneView, "{903FFAAD-568D-488A-9E47-90A698626090}")
  // Shows the error panel with AErrorMessage over either state.
  virtual void SetErrorMessage(const std::string& AErrorMessage) = 0;
  // Hides the error panel; ringing plays the ring, no response stops it.
  virtual void SetSceneState(TWaitingForCalleesViewState AState) = 0;
  virtual void SetUserMsg(const std::string& AMsg) = 0;
  virtual void SetCalledAttendees(const Ptr<IQ3XInterfaceList>& AAttendesList) = 0;
  // Kept weakly (assertion "mc").
  virtual void SetController(const Ptr<IQ3XWaitingForCalleesController>& AWaitingForCalleesCtrl) = 0;
};

}  // namespace q3x
