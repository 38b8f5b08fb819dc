// A private PipeWire session for tests: a headless weston (the EGL display
// the screen-cast library needs), a private message bus, the pipewire daemon
// and the wireplumber session manager (which links a stream to its target),
// all under the compositor's private runtime folder. The session manager
// starts once the daemon's socket accepts connections (waited for through
// inotify, never for a fixed time); Ready() from then on.
//
// TPWCastProducer runs the test producer stream (vexlo_pwcast_producer) in
// that session and reads the node id it prints.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Support/Q3XChildProcess.h"
#include "Support/Q3XRunCommand.h"
#include "Support/Q3XWeston.h"

namespace q3x::test {

class TPipeWireSession {
 public:
  explicit TPipeWireSession(int ATimeoutMs = 30000) {
    if (!FWeston.Ready() || FBus.Address().empty()) return;
    const std::string runtime = FWeston.RuntimeDir();
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch >= 0) inotify_add_watch(watch, runtime.c_str(), IN_CREATE);
    const std::vector<std::string> env = Env();
    // The daemon's and the session manager's own chatter stays out of the
    // test's output.
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const bool started = FDaemon.Start({"pipewire"}, env, null);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeoutMs);
    while (started && std::chrono::steady_clock::now() < deadline) {
      // The session manager starts once the daemon accepts connections: one
      // started beside it gives up ("Failed to connect to PipeWire") when the
      // daemon's socket comes late, and no stream is linked then.
      if (Connects(runtime + "/pipewire-0")) {
        FReady = FManager.Start({"wireplumber"}, env, null);
        break;
      }
      if (watch < 0) break;
      pollfd p{watch, POLLIN, 0};
      // The socket is bound just before it listens: try again on the next
      // change of the folder, or soon after.
      if (poll(&p, 1, 50) > 0) {
        char events[4096];
        while (read(watch, events, sizeof events) > 0) {
        }
      }
    }
    if (watch >= 0) close(watch);
    if (null >= 0) close(null);
  }

  bool Ready() const { return FReady; }
  std::string RuntimeDir() const { return FWeston.RuntimeDir(); }
  // The variables a client of the session runs with.
  std::vector<std::string> Env() const {
    return {"XDG_RUNTIME_DIR=" + FWeston.RuntimeDir(), "WAYLAND_DISPLAY=" + std::string(TWeston::kSocket),
            "DBUS_SESSION_BUS_ADDRESS=" + FBus.Address(), "PIPEWIRE_DEBUG=0"};
  }
  // The same as words for env(1).
  std::string EnvWords() const {
    std::string words;
    for (const std::string& e : Env()) words += ShellQuote(e) + " ";
    return words;
  }

 private:
  static bool Connects(const std::string& APath) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd < 0 || APath.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, APath.c_str(), APath.size() + 1);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
  }

  TWeston FWeston;
  TPrivateBus FBus;
  TChildProcess FDaemon;
  TChildProcess FManager;
  bool FReady = false;
};

class TPWCastProducer {
 public:
  // Starts the producer with AArgs; NodeId() is its node, 0 when it did not
  // come up.
  TPWCastProducer(const TPipeWireSession& ASession, const std::string& AProgram,
                  const std::vector<std::string>& AArgs) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    std::vector<std::string> argv{AProgram};
    argv.insert(argv.end(), AArgs.begin(), AArgs.end());
    const bool started = FProcess.Start(argv, ASession.Env(), fds[1]);
    close(fds[1]);
    const std::string line = started ? ReadLineFromPipe(fds[0], 20000) : std::string();
    FOutput = fds[0];
    if (line.rfind("node ", 0) == 0) FNodeId = std::stoi(line.substr(5));
    FFirstLine = line;
  }
  ~TPWCastProducer() {
    FProcess.Stop();
    if (FOutput >= 0) close(FOutput);
  }
  TPWCastProducer(const TPWCastProducer&) = delete;
  TPWCastProducer& operator=(const TPWCastProducer&) = delete;

  int NodeId() const { return FNodeId; }
  // The first line it printed ("node <id>", or why it did not start).
  const std::string& FirstLine() const { return FFirstLine; }
  // The lines it printed after the node id, once it was stopped.
  std::vector<std::string> StopAndReadLines() {
    FProcess.Stop();
    std::vector<std::string> lines;
    for (std::string line; !(line = ReadLineFromPipe(FOutput, 2000)).empty();) lines.push_back(line);
    return lines;
  }

 private:
  TChildProcess FProcess;
  int FOutput = -1;
  int FNodeId = 0;
  std::string FFirstLine;
};

}  // namespace q3x::test
