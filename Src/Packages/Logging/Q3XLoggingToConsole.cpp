#include "Packages/Logging/Q3XLoggingToConsole.h"

#include <atomic>
#include <cstdio>

namespace q3x {

namespace {

std::atomic<bool> GConsoleLogToStandardError{false};

}  // namespace

void SetConsoleLogToStandardError(bool AValue) { GConsoleLogToStandardError.store(AValue); }
bool ConsoleLogToStandardError() { return GConsoleLogToStandardError.load(); }

void TQ3XLoggerToConsole::Log(const TLogItem& ALogItem) {
  if (!Passes(ALogItem)) return;
  std::string line = ALogItem.ToString(true);
  line += '\n';
  std::lock_guard g(FLock);
  // A closed or broken standard output loses the line: raising here would
  // make every log call of the program fail, destructors and callbacks too.
  std::FILE* out = GConsoleLogToStandardError.load() ? stderr : stdout;
  std::fwrite(line.data(), 1, line.size(), out);
  std::fflush(out);
  std::clearerr(out);
}

}  // namespace q3x
