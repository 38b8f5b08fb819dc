// A private headless Wayland compositor for tests: weston with its headless
// back end, its socket in a runtime folder of its own. Ready() once the
// socket accepts connections (waited for through inotify, never for a
// fixed time).
#pragma once

#include <dlfcn.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "Support/Q3XChildProcess.h"
#include "Support/Q3XTempDir.h"

namespace q3x::test {

// Mesa's DRI driver keeps a few tables it allocated in globals of its own
// and never frees them: when an EGL display is terminated the driver is
// unloaded, and the leak checker at the process's exit finds the tables
// unreachable. Held loaded for the process's life (all of Mesa's driver
// names are one file), they stay reachable. Once per process.
inline void KeepTheGraphicsDriverLoaded() {
  static const bool kept = [] {
    const char* dir = getenv("LIBGL_DRIVERS_PATH");
    const std::string folder = dir && *dir && !strchr(dir, ':') ? dir : VEXLO_DRI_DIR;
    return dlopen((folder + "/swrast_dri.so").c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE) != nullptr;
  }();
  (void)kept;
}

class TWeston {
 public:
  static constexpr const char* kSocket = "vexlo-weston-0";

  explicit TWeston(int ATimeoutMs = 30000) {
    KeepTheGraphicsDriverLoaded();
    chmod(FRuntime.Path().c_str(), 0700);
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch >= 0) inotify_add_watch(watch, FRuntime.Path().c_str(), IN_CREATE);
    const bool started =
        FServer.Start({"weston", "--backend=headless-backend.so", std::string("--socket=") + kSocket,
                       "--shell=fullscreen-shell.so", "--no-config", "--idle-time=0",
                       "--log=" + FRuntime.File("weston.log")},
                      {"XDG_RUNTIME_DIR=" + FRuntime.Path().string()});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeoutMs);
    while (started && watch >= 0 && !FRuntime.Exists(kSocket)) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd p{watch, POLLIN, 0};
      if (poll(&p, 1, int(left.count())) > 0) {
        char events[4096];
        while (read(watch, events, sizeof events) > 0) {
        }
      }
    }
    if (watch >= 0) close(watch);
    // The socket is bound just before it listens: a refused connection in
    // between is tried again.
    while (started && FRuntime.Exists(kSocket) && std::chrono::steady_clock::now() < deadline) {
      if (Connects()) {
        FReady = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  bool Ready() const { return FReady; }
  std::string RuntimeDir() const { return FRuntime.Path().string(); }
  std::string Log() const { return FRuntime.Read("weston.log"); }

 private:
  bool Connects() const {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = FRuntime.File(kSocket);
    if (fd < 0 || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
  }

  TTempDir FRuntime;
  TChildProcess FServer;
  bool FReady = false;
};

}  // namespace q3x::test
