#include "Packages/Utils/Q3XPosixUtils.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace posix_utils_detail {

// Closes the descriptors it holds when it goes.
struct TPipe {
  int Fd[2] = {-1, -1};
  TPipe() {
    if (pipe2(Fd, O_CLOEXEC) != 0) throw EOSError(Format("pipe failed: %s", std::string(strerror(errno))));
  }
  ~TPipe() {
    CloseEnd(0);
    CloseEnd(1);
  }
  void CloseEnd(int i) {
    if (Fd[i] >= 0) close(Fd[i]);
    Fd[i] = -1;
  }
  int Release(int i) {
    int fd = Fd[i];
    Fd[i] = -1;
    return fd;
  }
};

void ReadLines(int AFd, const TLineProc& AProc) {
  TPosixUtils::TLineSplitter splitter(AProc);
  char buf[4096];
  for (;;) {
    ssize_t n = read(AFd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    splitter.Feed(buf, static_cast<size_t>(n));
  }
  close(AFd);
  splitter.Finish();
}

std::vector<char*> ArgVector(const std::string& ACommand, const std::vector<std::string>& AArguments,
                             std::vector<std::string>& AStore) {
  AStore.clear();
  AStore.push_back(ACommand);
  AStore.insert(AStore.end(), AArguments.begin(), AArguments.end());
  std::vector<char*> argv;
  for (auto& s : AStore) argv.push_back(s.data());
  argv.push_back(nullptr);
  return argv;
}

// Waits until the child changes state. On the main thread it runs queued
// entries meanwhile: a line callback that synchronizes with the main thread
// goes on, and the child does not stop on a full pipe.
pid_t WaitChild(pid_t APid, int& AStatus) {
  pid_t r = 0;
  if (!IsMainThread()) {
    while ((r = waitpid(APid, &AStatus, 0)) < 0 && errno == EINTR) {
    }
    return r;
  }
  WaitPumping([&] {
    while ((r = waitpid(APid, &AStatus, WNOHANG)) < 0 && errno == EINTR) {
    }
    return r != 0;
  });
  return r;
}

constexpr long kBreakpointOpcode = 0xCC;

long WithLowByte(long AWord, uint8_t AByte) { return (AWord & ~0xFFL) | AByte; }

// Puts breakpoints in place in the stopped child and records the original
// bytes.
void PlaceBreakpoints(pid_t APid, const std::vector<void*>& ABreakpoints, std::map<void*, uint8_t>& ATable) {
  for (void* addr : ABreakpoints) {
    errno = 0;
    const long word = ptrace(PTRACE_PEEKTEXT, APid, addr, nullptr);
    ATable[addr] = static_cast<uint8_t>(word & 0xFF);
    ptrace(PTRACE_POKETEXT, APid, addr, reinterpret_cast<void*>(WithLowByte(word, kBreakpointOpcode)));
    LogHook()->LogDebug(nullptr, "Address:  0x%p\nPrologue: 0x%.*X",
                        {static_cast<const void*>(addr), 16,
                         static_cast<int64_t>(__builtin_bswap64(static_cast<uint64_t>(word)))});
  }
}

// The child stopped at a trap: when it is one of ours, tells the caller,
// steps over the original instruction and puts the breakpoint back.
// Returns false when the trap is not ours.
bool HandleBreakpoint(pid_t APid, const std::map<void*, uint8_t>& ATable, const TBreakpointProc& ACallback) {
  user_regs_struct regs{};
  if (ptrace(PTRACE_GETREGS, APid, nullptr, &regs) != 0) return false;
  void* addr = reinterpret_cast<void*>(regs.rip - 1);
  auto it = ATable.find(addr);
  if (it == ATable.end()) return false;
  if (ACallback) ACallback(addr, APid);
  regs.rip = reinterpret_cast<uintptr_t>(addr);
  ptrace(PTRACE_SETREGS, APid, nullptr, &regs);
  const long word = ptrace(PTRACE_PEEKTEXT, APid, addr, nullptr);
  ptrace(PTRACE_POKETEXT, APid, addr, reinterpret_cast<void*>(WithLowByte(word, it->second)));
  ptrace(PTRACE_SINGLESTEP, APid, nullptr, nullptr);
  int status = 0;
  WaitChild(APid, status);
  if (!WIFSTOPPED(status)) return true;
  ptrace(PTRACE_POKETEXT, APid, addr, reinterpret_cast<void*>(WithLowByte(word, kBreakpointOpcode)));
  // A signal that came during the step (one the callback sent, say) stops
  // the child instead of the step's trap: it is passed on, not dropped.
  const int sig = WSTOPSIG(status);
  ptrace(PTRACE_CONT, APid, nullptr, reinterpret_cast<void*>(static_cast<long>(sig == SIGTRAP ? 0 : sig)));
  return true;
}

}  // namespace posix_utils_detail

void TPosixUtils::TLineSplitter::Feed(const char* AData, size_t ASize) {
  // Lines are cut at line feeds only, so a character is never split before
  // its line is whole.
  size_t start = 0;
  for (size_t i = 0; i < ASize; ++i) {
    if (AData[i] != '\n') continue;
    FPending.append(AData + start, i - start);
    size_t end = FPending.size();
    while (end > 0 && static_cast<unsigned char>(FPending[end - 1]) <= ' ') --end;
    FPending.resize(end);
    FProc(FPending);
    FPending.clear();
    start = i + 1;
  }
  FPending.append(AData + start, ASize - start);
}

void TPosixUtils::TLineSplitter::Finish() {
  if (!FPending.empty()) FProc(FPending);
  FPending.clear();
}

int TPosixUtils::Exec(const std::string& ACommand, const std::vector<std::string>& AArguments,
                      const TLineProc& AStdOut, const TLineProc& AStdErr, bool AWait,
                      const std::vector<void*>& ABreakpoints, const TBreakpointProc& ACallback,
                      const TStartedProc& AStarted) {
  using namespace posix_utils_detail;
  int result = -1;
  const bool tracing = !ABreakpoints.empty();
  std::map<void*, uint8_t> breakpoints;
  TPipe out, err;
  std::vector<std::string> store;
  std::vector<char*> argv = ArgVector(ACommand, AArguments, store);

  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) throw EOSError(Format("fork failed: %s", std::string(strerror(errno))));
  if (pid == 0) {
    // A followed child does not outlive the one who follows it; a parent
    // gone before the call took effect is caught by the second test.
    if (AWait && AStarted && (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent)) _exit(255);
    if (!AWait) {
      // The child that does not get waited for is started by an
      // intermediate process that ends at once, so it is reaped by init.
      const pid_t grandchild = fork();
      if (grandchild != 0) _exit(grandchild < 0 ? 255 : 0);
    } else {
      if (AStdOut) dup2(out.Fd[1], 1);
      if (AStdErr) dup2(err.Fd[1], 2);
    }
    // The pipes are close-on-exec; the duplicates on 1 and 2 are not.
    if (tracing) ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    execvp(argv[0], argv.data());
    _exit(255);
  }

  if (!AWait) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return -1;
  }

  if (AStarted) AStarted(pid);
  // The readers run before the first wait: a child that is not stopped
  // (tracing refused) may fill a pipe before it ends.
  out.CloseEnd(1);
  err.CloseEnd(1);
  TQ3XJoinableThread outReader, errReader;
  if (AStdOut) outReader = TQ3XJoinableThread([fd = out.Release(0), &AStdOut] { ReadLines(fd, AStdOut); });
  if (AStdErr) errReader = TQ3XJoinableThread([fd = err.Release(0), &AStdErr] { ReadLines(fd, AStdErr); });

  bool ended = false;
  if (tracing) {
    // The child stops at its exec; one that ended instead (exec failed,
    // tracing refused and the program done) gives its exit status here.
    int status = 0;
    const pid_t r = WaitChild(pid, status);
    if (r == pid && WIFSTOPPED(status)) {
      PlaceBreakpoints(pid, ABreakpoints, breakpoints);
      ptrace(PTRACE_CONT, pid, nullptr, nullptr);
    } else {
      ended = true;
      if (r == pid && WIFEXITED(status)) result = WEXITSTATUS(status);
    }
  }

  while (!ended) {
    int status = 0;
    if (WaitChild(pid, status) != pid) break;
    if (WIFSTOPPED(status)) {
      const int sig = WSTOPSIG(status);
      if (sig == SIGTRAP && HandleBreakpoint(pid, breakpoints, ACallback)) continue;
      ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(sig)));
    } else if (WIFEXITED(status)) {
      result = WEXITSTATUS(status);
    }
  }

  outReader.Join();
  errReader.Join();
  return result;
}

void TPosixUtils::Run(const std::string& ACommand, const std::vector<std::string>& AArguments) {
  Exec(ACommand, AArguments, nullptr, nullptr, false, {}, nullptr);
}

std::vector<std::string> TPosixUtils::Run(const std::string& ACommand,
                                          const std::vector<std::string>& AArguments, int& AExitCode) {
  std::vector<std::string> lines;
  AExitCode = Exec(
      ACommand, AArguments, [&lines](const std::string& l) { lines.push_back(l); }, nullptr, true, {},
      nullptr);
  return lines;
}

int TPosixUtils::Run(const std::string& ACommand, const std::vector<std::string>& AArguments,
                     const TLineProc& AStdOut, const TLineProc& AStdErr, const TStartedProc& AStarted) {
  return Exec(ACommand, AArguments, AStdOut, AStdErr, true, {}, nullptr, AStarted);
}

int TPosixUtils::Trace(const std::string& ACommand, const std::vector<std::string>& AArguments,
                       const TLineProc& AStdOut, const TLineProc& AStdErr,
                       const std::vector<void*>& ABreakpoints, const TBreakpointProc& ACallback,
                       const TStartedProc& AStarted) {
  return Exec(ACommand, AArguments, AStdOut, AStdErr, true, ABreakpoints, ACallback, AStarted);
}

}  // namespace q3x
