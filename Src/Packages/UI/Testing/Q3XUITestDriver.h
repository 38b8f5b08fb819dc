// The test driver of the view layer: a pinned environment for GTK under a
// private X server, pumping the main loop, finding controls by name, real
// input through XTest (the path a person's mouse and keyboard take) and
// screenshots saved for people to look at.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Packages/UI/Q3XUIBitmap.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIForm.h"

namespace q3x::ui::test {

// Pins what GTK reads (X11 backend, the Adwaita theme, a fontconfig set of
// DejaVu fonts only and, unless AAccessible, no accessibility bridge), then
// starts the layer on DISPLAY. False without a display.
bool StartApp(bool AAccessible = false);

// Runs the main loop for AMilliseconds.
void Pump(int AMilliseconds);
// After fake input: runs the main loop until the events it made have reached
// GDK and been handled and the loop has nothing else ready, or for
// AMilliseconds while the loop stays busy.
void SettleInput(int AMilliseconds);
// Runs the main loop until ADone answers true; false after ATimeoutMs.
bool PumpUntil(const std::function<bool()>& ADone, int ATimeoutMs = 5000);
// Waits for the next frame the form's window paints.
bool WaitFrame(Form& AForm, int ATimeoutMs = 3000);
// The same for a shown GtkWindow* of GTK's own.
bool WaitWindowFrame(void* AGtkWindow, int ATimeoutMs = 3000);
// Shows the form, gives it the keyboard focus and waits until it is painted.
bool ShowAndFocus(Form& AForm);

// The object named AName below ARoot, scroll boxes' contents included;
// null when none.
Object* FindNamed(const Object& ARoot, const std::string& AName);
// The control named AName below ARoot, of class T; null when none.
template <class T = Control>
T* Find(const Object& ARoot, const std::string& AName) {
  return dynamic_cast<T*>(FindNamed(ARoot, AName));
}

// -- input through XTest
// Gives the form's window the keyboard focus (XSetInputFocus).
void FocusWindow(Form& AForm);
// A point of the control (its centre by default) in screen pixels.
PointF ScreenPoint(const Control& AControl, const PointF* AOffset = nullptr);
// The middle of the first AText that a label shows (a link's words, say),
// in screen pixels, where the label lays it out; the label's centre when it
// shows no such text.
PointF TextScreenPoint(const Control& ALabel, const std::string& AText);
void Click(const Control& AControl, MouseButton AButton = MouseButton::Left);
void ClickAt(PointF AScreen, MouseButton AButton = MouseButton::Left);
void Hover(const Control& AControl);
// AKeysym is an X keysym (GDK_KEY_*); AShift adds Shift, Ctrl or Alt.
void Key(uint32_t AKeysym, ShiftState AShift = 0);
// Types ASCII text on the default keymap.
void Type(const std::string& AText);
// Presses on AFrom, moves in ASteps to ATo and releases there.
void Drag(const Control& AFrom, const Control& ATo, int ASteps = 10);

// -- the window manager's view
// The atom names of the window's _NET_WM_STATE.
std::vector<std::string> NetWmState(const Form& AForm);
// Asks the window manager, as a pager or a key binding does, to take the
// state AState ("_NET_WM_STATE_FULLSCREEN") off the window.
void RemoveNetWmState(const Form& AForm, const std::string& AState);
// Writes the window's _NET_WM_STATE again as it stands, as another client
// may: a change of the property that is no answer to any request.
void RewriteNetWmState(const Form& AForm);

// -- screenshots
// The folder the shots go to (created when missing).
std::string ShotsDir();
// Takes the form's shot and writes it as <ShotsDir>/<AName>.png.
bool SaveShot(const Form& AForm, const std::string& AName, Bitmap* AShot = nullptr);

}  // namespace q3x::ui::test
