#include "Common/Q3XConfig.h"

#include <exception>

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFiles.h"
#include "Packages/Utils/Q3XLockableImpl.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x::config_base_detail {

bool IsAccessViolation(const std::exception& e) {
  std::string msg = e.what();
  for (char& c : msg) c = AsciiLower(c);
  return ExceptionClassName(e) == "EAccessViolation" || msg.find("access violation") != std::string::npos;
}

}  // namespace q3x::config_base_detail

namespace q3x {

TQ3XBaseConfig::TQ3XBaseConfig(const Ptr<IQ3XRetryOpenFile>& ARetryOpenFile, std::string AConfigFilePath,
                               std::string AConvertPath, bool /*ALoadOnCreate*/)
    : FConfigFilePath(std::move(AConfigFilePath)),
      FConvertPath(std::move(AConvertPath)),
      FRetryOpenFile(ARetryOpenFile),
      FLock(MakeAs<IQ3XLockable, TQ3XLockable>()) {
  Q3X_ASSERT(FRetryOpenFile != nullptr, "ARetryOpenFile");
}

void TQ3XBaseConfig::SetDefaults() {
  TQ3XLockGuard g(FLock.get());
  FSkinName = "Modern";
  FLanguage = -1;
  FConfigFileVersion = GetCurrentConfigFileVersion();
  FGUIOptions = GetDefaultGUIOptions();
}

void TQ3XBaseConfig::Load() {
  FLastLoadReadFile = false;
  SetDefaults();
  if (!FileExists(GetConfigFilePath())) {
    Save();
    return;
  }
  try {
    std::string version;
    if (!IsConfigFileUpToDate(version)) UpgradeConfigFile(version);
  } catch (const Exception& e) {
    BugReportHook()->MailBugReport(&e);
    return;
  }
  try {
    DoLoad();
  } catch (...) {
    if (!BeforeRepairSave()) {
      // Nothing half-read stays behind.
      SetDefaults();
      return;
    }
    Save();
    DoLoad();
  }
  FLastLoadReadFile = true;
}

void TQ3XBaseConfig::Save() { DoSave(); }

bool TQ3XBaseConfig::TrySave() {
  try {
    Save();
    return true;
  } catch (const std::exception& e) {
    LogHook()->LogInfo(this, "%s.Save %s: %s", {ClassName(), ExceptionClassName(e), std::string(e.what())});
    if (config_base_detail::IsAccessViolation(e)) BugReportHook()->MailBugReport(&e);
  } catch (...) {
    LogHook()->LogInfo(this, "%s.Save %s: %s", {ClassName(), std::string("Exception"), std::string()});
  }
  return false;
}

IInterfacePtr TQ3XBaseConfig::OpenFileWithRetries(const std::string& AFile) {
  return FRetryOpenFile->RetryOpenFile(AFile, Ptr<IQ3XFileOpener>(this));
}

void TQ3XBaseConfig::Lock() { FLock->Lock(); }
void TQ3XBaseConfig::Unlock() { FLock->Unlock(); }

#define Q3X_BASE_FIELD(TYPE, ARG, NAME)        \
  TYPE TQ3XBaseConfig::Get##NAME() {           \
    TQ3XLockGuard g(FLock.get());              \
    return F##NAME;                            \
  }                                            \
  void TQ3XBaseConfig::Set##NAME(ARG AValue) { \
    TQ3XLockGuard g(FLock.get());              \
    F##NAME = AValue;                          \
  }
// The read-only values are fixed at construction and need no lock.
#define Q3X_BASE_READ(TYPE, NAME) \
  TYPE TQ3XBaseConfig::Get##NAME() { return F##NAME; }

Q3X_BASE_CONFIG_VALUES(Q3X_BASE_FIELD, Q3X_BASE_READ)

#undef Q3X_BASE_READ
#undef Q3X_BASE_FIELD

}  // namespace q3x
