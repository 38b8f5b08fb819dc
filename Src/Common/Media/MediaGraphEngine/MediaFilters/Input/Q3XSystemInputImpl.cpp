#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <vector>

#include "Common/Media/MediaGraphEngine/MediaFilters/Input/Q3XSystemInput.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XInvokeRegistry.h"
#include "Packages/Utils/Q3XLinuxVexloLib.h"
#include "Packages/Utils/Q3XLockableImpl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

// Xlib after every header of ours: its macros stay in this file.
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <X11/extensions/XTest.h>

namespace q3x {

namespace {

constexpr uint32_t cShiftL = 0xFFE1;
// How far apart two reads of the same last input time may lie (ms).
constexpr uint32_t cInputTimeJitter = 100;
constexpr uint32_t cMetaL = 0xFFE7;
constexpr uint32_t cControlL = 0xFFE3;
constexpr uint32_t cModeSwitch = 0xFF7E;
constexpr uint32_t cIsoLevel3Shift = 0xFE03;

// The modifiers pressed around a character found in column c of its key
// code's row, in press order; 0 ends a list.
constexpr uint32_t cColumnModifiers[8][3] = {
    {0, 0, 0},
    {cShiftL, 0, 0},
    {cModeSwitch, 0, 0},
    {cModeSwitch, cShiftL, 0},
    {cIsoLevel3Shift, 0, 0},
    {cIsoLevel3Shift, cShiftL, 0},
    {cIsoLevel3Shift, cModeSwitch, 0},
    {cIsoLevel3Shift, cModeSwitch, cShiftL},
};

// Errors of a private connection (a key code the server refuses) stay on
// it: the hook answers every error of the display as handled, so the
// process-wide handler never sees them.
int SwallowError(Display*, xError*, XExtCodes*, int* ACode) {
  *ACode = 0;
  return True;
}

// A connection of our own to the default display. Remote input runs on the
// thread that delivers samples, so Xlib's thread support comes first.
Display* OpenOwnDisplay() {
  static std::once_flag threads;
  std::call_once(threads, [] { XInitThreads(); });
  return XOpenDisplay(nullptr);
}

// Keystrokes go through the native helpers' one display connection: no
// connection of its own, and one row of the keyboard map per character.
void Modifier(uint32_t AKeySym, bool APress) { qzt_fake_key(AKeySym, APress ? 1 : 0); }

// Shift only without a character; alt as Meta_L; control.
void ShiftStateModifiers(char16_t AKeyChar, ui::ShiftState AShift, bool APress) {
  if (AKeyChar == 0 && (AShift & ui::ssShift)) Modifier(cShiftL, APress);
  if (AShift & ui::ssAlt) Modifier(cMetaL, APress);
  if (AShift & ui::ssCtrl) Modifier(cControlL, APress);
}

// Types the character with the modifiers of the map column it sits in.
bool TypeCharacter(char16_t AKeyChar) {
  char name[8];
  std::snprintf(name, sizeof name, "U%04X", unsigned(AKeyChar));
  const KeySym keysym = XStringToKeysym(name);
  if (keysym == NoSymbol) return false;
  const int32_t column = qzt_keysym_column(uint32_t(keysym));
  if (column < 0) return false;
  for (uint32_t m : cColumnModifiers[column])
    if (m) Modifier(m, true);
  qzt_fake_key(uint32_t(keysym), 1);
  qzt_fake_key(uint32_t(keysym), 0);
  for (uint32_t m : cColumnModifiers[column])
    if (m) Modifier(m, false);
  return true;
}

// The keysyms of special keys that remote presses hold down, for the whole
// process: the X server's keyboard is one.
std::mutex GHeldLock;
std::set<uint32_t> GHeldKeys;

// One keystroke: the shift-state modifiers around a character, or around a
// special key's press. ASpecialDown: true presses the special key (and
// records it held), false releases it when held.
bool FakeKeyStroke(uint16_t AKey, char16_t AKeyChar, ui::ShiftState AShift, bool ASpecialDown) {
  if (AKeyChar == 0 && !ASpecialDown) {
    const uint32_t keysym = SpecialKeySym(AKey);
    std::lock_guard g(GHeldLock);
    if (keysym == 0 || GHeldKeys.erase(keysym) == 0) return false;
    qzt_fake_key(keysym, 0);
    return true;
  }
  ShiftStateModifiers(AKeyChar, AShift, true);
  bool done = false;
  if (AKeyChar != 0) {
    done = TypeCharacter(AKeyChar);
  } else if (const uint32_t keysym = SpecialKeySym(AKey); keysym && qzt_keysym_column(keysym) >= 0) {
    std::lock_guard g(GHeldLock);
    qzt_fake_key(keysym, 1);
    GHeldKeys.insert(keysym);
    done = true;
  }
  ShiftStateModifiers(AKeyChar, AShift, false);
  return done;
}

}  // namespace

uint32_t SpecialKeySym(uint16_t AKey) {
  switch (AKey) {
    case 8:
      return 0xFF08;  // BackSpace
    case 9:
      return 0xFF09;  // Tab
    case 13:
      return 0xFF0D;  // Return
    case 27:
      return 0xFF1B;  // Escape
    case 33:
      return 0xFF55;  // Prior
    case 34:
      return 0xFF56;  // Next
    case 35:
      return 0xFF57;  // End
    case 36:
      return 0xFF50;  // Home
    case 37:
      return 0xFF51;  // Left
    case 38:
      return 0xFF52;  // Up
    case 39:
      return 0xFF53;  // Right
    case 40:
      return 0xFF54;  // Down
    case 46:
      return 0xFFFF;  // Delete
    default:
      break;
  }
  if (AKey >= 112 && AKey <= 123) return uint32_t(AKey) + 65358;  // F1 .. F12
  return 0;
}

// TQ3XSystemInputUtil

uint32_t TQ3XSystemInputUtil::GetLastInputTime() {
  const int32_t idle = qzt_get_idle_time();
  if (idle < 0) return 0;
  return TQ3XSystemTimeUtil().GetTickCount() - uint32_t(idle);
}

bool TQ3XSystemInputUtil::GetMousePos(int32_t& AX, int32_t& AY) {
  qzt_get_pointer_position(&AX, &AY);
  return true;
}

bool TQ3XSystemInputUtil::MouseMove(int32_t AX, int32_t AY) {
  LogHook()->LogDebug(this, "TQ3XSystemInputUtil.MouseMove: %d, %d", {AX, AY});
  qzt_fake_mouse_move(AX, AY);
  return true;
}

bool TQ3XSystemInputUtil::MouseInput(ui::MouseButton AButton, bool ADown) {
  int32_t x = 0, y = 0;
  qzt_get_pointer_position(&x, &y);
  const int32_t button = AButton == ui::MouseButton::Left ? 1 : AButton == ui::MouseButton::Middle ? 2 : 3;
  qzt_fake_mouse_button(button, ADown ? 1 : 0, x, y);
  return true;
}

bool TQ3XSystemInputUtil::MouseWheel(int32_t AWheelDelta) {
  const int32_t button = AWheelDelta > 0 ? 4 : 5;
  // One click a notch of 120, at least one and at most kMaxWheelClicks: the
  // delta comes from another participant, and every click is two faked X
  // events.
  constexpr int64_t kMaxWheelClicks = 10;
  const int64_t clicks = std::clamp<int64_t>(std::abs(int64_t(AWheelDelta)) / 120, 1, kMaxWheelClicks);
  int32_t x = 0, y = 0;
  qzt_get_pointer_position(&x, &y);
  for (int64_t i = 0; i < clicks; ++i) {
    qzt_fake_mouse_button(button, 1, x, y);
    qzt_fake_mouse_button(button, 0, x, y);
  }
  return true;
}

bool TQ3XSystemInputUtil::KeyboardInput(uint16_t AKey, char16_t AKeyChar, ui::ShiftState AShift, bool ADown) {
  // A special key goes down and up with its key; what came as its
  // character is not typed.
  if (SpecialKeySym(AKey) != 0) return FakeKeyStroke(AKey, 0, AShift, ADown);
  // A character is typed once, on its key's release.
  if (ADown || AKeyChar == 0) return false;
  return FakeKeyStroke(AKey, AKeyChar, AShift, false);
}

void TQ3XSystemInputUtil::ReleaseHeldKeys() {
  std::lock_guard g(GHeldLock);
  for (uint32_t keysym : GHeldKeys) qzt_fake_key(keysym, 0);
  GHeldKeys.clear();
}

// TQ3XSystemTimeUtil

uint32_t TQ3XSystemTimeUtil::GetTickCount() {
  // The X server's clock: the idle time it reports is measured on it.
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return uint32_t(uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u);
}

// TQ3XInputControl

TQ3XInputControl::TQ3XInputControl(Ptr<IQ3XSystemTimeUtil> ASystemTimeUtil,
                                   Ptr<IQ3XSystemInputUtil> ASystemInputUtil)
    : FSystemTimeUtil(std::move(ASystemTimeUtil)),
      FSystemInputUtil(std::move(ASystemInputUtil)),
      FLock(MakeAs<IQ3XLockable, TQ3XLockable>()) {
  Q3X_ASSERT(FSystemTimeUtil != nullptr, "stu");
  Q3X_ASSERT(FSystemInputUtil != nullptr, "siu");
}

void TQ3XInputControl::SetRemoteControlEnabled(bool ARemoteControlEnabled) {
  {
    TQ3XLockGuard g(FLock.get());
    FRemoteControlEnabled = ARemoteControlEnabled;
  }
  if (!ARemoteControlEnabled) FSystemInputUtil->ReleaseHeldKeys();
}

uint32_t TQ3XInputControl::LastInputTime() {
  const uint32_t time = FSystemInputUtil->GetLastInputTime();
  if (time == 0) throw EQ3XNoLastInputTimeException();
  return time;
}

bool TQ3XInputControl::LocalInputDetected() {
  if (FLastInputTime == 0) return false;  // no remote event performed yet
  FLastSystemInputTime = LastInputTime();
  // The last input time is the tick count less the idle time the server
  // reports, two clocks read a round trip apart: the same input reads a few
  // milliseconds apart from one query to the next.
  if (uint32_t(FLastSystemInputTime - FLastInputTime + cInputTimeJitter) <= 2 * cInputTimeJitter)
    return false;
  int32_t x = 0, y = 0;
  if (FSystemInputUtil->GetMousePos(x, y) && FGotMousePos && (x != FLastMouseXPos || y != FLastMouseYPos) &&
      uint32_t(std::abs(int64_t(x) - FLastMouseXPos)) < FTakeBackControlPixelDistance &&
      uint32_t(std::abs(int64_t(y) - FLastMouseYPos)) < FTakeBackControlPixelDistance)
    return false;  // drift of the injected pointer
  return true;
}

bool TQ3XInputControl::HasLocalUserTakenControl() {
  TQ3XLockGuard g(FLock.get());
  if (!FRemoteControlEnabled) return true;
  return LocalInputDetected() &&
         uint32_t(FSystemTimeUtil->GetTickCount() - FLastSystemInputTime) < FTakeBackControlTime;
}

// The event just performed is the last input, at the time the X server
// took it: read back from the server, since on a busy machine the server
// takes a faked event some milliseconds after it was sent, and a time of
// our own would then read as a local user's input at the next event.
void TQ3XInputControl::UpdateInputData() {
  TQ3XLockGuard g(FLock.get());
  int32_t x = 0, y = 0;
  FGotMousePos = FSystemInputUtil->GetMousePos(x, y);
  FLastInputTime = LastInputTime();
  if (FGotMousePos) {
    FLastMouseXPos = x;
    FLastMouseYPos = y;
  }
}

// TQ3XInputControlFactory

Ptr<IQ3XInputControl> TQ3XInputControlFactory::CreateInputControl() {
  return MakeAs<IQ3XInputControl, TQ3XInputControl>(MakeAs<IQ3XSystemTimeUtil, TQ3XSystemTimeUtil>(),
                                                    MakeAs<IQ3XSystemInputUtil, TQ3XSystemInputUtil>());
}

void RegisterSystemInputInterfaces() {
  TInterfaceTypeInfo control = InterfaceTypeInfo<IQ3XInputControl>("Q3XSystemInput");
  control.Methods = {"SetRemoteControlEnabled(bool ARemoteControlEnabled)", "HasLocalUserTakenControl()",
                     "UpdateInputData()"};
  InvokeRegistry().RegisterInterface(control);
  TInterfaceTypeInfo factory = InterfaceTypeInfo<IQ3XInputControlFactory>("Q3XSystemInput");
  factory.Methods = {"CreateInputControl()"};
  InvokeRegistry().RegisterInterface(factory);
  TInterfaceTypeInfo input = InterfaceTypeInfo<IQ3XSystemInputUtil>("Q3XSystemInput");
  input.Methods = {"GetLastInputTime()",
                   "GetMousePos(int32_t& AX, int32_t& AY)",
                   "MouseMove(int32_t AX, int32_t AY)",
                   "MouseInput(ui::MouseButton AButton, bool ADown)",
                   "MouseWheel(int32_t AWheelDelta)",
                   "KeyboardInput(uint16_t AKey, char16_t AKeyChar, ui::ShiftState AShift, bool ADown)",
                   "ReleaseHeldKeys()"};
  InvokeRegistry().RegisterInterface(input);
  TInterfaceTypeInfo time = InterfaceTypeInfo<IQ3XSystemTimeUtil>("Q3XSystemInput");
  time.Methods = {"GetTickCount()"};
  InvokeRegistry().RegisterInterface(time);
}

}  // namespace q3x

namespace q3x {

namespace {

// The parent of AWindow, 0 when it has none or is gone.
Window ParentOf(Display* ADisplay, Window AWindow, Window& ARoot) {
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(ADisplay, AWindow, &ARoot, &parent, &children, &count)) return 0;
  if (children) XFree(children);
  return parent;
}

// Window trees are shallow; a bound keeps a changing tree from looping.
constexpr int cMaxDepth = 64;

}  // namespace

TQ3XWindowProbe::~TQ3XWindowProbe() {
  if (FDisplay) XCloseDisplay(static_cast<Display*>(FDisplay));
}

bool TQ3XWindowProbe::Open() {
  if (FDisplay) return true;
  Display* display = OpenOwnDisplay();
  if (!display) return false;
  if (XExtCodes* codes = XAddExtension(display)) XESetError(display, codes->extension, SwallowError);
  FDisplay = display;
  return true;
}

bool TQ3XWindowProbe::HasFocusWithin(unsigned long AWindow) {
  if (AWindow == 0 || !Open()) return false;
  Display* display = static_cast<Display*>(FDisplay);
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  if (focus == None || focus == PointerRoot) return false;
  Window root = 0;
  for (int depth = 0; focus != 0 && depth < cMaxDepth; ++depth) {
    if (focus == AWindow) return true;
    focus = ParentOf(display, focus, root);
    if (focus == root) return false;
  }
  return false;
}

bool TQ3XWindowProbe::IsOnTopAt(unsigned long AWindow, int32_t AX, int32_t AY) {
  if (AWindow == 0 || !Open()) return false;
  Display* display = static_cast<Display*>(FDisplay);
  const Window root = DefaultRootWindow(display);
  Window child = 0;
  int x = 0, y = 0;
  if (!XTranslateCoordinates(display, root, root, AX, AY, &x, &y, &child) || child == 0) return false;
  // The window's top-level ancestor: the window manager's frame, or the
  // window itself.
  Window top = AWindow, treeRoot = 0;
  for (int depth = 0; depth < cMaxDepth; ++depth) {
    const Window parent = ParentOf(display, top, treeRoot);
    if (parent == 0) return false;
    if (parent == treeRoot) return top == child;
    top = parent;
  }
  return false;
}

}  // namespace q3x
