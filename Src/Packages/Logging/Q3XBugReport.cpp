#include "Packages/Logging/Q3XBugReport.h"

#include <unistd.h>

#include <mutex>

#include "Packages/Logging/Q3XInMemLogging.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XOSTools.h"
#include "Packages/Utils/Q3XProgramVersion.h"
#include "Packages/Utils/Q3XUnicode.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace bug_report_detail {
std::mutex GBugReportLock;
Ptr<IQ3XBugReport> GBugReport;

bool StartsNoise(const std::string& AReport, std::string_view APrefix, size_t AMinLength) {
  return AReport.size() > AMinLength && AReport.compare(0, APrefix.size(), APrefix) == 0;
}
}  // namespace bug_report_detail

Ptr<IQ3XBugReport> BugReport() {
  std::lock_guard g(bug_report_detail::GBugReportLock);
  return bug_report_detail::GBugReport;
}

void SetBugReport(const Ptr<IQ3XBugReport>& AReport) {
  Ptr<IQ3XBugReport> old;
  {
    std::lock_guard g(bug_report_detail::GBugReportLock);
    old = bug_report_detail::GBugReport;
    bug_report_detail::GBugReport = AReport;
  }
}

std::string TQ3XBugReportCommon::GetLogReports() {
  std::string text = "Logs:\n";
  text += FPrependLog;
  text += GetInMemLogs();
  if (FLogReportsAppender) text += "\n" + FLogReportsAppender();
  return text;
}

bool TQ3XBugReportCommon::AbortBugReport(const std::string& report) {
  using bug_report_detail::StartsNoise;
  if (StartsNoise(report, "Socket Error # 104", 18) ||
      StartsNoise(report, "MediaPlayer requires VCL. Install it first", 42) ||
      StartsNoise(report, "Socket Error # 111", 18))
    return true;
  // The first 120 characters, counted as every text of the program is.
  const std::string head(Utf8Truncate(report, 120));
  bool abort = false;
  if (!FPreviousExceptMsg.empty() && FPreviousExceptMsg == head) {
    ++FNbReportSkipped;
    if (FNbReportSkipped != 4) {
      abort = true;
      LogHook()->LogInfo(this, "skip same bugreport: " + head);
    }
  } else {
    FNbReportSkipped = 0;
  }
  FPreviousExceptMsg = head;
  return abort;
}

std::string TQ3XBugReportCommon::GetSubjectCommonPart() {
  Ptr<IQ3XOSTools> os = GetOSTools();
  return Format("[%s %s] %s - %s pid=%d - ", std::string(kBugReportProductTag),
                os ? os->PlatformName() : GetPlatformName(), GetProgramVersion().ToString(true),
                os ? os->GetSystemId() : std::string(), static_cast<int>(getpid()));
}

}  // namespace q3x
