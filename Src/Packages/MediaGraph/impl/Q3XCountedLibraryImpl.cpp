/*
 * Shares one dynamically loaded library among counted users: the first Acquire opens it and
 * resolves the listed entry points, and the last Release closes it. FLock covers the count, the
 * handle and the entry table together, and the methods ending in Locked expect the caller to hold
 * it.
 */
#include <cerrno>
#include <cstring>

#include "Packages/MediaGraph/Q3XCountedLibrary.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {

TQ3XDynamicLoader& SystemLoader() {
  // Allocated once and never deleted, so a library closed during static destruction still finds
  // its loader.
  static TQ3XDynamicLoader* loader = new TQ3XDynamicLoader;
  return *loader;
}

}  // namespace

TQ3XCountedLibrary::TQ3XCountedLibrary(std::string AFileName, std::vector<std::string> AEntryPoints,
                                       bool ALogFailure)
    : FFileName(std::move(AFileName)),
      FEntryNames(std::move(AEntryPoints)),
      FLogFailure(ALogFailure),
      FLoader(&SystemLoader()) {}

// Closing goes through whichever loader is set at that moment, so change it only while no handle
// is open. Null restores the system loader.
void TQ3XCountedLibrary::SetLoader(TQ3XDynamicLoader* ALoader) {
  FLoader.store(ALoader ? ALoader : &SystemLoader());
}

void TQ3XCountedLibrary::CloseLocked() {
  if (FHandle) FLoader.load()->Close(FHandle);
  FHandle = nullptr;
  FEntries.clear();
}

void TQ3XCountedLibrary::OpenLocked() {
  if (FHandle) return;
  TQ3XDynamicLoader* loader = FLoader.load();
  const std::string path = GetProgramDir() + "/" + FFileName;
  // Cleared so that a number left by an earlier call is not reported as the cause of this failure.
  errno = 0;
  void* handle = loader->Open(path);
  if (!handle) {
    const int code = errno;
    const std::string error = loader->LastError();
    if (FLogFailure) LogHook()->LogError(nullptr, "Unable to load %s", {path});
    // The loader does not always leave an error number: its text stands in.
    throw EOSError(
        Format("System Error.  Code: %d.\n%s", code, code ? std::string(std::strerror(code)) : error));
  }
  FHandle = handle;
  FEntries.clear();
  bool all = true;
  for (const std::string& name : FEntryNames) {
    void* entry = loader->Symbol(handle, name.c_str());
    all = all && entry != nullptr;
    // A missing symbol is stored as null too, which keeps every index equal to its place in
    // FEntryNames.
    FEntries.push_back(entry);
  }
  Q3X_ASSERT(all);
}

bool TQ3XCountedLibrary::ReleaseLocked() {
  // The count before this release decides: 1 closes the library and returns true, while 0 is an
  // unpaired call that returns false.
  const int32_t before = FUseCount.fetch_sub(1);
  if (before == 1) CloseLocked();
  if (before - 1 >= 0) return true;
  // Left negative, the next use would never open the library again.
  FUseCount.store(0);
  return false;
}

void TQ3XCountedLibrary::Acquire() {
  std::lock_guard g(FLock);
  if (FUseCount.fetch_add(1) != 0) return;
  try {
    OpenLocked();
  } catch (...) {
    // The half-made user gives its use back, which closes the library.
    ReleaseLocked();
    throw;
  }
}

bool TQ3XCountedLibrary::Release() noexcept {
  std::lock_guard g(FLock);
  return ReleaseLocked();
}

void TQ3XCountedLibrary::ReleaseChecked() { Q3X_ASSERT(Release(), "unpaired addref/release dll"); }

// Gives null past the end of the table, so also for any index while the library is closed. Use the
// pointer only while holding a use.
void* TQ3XCountedLibrary::EntryPoint(size_t AIndex) {
  std::lock_guard g(FLock);
  return AIndex < FEntries.size() ? FEntries[AIndex] : nullptr;
}

}  // namespace q3x
