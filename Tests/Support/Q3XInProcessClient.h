// The client program run inside the calling process, as its entry point
// runs it (units, UI application, launcher, main loop), driven from its main
// loop by a road: steps that each wait for something to appear (a control,
// a scene on top) and then act on it through XTest. It runs in a program of
// its own (Tests/Helpers/TestRoad.cpp, one process per scenario, with a
// fresh HOME and the test keyring's session bus): the test program's
// foundation and threads would not survive a fork.
//
// Every wait is bounded; a step that times out ends the run with a message
// saying what was awaited, the main stage's control tree and a shot.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Common/Q3XApplicationContext.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIForm.h"

namespace q3x::test {

// What a step waits for: the control to act on (or any control when it
// waits for a state), null while it is not there yet. Called every 50 ms on
// the main thread once the main stage exists.
using TRoadCheck = std::function<ui::Control*(const Ptr<IQ3XApplicationContext>& AContext)>;
// What the step then does with what it found.
using TRoadAction = std::function<void(const Ptr<IQ3XApplicationContext>& AContext, ui::Control& AFound)>;

struct TRoadStep {
  std::string What;  // "the password box", for the failure message
  TRoadCheck Ready;
  TRoadAction Act;
  int TimeoutMs = 60000;
};

class TClientRoad {
 public:
  // Waits for AReady (at most ATimeoutMs), then runs AAct.
  TClientRoad& Await(std::string AWhat, TRoadCheck AReady, TRoadAction AAct = {}, int ATimeoutMs = 60000);
  // After the last step the program is not ended by the road: it must end
  // by itself (a window closed, a signal) within ATimeoutMs.
  TClientRoad& ThenItEndsWithin(int ATimeoutMs);

  std::vector<TRoadStep> Steps;
  int EndsWithinMs = 0;  // 0: the road ends the program after its last step
};

struct TRoadOutcome {
  bool Done = false;    // every step was taken (and the program ended in time when it had to)
  std::string Failure;  // what was awaited, the control tree, the shot's path
  int EndMs = -1;       // from the last step to the end of the main loop, when the program ended itself
  // "ok" or the failure: the answer a child hands back.
  std::string Report() const;
};

// Runs the program with AArgs (the program name first) along ARoad; shots
// of failures are named AShotPrefix + "-failed".
TRoadOutcome RunClientInProcess(const std::vector<std::string>& AArgs, const TClientRoad& ARoad,
                                const std::string& AShotPrefix);

// -- checks
// The control named AName in the main stage's window, shown (it and every
// parent visible, with a size); AFrame names the scene view to look in ("":
// the whole window).
TRoadCheck Shown(const std::string& AName, const std::string& AFrame = {});
// The same, once it is also enabled.
TRoadCheck ShownAndEnabled(const std::string& AName, const std::string& AFrame = {});
// The main stage's root once the control named AName (in the scene view
// AFrame) is no longer shown: gone, or it or a parent hidden. A control that
// only moves (a scene sliding) is still shown: this is not "not Shown".
TRoadCheck Gone(const std::string& AName, const std::string& AFrame = {});
// A label showing exactly AText on the main stage, shown.
TRoadCheck LabelShown(const std::string& AText);
// The main stage's root once the scene named AScene is its top scene.
TRoadCheck SceneOnTop(const std::string& AScene);

// -- helpers for actions and checks
// The control of Shown: shown and standing still since the last look at it
// (so a control seen for the first time is not yet found), its place read
// after a frame of its window has laid out the animation clock's present
// time (the place a click goes to).
ui::Control* FindShown(const Ptr<IQ3XApplicationContext>& AContext, const std::string& AName,
                       const std::string& AFrame = {});
// The control named AName shown now, moving or not: for what a step reports.
ui::Control* FindVisible(const Ptr<IQ3XApplicationContext>& AContext, const std::string& AName,
                         const std::string& AFrame = {});
// The main stage's control tree, one control a line (name, class, shown,
// size), for failure messages.
std::string DescribeMainStage(const Ptr<IQ3XApplicationContext>& AContext);
// The name of the main stage's top scene.
std::string MainStageTopScene(const Ptr<IQ3XApplicationContext>& AContext);
// The main stage's window (nil before it exists).
ui::Form* MainStageForm(const Ptr<IQ3XApplicationContext>& AContext);
// The main stage's window as a PNG in the shots folder (<name>.png).
bool SaveMainStageShot(const Ptr<IQ3XApplicationContext>& AContext, const std::string& AName);
// The main stage window's title ("" without one).
std::string MainStageTitle(const Ptr<IQ3XApplicationContext>& AContext);
// Gives AControl the keyboard focus and types AText into it through XTest,
// its old text selected first.
void TypeInto(ui::Control& AControl, const std::string& AText);

}  // namespace q3x::test
