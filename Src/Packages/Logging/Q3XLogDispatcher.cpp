/*
 * Turns each logging call into one record and hands it, on the calling thread, to the registered
 * sinks in list order. The level methods, the enter and exit methods and the exception overloads
 * prepare their text and then meet in DispatchLog, which adds the time and the thread id.
 * Filtering is left to the sinks, so a message is formatted even when no sink takes it.
 */
#include "Packages/Logging/Q3XLogDispatcher.h"

#include <pthread.h>

#include "Packages/Utils/Q3XDateTime.h"
#include "Packages/Utils/Q3XMisc.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"

namespace q3x {

namespace log_dispatcher_detail {
// Class name and what() follow the message on lines of their own: "Save failed" with an EFoo
// saying "disk full" gives "Save failed", "EFoo", "disk full". A null exception leaves the message
// unchanged.
std::string WithException(std::string_view Msg, const std::exception* AException) {
  std::string text(Msg);
  if (AException) {
    text += '\n';
    text += ExceptionClassName(*AException);
    text += '\n';
    text += AException->what();
  }
  return text;
}
}  // namespace log_dispatcher_detail

uint64_t CurrentPosixThreadId() noexcept { return static_cast<uint64_t>(pthread_self()); }

TQ3XLogDispatcher::TQ3XLogDispatcher()
    : FSpecificLoggerList(MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>()) {}

// GetAllLogers hands out the list itself, so another holder may outlive the dispatcher; clearing
// it releases the sinks even then.
TQ3XLogDispatcher::~TQ3XLogDispatcher() { FSpecificLoggerList->Clear(); }

void TQ3XLogDispatcher::AddLogger(const IInterfacePtr& ALogger) {
  Ptr<IQ3XSpecificLogger> sink = As<IQ3XSpecificLogger>(ALogger);
  // Raised before the list is locked, so there is no lock to release on this path.
  if (!sink) RaiseIntfCastError();
  // Appended even when already present: a sink added twice logs twice.
  FSpecificLoggerList->Lock();
  try {
    // The count and the insertion share one lock: a change by another thread between them would
    // make the index something other than the end.
    FSpecificLoggerList->Insert(FSpecificLoggerList->GetCount(), IInterfacePtr(sink));
  } catch (...) {
    FSpecificLoggerList->UnLock();
    throw;
  }
  FSpecificLoggerList->UnLock();
}

void TQ3XLogDispatcher::DeleteLogger(const IInterfacePtr& ALogger) {
  Ptr<IQ3XSpecificLogger> sink = As<IQ3XSpecificLogger>(ALogger);
  if (!sink) RaiseIntfCastError();
  // The list gets the IQ3XSpecificLogger reference, the same form AddLogger stored, and not
  // ALogger as passed.
  FSpecificLoggerList->Remove(IInterfacePtr(sink));
}

// The live list, not a copy: what a caller changes in it changes where later records go.
Ptr<IQ3XInterfaceList> TQ3XLogDispatcher::GetAllLogers() { return FSpecificLoggerList; }

void TQ3XLogDispatcher::SetLogLevelToAllSpecificLogger(TQ3XLogLevel level) {
  const int32_t n = FSpecificLoggerList->GetCount();
  for (int32_t i = 0; i < n; ++i)
    if (auto sink = Query<IQ3XSpecificLogger>(FSpecificLoggerList->Get(i))) sink->SetLogLevel(level);
}

void TQ3XLogDispatcher::DispatchLog(const TObject* ASelf, TQ3XLogLevel ALevel, std::string_view Msg) {
  // The record lives on this stack frame, so it goes also when a sink raises.
  const TLogItem item(ALevel, ClassNameOf(ASelf), std::string(Msg), std::string(), Now(),
                      CurrentPosixThreadId());
  const int32_t n = FSpecificLoggerList->GetCount();
  // A sink that raises ends the loop: the sinks after it miss this record, and the exception
  // reaches the code that logged.
  for (int32_t i = 0; i < n; ++i) As<IQ3XSpecificLogger>(FSpecificLoggerList->Get(i))->Log(item);
}

std::string TQ3XLogDispatcher::ObjectText(const TObject* AObject) {
  if (!AObject) return "-";
  return Format("%s(%x)", AObject->ClassName(), static_cast<int64_t>(reinterpret_cast<uintptr_t>(AObject)));
}

void TQ3XLogDispatcher::EnterMethod(const TObject* AObject, std::string_view AMethodName) {
  // No source object is passed, because the text already names it, as in "Enter method
  // TFoo(7F00AB).Run".
  DispatchLog(nullptr, lvDebug, Format("Enter method %s.%s", ObjectText(AObject), std::string(AMethodName)));
}

void TQ3XLogDispatcher::ExitMethod(const TObject* AObject, std::string_view AMethodName) {
  DispatchLog(nullptr, lvDebug, Format("Exit method %s.%s", ObjectText(AObject), std::string(AMethodName)));
}

void TQ3XLogDispatcher::EnterThread(std::string_view AThreadName) {
  DispatchLog(nullptr, lvDebug,
              Format("Enter thread %s %d", std::string(AThreadName), CurrentPosixThreadId()));
}

void TQ3XLogDispatcher::ExitThread(std::string_view AThreadName) {
  DispatchLog(nullptr, lvDebug,
              Format("Exit thread %s %d", std::string(AThreadName), CurrentPosixThreadId()));
}

// The plain and the formatting operation of one level.
#define Q3X_LOG_DISPATCHER_LEVEL(NAME, LEVEL)                                                  \
  void TQ3XLogDispatcher::NAME(const TObject* ASelf, std::string_view Msg) {                   \
    DispatchLog(ASelf, LEVEL, Msg);                                                            \
  }                                                                                            \
  void TQ3XLogDispatcher::NAME(const TObject* ASelf, std::string_view Fmt, TFormatArgs Args) { \
    DispatchLog(ASelf, LEVEL, FormatArgs(Fmt, Args));                                          \
  }
// Each use defines two overloads. The plain one passes Msg on as it is, so a percent sign in it is
// not read as a format.
Q3X_LOG_DISPATCHER_LEVEL(LogDebug, lvDebug)
Q3X_LOG_DISPATCHER_LEVEL(LogInfo, lvInfo)
Q3X_LOG_DISPATCHER_LEVEL(LogWarning, lvWarning)
Q3X_LOG_DISPATCHER_LEVEL(LogError, lvError)
Q3X_LOG_DISPATCHER_LEVEL(LogFatal, lvFatal)
#undef Q3X_LOG_DISPATCHER_LEVEL

void TQ3XLogDispatcher::LogError(const TObject* ASelf, const std::exception* AException,
                                 std::string_view Msg) {
  // The exception is reduced to text here, so the record holds no pointer to it.
  DispatchLog(ASelf, lvError, log_dispatcher_detail::WithException(Msg, AException));
}
void TQ3XLogDispatcher::LogFatal(const TObject* ASelf, const std::exception* AException,
                                 std::string_view Msg) {
  // At this level a registered TQ3XBugReportLog also passes the combined text to the bug-report
  // hook.
  DispatchLog(ASelf, lvFatal, log_dispatcher_detail::WithException(Msg, AException));
}

std::string TQ3XLogDispatcher::RecttoString(const TRect& ARect) { return RectToString(ARect); }
std::string TQ3XLogDispatcher::RectFtoString(const TRectF& ARect) { return RectFToString(ARect); }

void TQ3XLogDispatcher::HandleExceptionReport(std::string_view, std::string_view, std::string_view) {}

}  // namespace q3x
