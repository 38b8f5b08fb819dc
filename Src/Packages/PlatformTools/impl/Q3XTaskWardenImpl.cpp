/*
 * Loads the process-control library at run time and wraps each of its task handles in an object.
 * Binding resolves every entry point into a table and publishes it only when complete; a new
 * wrapper takes the current table, creates its handle through it and keeps both for life. The
 * calls on a handle between its creation and its release take the wrapper's own lock, because a
 * reader task and the controller use the same wrapper from different threads.
 */
#include "Packages/PlatformTools/impl/Q3XTaskWardenImpl.h"

#include <dlfcn.h>

#include <filesystem>

#include <memory>
#include <mutex>

#include "Packages/PlatformTools/TaskWarden/TaskWarden.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XLockableImpl.h"
#include "Packages/Utils/Q3XStringUtils.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

// The library's entry points, in the order they are resolved.
struct TTaskWardenEntryPoints {
  // The types come from the library header's declarations, so calls are checked against them,
  // while decltype alone needs no linking to the library.
  decltype(&TTaskWardenCreate) Create = nullptr;
  decltype(&TTaskWardenFree) Free = nullptr;
  decltype(&TTaskWardenReadStdout) ReadStdout = nullptr;
  decltype(&TTaskWardenReadStdErr) ReadStdErr = nullptr;
  decltype(&TTaskWardenWriteStdin) WriteStdin = nullptr;
  decltype(&TTaskWardenSetCommandLine) SetCommandLine = nullptr;
  decltype(&TTaskWardenSetExecutable) SetExecutable = nullptr;
  decltype(&TTaskWardenSetWaitExecution) SetWaitExecution = nullptr;
  decltype(&TTaskWardenSetSeparateStdErrAndStdOut) SetSeparateStdErrAndStdOut = nullptr;
  decltype(&TTaskWardenAddParam) AddParam = nullptr;
  decltype(&TTaskWardenAddEnvironment) AddEnvironment = nullptr;
  decltype(&TTaskWardenExecute) Execute = nullptr;
  decltype(&TTaskWardenIsRunning) IsRunning = nullptr;
  decltype(&TTaskWardenGetPID) GetPID = nullptr;
  decltype(&TTaskWardenTerminate) Terminate = nullptr;
  decltype(&TTaskWardenGetExitStatus) GetExitStatus = nullptr;
};

namespace {

// The bound entry points; each wrapper keeps the table it was made with.
std::mutex GBindLock;
std::shared_ptr<const TTaskWardenEntryPoints> GEntryPoints;

// Copies the pointer under the lock, so a caller's table survives a later rebinding.
std::shared_ptr<const TTaskWardenEntryPoints> BoundEntryPoints() {
  std::lock_guard g(GBindLock);
  return GEntryPoints;
}

template <class F>
void Resolve(void* ALibrary, const char* AName, F& AInto) {
  AInto = reinterpret_cast<F>(dlsym(ALibrary, AName));
  // A missing symbol makes this check raise EAbort, which ends the binding as a whole.
  Q3X_ASSERT(AInto != nullptr);
}

// Outgoing text: the program's strings are UTF-8 already, as the library's.
const char* OutgoingText(const std::string& AText) { return AText.c_str(); }
// Incoming text: null reads as "".
std::string IncomingText(const char* AText) { return std::move(CStringToAnsi(AText)).str(); }

}  // namespace

bool BindTaskWardenLibrary(const std::string& ALibraryName) {
  {
    std::lock_guard g(GBindLock);
    // Cleared before loading, so a failed attempt leaves nothing bound rather than the previous
    // table.
    GEntryPoints.reset();
  }
  // Never unloaded: handles made from it may live until the process ends.
  void* library = dlopen(ALibraryName.c_str(), RTLD_NOW | RTLD_LOCAL);
  // With RTLD_NOW, a library whose own symbols cannot be resolved fails here instead of at a later
  // call.
  if (!library) return false;
  // Filled locally, so other threads cannot see a half-resolved table.
  TTaskWardenEntryPoints e;
  try {
    Resolve(library, "TTaskWardenCreate", e.Create);
    Resolve(library, "TTaskWardenFree", e.Free);
    Resolve(library, "TTaskWardenReadStdout", e.ReadStdout);
    Resolve(library, "TTaskWardenReadStdErr", e.ReadStdErr);
    Resolve(library, "TTaskWardenWriteStdin", e.WriteStdin);
    Resolve(library, "TTaskWardenSetCommandLine", e.SetCommandLine);
    Resolve(library, "TTaskWardenSetExecutable", e.SetExecutable);
    Resolve(library, "TTaskWardenSetWaitExecution", e.SetWaitExecution);
    Resolve(library, "TTaskWardenSetSeparateStdErrAndStdOut", e.SetSeparateStdErrAndStdOut);
    Resolve(library, "TTaskWardenAddParam", e.AddParam);
    Resolve(library, "TTaskWardenAddEnvironment", e.AddEnvironment);
    Resolve(library, "TTaskWardenExecute", e.Execute);
    Resolve(library, "TTaskWardenIsRunning", e.IsRunning);
    Resolve(library, "TTaskWardenGetPID", e.GetPID);
    Resolve(library, "TTaskWardenTerminate", e.Terminate);
    Resolve(library, "TTaskWardenGetExitStatus", e.GetExitStatus);
  } catch (const EAbort&) {
    return false;  // the failed check was logged; nothing is bound
  }
  std::lock_guard g(GBindLock);
  GEntryPoints = std::make_shared<const TTaskWardenEntryPoints>(e);
  return true;
}

void InitializeTaskWardenBinding() {
  // The copy beside the program by its full path first: a dlopen that a
  // sanitizer intercepts searches the interceptor's paths, not the
  // program's RUNPATH, and would miss it. Then the bare name (a library
  // already loaded, or one on the loader's own path).
  std::error_code ec;
  // For a program at /opt/app/bin/tool the first attempt looks in /opt/app/bin.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && BindTaskWardenLibrary((exe.parent_path() / TaskWardenLibraryName).string())) return;
  // The result is not passed on; callers learn of a failure through TaskWardenBound, and creating
  // a wrapper then fails its assertion.
  BindTaskWardenLibrary(TaskWardenLibraryName);
}

bool TaskWardenBound() { return BoundEntryPoints() != nullptr; }

TQ3XTaskWarden::TQ3XTaskWarden()
    : FEntryPoints(BoundEntryPoints()), FLock(MakeAs<IQ3XLockable, TQ3XLockable>()) {
  // Without a bound table no handle is created, and the assertion below stops the construction.
  if (FEntryPoints) FTaskWarden = FEntryPoints->Create();
  Q3X_ASSERT(FTaskWarden != nullptr);
}

TQ3XTaskWarden::~TQ3XTaskWarden() {
  // Freed through the table that created it, even if another has been bound since. The last owner
  // may be a reader task, so this can run on its thread.
  if (FTaskWarden) FEntryPoints->Free(FTaskWarden);
}

std::string TQ3XTaskWarden::ReadStdout() {
  TQ3XLockGuard g(FLock.get());
  // The text is copied into a string before the guard releases the lock, so no other locked call
  // on this wrapper comes between the library's return and the copy.
  return IncomingText(FEntryPoints->ReadStdout(FTaskWarden));
}

std::string TQ3XTaskWarden::ReadStdErr() {
  TQ3XLockGuard g(FLock.get());
  return IncomingText(FEntryPoints->ReadStdErr(FTaskWarden));
}

void TQ3XTaskWarden::WriteStdin(const std::string& AValue) {
  TQ3XLockGuard g(FLock.get());
  // The pointer passed on belongs to AValue and is valid only until this call returns.
  FEntryPoints->WriteStdin(FTaskWarden, OutgoingText(AValue));
}

void TQ3XTaskWarden::SetExecutable(const std::string& AExecutable) {
  TQ3XLockGuard g(FLock.get());
  FEntryPoints->SetExecutable(FTaskWarden, OutgoingText(AExecutable));
}

void TQ3XTaskWarden::SetWaitExecution(bool AValue) {
  TQ3XLockGuard g(FLock.get());
  FEntryPoints->SetWaitExecution(FTaskWarden, AValue ? 1 : 0);
}

void TQ3XTaskWarden::SetSeparateStdErrAndStdOut(bool AValue) {
  TQ3XLockGuard g(FLock.get());
  FEntryPoints->SetSeparateStdErrAndStdOut(FTaskWarden, AValue ? 1 : 0);
}

void TQ3XTaskWarden::AddParam(const std::string& AParam) {
  TQ3XLockGuard g(FLock.get());
  FEntryPoints->AddParam(FTaskWarden, OutgoingText(AParam));
}

// The external application controller passes true here, so its NAME=VALUE lines come on top of the
// program's own environment.
void TQ3XTaskWarden::AddEnvironment(bool ALoadEnvironment, const std::string& AEnvironment) {
  TQ3XLockGuard g(FLock.get());
  FEntryPoints->AddEnvironment(FTaskWarden, ALoadEnvironment ? 1 : 0, OutgoingText(AEnvironment));
}

// The controller passes its whole command through here, parameters included, and uses neither
// SetExecutable nor AddParam.
void TQ3XTaskWarden::SetCommandLine(const std::string& ACommandLine) {
  TQ3XLockGuard g(FLock.get());
  FEntryPoints->SetCommandLine(FTaskWarden, OutgoingText(ACommandLine));
}

bool TQ3XTaskWarden::Execute() {
  TQ3XLockGuard g(FLock.get());
  // The library answers with an integer; any value but 0 counts as started.
  return FEntryPoints->Execute(FTaskWarden) != 0;
}

bool TQ3XTaskWarden::IsRunning() {
  TQ3XLockGuard g(FLock.get());
  // Polled by the reader task while the main thread may be reading or terminating, which is where
  // the lock matters most.
  return FEntryPoints->IsRunning(FTaskWarden) != 0;
}

int32_t TQ3XTaskWarden::GetPID() {
  TQ3XLockGuard g(FLock.get());
  return FEntryPoints->GetPID(FTaskWarden);
}

void TQ3XTaskWarden::Terminate() {
  TQ3XLockGuard g(FLock.get());
  FEntryPoints->Terminate(FTaskWarden);
}

int32_t TQ3XTaskWarden::GetExitStatus() {
  TQ3XLockGuard g(FLock.get());
  // Passed on unchanged; the controller puts this number into its end report.
  return FEntryPoints->GetExitStatus(FTaskWarden);
}

}  // namespace q3x
