#include "Packages/Logging/Q3XLoggingToConsole.h"

#include <cstdio>

namespace q3x {

void TQ3XLoggerToConsole::Log(const TLogItem& ALogItem) {
  if (!Passes(ALogItem)) return;
  std::string line = ALogItem.ToString(true);
  line += '\n';
  std::lock_guard g(FLock);
  // A closed or broken standard output loses the line: raising here would
  // make every log call of the program fail, destructors and callbacks too.
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
  std::clearerr(stdout);
}

}  // namespace q3x
