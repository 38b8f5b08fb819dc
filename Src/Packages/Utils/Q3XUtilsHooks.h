// The process-wide log hook every unit logs through, the bug-report hook and
// the optional idle procedure. Both hooks start with implementations that do
// nothing; the logging set-up replaces the log hook with its dispatcher.
#pragma once

#include <exception>
#include <functional>
#include <string_view>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XFormat.h"

namespace q3x {

struct Q3XUtilsLogHook : virtual IInterface {
  Q3X_INTERFACE(Q3XUtilsLogHook, IInterface, "{A0399465-2134-43B7-8CD6-C7B2D7CFECFD}")
  // ASelf is the sender: its class name becomes the record's category.
  virtual void LogDebug(const TObject* ASelf, std::string_view Msg) = 0;
  virtual void LogDebug(const TObject* ASelf, std::string_view Fmt, TFormatArgs Args) = 0;
  virtual void LogInfo(const TObject* ASelf, std::string_view Msg) = 0;
  virtual void LogInfo(const TObject* ASelf, std::string_view Fmt, TFormatArgs Args) = 0;
  virtual void LogWarning(const TObject* ASelf, std::string_view Msg) = 0;
  virtual void LogWarning(const TObject* ASelf, std::string_view Fmt, TFormatArgs Args) = 0;
  virtual void LogError(const TObject* ASelf, std::string_view Msg) = 0;
  virtual void LogError(const TObject* ASelf, std::string_view Fmt, TFormatArgs Args) = 0;
  virtual void LogError(const TObject* ASelf, const std::exception* AException, std::string_view Msg) = 0;
  virtual void LogFatal(const TObject* ASelf, std::string_view Msg) = 0;
  virtual void LogFatal(const TObject* ASelf, std::string_view Fmt, TFormatArgs Args) = 0;
  virtual void LogFatal(const TObject* ASelf, const std::exception* AException, std::string_view Msg) = 0;
  virtual void EnterMethod(const TObject* AObject, std::string_view AMethodName) = 0;
  virtual void ExitMethod(const TObject* AObject, std::string_view AMethodName) = 0;
  virtual void HandleExceptionReport(std::string_view ATitle, std::string_view AExceptionMessage,
                                     std::string_view AReport) = 0;
};

struct Q3XUtilsbugReport : virtual IInterface {
  Q3X_INTERFACE(Q3XUtilsbugReport, IInterface, "{45380393-C7D2-429B-BD8D-A450587E32E4}")
  virtual void MailBugReport(const std::exception* AExceptObject) = 0;
};

// The default hook: all fifteen operations do nothing.
class TQ3XUtilsLogHook : public TInterfacedObject, public Q3XUtilsLogHook {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, Q3XUtilsLogHook)
  void LogDebug(const TObject*, std::string_view) override {}
  void LogDebug(const TObject*, std::string_view, TFormatArgs) override {}
  void LogInfo(const TObject*, std::string_view) override {}
  void LogInfo(const TObject*, std::string_view, TFormatArgs) override {}
  void LogWarning(const TObject*, std::string_view) override {}
  void LogWarning(const TObject*, std::string_view, TFormatArgs) override {}
  void LogError(const TObject*, std::string_view) override {}
  void LogError(const TObject*, std::string_view, TFormatArgs) override {}
  void LogError(const TObject*, const std::exception*, std::string_view) override {}
  void LogFatal(const TObject*, std::string_view) override {}
  void LogFatal(const TObject*, std::string_view, TFormatArgs) override {}
  void LogFatal(const TObject*, const std::exception*, std::string_view) override {}
  void EnterMethod(const TObject*, std::string_view) override {}
  void ExitMethod(const TObject*, std::string_view) override {}
  void HandleExceptionReport(std::string_view, std::string_view, std::string_view) override {}
};

class TQ3XUtilsbugReport : public TInterfacedObject, public Q3XUtilsbugReport {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, Q3XUtilsbugReport)
  void MailBugReport(const std::exception*) override {}
};

// The current log hook; never nil (a do-nothing hook stands in before the
// start-up and after the shutdown). Readers take no lock: the variable is
// written only while the program starts and ends, and a replaced hook stays
// alive until the process exits.
Q3XUtilsLogHook* LogHook() noexcept;
// Installs a hook; nil restores a do-nothing hook.
void SetLogHook(const Ptr<Q3XUtilsLogHook>& AHook);

Q3XUtilsbugReport* BugReportHook() noexcept;
void SetBugReportHook(const Ptr<Q3XUtilsbugReport>& AHook);

// Optional procedure without arguments, empty at start.
void SetIdleHook(std::function<void()> AProc);
void CallIdleHook();

}  // namespace q3x
