// The binding to libTaskWarden.so and the wrapper that owns one of its
// handles. The library is loaded once, the copy beside the program by its
// full path or else by its bare name, and stays loaded; without it no
// wrapper can be created and so no child program can be started.
#pragma once

#include <memory>
#include <string>

#include "Packages/PlatformTools/Q3XTaskWarden.h"
#include "Packages/Utils/Q3XLockable.h"

struct TaskWarden;

namespace q3x {

struct TTaskWardenEntryPoints;

// The library's file name, as the dynamic loader looks it up.
inline constexpr const char* TaskWardenLibraryName = "libTaskWarden.so";

// Start-up: loads the library and binds its entry points. A library that
// cannot be loaded leaves them unbound, silently; one that lacks an entry
// point is an assertion failure (logged) and leaves them unbound too.
void InitializeTaskWardenBinding();
// Binds the entry points of the library ALibraryName instead (tests hide the
// library this way); false when they are left unbound.
bool BindTaskWardenLibrary(const std::string& ALibraryName);
// True when the entry points are bound.
bool TaskWardenBound();

class TQ3XTaskWarden : public TInterfacedObject, public IQ3XTaskWarden {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XTaskWarden)
  // Creates a library handle; an assertion failure when the library is not
  // bound or gives none.
  TQ3XTaskWarden();
  ~TQ3XTaskWarden() override;

  std::string ReadStdout() override;
  std::string ReadStdErr() override;
  void WriteStdin(const std::string& AValue) override;
  void SetExecutable(const std::string& AExecutable) override;
  void SetWaitExecution(bool AValue) override;
  void SetSeparateStdErrAndStdOut(bool AValue) override;
  void AddParam(const std::string& AParam) override;
  void AddEnvironment(bool ALoadEnvironment, const std::string& AEnvironment) override;
  void SetCommandLine(const std::string& ACommandLine) override;
  bool Execute() override;
  bool IsRunning() override;
  int32_t GetPID() override;
  void Terminate() override;
  int32_t GetExitStatus() override;

 private:
  std::shared_ptr<const TTaskWardenEntryPoints> FEntryPoints;
  TaskWarden* FTaskWarden = nullptr;
  Ptr<IQ3XLockable> FLock;
};

}  // namespace q3x
