// The one PulseAudio daemon of the test program, started on first use and
// kept until the program ends: a private runtime folder and socket (never
// the session's sound server; PULSE_SERVER points every client of the
// program, and the programs it starts, at it), with the null sinks "alpha"
// and "beta" (described "Alpha" and "Beta"), the null sink "vtest" and the
// 440 Hz sine source "vsine" at 48 kHz. Its file limit is raised (every sink
// costs a few descriptors), so that a test can load a hundred sinks.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Support/Q3XChildProcess.h"
#include "Support/Q3XRunCommand.h"
#include "Support/Q3XTempDir.h"

namespace q3x::test {

// Starts a PulseAudio daemon of the tests in ADir (its runtime folder and
// home) listening on ADir's socket "native", with the modules AModules
// (each one "-L" argument). It is kept off the session's message bus and X
// display: a daemon that reaches a session bus claims the bus name
// "org.PulseAudio1" there, and a second one then refuses to start.
inline bool StartTestPulseDaemon(TChildProcess& ADaemon, const TTempDir& ADir,
                                 const std::vector<std::string>& AModules, bool ADisallowExit = false) {
  std::vector<std::string> args = {
      "pulseaudio",
      "-n",
      "--daemonize=no",
      "--system=no",
      "--use-pid-file=no",
      "--exit-idle-time=-1",
      "--log-target=stderr",
      "--log-level=error",
      "-L",
      "module-native-protocol-unix socket=" + ADir.File("native") + " auth-anonymous=1"};
  if (ADisallowExit) args.insert(args.begin() + 6, "--disallow-exit");
  for (const std::string& m : AModules) {
    args.push_back("-L");
    args.push_back(m);
  }
  return ADaemon.Start(args, {"XDG_RUNTIME_DIR=" + ADir.Path().string(), "HOME=" + ADir.Path().string(),
                              "DBUS_SESSION_BUS_ADDRESS", "DBUS_SYSTEM_BUS_ADDRESS", "DISPLAY"});
}

// "unix:<socket>" of a daemon started by StartTestPulseDaemon in ADir.
inline std::string TestPulseServer(const TTempDir& ADir) { return "unix:" + ADir.File("native"); }

// Waits up to 20 s for the sound server AServer to answer.
inline bool WaitForPulseServer(const std::string& AServer) {
  int rc = 1;
  for (int i = 0; i < 200 && rc != 0; ++i) {
    RunCommand("PULSE_SERVER=" + AServer + " pactl info >/dev/null 2>&1", &rc);
    if (rc != 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return rc == 0;
}

class TTestPulseAudio {
 public:
  // The daemon's runtime folder.
  const TTempDir& Dir() const { return FDir; }
  // "unix:<socket>".
  const std::string& Server() const { return FServer; }
  bool Running() const { return FUp; }

  // Starts the daemon when it does not run yet (also after a test stopped it).
  static TTestPulseAudio& Get() {
    static TTestPulseAudio* daemon = [] {
      auto* d = new TTestPulseAudio;
      // The daemon ends with the program: left running, it would keep the
      // program's standard output and error open, and whoever reads them
      // (CTest) would wait for it.
      std::atexit([] {
        if (daemon && daemon->FDaemon) daemon->FDaemon->Stop();
      });
      return d;
    }();
    if (!daemon->FUp) daemon->Launch();
    return *daemon;
  }

 private:
  TTestPulseAudio() = default;

  void Launch() {
    FServer = TestPulseServer(FDir);
    // The private runtime folder keeps the daemon off the session's; as root
    // the daemon runs in per-user mode only with a warning.
    std::filesystem::create_directories(FDir.Path() / ".config" / "pulse");
    FDir.Write(".config/pulse/daemon.conf", "rlimit-nofile = 4096\n");
    FDaemon = std::make_unique<TChildProcess>();
    if (!StartTestPulseDaemon(*FDaemon, FDir,
                              {"module-null-sink sink_name=alpha sink_properties=device.description=Alpha",
                               "module-null-sink sink_name=beta sink_properties=device.description=Beta",
                               "module-null-sink sink_name=vtest",
                               "module-sine-source source_name=vsine rate=48000 frequency=440"},
                              true))
      return;
    // Every client of the program and the programs it starts.
    setenv("PULSE_SERVER", FServer.c_str(), 1);
    FUp = WaitForPulseServer(FServer);
  }

  TTempDir FDir;
  std::string FServer;
  std::unique_ptr<TChildProcess> FDaemon;
  bool FUp = false;
};

// The sinks on which the program's playback streams play, one entry a
// stream.
inline std::vector<std::string> PulsePlaybackSinks() {
  std::map<std::string, std::string> sinks;
  std::istringstream s(RunCommand("LC_ALL=C pactl list short sinks"));
  for (std::string line; std::getline(s, line);) {
    std::istringstream f(line);
    std::string index, name;
    f >> index >> name;
    sinks[index] = name;
  }
  std::vector<std::string> r;
  std::istringstream in(RunCommand("LC_ALL=C pactl list short sink-inputs"));
  for (std::string line; std::getline(in, line);) {
    std::istringstream f(line);
    std::string index, sink;
    f >> index >> sink;
    r.push_back(sinks[sink]);
  }
  return r;
}

// The shared daemon, started when needed; fails the calling test when it
// does not come up.
inline TTestPulseAudio& TestPulseAudio() {
  TTestPulseAudio& daemon = TTestPulseAudio::Get();
  EXPECT_TRUE(daemon.Running()) << "the PulseAudio daemon did not come up";
  return daemon;
}

// The daemon's sink names by sink index ("pactl list short sinks").
inline std::map<std::string, std::string> SinkNamesByIndex() {
  std::map<std::string, std::string> names;
  std::istringstream lines(RunCommand("LC_ALL=C pactl list short sinks"));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream f(line);
    std::string index, name;
    f >> index >> name;
    names[index] = name;
  }
  return names;
}

}  // namespace q3x::test
