#include "Common/Q3XConfig.h"

#include <exception>
#include <filesystem>

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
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
  std::error_code ec;
  if (!std::filesystem::is_regular_file(GetConfigFilePath(), ec)) {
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
    BeforeRepairSave();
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

#define Q3X_LOCKED_GET(FIELD)   \
  TQ3XLockGuard g(FLock.get()); \
  return FIELD;
#define Q3X_LOCKED_SET(FIELD)   \
  TQ3XLockGuard g(FLock.get()); \
  FIELD = AValue;

std::string TQ3XBaseConfig::GetSkinName() { Q3X_LOCKED_GET(FSkinName) }
void TQ3XBaseConfig::SetSkinName(const std::string& AValue){
    Q3X_LOCKED_SET(FSkinName)} int32_t TQ3XBaseConfig::GetLanguage() {
  Q3X_LOCKED_GET(FLanguage)
}
void TQ3XBaseConfig::SetLanguage(int32_t AValue){
    Q3X_LOCKED_SET(FLanguage)} std::string TQ3XBaseConfig::GetConfigFileVersion() {
  Q3X_LOCKED_GET(FConfigFileVersion)
}
void TQ3XBaseConfig::SetConfigFileVersion(const std::string& AValue){
    Q3X_LOCKED_SET(FConfigFileVersion)} std::string TQ3XBaseConfig::GetConfigFilePath() {
  Q3X_LOCKED_GET(FConfigFilePath)
}
void TQ3XBaseConfig::SetConfigFilePath(const std::string& AValue){
    Q3X_LOCKED_SET(FConfigFilePath)} std::string TQ3XBaseConfig::GetConvertPath(){
    Q3X_LOCKED_GET(FConvertPath)} std::string TQ3XBaseConfig::GetGUIOptions() {
  Q3X_LOCKED_GET(FGUIOptions)
}
void TQ3XBaseConfig::SetGUIOptions(const std::string& AValue){
    Q3X_LOCKED_SET(FGUIOptions)} std::string TQ3XBaseConfig::GetInstallUUID() {
  Q3X_LOCKED_GET(FInstallUUID)
}
void TQ3XBaseConfig::SetInstallUUID(const std::string& AValue) { Q3X_LOCKED_SET(FInstallUUID) }

#undef Q3X_LOCKED_GET
#undef Q3X_LOCKED_SET

}  // namespace q3x
