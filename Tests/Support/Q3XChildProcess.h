// Real peers for tests: a child program started with posix_spawn and ended
// (SIGTERM, then SIGKILL) when the object goes; a private X server on a free
// display number; a private message bus.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace q3x::test {

// The children still running, by the process that started them: a test
// program that dies without running its destructors (a sanitizer's report,
// an abort) ends them first, so that no peer outlives it holding the test
// runner's output pipe open.
namespace child_registry {
inline constexpr int kSlots = 512;
inline std::atomic<pid_t> gPids[kSlots];
inline std::atomic<pid_t> gOwners[kSlots];
inline void Add(pid_t APid) {
  for (int i = 0; i < kSlots; ++i) {
    pid_t free = 0;
    if (gPids[i].compare_exchange_strong(free, -1)) {
      gOwners[i].store(getpid());
      gPids[i].store(APid);
      return;
    }
  }
}
inline void Remove(pid_t APid) {
  for (auto& slot : gPids) {
    pid_t pid = APid;
    if (slot.compare_exchange_strong(pid, 0)) return;
  }
}
}  // namespace child_registry

// Sends SIGKILL to every child this process started that has not been
// reaped yet. Async-signal-safe.
inline void KillRunningChildren() {
  const pid_t self = getpid();
  for (int i = 0; i < child_registry::kSlots; ++i) {
    const pid_t pid = child_registry::gPids[i].load();
    if (pid > 0 && child_registry::gOwners[i].load() == self) kill(pid, SIGKILL);
  }
}

class TChildProcess {
 public:
  TChildProcess() = default;
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;
  ~TChildProcess() { Stop(); }

  // Starts AArgs[0] (searched on PATH) with this process's environment plus
  // AEnv ("NAME=value" entries, which win; a bare "NAME" leaves that name
  // out of the child's environment); AStdout >= 0 becomes its
  // standard output. AActions, when given, are the caller's file actions
  // (the standard output one is added to them).
  bool Start(const std::vector<std::string>& AArgs, const std::vector<std::string>& AEnv = {},
             int AStdout = -1, posix_spawn_file_actions_t* AActions = nullptr) {
    std::vector<char*> argv;
    for (const std::string& a : AArgs) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : AEnv)
      if (e.find('=') != std::string::npos) envp.push_back(const_cast<char*>(e.c_str()));
    // An inherited entry of a name AEnv gives is left out: a shell takes the
    // last of two alike, and would see this process's value.
    for (char** e = environ; *e; ++e) {
      const std::string_view inherited(*e);
      const std::string_view name = inherited.substr(0, inherited.find('=') + 1);
      bool given = false;
      for (const std::string& a : AEnv) {
        const std::string_view entry(a);
        given = given || entry.substr(0, name.size()) == name ||
                (a.find('=') == std::string::npos && name.size() == entry.size() + 1 &&
                 name.substr(0, entry.size()) == entry);
      }
      if (!given) envp.push_back(*e);
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t own;
    posix_spawn_file_actions_t* actions = AActions;
    if (!actions) {
      posix_spawn_file_actions_init(&own);
      actions = &own;
    }
    if (AStdout >= 0) posix_spawn_file_actions_adddup2(actions, AStdout, 1);
    const int rc = posix_spawnp(&FPid, argv[0], actions, nullptr, argv.data(), envp.data());
    if (!AActions) posix_spawn_file_actions_destroy(&own);
    if (rc != 0) FPid = -1;
    if (FPid > 0) child_registry::Add(FPid);
    return FPid > 0;
  }

  // Waits for the child to end: its exit status, -1 when it did not exit
  // normally or was not started.
  int Wait() {
    if (FPid <= 0) return -1;
    int status = 0;
    const bool waited = waitpid(FPid, &status, 0) == FPid;
    child_registry::Remove(FPid);
    FPid = -1;
    return waited && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Waits up to ATimeoutMs for the child to end: true once it has, with
  // AStatus its wait status (WIFEXITED, WEXITSTATUS, WTERMSIG); false while
  // it still runs.
  bool WaitFor(int ATimeoutMs, int& AStatus) {
    if (FPid <= 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeoutMs);
    for (;;) {
      if (waitpid(FPid, &AStatus, WNOHANG) == FPid) {
        child_registry::Remove(FPid);
        FPid = -1;
        return true;
      }
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  void Stop() {
    if (FPid <= 0) return;
    kill(FPid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
      if (waitpid(FPid, nullptr, WNOHANG) == FPid) {
        child_registry::Remove(FPid);
        FPid = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(FPid, SIGKILL);
    waitpid(FPid, nullptr, 0);
    child_registry::Remove(FPid);
    FPid = -1;
  }

  pid_t Pid() const { return FPid; }

 private:
  pid_t FPid = -1;
};

// Reads one line the child writes to the pipe (its display number or bus
// address), or an empty string after ATimeoutMs.
inline std::string ReadLineFromPipe(int AFd, int ATimeoutMs = 10000) {
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(AFd, &set);
    timeval tv{0, 50000};
    if (select(AFd + 1, &set, nullptr, nullptr, &tv) <= 0) continue;
    char c;
    if (read(AFd, &c, 1) != 1) break;
    if (c == '\n') return line;
    line += c;
  }
  return {};
}

// Starts a program that reports a line on the pipe given as "{fd}" in its
// arguments (e.g. Xvfb -displayfd {fd}, dbus-daemon --print-address={fd}).
inline std::string StartReporting(TChildProcess& AChild, std::vector<std::string> AArgs) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  for (std::string& a : AArgs)
    if (auto pos = a.find("{fd}"); pos != std::string::npos) a.replace(pos, 4, std::to_string(fds[1]));
  const bool started = AChild.Start(AArgs);
  close(fds[1]);
  std::string line = started ? ReadLineFromPipe(fds[0]) : std::string();
  close(fds[0]);
  return line;
}

// A private X server of 1920x1080x24 on a free display; Display() is ":N",
// empty when it could not start.
class TXvfb {
 public:
  TXvfb() {
    const std::string n = StartReporting(FServer, {"Xvfb", "-displayfd", "{fd}", "-screen", "0",
                                                   "1920x1080x24", "-nolisten", "tcp", "-noreset"});
    if (!n.empty()) FDisplay = ":" + n;
  }
  const std::string& Display() const { return FDisplay; }
  // Starts openbox on the display (it keeps _NET_CLIENT_LIST_STACKING).
  bool StartWindowManager() {
    return FWindowManager.Start({"openbox", "--sm-disable"}, {"DISPLAY=" + FDisplay});
  }
  pid_t WindowManagerPid() const { return FWindowManager.Pid(); }

 private:
  TChildProcess FServer;
  TChildProcess FWindowManager;
  std::string FDisplay;
};

// A private message bus; Address() is its address, empty when it could not
// start.
class TPrivateBus {
 public:
  TPrivateBus() {
    FAddress = StartReporting(
        FDaemon, {"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address={fd}"});
  }
  const std::string& Address() const { return FAddress; }

 private:
  TChildProcess FDaemon;
  std::string FAddress;
};

}  // namespace q3x::test
