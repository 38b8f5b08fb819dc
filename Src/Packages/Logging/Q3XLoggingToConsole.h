// The console sink: coloured log lines on standard output.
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

}  // namespace q3x
