// The process-control library over posix_spawn and pipes.
#include "Packages/PlatformTools/TaskWarden/TaskWarden.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

struct TaskWarden {
  std::string Executable;
  std::vector<std::string> Params;
  bool WaitExecution = false;
  bool SeparateStdErr = false;
  bool HasEnvironment = false;
  bool LoadEnvironment = true;
  std::string Environment;

  pid_t Pid = 0;
  bool Reaped = false;
  int32_t ExitStatus = -1;
  int StdinFd = -1;
  int StdoutFd = -1;
  int StderrFd = -1;
  // What was read from each pipe and not yet handed out, and the text the
  // last read handed out.
  std::string PendingOut, PendingErr;
  std::string LastOut, LastErr;
};

namespace {

void CloseFd(int& AFd) {
  if (AFd >= 0) close(AFd);
  AFd = -1;
}

// Splits a command line into words (see TaskWarden.h).
std::vector<std::string> SplitCommandLine(const char* AText) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  for (const char* p = AText; *p; ++p) {
    const char c = *p;
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
      continue;
    }
    inWord = true;
    if (c == '\'') {
      for (++p; *p && *p != '\''; ++p) word += *p;
      if (!*p) break;
    } else if (c == '"') {
      for (++p; *p && *p != '"'; ++p) {
        if (*p == '\\' && (p[1] == '"' || p[1] == '\\')) ++p;
        word += *p;
      }
      if (!*p) break;
    } else if (c == '\\' && p[1]) {
      word += *++p;
    } else {
      word += c;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

// The child's environment: ours with the given variables overridden, or
// only the given ones.
std::vector<std::string> BuildEnvironment(const TaskWarden& AHandle) {
  std::vector<std::string> given;
  size_t start = 0;
  const std::string& text = AHandle.Environment;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find('=') != std::string::npos && line.front() != '=') given.push_back(std::move(line));
    start = end + 1;
  }
  std::vector<std::string> env;
  auto nameOf = [](const std::string& AEntry) { return AEntry.substr(0, AEntry.find('=')); };
  if (AHandle.LoadEnvironment)
    for (char** e = environ; e && *e; ++e) env.emplace_back(*e);
  for (std::string& g : given) {
    const std::string name = nameOf(g);
    std::erase_if(env, [&](const std::string& AEntry) { return nameOf(AEntry) == name; });
    env.push_back(std::move(g));
  }
  return env;
}

// Reads what AFd has without blocking; false once the pipe reached its end
// (or failed).
bool DrainFd(int AFd, std::string& AInto) {
  char buf[65536];
  for (;;) {
    const ssize_t n = read(AFd, buf, sizeof buf);
    if (n > 0) {
      AInto.append(buf, size_t(n));
      continue;
    }
    if (n == 0) return false;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK;
  }
}

void Drain(TaskWarden& AHandle) {
  if (AHandle.StdoutFd >= 0 && !DrainFd(AHandle.StdoutFd, AHandle.PendingOut)) CloseFd(AHandle.StdoutFd);
  if (AHandle.StderrFd >= 0 && !DrainFd(AHandle.StderrFd, AHandle.PendingErr)) CloseFd(AHandle.StderrFd);
}

void RecordStatus(TaskWarden& AHandle, int AStatus) {
  AHandle.Reaped = true;
  if (WIFEXITED(AStatus))
    AHandle.ExitStatus = WEXITSTATUS(AStatus);
  else if (WIFSIGNALED(AStatus))
    AHandle.ExitStatus = 128 + WTERMSIG(AStatus);
}

// Reaps the child when it has ended; true when it has (or was reaped before).
bool Reap(TaskWarden& AHandle, bool ABlock) {
  if (AHandle.Pid <= 0 || AHandle.Reaped) return true;
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(AHandle.Pid, &status, ABlock ? 0 : WNOHANG);
    if (r == AHandle.Pid) {
      RecordStatus(AHandle, status);
      return true;
    }
    if (r == 0) return false;
    if (errno == EINTR) continue;
    AHandle.Reaped = true;  // not our child any more: nothing to wait for
    return true;
  }
}

// Waited execution: reads both pipes until they end, then reaps the child,
// so that a child writing more than a pipe holds never blocks.
void WaitForEnd(TaskWarden& AHandle) {
  CloseFd(AHandle.StdinFd);
  for (;;) {
    pollfd fds[2];
    nfds_t n = 0;
    if (AHandle.StdoutFd >= 0) fds[n++] = {AHandle.StdoutFd, POLLIN, 0};
    if (AHandle.StderrFd >= 0) fds[n++] = {AHandle.StderrFd, POLLIN, 0};
    if (n == 0) break;
    if (poll(fds, n, -1) < 0 && errno != EINTR) break;
    Drain(AHandle);
  }
  Reap(AHandle, true);
}

void ResetChild(TaskWarden& AHandle) {
  CloseFd(AHandle.StdinFd);
  CloseFd(AHandle.StdoutFd);
  CloseFd(AHandle.StderrFd);
  AHandle.Pid = 0;
  AHandle.Reaped = false;
  AHandle.ExitStatus = -1;
  AHandle.PendingOut.clear();
  AHandle.PendingErr.clear();
}

bool MakePipe(int AFds[2]) { return pipe2(AFds, O_CLOEXEC) == 0; }

bool Spawn(TaskWarden& AHandle) {
  if (AHandle.Executable.empty()) return false;
  int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
  auto closeAll = [&] {
    for (int* p : {in, out, err}) {
      CloseFd(p[0]);
      CloseFd(p[1]);
    }
  };
  if (!MakePipe(in) || !MakePipe(out) || (AHandle.SeparateStdErr && !MakePipe(err))) {
    closeAll();
    return false;
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, AHandle.SeparateStdErr ? err[1] : out[1], 2);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t mask;
  sigemptyset(&mask);
  posix_spawnattr_setsigmask(&attr, &mask);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int s : {SIGPIPE, SIGCHLD, SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2})
    sigaddset(&defaults, s);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  std::vector<char*> argv;
  argv.push_back(AHandle.Executable.data());
  for (std::string& p : AHandle.Params) argv.push_back(p.data());
  argv.push_back(nullptr);
  std::vector<std::string> env;
  std::vector<char*> envp;
  char** childEnv = environ;
  if (AHandle.HasEnvironment) {
    env = BuildEnvironment(AHandle);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    childEnv = envp.data();
  }

  pid_t pid = 0;
  const bool lookUp = AHandle.Executable.find('/') == std::string::npos;
  const int rc = lookUp ? posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), childEnv)
                        : posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), childEnv);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  CloseFd(in[0]);
  CloseFd(out[1]);
  CloseFd(err[1]);
  if (rc != 0) {
    closeAll();
    return false;
  }
  AHandle.Pid = pid;
  AHandle.StdinFd = in[1];
  AHandle.StdoutFd = out[0];
  AHandle.StderrFd = err[0];
  for (int fd : {AHandle.StdoutFd, AHandle.StderrFd})
    if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  return true;
}

const char* TakeText(std::string& APending, std::string& ALast) {
  ALast.swap(APending);
  APending.clear();
  return ALast.c_str();
}

}  // namespace

extern "C" {

TaskWarden* TTaskWardenCreate(void) { return new (std::nothrow) TaskWarden(); }

void TTaskWardenFree(TaskWarden* AHandle) {
  if (!AHandle) return;
  TTaskWardenTerminate(AHandle);
  ResetChild(*AHandle);
  delete AHandle;
}

const char* TTaskWardenReadStdout(TaskWarden* AHandle) {
  if (!AHandle) return nullptr;
  Drain(*AHandle);
  return TakeText(AHandle->PendingOut, AHandle->LastOut);
}

const char* TTaskWardenReadStdErr(TaskWarden* AHandle) {
  if (!AHandle) return nullptr;
  Drain(*AHandle);
  return TakeText(AHandle->PendingErr, AHandle->LastErr);
}

void TTaskWardenWriteStdin(TaskWarden* AHandle, const char* AText) {
  if (!AHandle || !AText || AHandle->StdinFd < 0) return;
  // A child that closed its input makes the write fail with EPIPE: the
  // SIGPIPE it raises is held back on this thread and taken away, so that
  // it never ends the program.
  sigset_t pipeSignal, previous;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  sigset_t pending;
  sigpending(&pending);
  const bool wasPending = sigismember(&pending, SIGPIPE) == 1;
  size_t left = strlen(AText);
  while (left > 0) {
    const ssize_t n = write(AHandle->StdinFd, AText, left);
    if (n > 0) {
      AText += n;
      left -= size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EPIPE && !wasPending) {
      const timespec none = {0, 0};
      while (sigtimedwait(&pipeSignal, nullptr, &none) < 0 && errno == EINTR) {
      }
    }
    break;
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void TTaskWardenSetCommandLine(TaskWarden* AHandle, const char* ACommandLine) {
  if (!AHandle) return;
  std::vector<std::string> words = SplitCommandLine(ACommandLine ? ACommandLine : "");
  AHandle->Executable = words.empty() ? std::string() : words.front();
  AHandle->Params.assign(words.empty() ? words.end() : words.begin() + 1, words.end());
}

void TTaskWardenSetExecutable(TaskWarden* AHandle, const char* AExecutable) {
  if (AHandle) AHandle->Executable = AExecutable ? AExecutable : "";
}

void TTaskWardenSetWaitExecution(TaskWarden* AHandle, uint8_t AValue) {
  if (AHandle) AHandle->WaitExecution = AValue != 0;
}

void TTaskWardenSetSeparateStdErrAndStdOut(TaskWarden* AHandle, uint8_t AValue) {
  if (AHandle) AHandle->SeparateStdErr = AValue != 0;
}

void TTaskWardenAddParam(TaskWarden* AHandle, const char* AParam) {
  if (AHandle) AHandle->Params.emplace_back(AParam ? AParam : "");
}

void TTaskWardenAddEnvironment(TaskWarden* AHandle, uint8_t ALoadEnvironment, const char* AEnvironment) {
  if (!AHandle) return;
  AHandle->HasEnvironment = true;
  AHandle->LoadEnvironment = ALoadEnvironment != 0;
  AHandle->Environment = AEnvironment ? AEnvironment : "";
}

uint8_t TTaskWardenExecute(TaskWarden* AHandle) {
  if (!AHandle) return 0;
  if (AHandle->Pid > 0 && !Reap(*AHandle, false)) return 0;  // the previous child still runs
  ResetChild(*AHandle);
  if (!Spawn(*AHandle)) return 0;
  if (AHandle->WaitExecution) WaitForEnd(*AHandle);
  return 1;
}

uint8_t TTaskWardenIsRunning(TaskWarden* AHandle) {
  if (!AHandle || AHandle->Pid <= 0) return 0;
  return Reap(*AHandle, false) ? 0 : 1;
}

int32_t TTaskWardenGetPID(TaskWarden* AHandle) { return AHandle ? AHandle->Pid : 0; }

void TTaskWardenTerminate(TaskWarden* AHandle) {
  if (!AHandle || AHandle->Pid <= 0 || Reap(*AHandle, false)) return;
  using namespace std::chrono;
  // The group, and the child itself in case it left the group.
  kill(-AHandle->Pid, SIGTERM);
  kill(AHandle->Pid, SIGTERM);
  const auto limit = steady_clock::now() + seconds(2);
  while (!Reap(*AHandle, false)) {
    if (steady_clock::now() >= limit) {
      kill(-AHandle->Pid, SIGKILL);
      kill(AHandle->Pid, SIGKILL);
      Reap(*AHandle, true);
      break;
    }
    std::this_thread::sleep_for(milliseconds(5));
  }
  CloseFd(AHandle->StdinFd);
}

int32_t TTaskWardenGetExitStatus(TaskWarden* AHandle) {
  if (!AHandle || AHandle->Pid <= 0 || !Reap(*AHandle, false)) return -1;
  return AHandle->ExitStatus;
}

}  // extern "C"
