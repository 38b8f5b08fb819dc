// The bug report that writes its file. The file is created once per run,
// under a name made from the start time, readable by its owner only; it is
// never opened again by name, so no other user can put a file or a link in
// its place.
#pragma once

#include "Packages/Logging/Q3XBugReport.h"
#include "Packages/Utils/Q3XLockable.h"

namespace q3x {

class TQ3XBugReport : public TQ3XBugReportCommon {
 public:
  // The name is /tmp/YYYY-MM-DD_hh-nn-ss_VexloBugReport.txt (ADir in place
  // of the temporary folder when given); an existing file of that name is
  // removed when the first report is written.
  explicit TQ3XBugReport(const std::string& ADir = std::string());
  ~TQ3XBugReport() override;

  void MailBugReport(const std::exception* AExceptObject) override;
  std::string MailSystemInfo() override;
  void SetBugReportAppend(bool value) override { FBugReportAppend = value; }
  void HandleExceptionReport(std::string_view ATitle, std::string_view AExceptionMessage,
                             std::string_view AReport) override;

  // The shape of the user interface's exception event: reports E as an
  // unhandled exception.
  virtual void HandleException(const TObject* Sender, const std::exception& E);

  const std::string& FileName() const { return FBugReportFileName; }

 protected:
  void SendBugReport(const std::string& report);

 private:
  // The open report file, created at its first use (-1 on failure).
  int ReportFile();
  void ReplaceContent(const std::string& AText);
  void Append(const std::string& AText);
  std::string ReadContent();
  // The distribution, the distinct processor models and the memory table.
  void AppendSystemInfo();

  Ptr<IQ3XLockable> FLock;
  std::string FBugReportFileName;
  bool FBugReportAppend = false;
  int FFd = -1;
};

// Called for an unhandled exception: hands the texts to BugReport.
void BugReportExceptionCallback(std::string_view ATitle, std::string_view AExceptionMessage,
                                std::string_view AReport);

// Start-up: the bug report in force, the exception hooks and the callback.
void InitializeBugReport();
void FinalizeBugReport();

}  // namespace q3x
