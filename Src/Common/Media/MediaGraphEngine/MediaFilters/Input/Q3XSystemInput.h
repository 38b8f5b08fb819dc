// The sharer's end of remote control on the desktop itself: the system
// input utility injects pointer and keyboard events into the X server
// (XTest) and tells where the pointer is and when the user last gave any
// input; the input control decides, before each remote event, whether the
// local user is using the machine, so that the person in front of the
// screen always wins.
#pragma once

#include <cstdint>

#include "Packages/UI/Q3XUITypes.h"
#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XException.h"
#include "Packages/Utils/Q3XLockable.h"

namespace q3x {

// Coordinates are pixels of the X root window. Callable from any thread.
struct IQ3XSystemInputUtil : virtual IInterface {
  Q3X_INTERFACE(IQ3XSystemInputUtil, IInterface, "{5D1C7A3E-2F84-4B96-A0E7-C3B58D49F1A2}")
  // The tick count of the user's last input; 0 when it cannot be read.
  virtual uint32_t GetLastInputTime() = 0;
  virtual bool GetMousePos(int32_t& AX, int32_t& AY) = 0;
  virtual bool MouseMove(int32_t AX, int32_t AY) = 0;
  // Presses or releases the button at the pointer's position.
  virtual bool MouseInput(ui::MouseButton AButton, bool ADown) = 0;
  // Clicks of button 4 for a positive delta, else 5: |delta| div 120, at
  // least one.
  virtual bool MouseWheel(int32_t AWheelDelta) = 0;
  // The keys of the special-key table (return, arrows, F1..F12 …) go down
  // on a press and up on a release; a character is typed once, when its key
  // is released. False when nothing was injected.
  virtual bool KeyboardInput(uint16_t AKey, char16_t AKeyChar, ui::ShiftState AShift, bool ADown) = 0;
  // Releases every special key that a press left down.
  virtual void ReleaseHeldKeys() = 0;
};

struct IQ3XSystemTimeUtil : virtual IInterface {
  Q3X_INTERFACE(IQ3XSystemTimeUtil, IInterface, "{A83E6F15-7C29-4D0B-9E61-4B2F0D8C7A53}")
  // Milliseconds of the system's monotonic clock, wrapping at 32 bits.
  virtual uint32_t GetTickCount() = 0;
};

struct IQ3XInputControl : virtual IInterface {
  Q3X_INTERFACE(IQ3XInputControl, IInterface, "{E2694B0D-18A5-4F73-B3C8-96D07E5A21F4}")
  // Disabling releases the special keys remote input holds down.
  virtual void SetRemoteControlEnabled(bool ARemoteControlEnabled) = 0;
  // True while remote control is disabled, and while local input younger
  // than 2000 ms is seen since the last performed remote event.
  virtual bool HasLocalUserTakenControl() = 0;
  // Called after each performed remote event: records the last input time
  // and the pointer position that the event left.
  virtual void UpdateInputData() = 0;
};

struct IQ3XInputControlFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XInputControlFactory, IInterface, "{3B0F9D72-6A1E-4C85-8D47-F5E2A9B06C18}")
  virtual Ptr<IQ3XInputControl> CreateInputControl() = 0;
};

class EQ3XNoLastInputTimeException : public EQ3XException {
 public:
  EQ3XNoLastInputTimeException() : EQ3XException("Can't retrieve the last input time") {}
};

class TQ3XSystemInputUtil : public TInterfacedObject, public IQ3XSystemInputUtil {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSystemInputUtil)
  uint32_t GetLastInputTime() override;
  bool GetMousePos(int32_t& AX, int32_t& AY) override;
  bool MouseMove(int32_t AX, int32_t AY) override;
  bool MouseInput(ui::MouseButton AButton, bool ADown) override;
  bool MouseWheel(int32_t AWheelDelta) override;
  bool KeyboardInput(uint16_t AKey, char16_t AKeyChar, ui::ShiftState AShift, bool ADown) override;
  void ReleaseHeldKeys() override;
};

class TQ3XSystemTimeUtil : public TInterfacedObject, public IQ3XSystemTimeUtil {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSystemTimeUtil)
  uint32_t GetTickCount() override;
};

class TQ3XInputControl : public TInterfacedObject, public IQ3XInputControl {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInputControl)
  // Both required (assertions "stu", "siu").
  TQ3XInputControl(Ptr<IQ3XSystemTimeUtil> ASystemTimeUtil, Ptr<IQ3XSystemInputUtil> ASystemInputUtil);

  void SetRemoteControlEnabled(bool ARemoteControlEnabled) override;
  // Raises EQ3XNoLastInputTimeException when the last input time reads 0.
  bool HasLocalUserTakenControl() override;
  void UpdateInputData() override;

 private:
  uint32_t LastInputTime();
  bool LocalInputDetected();

  Ptr<IQ3XSystemTimeUtil> FSystemTimeUtil;
  Ptr<IQ3XSystemInputUtil> FSystemInputUtil;
  const uint32_t FTakeBackControlTime = 2000;
  const uint32_t FTakeBackControlPixelDistance = 2;
  bool FRemoteControlEnabled = false;
  uint32_t FLastInputTime = 0;
  uint32_t FLastSystemInputTime = 0;
  int32_t FLastMouseXPos = 0;
  int32_t FLastMouseYPos = 0;
  bool FGotMousePos = false;
  Ptr<IQ3XLockable> FLock;
};

class TQ3XInputControlFactory : public TInterfacedObject, public IQ3XInputControlFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInputControlFactory)
  Ptr<IQ3XInputControl> CreateInputControl() override;
};

// Questions about a shared window, on a display connection of its own
// (opened on first use, closed with the object); the caller serialises the
// calls. A window that is gone answers false.
class TQ3XWindowProbe {
 public:
  TQ3XWindowProbe() = default;
  ~TQ3XWindowProbe();
  TQ3XWindowProbe(const TQ3XWindowProbe&) = delete;
  TQ3XWindowProbe& operator=(const TQ3XWindowProbe&) = delete;
  // True when the input focus is AWindow or one of its descendants.
  bool HasFocusWithin(unsigned long AWindow);
  // True when the top-level window at the root point (AX, AY) is AWindow's.
  bool IsOnTopAt(unsigned long AWindow, int32_t AX, int32_t AY);

 private:
  bool Open();
  void* FDisplay = nullptr;
};

// The virtual key's X keysym in the special-key table, or 0.
uint32_t SpecialKeySym(uint16_t AKey);

// Start of the program: the system input contracts go into the invoke
// registry.
void RegisterSystemInputInterfaces();

}  // namespace q3x
