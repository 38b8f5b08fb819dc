#include "Packages/Task/Q3XStandardInputReader.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XAsyncCallManager.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {

// The program path as the process was started (argument 0).
std::string StdinReaderProgramPath() { return program_invocation_name ? program_invocation_name : ""; }

// A failed system call of the reader thread.
std::string StdinReaderErrorText(const char* ACall, int AErrno) {
  return std::string(ACall) + ": " + std::strerror(AErrno);
}

}  // namespace

// ---------------------------------------------------------------------------
// TQ3XThreadControl
// ---------------------------------------------------------------------------

TQ3XThreadControl::TQ3XThreadControl(TThreadPtr<TQ3XThreadBase> AThread) : FThread(std::move(AThread)) {
  Q3X_ASSERT(FThread != nullptr, "t");
}

TQ3XThreadControl::~TQ3XThreadControl() { TerminateAndWaitFor(); }

void TQ3XThreadControl::Start() {
  std::lock_guard g(FLock);
  if (FThread) FThread->Start();
}

void TQ3XThreadControl::TerminateAndWaitFor() {
  std::lock_guard g(FLock);
  if (!FThread) return;
  FThread->TerminateAndWaitFor();
  FThread.reset();
}

// ---------------------------------------------------------------------------
// TQ3XInputReaderThreadFactory
// ---------------------------------------------------------------------------

Ptr<IQ3XThreadControl> TQ3XInputReaderThreadFactory::CreateInputThreadControl(
    uint64_t AInputHandle, const Ptr<IQ3XAsyncCallReceiver>& AReceiver) {
  TThreadPtr<TQ3XThreadBase> thread(
      NewThread<TQ3XInputReaderThread>(AInputHandle, FReadFd, AReceiver).release());
  return MakeAs<IQ3XThreadControl, TQ3XThreadControl>(std::move(thread));
}

// ---------------------------------------------------------------------------
// TQ3XInputReaderThread
// ---------------------------------------------------------------------------

TQ3XInputReaderThread::TQ3XInputReaderThread(uint64_t AInputHandle, int AReadFd,
                                             const Ptr<IQ3XAsyncCallReceiver>& AReceiver)
    : TQ3XThreadBase(true), FInputHandle(AInputHandle), FReadFd(AReadFd), FAsyncCallReciever(AReceiver) {
  Q3X_ASSERT(FAsyncCallReciever != nullptr, "r");
  SetName("StdinReader");
  FWakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (FWakeFd < 0) throw Exception(StdinReaderErrorText("eventfd", errno));
}

TQ3XInputReaderThread::~TQ3XInputReaderThread() {
  if (FWakeFd >= 0) close(FWakeFd);
}

void TQ3XInputReaderThread::Terminate() {
  TQ3XThreadBase::Terminate();
  const uint64_t one = 1;
  // The counter only has to become readable; a full counter already is.
  [[maybe_unused]] ssize_t n = write(FWakeFd, &one, sizeof one);
}

bool TQ3XInputReaderThread::NextLine(std::string& ALine) {
  if (FSkipToLineFeed) {
    const size_t lf = FPending.find('\n', FStart);
    if (lf == std::string::npos) {
      FPending.clear();
      FStart = 0;
      return false;
    }
    FStart = lf + 1;
    FSkipToLineFeed = false;
  }
  const size_t end = FPending.find_first_of("\r\n", FStart);
  if (end == std::string::npos) return false;
  ALine.assign(FPending, FStart, end - FStart);
  FSkipToLineFeed = FPending[end] == '\r';
  FStart = end + 1;
  return true;
}

void TQ3XInputReaderThread::Post(bool ALine, const std::string& AText) {
  GetAsyncCallSender()->SendAsyncCall(FAsyncCallReciever, {ALine, AText});
}

void TQ3XInputReaderThread::Run() {
  std::string line;
  if (NextLine(line)) {
    Post(true, line);
    return;
  }
  pollfd fds[2] = {{FReadFd, POLLIN, 0}, {FWakeFd, POLLIN, 0}};
  if (poll(fds, 2, -1) < 0) {
    if (errno == EINTR) return;
    throw Exception(StdinReaderErrorText("poll", errno));
  }
  // Asked to stop: the loop ends without reading further.
  if (fds[1].revents || Terminated()) return;
  if (fds[0].revents & POLLNVAL) throw Exception(StdinReaderErrorText("poll", EBADF));
  if (!fds[0].revents) return;
  char buffer[65536];
  const ssize_t n = read(FReadFd, buffer, sizeof buffer);
  if (n < 0) {
    if (errno == EINTR || errno == EAGAIN) return;
    throw Exception(StdinReaderErrorText("read", errno));
  }
  if (n > 0) {
    FPending.erase(0, FStart);
    FStart = 0;
    FPending.append(buffer, static_cast<size_t>(n));
    return;
  }
  // End of input: every further read would return at once and empty. The
  // last line may lack its end; the thread then ends quietly.
  if (!FSkipToLineFeed && FStart < FPending.size()) Post(true, FPending.substr(FStart));
  FPending.clear();
  FStart = 0;
  LogHook()->LogInfo(this, "End of %s inputs: reading stopped", {StdinReaderProgramPath()});
  TQ3XThreadBase::Terminate();
}

void TQ3XInputReaderThread::DoException(const std::exception& E) {
  TQ3XThreadBase::DoException(E);
  try {
    Post(false, E.what());
  } catch (const std::exception& e) {
    // Shutting down: nothing is delivered any more.
    LogHook()->LogError(this, &e, "The read error could not be reported");
  }
}

// ---------------------------------------------------------------------------
// TQ3XStandardInputReader
// ---------------------------------------------------------------------------

TQ3XStandardInputReader::TQ3XStandardInputReader(
    const Ptr<IQ3XOSTools>& AOSTools, const Ptr<IQ3XInputReaderThreadFactory>& AInputReaderThreadFactory,
    const Ptr<IQ3XCommandLineInterpreter>& ACmdLineInterpreter)
    : FOSTools(AOSTools),
      FInputReaderThreadFactory(AInputReaderThreadFactory),
      FCmdLineInterpreter(ACmdLineInterpreter) {
  Q3X_ASSERT(FOSTools != nullptr, "t");
  Q3X_ASSERT(FInputReaderThreadFactory != nullptr, "f");
  Q3X_ASSERT(FCmdLineInterpreter != nullptr, "i");
}

TQ3XStandardInputReader::~TQ3XStandardInputReader() { Stop(); }

void TQ3XStandardInputReader::Start() {
  Stop();
  FStopped = false;
  const uint64_t handle = FOSTools->GetStandardInput();
  FReadThreadControl = FInputReaderThreadFactory->CreateInputThreadControl(handle, this);
  Q3X_ASSERT(FReadThreadControl != nullptr, "nn");
  FReadThreadControl->Start();
}

void TQ3XStandardInputReader::Stop() {
  if (!FReadThreadControl) return;
  FStopped = true;
  // Cleared first: the wait runs queued main-thread entries, which may
  // deliver a read error that stops the reader again.
  Ptr<IQ3XThreadControl> control = std::move(FReadThreadControl);
  control->TerminateAndWaitFor();
}

void TQ3XStandardInputReader::ReceiveAsyncCall(const TVariantArray& Values) {
  Q3X_ASSERT(Values.size() == 2, "l2");
  const std::string text = Values[1].ToString();
  if (!Values[0].ToBoolean()) {
    Stop();
    LogHook()->LogError(this, "Error during %s inputs reading - %s", {StdinReaderProgramPath(), text});
    return;
  }
  if (FStopped) return;
  // The line may carry keypad digits, chat texts or WebRTC commands.
  LogHook()->LogInfo(this, "%s input: %s", {StdinReaderProgramPath(), CommandLineLogText(text)});
  FCmdLineInterpreter->Interpret(text);
}

}  // namespace q3x
