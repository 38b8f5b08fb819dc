// A managed top-level window on an X display, through a connection of its
// own, that records the pointer and key input reaching it: where each move
// and button landed on the root window, and the characters typed into it.
// Includes Xlib: a file that includes it stands outside the unity batches
// and includes it after every other header.
#pragma once

#include <string>
#include <vector>

#include "Support/Q3XXSession.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace q3x::test {

class TXRecorderWindow {
 public:
  struct TInput {
    int Type = 0;  // MotionNotify, ButtonPress, ButtonRelease, KeyPress, KeyRelease
    int RootX = 0, RootY = 0;
    unsigned Button = 0;  // the X button of a press or release
    std::string Text;     // the characters a key press types
  };

  // A white window of AWidth × AHeight at AX, AY of ADisplay (":N").
  TXRecorderWindow(const std::string& ADisplay, int AX, int AY, int AWidth, int AHeight) {
    FDisplay = XOpenDisplay(ADisplay.c_str());
    if (!FDisplay) return;
    XSetWindowAttributes a{};
    a.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                   StructureNotifyMask;
    a.background_pixel = WhitePixel(FDisplay, DefaultScreen(FDisplay));
    const ::Window w =
        XCreateWindow(FDisplay, DefaultRootWindow(FDisplay), AX, AY, unsigned(AWidth), unsigned(AHeight), 0,
                      CopyFromParent, InputOutput, CopyFromParent, CWEventMask | CWBackPixel, &a);
    // The place is the program's: the window manager keeps it.
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = AX;
    hints.y = AY;
    hints.width = AWidth;
    hints.height = AHeight;
    XSetWMNormalHints(FDisplay, w, &hints);
    XStoreName(FDisplay, w, "input recorder");
    XMapWindow(FDisplay, w);
    XFlush(FDisplay);
    XEvent e;
    if (!TXSession::WaitFor([&] { return XCheckTypedWindowEvent(FDisplay, w, MapNotify, &e); })) return;
    FWindow = w;
  }
  ~TXRecorderWindow() {
    if (!FDisplay) return;
    if (FWindow) XDestroyWindow(FDisplay, FWindow);
    XCloseDisplay(FDisplay);
  }
  TXRecorderWindow(const TXRecorderWindow&) = delete;
  TXRecorderWindow& operator=(const TXRecorderWindow&) = delete;

  bool Ready() const { return FWindow != 0; }
  Display* XDisplay() const { return FDisplay; }
  // The window's inside on the root window.
  void Place(int& AX, int& AY, int& AWidth, int& AHeight) {
    ::Window child = 0;
    XTranslateCoordinates(FDisplay, FWindow, DefaultRootWindow(FDisplay), 0, 0, &AX, &AY, &child);
    XWindowAttributes attributes{};
    XGetWindowAttributes(FDisplay, FWindow, &attributes);
    AWidth = attributes.width;
    AHeight = attributes.height;
  }
  // Fills the window with AColour (0xRRGGBB on a 24-bit screen).
  void Fill(unsigned long AColour) {
    XSetWindowBackground(FDisplay, FWindow, AColour);
    XClearWindow(FDisplay, FWindow);
    XFlush(FDisplay);
  }
  void Focus() {
    XSetInputFocus(FDisplay, FWindow, RevertToParent, CurrentTime);
    XSync(FDisplay, False);
  }
  // The input that reached the window since the last call (one round trip).
  std::vector<TInput> Take() {
    XSync(FDisplay, False);
    std::vector<TInput> r;
    while (XPending(FDisplay)) {
      XEvent e;
      XNextEvent(FDisplay, &e);
      if (e.xany.window != FWindow) continue;
      TInput in;
      in.Type = e.type;
      if (e.type == MotionNotify) {
        in.RootX = e.xmotion.x_root;
        in.RootY = e.xmotion.y_root;
      } else if (e.type == ButtonPress || e.type == ButtonRelease) {
        in.RootX = e.xbutton.x_root;
        in.RootY = e.xbutton.y_root;
        in.Button = e.xbutton.button;
      } else if (e.type == KeyPress || e.type == KeyRelease) {
        if (e.type == KeyPress) {
          char text[16] = {};
          KeySym sym = 0;
          const int n = XLookupString(&e.xkey, text, sizeof text - 1, &sym, nullptr);
          in.Text.assign(text, size_t(n > 0 ? n : 0));
        }
      } else {
        continue;
      }
      r.push_back(in);
    }
    return r;
  }
  // The buttons of AInputs as text: "B1" a press of button 1, "b1" its
  // release, space separated.
  static std::string Buttons(const std::vector<TInput>& AInputs) {
    std::string r;
    for (const TInput& in : AInputs) {
      if (in.Type != ButtonPress && in.Type != ButtonRelease) continue;
      if (!r.empty()) r += " ";
      r += (in.Type == ButtonPress ? "B" : "b") + std::to_string(in.Button);
    }
    return r;
  }
  // What the key presses of AInputs typed.
  static std::string Typed(const std::vector<TInput>& AInputs) {
    std::string r;
    for (const TInput& in : AInputs) r += in.Text;
    return r;
  }

 private:
  Display* FDisplay = nullptr;
  ::Window FWindow = 0;
};

}  // namespace q3x::test
