// The desktop keyring for tests: a private message bus that starts no service
// on its own, with or without gnome-keyring's secret service on it, and a way
// to run a piece of a test in a fresh child process whose session bus is that
// bus. Everything is private to the test (its own bus, HOME, data and runtime
// folders), so such tests run in parallel with any other.
//
// The child process matters: GLib keeps one session bus connection for the
// whole process, which would otherwise outlive the private bus (and end the
// process when the bus goes away) or carry over to the next test.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Support/Q3XChildProcess.h"

namespace q3x::test {

// A private session bus without service folders, so no name is ever
// activated on it (the installed keyring service included). Address() is
// empty when it could not start.
class TServiceFreeBus {
 public:
  TServiceFreeBus();
  ~TServiceFreeBus();
  TServiceFreeBus(const TServiceFreeBus&) = delete;
  TServiceFreeBus& operator=(const TServiceFreeBus&) = delete;
  const std::string& Address() const { return FAddress; }
  // A folder of the bus's own, removed with it.
  const std::string& Folder() const { return FFolder; }

 private:
  std::string FFolder;
  TChildProcess FDaemon;
  std::string FAddress;
};

// gnome-keyring-daemon (secrets only) on a private bus, its login keyring
// created and unlocked with a password given on its standard input.
class TTestKeyring {
 public:
  TTestKeyring();
  ~TTestKeyring();
  TTestKeyring(const TTestKeyring&) = delete;
  TTestKeyring& operator=(const TTestKeyring&) = delete;
  // True once the secret service answers on the bus.
  bool Ready() const { return FReady; }
  const std::string& Address() const { return FBus.Address(); }
  // What "secret-tool lookup login ALogin" prints (nullopt when it fails).
  std::optional<std::string> Lookup(const std::string& ALogin) const;

 private:
  std::vector<std::string> Environment() const;
  TServiceFreeBus FBus;
  TChildProcess FDaemon;
  bool FReady = false;
};

// Runs a program with this process's environment plus AEnv and returns its
// exit status and what it wrote on standard output.
struct TProgramRun {
  int ExitCode = -1;
  std::string Output;
};
TProgramRun RunProgram(const std::vector<std::string>& AArgs, const std::vector<std::string>& AEnv);

// Runs AWork in a fresh child process whose session bus is ABusAddress and
// returns the text AWork answered; nullopt when the child failed, raised or
// took longer than ATimeoutMs. What the child writes to the log or to files
// is its own; it reports back through the answer only.
std::optional<std::string> RunOnSessionBus(const std::string& ABusAddress,
                                           const std::function<std::string()>& AWork, int ATimeoutMs = 30000);

}  // namespace q3x::test
