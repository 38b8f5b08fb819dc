// The whole run of vexloclient, from its start-up to its teardown: the
// program's entry calls it, and so does the test helper that runs the
// program on a faster clock.
#pragma once

namespace q3x {

// Runs the program with the command line AArgc/AArgv; the process's exit
// code (a failed start-up ends the process itself).
int RunClientProgram(int argc, char** argv);

}  // namespace q3x
