// The console sink: coloured log lines on standard output, or on standard
// error once the headless mode has moved them there (its standard output
// carries the lines its controlling process reads).
#pragma once

#include <mutex>

#include "Packages/Logging/Q3XFilterLog.h"

namespace q3x {

class TQ3XLoggerToConsole : public TQ3XFilterLog {
 public:
  // Writes the coloured line and a line feed, then flushes; lines of two
  // threads never interleave.
  void Log(const TLogItem& ALogItem) override;

 private:
  std::mutex FLock;
};

// Moves the lines of every console sink to standard error (true) or back to
// standard output; from any thread.
void SetConsoleLogToStandardError(bool AValue);
bool ConsoleLogToStandardError();

}  // namespace q3x
