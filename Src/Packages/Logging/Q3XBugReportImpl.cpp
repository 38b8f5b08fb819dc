#include "Packages/Logging/Q3XBugReportImpl.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "Packages/Logging/Q3XLinuxExcept.h"
#include "Packages/Logging/Q3XLogToBugReport.h"
#include "Packages/Logging/Q3XLoggingToFile.h"
#include "Packages/Utils/Q3XAutoLock.h"
#include "Packages/Utils/Q3XDateTime.h"
#include "Packages/Utils/Q3XLockableImpl.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XPosixUtils.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace bug_report_impl_detail {

std::string DateTimeLine() {
  uint16_t y, mo, d, h, mi, s, ms;
  DecodeDateTime(Now(), y, mo, d, h, mi, s, ms);
  return Format("date/time: %.4d-%.2d-%.2d %.2d:%.2d:%.2d\n", y, mo, d, h, mi, s);
}

bool WriteAll(int AFd, const std::string& AText) {
  size_t done = 0;
  while (done < AText.size()) {
    const ssize_t n = write(AFd, AText.data() + done, AText.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The output lines of a program run without a shell, its errors dropped.
std::vector<std::string> Output(const std::string& ACommand, const std::vector<std::string>& AArgs) {
  std::vector<std::string> lines;
  try {
    TPosixUtils::Run(
        ACommand, AArgs, [&lines](const std::string& l) { lines.push_back(l); }, [](const std::string&) {});
  } catch (const std::exception&) {
  }
  return lines;
}

}  // namespace bug_report_impl_detail

TQ3XBugReport::TQ3XBugReport(const std::string& ADir) : FLock(MakeAs<IQ3XLockable, TQ3XLockable>()) {
  std::string dir = ADir.empty() ? GetTempDir() : ADir;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  FBugReportFileName = dir + Format("%s_%s", LocalTimeFileStamp(), std::string("VexloBugReport.txt"));
}

TQ3XBugReport::~TQ3XBugReport() {
  if (FFd >= 0) close(FFd);
}

int TQ3XBugReport::ReportFile() {
  if (FFd >= 0) return FFd;
  // Created new, for its owner only, never through a link. When another
  // file took the name, a numbered name is used instead.
  const std::string base = FBugReportFileName;
  // Removes the name itself, never what a link there points at.
  unlink(base.c_str());
  for (int attempt = 0; attempt < 100 && FFd < 0; ++attempt) {
    const std::string name = attempt == 0 ? base : Format("%s.%d", base, attempt);
    FFd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (FFd >= 0)
      FBugReportFileName = name;
    else if (errno != EEXIST)
      break;
  }
  return FFd;
}

void TQ3XBugReport::ReplaceContent(const std::string& AText) {
  const int fd = ReportFile();
  if (fd < 0) return;
  if (ftruncate(fd, 0) != 0) return;
  lseek(fd, 0, SEEK_SET);
  bug_report_impl_detail::WriteAll(fd, AText);
}

void TQ3XBugReport::Append(const std::string& AText) {
  const int fd = ReportFile();
  if (fd < 0) return;
  lseek(fd, 0, SEEK_END);
  bug_report_impl_detail::WriteAll(fd, AText);
}

std::string TQ3XBugReport::ReadContent() {
  std::string text;
  const int fd = ReportFile();
  if (fd < 0) return text;
  char buf[8192];
  off_t at = 0;
  for (ssize_t n; (n = pread(fd, buf, sizeof buf, at)) > 0; at += n) text.append(buf, static_cast<size_t>(n));
  return text;
}

void TQ3XBugReport::AppendSystemInfo() {
  using bug_report_impl_detail::Output;
  std::string text;
  for (const std::string& l : Output("lsb_release", {"-a"})) text += l + "\n";
  std::string previous;
  bool first = true;
  for (const std::string& l : Output("grep", {"model name", "/proc/cpuinfo"})) {
    if (first || l != previous) text += l + "\n";
    previous = l;
    first = false;
  }
  for (const std::string& l : Output("free", {"-h"})) text += l + "\n";
  Append(text);
}

void TQ3XBugReport::MailBugReport(const std::exception* AExceptObject) {
  IInterfacePtr guard = AutoLock(FLock);
  LogHook()->LogDebug(this, "TQ3XBugReport: MailBugReport");
  std::string report;
  if (AExceptObject) {
    if (dynamic_cast<const ELogErr*>(AExceptObject))
      report = AExceptObject->what();
    else
      report = ExceptionClassName(*AExceptObject) + ": " + AExceptObject->what();
  }
  SendBugReport(report);
}

void TQ3XBugReport::HandleExceptionReport(std::string_view, std::string_view AExceptionMessage,
                                          std::string_view AReport) {
  IInterfacePtr guard = AutoLock(FLock);
  LogHook()->LogInfo(this, "TQ3XBugReport.HandleExceptionReport");
  std::string text = "Report:\r";
  text += "--- " + GetSubjectCommonPart() + "\r";
  text += "--- " + ProgramPathAsStarted() + "\r";
  text += "---\r";
  text += "--- " + std::string(AExceptionMessage);
  text += "---\r";
  text += std::string(AReport) + "\r";
  text += "---";
  LogHook()->LogInfo(this, text);
  SendBugReport(std::string(AReport));
}

void TQ3XBugReport::SendBugReport(const std::string& report) {
  IInterfacePtr guard = AutoLock(FLock);
  LogHook()->LogDebug(this, "TQ3XBugReport.SendBugReport");
  if (AbortBugReport(report)) return;
  const std::string header = bug_report_impl_detail::DateTimeLine();
  if (FBugReportAppend)
    Append("\n\n\n" + std::string(60, '=') + "\n" + header);
  else
    ReplaceContent(header);
  AppendSystemInfo();
  std::string tail;
  if (!report.empty()) tail += "\n\nException:\n" + report;
  tail += "\n\n" + GetLogReports();
  LogHook()->LogInfo(this, "Send bug report (from file: " + FBugReportFileName + ")");
  Append(tail);
}

std::string TQ3XBugReport::MailSystemInfo() {
  IInterfacePtr guard = AutoLock(FLock);
  std::vector<std::string> entries = {bug_report_impl_detail::DateTimeLine()};
  AppendSystemInfo();
  const std::string content = ReadContent();
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    entries.push_back(content.substr(start, end - start));
    start = end + 1;
  }
  LogHook()->LogInfo(this, "Writing system info to file: " + FBugReportFileName);
  entries.push_back("\n\n" + GetLogReports());
  std::string text;
  for (const std::string& e : entries) text += e + "\n";
  ReplaceContent(text);
  return FBugReportFileName;
}

void TQ3XBugReport::HandleException(const TObject*, const std::exception& E) {
  const TStackInfo here = CaptureExceptionStack();
  ReportException(&E, ExceptionClassName(E), here.Frames.empty() ? nullptr : here.Frames.front(),
                  FormatStackTrace(here));
}

void BugReportExceptionCallback(std::string_view ATitle, std::string_view AExceptionMessage,
                                std::string_view AReport) {
  if (Ptr<IQ3XBugReport> report = BugReport())
    report->HandleExceptionReport(ATitle, AExceptionMessage, AReport);
}

void InitializeBugReport() {
  SetBugReport(MakeAs<IQ3XBugReport, TQ3XBugReport>());
  InstallExceptionHooks();
  ExceptionReportCallback = &BugReportExceptionCallback;
}

void FinalizeBugReport() {
  ExceptionReportCallback = nullptr;
  SetBugReport(nullptr);
}

}  // namespace q3x
