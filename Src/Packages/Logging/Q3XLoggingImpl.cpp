#include "Packages/Logging/Q3XLoggingImpl.h"

#include <glib.h>

#include "Packages/Logging/Q3XInMemLogging.h"
#include "Packages/Logging/Q3XLogDispatcher.h"
#include "Packages/Logging/Q3XLogToBugReport.h"
#include "Packages/Logging/Q3XLoggingToConsole.h"
#include "Packages/Utils/Q3XAsciiText.h"

namespace q3x {

bool FindLogSwitch(int argc, const char* const* argv, std::string_view ASwitch) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i] ? argv[i] : "";
    if (arg.size() != ASwitch.size() + 1 || (arg[0] != '-' && arg[0] != '/')) continue;
    if (SameTextAscii(arg.substr(1), ASwitch)) return true;
  }
  return false;
}

void SetUpLogging(int argc, const char* const* argv) {
  Ptr<TQ3XLogDispatcher> dispatcher = Make<TQ3XLogDispatcher>();
  SetLogging(Ptr<IQ3XLogging>(dispatcher));
  SetLogHook(As<Q3XUtilsLogHook>(Ptr<IQ3XLogging>(dispatcher)));
  // A headless run keeps its standard output for the controlling process
  // from the first line on.
  // The libraries' own messages (GLib's writer puts its informational and
  // debug ones on standard output) go to standard error as well.
  if (FindLogSwitch(argc, argv, "silent")) {
    SetConsoleLogToStandardError(true);
    g_log_writer_default_set_use_stderr(TRUE);
  }
  if (FindLogSwitch(argc, argv, "nolog")) return;
  dispatcher->AddLogger(IInterfacePtr(Make<TQ3XMemLog>()));
  if (!FindLogSwitch(argc, argv, "nolog-bugreport"))
    dispatcher->AddLogger(IInterfacePtr(Make<TQ3XBugReportLog>()));
  if (!FindLogSwitch(argc, argv, "nolog-console"))
    dispatcher->AddLogger(IInterfacePtr(Make<TQ3XLoggerToConsole>()));
}

void FinalizeLogging() {
  SetLogging(nullptr);
  SetLogHook(nullptr);
}

void SetLogFileName(const std::string&) {}

}  // namespace q3x
