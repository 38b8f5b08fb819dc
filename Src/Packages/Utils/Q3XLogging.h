// The logging facade: the log operations of the hook plus level control,
// method and thread tracing and rectangle texts. The logging set-up stores
// its dispatcher here; until then Logging() is nil.
#pragma once

#include <string>
#include <string_view>

#include "Packages/Utils/Q3XGeometry.h"
#include "Packages/Utils/Q3XLogLevel.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

struct IQ3XLogging : virtual IInterface {
  Q3X_INTERFACE(IQ3XLogging, IInterface, "{BCA285FC-1DBE-44DB-BF71-91768A4EE99C}")
  virtual void SetLogLevelToAllSpecificLogger(TQ3XLogLevel level) = 0;
  virtual void EnterMethod(const TObject* AObject, std::string_view AMethodName) = 0;
  virtual void ExitMethod(const TObject* AObject, std::string_view AMethodName) = 0;
  virtual void EnterThread(std::string_view AThreadName) = 0;
  virtual void ExitThread(std::string_view AThreadName) = 0;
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
  virtual std::string RecttoString(const TRect& ARect) = 0;
  virtual std::string RectFtoString(const TRectF& ARect) = 0;
};

// The facade, or nil before the logging set-up ran. Same lifetime rule as
// the log hook: a replaced facade stays alive until the process exits.
IQ3XLogging* Logging() noexcept;
void SetLogging(const Ptr<IQ3XLogging>& ALogging);

}  // namespace q3x
