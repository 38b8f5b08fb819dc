// The bug report: a text file in the temporary folder with the exception,
// its trace, system information and the in-memory log, written for an
// unhandled exception and, on request, as "system info".
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

using TQ3XLogReportsAppender = std::string (*)();

struct IQ3XBugReport : virtual IInterface {
  Q3X_INTERFACE(IQ3XBugReport, IInterface, "{804BE669-12CC-4DDD-BE79-799421E24E84}")
  virtual void MailBugReport(const std::exception* AExceptObject) = 0;
  // Writes the system-information file and returns its name.
  virtual std::string MailSystemInfo() = 0;
  virtual void SetSendMail(bool AValue) = 0;
  virtual bool GetSendMail() = 0;
  virtual void PrependLogReports(const std::string& ALog) = 0;
  virtual void SetLogReportsAppender(TQ3XLogReportsAppender ALogReportsAppender) = 0;
  virtual std::string GetLogReports() = 0;
  // True when the report is known noise or a repeat to suppress.
  virtual bool AbortBugReport(const std::string& report) = 0;
  virtual void SetBugReportAppend(bool value) = 0;
  virtual void HandleExceptionReport(std::string_view ATitle, std::string_view AExceptionMessage,
                                     std::string_view AReport) = 0;
};

// The bug report in force, or nil.
Ptr<IQ3XBugReport> BugReport();
void SetBugReport(const Ptr<IQ3XBugReport>& AReport);

// The product tag of the report subject.
inline constexpr std::string_view kBugReportProductTag = "vexlo";

class TQ3XBugReportCommon : public TInterfacedObject, public IQ3XBugReport {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBugReport)
  TQ3XBugReportCommon() = default;

  void MailBugReport(const std::exception*) override {}
  std::string MailSystemInfo() override { return std::string(); }
  void SetSendMail(bool AValue) override { FSendMail = AValue; }
  // No report is ever sent by mail.
  bool GetSendMail() override { return false; }
  void PrependLogReports(const std::string& ALog) override { FPrependLog += ALog + "\n"; }
  void SetLogReportsAppender(TQ3XLogReportsAppender f) override { FLogReportsAppender = f; }
  // "Logs:", the prepended text, the memory log and the appender's text.
  std::string GetLogReports() override;
  bool AbortBugReport(const std::string& report) override;
  void SetBugReportAppend(bool) override {}
  void HandleExceptionReport(std::string_view, std::string_view, std::string_view) override {}

  // "[vexlo Linux] 17.1.11.<build> - <host> pid=<pid> - ".
  static std::string GetSubjectCommonPart();

 protected:
  TQ3XLogReportsAppender FLogReportsAppender = nullptr;
  std::string FPrependLog;
  std::string FPreviousExceptMsg;
  int32_t FNbReportSkipped = 0;
  bool FSendMail = false;
};

}  // namespace q3x
