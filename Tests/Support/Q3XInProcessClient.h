// The client program run inside the calling process, as its entry point
// runs it (units, UI application, launcher, main loop), with a driver that
// acts on it from the main loop: the in-process road of the UI tests. Run it
// in a child process of its own (RunOnSessionBus), one per scenario, with a
// fresh HOME and the test keyring's session bus.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Common/Q3XApplicationContext.h"
#include "Packages/UI/Q3XUIControl.h"

namespace q3x::test {

// One step of the driver, called every 50 ms on the main thread once the
// application context exists; true when the scenario is done (the program
// is then ended in order).
using TClientDriverStep = std::function<bool(const Ptr<IQ3XApplicationContext>& AContext)>;

// Runs the program with AArgs (the program name first) until ADriver says
// done or ATimeoutMs passes; the exit code of the run (0 when the driver
// finished, 1 on the time-out).
int RunClientInProcess(const std::vector<std::string>& AArgs, const TClientDriverStep& ADriver,
                       int ATimeoutMs = 120000);

// The control named AName in the main stage's window, visible; null when
// there is none (yet). AFrame names the scene view to look in ("" the whole
// window).
ui::Control* FindShown(const Ptr<IQ3XApplicationContext>& AContext, const std::string& AName,
                       const std::string& AFrame = {});
// The name of the main stage's top scene.
std::string MainStageTopScene(const Ptr<IQ3XApplicationContext>& AContext);
// The main stage's window as a PNG in the shots folder (<name>.png).
bool SaveMainStageShot(const Ptr<IQ3XApplicationContext>& AContext, const std::string& AName);

}  // namespace q3x::test
