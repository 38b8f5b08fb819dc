#include "Support/Q3XTestKeyring.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace q3x::test {

namespace test_keyring_detail {

std::string NewFolder(const char* AName) {
  std::string folder = (std::filesystem::temp_directory_path() / (std::string(AName) + "-XXXXXX")).string();
  if (!mkdtemp(folder.data())) return {};
  return folder;
}

constexpr const char* KBusConfig =
    "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\"\n"
    " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
    "<busconfig>\n"
    "  <type>session</type>\n"
    "  <listen>unix:dir=%DIR%</listen>\n"
    "  <auth>EXTERNAL</auth>\n"
    "  <policy context=\"default\">\n"
    "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
    "    <allow eavesdrop=\"true\"/>\n"
    "    <allow own=\"*\"/>\n"
    "  </policy>\n"
    "</busconfig>\n";

// Reads everything from AFd until the writer closes it or the deadline
// passes; false on time-out.
bool ReadAll(int AFd, std::string& AOut, int ATimeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeoutMs);
  char buf[4096];
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{AFd, POLLIN, 0};
    const int r = poll(&p, 1, static_cast<int>(left.count()));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    const ssize_t n = read(AFd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return true;
    AOut.append(buf, static_cast<size_t>(n));
  }
}

}  // namespace test_keyring_detail

TServiceFreeBus::TServiceFreeBus() : FFolder(test_keyring_detail::NewFolder("vexlo-bus")) {
  if (FFolder.empty()) return;
  std::string config = test_keyring_detail::KBusConfig;
  config.replace(config.find("%DIR%"), 5, FFolder);
  const std::string file = FFolder + "/bus.conf";
  std::ofstream(file) << config;
  FAddress = StartReporting(
      FDaemon, {"dbus-daemon", "--config-file=" + file, "--nofork", "--nopidfile", "--print-address={fd}"});
}

TServiceFreeBus::~TServiceFreeBus() {
  FDaemon.Stop();
  std::error_code ec;
  if (!FFolder.empty()) std::filesystem::remove_all(FFolder, ec);
}

TTestKeyring::TTestKeyring() {
  if (FBus.Address().empty()) return;
  const std::string& folder = FBus.Folder();
  std::filesystem::create_directories(folder + "/home/.local/share");
  std::filesystem::create_directories(folder + "/home/.config");
  std::filesystem::create_directories(folder + "/run");
  chmod((folder + "/run").c_str(), 0700);
  std::ofstream(folder + "/unlock") << "vexlo-test-keyring";
  // exec keeps the daemon in the started process, so stopping the child
  // stops the daemon.
  if (!FDaemon.Start(
          {"sh", "-c",
           "exec gnome-keyring-daemon --unlock --components=secrets --foreground < \"$0\" >/dev/null",
           folder + "/unlock"},
          Environment()))
    return;
  for (int i = 0; i < 500 && !FReady; ++i) {
    const TProgramRun r = RunProgram(
        {"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
         "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.secrets"},
        Environment());
    FReady = r.ExitCode == 0 && r.Output.find("boolean true") != std::string::npos;
    if (!FReady) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

TTestKeyring::~TTestKeyring() { FDaemon.Stop(); }

std::vector<std::string> TTestKeyring::Environment() const {
  const std::string& folder = FBus.Folder();
  return {"DBUS_SESSION_BUS_ADDRESS=" + FBus.Address(), "HOME=" + folder + "/home",
          "XDG_DATA_HOME=" + folder + "/home/.local/share", "XDG_CONFIG_HOME=" + folder + "/home/.config",
          "XDG_RUNTIME_DIR=" + folder + "/run"};
}

std::optional<std::string> TTestKeyring::Lookup(const std::string& ALogin) const {
  const TProgramRun r = RunProgram({"secret-tool", "lookup", "login", ALogin}, Environment());
  if (r.ExitCode != 0) return std::nullopt;
  return r.Output;
}

TProgramRun RunProgram(const std::vector<std::string>& AArgs, const std::vector<std::string>& AEnv) {
  TProgramRun run;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return run;
  TChildProcess program;
  const bool started = program.Start(AArgs, AEnv, fds[1]);
  close(fds[1]);
  if (started) {
    test_keyring_detail::ReadAll(fds[0], run.Output, 20000);
    run.ExitCode = program.Wait();
  }
  close(fds[0]);
  return run;
}

std::optional<std::string> RunOnSessionBus(const std::string& ABusAddress,
                                           const std::function<std::string()>& AWork, int ATimeoutMs) {
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return std::nullopt;
  }
  if (pid == 0) {
    close(fds[0]);
    setenv("DBUS_SESSION_BUS_ADDRESS", ABusAddress.c_str(), 1);
    int code = 0;
    std::string answer;
    try {
      answer = AWork();
    } catch (const std::exception& e) {
      answer = std::string("exception: ") + e.what();
      code = 1;
    } catch (...) {
      answer = "unknown exception";
      code = 1;
    }
    size_t done = 0;
    while (done < answer.size()) {
      const ssize_t n = write(fds[1], answer.data() + done, answer.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    close(fds[1]);
    // No exit handlers: the child leaves the parent's state alone.
    _exit(code);
  }
  close(fds[1]);
  std::string answer;
  const bool finished = test_keyring_detail::ReadAll(fds[0], answer, ATimeoutMs);
  close(fds[0]);
  if (!finished) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!finished || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "child on the session bus failed: %s\n", answer.c_str());
    return std::nullopt;
  }
  return answer;
}

}  // namespace q3x::test
