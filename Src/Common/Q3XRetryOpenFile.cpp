#include "Common/Q3XRetryOpenFile.h"

#include <exception>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFiles.h"
#include "Packages/Utils/Q3XSyncObjs.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

TQ3XRetryOpenFile::TQ3XRetryOpenFile(const Ptr<IQ3XFileSystem>& AFileSystem) : FFileSystem(AFileSystem) {
  Q3X_ASSERT(FFileSystem != nullptr, "AFileSystem");
}

void TQ3XRetryOpenFile::WaitAfterFailure(uint32_t AMs) {
  TEvent never;
  never.WaitFor(AMs);
}

IInterfacePtr TQ3XRetryOpenFile::RetryOpenFile(const std::string& AFile, const Ptr<IQ3XFileOpener>& AOpener) {
  Q3X_ASSERT(!AFile.empty(), "f");
  Q3X_ASSERT(AOpener != nullptr, "o");
  if (!FFileSystem->FileExists(AFile)) {
    LogHook()->LogError(this, "File does not exists: " + AFile);
    return nullptr;
  }
  IInterfacePtr result;
  for (int attempt = 0; attempt < kAttempts && !result; ++attempt) {
    try {
      result = AOpener->OpenFile(AFile);
    } catch (const std::exception& e) {
      LogHook()->LogWarning(this, "Failed attempt to load file %s: %s File=%s",
                            {ExceptionClassName(e), std::string(e.what()), AFile});
      WaitAfterFailure(kWaitAfterFailureMs);
    }
  }
  if (!result) LogHook()->LogError(this, "Cannot load file, locked or invalid?. File=%s", {AFile});
  return result;
}

}  // namespace q3x
