/*
 * Runs one child process at a time for a controller and turns its output and its end into callback
 * calls. Start creates a fresh child record and a detached reader task; the task has the main
 * thread read both streams at each poll, and the line readers pass finished lines to the callback.
 * Callback and line readers sit in a state object that controller and tasks own jointly, so a task
 * can outlast its controller. Stop and the task may both notice the end of a child, and the
 * child's atomic flag lets only one of them report it.
 */
#include "Packages/PlatformTools/impl/Q3XExternalAppControllerImpl.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Packages/PlatformTools/impl/Q3XExternalAppControllerFactoryImpl.h"
#include "Packages/PlatformTools/impl/Q3XTaskWardenImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XChronometer.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

// How long a reader task waits between two reads of its child's output.
constexpr auto kExternalAppPollInterval = std::chrono::milliseconds(50);

// One started child: its wrapper, whether it counts as started, and the
// cancel flag its reader task waits on.
struct TQ3XExternalAppChild {
  Ptr<IQ3XTaskWarden> Warden;
  // Set from construction, before the process exists. It is atomic because the reader task and the
  // controller's thread can both clear it.
  std::atomic<bool> Started{true};

  void Cancel() {
    {
      std::lock_guard g(FLock);
      FCancelled = true;
    }
    // Notified after the lock is released, so the woken task does not block on it at once.
    FWake.notify_all();
  }
  bool Cancelled() {
    std::lock_guard g(FLock);
    return FCancelled;
  }
  // Waits ADuration unless cancelled meanwhile; true when cancelled.
  bool WaitCancelled(std::chrono::milliseconds ADuration) {
    std::unique_lock g(FLock);
    // The predicate is tested before sleeping, so a cancel that came earlier returns at once, and
    // a spurious wakeup goes back to waiting.
    return FWake.wait_for(g, ADuration, [this] { return FCancelled; });
  }

 private:
  std::mutex FLock;
  std::condition_variable FWake;
  // Never returns to false: each start makes a new child, so a late task of an earlier child still
  // sees its own cancel.
  bool FCancelled = false;
};

// What a controller and the reader tasks of its children share.
struct TQ3XExternalAppShared {
  std::string Program;
  Ptr<IQ3XLineReader> OutputLineReader;
  Ptr<IQ3XLineReader> ErrorLineReader;

  // Returns a counted copy, so callers invoke the callback without holding FLock; a callback may
  // therefore call SetCallback without deadlock.
  Ptr<IQ3XExternalAppControllerCallback> Callback() {
    std::lock_guard g(FLock);
    return FCallback;
  }
  void SetCallback(const Ptr<IQ3XExternalAppControllerCallback>& ACallback) {
    std::lock_guard g(FLock);
    FCallback = ACallback;
  }

  // Main thread: hands what the child wrote to the line readers.
  void ReadStep(TQ3XExternalAppChild& AChild) {
    // A step can be queued before Stop and run after it; this check keeps it from delivering
    // output of a stopped child.
    if (AChild.Cancelled()) return;
    const std::string out = AChild.Warden->ReadStdout();
    const std::string err = AChild.Warden->ReadStdErr();
    if (!out.empty()) OutputLineReader->ProcessRawInput(RawByteString(out));
    if (!err.empty()) ErrorLineReader->ProcessRawInput(RawByteString(err));
  }

  // Reports the end of AChild once, whichever thread gets here first.
  void ReportEnd(TQ3XExternalAppChild& AChild, int32_t AExitCode, const std::string& AError) {
    Ptr<IQ3XExternalAppControllerCallback> callback = Callback();
    // The order matters: without a callback the exchange is not reached, so the child keeps
    // counting as started until Stop. With one, exchange hands true to a single caller.
    if (!callback || !AChild.Started.exchange(false)) return;
    // The wave player parses the start of this text for the exit code, so both must change
    // together. For program /usr/bin/paplay and status 1 it begins "result of /usr/bin/paplay: 1
    // (".
    const std::string message =
        Format("result of %s: %d (message: %s) - (exception: %s)", Program, AExitCode, std::string(), AError);
    callback->StateChanged(tsTerminated, RawByteString(message));
    // Logged without a sender, because the reader task may get here when the controller no longer
    // exists.
    LogHook()->LogInfo(nullptr, message);
  }

 private:
  std::mutex FLock;
  Ptr<IQ3XExternalAppControllerCallback> FCallback;
};

namespace {

// Runs AStep on the main thread and waits for it; false when the main
// thread no longer runs queued entries (shutdown). What the step raises is
// logged there and does not end the reader.
bool ExternalAppOnMainThread(const std::function<void()>& AStep) {
  try {
    Synchronize([&AStep] { RunAsMainThreadEntry(AStep); });
    return true;
  } catch (...) {
    return false;
  }
}

// The body of the reader task of AChild.
void ExternalAppReaderTask(const std::shared_ptr<TQ3XExternalAppShared>& AShared,
                           const std::shared_ptr<TQ3XExternalAppChild>& AChild) {
  // The references stay valid because the thread's closure owns both shared pointers for as long
  // as the task runs.
  const auto step = [&] { AShared->ReadStep(*AChild); };
  while (true) {
    if (!ExternalAppOnMainThread(step)) return;
    // Stopped, or the controller is gone.
    if (AChild->WaitCancelled(kExternalAppPollInterval)) return;
    // Tested after a read and a wait, so output written since that read is still pending here; the
    // extra step after the loop collects it.
    if (!AChild->Warden->IsRunning()) break;
  }
  // What the child wrote before it ended.
  if (!ExternalAppOnMainThread(step) || AChild->Cancelled()) return;
  // Runs on the reader's thread, so StateChanged can arrive off the main thread, unlike the output
  // lines.
  AShared->ReportEnd(*AChild, AChild->Warden->GetExitStatus(), std::string());
}

// Drops bytes below 33 at both ends: " \tls \n" gives first = 2 and last = 4, hence "ls". The
// unsigned casts keep UTF-8 bytes from 128 up from comparing as negative and being cut.
std::string ExternalAppTrimmed(const std::string& AText) {
  size_t first = 0;
  size_t last = AText.size();
  while (first < last && static_cast<unsigned char>(AText[first]) < 33) ++first;
  while (last > first && static_cast<unsigned char>(AText[last - 1]) < 33) --last;
  return AText.substr(first, last - first);
}

}  // namespace

TQ3XExternalAppController::TQ3XExternalAppController(const RawByteString& AWorkingDir,
                                                     const RawByteString& AApplicationNameOrCommand,
                                                     const RawByteString& AParams,
                                                     const Ptr<IQ3XLineReader>& AOutputLineReader,
                                                     const Ptr<IQ3XLineReader>& AErrorLineReader,
                                                     bool AShowWindow, const RawByteString& AEnvironment)
    : FWorkingDir(AWorkingDir),
      FApplicationNameOrCommand(ExternalAppTrimmed(AApplicationNameOrCommand.str())),
      FParams(AParams),
      FShowWindow(AShowWindow),
      FEnvironment(AEnvironment),
      FShared(std::make_shared<TQ3XExternalAppShared>()) {
  // Tested after trimming, so a name made only of blanks fails too.
  Q3X_ASSERT(!FApplicationNameOrCommand.empty(), "a");
  Q3X_ASSERT(AOutputLineReader != nullptr, "olr");
  Q3X_ASSERT(AErrorLineReader != nullptr, "elr");
  FShared->Program = FApplicationNameOrCommand.str();
  FShared->OutputLineReader = AOutputLineReader;
  FShared->ErrorLineReader = AErrorLineReader;
  // The readers reach the callback through the shared state, never through
  // the controller.
  std::weak_ptr<TQ3XExternalAppShared> shared = FShared;
  // The shared state owns the line readers, so a strong capture here would form a cycle and
  // neither would be released.
  AOutputLineReader->Init(Method2LineReaderCallback([shared](const RawByteString& ALine) {
    if (auto s = shared.lock())
      if (Ptr<IQ3XExternalAppControllerCallback> cb = s->Callback()) cb->OutputLineRead(ALine);
  }));
  AErrorLineReader->Init(Method2LineReaderCallback([shared](const RawByteString& ALine) {
    if (auto s = shared.lock())
      if (Ptr<IQ3XExternalAppControllerCallback> cb = s->Callback()) cb->ErrorLineRead(ALine);
  }));
}

TQ3XExternalAppController::~TQ3XExternalAppController() {
  // Comes before the callback is dropped, so the end of a child terminated here is still reported.
  Stop();
  FShared->SetCallback(nullptr);
}

std::string TQ3XExternalAppController::CombineWorkingDir(const std::string& AWorkingDir,
                                                         const std::string& ACommand) {
  // Only the first character of the command counts, parameters included. "/opt/app" and "tool -v"
  // give "/opt/app/tool -v", as does "/opt/app/"; "/bin/ls" stays as it is.
  if (AWorkingDir.empty() || ACommand.starts_with('/')) return ACommand;
  return AWorkingDir.ends_with('/') ? AWorkingDir + ACommand : AWorkingDir + "/" + ACommand;
}

bool TQ3XExternalAppController::Start(const Ptr<IQ3XExternalAppControllerCallback>& ACallback) {
  Q3X_ASSERT(ACallback != nullptr, "cb");
  FShared->SetCallback(ACallback);
  // A running child is ended first, and its end goes to the new callback.
  Stop();
  auto child = std::make_shared<TQ3XExternalAppChild>();
  child->Warden = MakeAs<IQ3XTaskWarden, TQ3XTaskWarden>();
  // Stored before Execute, which is why a failed start leaves a child that still counts as
  // started.
  FChild = child;
  child->Warden->SetSeparateStdErrAndStdOut(true);
  if (!FEnvironment.empty()) child->Warden->AddEnvironment(true, FEnvironment.str());
  std::string command = FApplicationNameOrCommand.str();
  if (!FParams.empty()) command += " " + FParams.str();
  LogHook()->LogDebug(this, command);
  child->Warden->SetCommandLine(CombineWorkingDir(FWorkingDir.str(), command));
  // The line readers are reused from child to child, so they are reset before the new task can
  // feed them.
  FShared->OutputLineReader->Reset();
  FShared->ErrorLineReader->Reset();
  if (!child->Warden->Execute()) {
    ACallback->StateChanged(tsCreateProcessFailed, RawByteString("start create process failed"));
    return false;
  }
  // The closure holds the shared state and the child but not the controller, so detaching needs no
  // join when the controller goes.
  TQ3XJoinableThread([shared = FShared, child] { ExternalAppReaderTask(shared, child); }).Detach();
  LogHook()->LogInfo(this, "start process with pid %d", {child->Warden->GetPID()});
  return true;
}

// True only when this call terminated a running child; false for no child, an end already
// reported, or a process that had ended by itself.
bool TQ3XExternalAppController::Stop() {
  bool result = false;
  // A child whose end was reported stays until the next start.
  if (!FChild || !FChild->Started) return result;
  try {
    std::shared_ptr<TQ3XExternalAppChild> child = FChild;
    const int32_t pid = child->Warden->GetPID();
    // The reader task ends at its next look, and never reports this end.
    child->Cancel();
    if (child->Warden->IsRunning()) {
      child->Warden->Terminate();
      // The callback runs on this thread before Stop returns; the wave player's loop timer relies
      // on that to recognise a playback it cut itself.
      FShared->ReportEnd(*child, child->Warden->GetExitStatus(), std::string());
      result = true;
    }
    // Covers the paths where ReportEnd did not clear the flag, and silences a task already past
    // its last cancel check.
    child->Started = false;
    LogHook()->LogDebug(this, "Stopping process with PID %d", {pid});
    FChild.reset();
    LogHook()->LogInfo(this, "Process with PID %d stopped", {pid});
  } catch (const std::exception& e) {
    // FChild is kept when terminating raised, so the controller still holds the child.
    if (Ptr<IQ3XExternalAppControllerCallback> cb = FShared->Callback())
      cb->StateChanged(tsTerminateFailed, RawByteString(e.what()));
  }
  return result;
}

int32_t TQ3XExternalAppController::GetPID() { return IsRunning() ? FChild->Warden->GetPID() : 0; }

void TQ3XExternalAppController::SendCommand(const RawByteString& ACommand) {
  // Asks the process itself, since the started flag can stay set after a failed start or until the
  // reader notices the end.
  if (FChild && FChild->Warden->IsRunning()) {
    FChild->Warden->WriteStdin(ACommand.str());
    LogHook()->LogInfo(this, "Send to PID=%d command=%s", {FChild->Warden->GetPID(), ACommand.str()});
    return;
  }
  if (Ptr<IQ3XExternalAppControllerCallback> cb = FShared->Callback())
    cb->StateChanged(tsWriteFailed, RawByteString("write stdin failed"));
}

bool TQ3XExternalAppController::PostMessage(uint32_t, const RawByteString&, uintptr_t, intptr_t) {
  return false;
}

bool TQ3XExternalAppController::WaitForTerminate(int32_t ATimeout) {
  if (FChild && !FChild->Warden->IsRunning()) return false;
  Ptr<IQ3XChronometer> chrono = MakeAs<IQ3XChronometer, TQ3XChronometer>();
  chrono->Start();
  // With ATimeout 100, a child ending after 30 ms gives true and one still running at 100 gives
  // false; 0 or less does not wait. The loop runs no queued main-thread entries, so when called
  // there, output is delivered only afterwards.
  while (FChild && FChild->Warden->IsRunning() && int64_t(chrono->GetElapsedTime()) < ATimeout)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return !FChild || !FChild->Warden->IsRunning();
}

void TQ3XExternalAppController::SetCallBack(const Ptr<IQ3XExternalAppControllerCallback>& ACallback) {
  FShared->SetCallback(ACallback);
}

// Follows the reported state, not the process, so it can stay true briefly after the child has
// exited.
bool TQ3XExternalAppController::IsRunning() { return FChild && FChild->Started; }

void TQ3XExternalAppController::Finalize() {
  TFinalizableInterfacedObject::Finalize();
  // Same order as in the destructor, with the line readers finalized last, once the callback is
  // gone.
  Stop();
  FShared->SetCallback(nullptr);
  FinalizeIntf(FShared->OutputLineReader);
  FinalizeIntf(FShared->ErrorLineReader);
}

// Its address is passed to the wave player as a controller factory, so the signature has to keep
// matching that type.
Ptr<IQ3XExternalAppController> NewExternalAppController(const RawByteString& AWorkingDir,
                                                        const RawByteString& AApplicationNameOrCommand,
                                                        const RawByteString& AParams, bool AShowWindow,
                                                        const RawByteString& AEnvironment) {
  return MakeAs<IQ3XExternalAppController, TQ3XExternalAppController>(
      AWorkingDir, AApplicationNameOrCommand, AParams, MakeAs<IQ3XLineReader, TQ3XLineReader>(),
      MakeAs<IQ3XLineReader, TQ3XLineReader>(), AShowWindow, AEnvironment);
}

}  // namespace q3x
