// A private X session for tests: Xvfb on a free display with openbox,
// DISPLAY pointing at it while the object lives, and a test client
// connection that makes plain top-level windows.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "Packages/Utils/Q3XLinuxVexloLib.h"
#include "Support/Q3XChildProcess.h"

namespace q3x::test {

class TXSession {
 public:
  explicit TXSession(bool AWithWindowManager = true) {
    if (const char* old = std::getenv("DISPLAY")) FOldDisplay = old;
    if (FServer.Display().empty()) return;
    setenv("DISPLAY", FServer.Display().c_str(), 1);
    FClient = XOpenDisplay(FServer.Display().c_str());
    if (FClient && AWithWindowManager && FServer.StartWindowManager()) WaitForWindowManager();
  }
  ~TXSession() {
    // The helpers' connection goes before the server does.
    qzt_close_display();
    if (FClient) XCloseDisplay(FClient);
    if (FOldDisplay.empty())
      unsetenv("DISPLAY");
    else
      setenv("DISPLAY", FOldDisplay.c_str(), 1);
  }
  bool Ready() const { return FClient != nullptr; }
  Display* Client() const { return FClient; }

  // A mapped top-level window of a solid colour (0xRRGGBB); AType is the
  // window type atom's name, or null for none.
  Window CreateWindow(const char* ATitle, unsigned long AColour, int AX, int AY, int AWidth, int AHeight,
                      const char* AType = "_NET_WM_WINDOW_TYPE_NORMAL") {
    const int screen = DefaultScreen(FClient);
    Window w =
        XCreateSimpleWindow(FClient, RootWindow(FClient, screen), AX, AY, AWidth, AHeight, 0, 0, AColour);
    XStoreName(FClient, w, ATitle);
    if (AType) {
      Atom type = XInternAtom(FClient, AType, False);
      XChangeProperty(FClient, w, XInternAtom(FClient, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                      PropModeReplace, reinterpret_cast<unsigned char*>(&type), 1);
    }
    XMapWindow(FClient, w);
    XSync(FClient, False);
    return w;
  }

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
  unsigned long ListedCount() {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(FClient, DefaultRootWindow(FClient),
                       XInternAtom(FClient, "_NET_CLIENT_LIST_STACKING", False), 0, 1024, False, XA_WINDOW,
                       &type, &format, &items, &after, &data);
    if (data) XFree(data);
    return items;
  }

  // openbox is ready once it manages a probe window (mapped again until it
  // does: a map sent while it starts up can go unseen); the probe goes again.
  void WaitForWindowManager() {
    const Window probe = XCreateSimpleWindow(FClient, DefaultRootWindow(FClient), 0, 0, 10, 10, 0, 0, 0);
    for (int i = 0; i < 50 && ListedCount() == 0; ++i) {
      XUnmapWindow(FClient, probe);
      XMapWindow(FClient, probe);
      XSync(FClient, False);
      WaitFor([&] { return ListedCount() > 0; }, 200);
    }
    XDestroyWindow(FClient, probe);
    XSync(FClient, False);
    WaitFor([&] { return ListedCount() == 0; });
  }

  std::string FOldDisplay;
  TXvfb FServer;
  Display* FClient = nullptr;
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

}  // namespace q3x::test
