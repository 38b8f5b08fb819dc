// A private X session for tests: Xvfb on a free display with openbox,
// DISPLAY pointing at it while the object lives, and a test client
// connection that makes plain top-level windows.
#pragma once

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Packages/Utils/Q3XLinuxVexloLib.h"
#include "Support/Q3XChildProcess.h"

namespace q3x::test {

class TXSession {
 public:
  explicit TXSession(bool AWithWindowManager = true);
  ~TXSession();
  TXSession(const TXSession&) = delete;
  TXSession& operator=(const TXSession&) = delete;
  bool Ready() const { return FClient != nullptr; }
  // The window manager's process (-1 without one), for a test that holds
  // it to act before its answer.
  pid_t WindowManagerPid() const { return FServer.WindowManagerPid(); }

  // A mapped top-level window of a solid colour (0xRRGGBB); AType is the
  // window type atom's name, or null for none.
  TQztWindow CreateWindow(const char* ATitle, unsigned long AColour, int AX, int AY, int AWidth, int AHeight,
                          const char* AType = "_NET_WM_WINDOW_TYPE_NORMAL");

  void DestroyWindow(TQztWindow AWindow);
  // True once the window manager has mapped the window.
  bool IsMapped(TQztWindow AWindow);

  // Waits until ADone answers true (real time, bounded).
  template <class F>
  static bool WaitFor(F ADone, int ATimeoutMs = 10000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeoutMs);
    while (!ADone()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

 private:
  // The number of windows the window manager lists.
  unsigned long ListedCount();
  void WaitForWindowManager();

  std::string FOldDisplay;
  TXvfb FServer;
  void* FClient = nullptr;  // the test's own Display*
};

// The one X session (with openbox and a private session bus) of the tests
// that start GTK: GTK keeps its display until the process ends, so they all
// share this one, which lives as long as the test program.
struct TGtkSession {
  TGtkSession() : Bus(), BusAddress(SetSessionBus(Bus)), Session() {}
  static std::string SetSessionBus(const TPrivateBus& ABus) {
    setenv("DBUS_SESSION_BUS_ADDRESS", ABus.Address().c_str(), 1);
    setenv("NO_AT_BRIDGE", "1", 1);  // no accessibility bus either
    return ABus.Address();
  }
  TPrivateBus Bus;
  std::string BusAddress;
  TXSession Session;
};

inline TGtkSession& GtkSession() {
  static TGtkSession session;
  return session;
}

// A picture of part of another program's X display, written as a PNG (the
// artifact of tests that run the client under Xvfb): AWidth × AHeight pixels
// at AX, AY of the root window of ADisplay (":N"). False when the display or
// the picture could not be had.
bool SaveDisplayPng(const std::string& ADisplay, int AX, int AY, int AWidth, int AHeight,
                    const std::string& APath);

// A PNG of the whole screen of ADisplay once what it shows has settled: two
// pictures taken ASettleMs apart are alike (the window has drawn its last
// frame), or ATimeoutMs went by. False when no picture could be had.
bool SaveSettledDisplayPng(const std::string& ADisplay, const std::string& APath, int ASettleMs = 200,
                           int ATimeoutMs = 30000);

// The titles of the windows the window manager of ADisplay manages.
std::vector<std::string> ManagedWindowTitles(const std::string& ADisplay);

// Asks the window manager of ADisplay, as a task bar does, to close the
// managed window titled ATitle (it sends the window its delete request).
// False when no such window is managed.
bool RequestWindowClose(const std::string& ADisplay, const std::string& ATitle);

}  // namespace q3x::test
