// The logging set-up: the dispatcher becomes the log hook and the facade,
// and the memory, bug-report and console sinks are registered unless the
// switches "nolog", "nolog-bugreport" and "nolog-console" turn them off.
#pragma once

#include <string>
#include <string_view>

namespace q3x {

// True when an argument after the program name is "-" or "/" followed by
// ASwitch, compared without regard to case.
bool FindLogSwitch(int argc, const char* const* argv, std::string_view ASwitch);

void SetUpLogging(int argc, const char* const* argv);
// Drops the facade and puts a do-nothing log hook back.
void FinalizeLogging();

// Accepts a log file name and does nothing with it.
void SetLogFileName(const std::string& AName);

}  // namespace q3x
