// The orderly quit: empties the stages, stops the standard-input reader,
// refreshes the autostart entry, stops the worker pools and the main-thread
// call delivery, and ends the UI main loop; the launcher then tears the user
// interface and the context down. SIGTERM and SIGINT reach Terminate too
// (InstallTerminationSignals), so a controlling process that ends the client
// gets the same teardown, also while the program is still starting. Main
// thread only.
#pragma once

#include <functional>

#include "Packages/Task/Q3XStandardInputReader.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XApplicationTerminator.h"
#include "UI/Q3XStageController.h"

namespace q3x {

class TQ3XApplicationTerminator : public TInterfacedObject, public IQ3XApplicationTerminator {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XApplicationTerminator)
  // The main stage controller is required (assertion "msc"); the
  // notification stage controller (assertion "nsc" when it has no weak
  // reference) and the input reader may be nil. Both stage controllers are
  // held weakly, the input reader strongly.
  TQ3XApplicationTerminator(const Ptr<IQ3XStageController>& AMainStageController,
                            const Ptr<IQ3XStageController>& ANotificationStageController,
                            const Ptr<IQ3XInputReader>& AInputReader);
  ~TQ3XApplicationTerminator() override;

  // Safe to call again: a second call finds no stage to flush, stops what
  // is already stopped and asks the application again to end.
  void Terminate() override;

  // The process-wide steps, replaceable by tests: the three pools and both
  // main-thread call senders stopped, then the UI main loop told to end.
  std::function<void()> StopWorkers;
  std::function<void()> EndMainLoop;

 private:
  Ptr<IQ3XWeakRef> FMainStageController;
  Ptr<IQ3XWeakRef> FNotificationStageController;
  Ptr<IQ3XInputReader> FInputReader;
};

// SIGTERM and SIGINT, caught from the program's start on (by a plain
// handler: no thread is started): until a terminator is installed a request
// is only remembered, so that the start-up never leaves its resources (the
// video bus object) behind. Idempotent; ReleaseTerminationSignals gives
// both back to their default action once the program has torn its
// resources down.
void CatchTerminationSignals();
void ReleaseTerminationSignals();

// Routes SIGTERM and SIGINT, through the main loop, to ATerminator's
// Terminate; a request that came before (since the program's start) runs
// Terminate on the next turn of the main loop. A nil terminator detaches
// it: later signals are remembered again.
void InstallTerminationSignals(const Ptr<IQ3XApplicationTerminator>& ATerminator);

// Holds SIGTERM and SIGINT back for its life: the start-up may turn the main
// loop (showing a window, waiting for a child process), and a teardown run
// there would let the start-up build on after it. A request that comes
// meanwhile runs on the main loop's next turn after the last hold ends.
// Main thread only; holds nest.
class TQ3XTerminationHold {
 public:
  TQ3XTerminationHold();
  ~TQ3XTerminationHold();
  TQ3XTerminationHold(const TQ3XTerminationHold&) = delete;
  TQ3XTerminationHold& operator=(const TQ3XTerminationHold&) = delete;
};

}  // namespace q3x
