/*
 * Wraps a fatal record's message in a stack-held ELogErr for MailBugReport; without a hook,
 * nothing happens.
 */
#include "Packages/Logging/Q3XLogToBugReport.h"

#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

void TQ3XBugReportLog::Log(const TLogItem& ALogItem) {
  if (ALogItem.LogType() != lvFatal) return;
  if (Q3XUtilsbugReport* hook = BugReportHook()) {
    const ELogErr err(ALogItem.LogMessage());
    hook->MailBugReport(&err);
  }
}

}  // namespace q3x
