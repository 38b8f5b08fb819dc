// The log dispatcher: the log hook, the logging facade and the sink
// registry in one object. One record is built per call and handed to every
// sink in registration order; each sink applies its own level.
#pragma once

#include "Packages/Logging/Q3XSpecificLogger.h"
#include "Packages/Utils/Q3XLogging.h"

namespace q3x {

class TQ3XLogDispatcher : public TInterfacedObject,
                          public IQ3XLogDispatcher,
                          public Q3XUtilsLogHook,
                          public IQ3XLogging {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XLogDispatcher, Q3XUtilsLogHook, IQ3XLogging)
  TQ3XLogDispatcher();
  ~TQ3XLogDispatcher() override;

  void AddLogger(const IInterfacePtr& ALogger) override;
  void DeleteLogger(const IInterfacePtr& ALogger) override;
  Ptr<IQ3XInterfaceList> GetAllLogers() override;

  // Lowers (or raises) every sink registered now; later sinks keep theirs.
  void SetLogLevelToAllSpecificLogger(TQ3XLogLevel level) override;
  void EnterMethod(const TObject* AObject, std::string_view AMethodName) override;
  void ExitMethod(const TObject* AObject, std::string_view AMethodName) override;
  void EnterThread(std::string_view AThreadName) override;
  void ExitThread(std::string_view AThreadName) override;
  void LogDebug(const TObject* ASelf, std::string_view Msg) override;
  void LogDebug(const TObject* ASelf, std::string_view Fmt, TFormatArgs Args) override;
  void LogInfo(const TObject* ASelf, std::string_view Msg) override;
  void LogInfo(const TObject* ASelf, std::string_view Fmt, TFormatArgs Args) override;
  void LogWarning(const TObject* ASelf, std::string_view Msg) override;
  void LogWarning(const TObject* ASelf, std::string_view Fmt, TFormatArgs Args) override;
  void LogError(const TObject* ASelf, std::string_view Msg) override;
  void LogError(const TObject* ASelf, std::string_view Fmt, TFormatArgs Args) override;
  void LogError(const TObject* ASelf, const std::exception* AException, std::string_view Msg) override;
  void LogFatal(const TObject* ASelf, std::string_view Msg) override;
  void LogFatal(const TObject* ASelf, std::string_view Fmt, TFormatArgs Args) override;
  void LogFatal(const TObject* ASelf, const std::exception* AException, std::string_view Msg) override;
  std::string RecttoString(const TRect& ARect) override;
  std::string RectFtoString(const TRectF& ARect) override;
  // Has no behaviour: nothing reports through the dispatcher.
  void HandleExceptionReport(std::string_view ATitle, std::string_view AExceptionMessage,
                             std::string_view AReport) override;

  // "ClassName(ADDRESS)" with the address in upper-case hex, or "-".
  static std::string ObjectText(const TObject* AObject);

 protected:
  void DispatchLog(const TObject* ASelf, TQ3XLogLevel ALevel, std::string_view Msg);

 private:
  Ptr<IQ3XInterfaceList> FSpecificLoggerList;
};

// The POSIX id of the calling thread, as records carry it.
uint64_t CurrentPosixThreadId() noexcept;

}  // namespace q3x
