// Remote control input as media samples of the format "MouseAndKeyboard":
// a viewer's input listener turns its user-interface events into property
// bags for "MfInputSender", which packs each bag into one sample; on the
// sharing site "MfInputReceiver" hands each sample to an input performer,
// which injects the event into the shared desktop or window.
//
// One message is one bag (values as text once it crossed the wire):
//   mouse move    "IT" = "M", "X", "Y"
//   mouse button  "IT" = "M", "X", "Y", "MB" (0 left, 1 right, 2 middle),
//                 "MD" (True pressed)
//   mouse wheel   "IT" = "M", "MW" (the wheel delta)
//   keyboard      "IT" = "K", "KK" (virtual key), "KKC" (character code),
//                 "KSS" (shift state bits), "KD" (True key down)
// "X" and "Y" are resolution independent: 32768 is the full width or height
// of the shown shared area.
#pragma once

#include <cstdint>

#include "Packages/MediaGraph/Q3XInputMediaFilterUtil.h"
#include "Packages/MediaGraph/Q3XMediaSample.h"
#include "Packages/UI/Q3XUITypes.h"
#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XProperties.h"

namespace q3x {

inline constexpr char cInputMediaFormat[] = "MouseAndKeyboard";
inline constexpr char cInputTypeParam[] = "IT";
inline constexpr char cInputTypeMouse[] = "M";
inline constexpr char cInputTypeKeyboard[] = "K";
inline constexpr char cInputXParam[] = "X";
inline constexpr char cInputYParam[] = "Y";
inline constexpr char cInputMouseButtonParam[] = "MB";
inline constexpr char cInputMouseDownParam[] = "MD";
inline constexpr char cInputMouseWheelParam[] = "MW";
inline constexpr char cInputKeyParam[] = "KK";
inline constexpr char cInputKeyCharParam[] = "KKC";
inline constexpr char cInputShiftStateParam[] = "KSS";
inline constexpr char cInputKeyDownParam[] = "KD";
// The full width or height in resolution-independent units.
inline constexpr int32_t cInputUnitsFullSize = 32768;

struct IQ3XInputListenerCallback : virtual IInterface {
  Q3X_INTERFACE(IQ3XInputListenerCallback, IInterface, "{6F0E3B52-8C1A-4D7E-9B25-3A4C7E1D9F60}")
  virtual void InputReceived(const Ptr<IQ3XProperties>& AProperties) = 0;
};

// Starts disabled; while enabled and given a callback, each Send call makes
// one bag of its kind (MakeMouseMoveInput and the others below) and passes
// it to the callback; a disabled listener drops the event. Calls are
// serialised by the listener's own lock.
struct IQ3XInputListener : virtual IInterface {
  Q3X_INTERFACE(IQ3XInputListener, IInterface, "{2B7D94E1-5A63-4C08-8F1E-D4B6A2C70E35}")
  virtual void SetEnabled(bool AEnabled) = 0;
  virtual bool IsEnabled() = 0;
  virtual void SetCallback(const Ptr<IQ3XInputListenerCallback>& AInputCallback) = 0;
  virtual void SendMouseMove(int32_t AX, int32_t AY) = 0;
  virtual void SendMouseInput(int32_t AX, int32_t AY, ui::MouseButton AButton, bool ADown) = 0;
  virtual void SendMouseWheel(int32_t AWheelDelta) = 0;
  virtual void SendKeyboardInput(uint16_t AKey, char16_t AKeyChar, ui::ShiftState AShift, bool ADown) = 0;
};

// Turns a message back into the event on this desktop: "X" and "Y" mapped
// to pixels of the shared area (UnitsToOffset) and offset by its origin; a
// negative value, or an offset past the area's width or height, is not
// performed, nor is anything before the area has a positive size.
struct IQ3XInputPerformer : virtual IInterface {
  Q3X_INTERFACE(IQ3XInputPerformer, IInterface, "{C41A8E07-93D2-4B6F-A1E5-7F20D8B3C964}")
  // True when the event was performed. A sample that does not read as a
  // bag raises the bag's read error.
  virtual bool Receive(const Ptr<IQ3XMediaSample>& AMediaSample) = 0;
  // Size and origin, in desktop pixels, of the area "X" and "Y" refer to.
  virtual void UpdateSharedAreaData(int32_t AWidth, int32_t AHeight, int32_t AX, int32_t AY) = 0;
  // The shared window's native handle; 0 or less when no single window is
  // shared.
  virtual void SetWindowHandle(int32_t AWindowHandle) = 0;
};

struct IQ3XInputReceiverMediaFilter : virtual IInterface {
  Q3X_INTERFACE(IQ3XInputReceiverMediaFilter, IInterface, "{8E53C2A9-1F74-4D0B-B6E8-05A9C3F71D2E}")
  // May be empty, which clears it.
  virtual void SetPerformer(const Ptr<IQ3XInputPerformer>& APerformer) = 0;
};

// AOffset × 32768 / ASize rounded to the nearest integer, halves to even
// (ASize at least 1).
int32_t OffsetToInputUnits(int32_t AOffset, int32_t ASize);
// AUnits × ASize / 32768 rounded to the nearest integer, halves to even.
int32_t InputUnitsToOffset(int32_t AUnits, int32_t ASize);
// The character code a key message carries: the delivered character, or,
// when none was delivered (0) and the key is a letter key (65..90), that
// letter in lower case.
uint16_t InputKeyCharCode(uint16_t AKey, char16_t AKeyChar);

// The four message kinds, as a listener builds them. AX and AY are already
// in resolution-independent units.
Ptr<IQ3XProperties> MakeMouseMoveInput(int32_t AX, int32_t AY);
Ptr<IQ3XProperties> MakeMouseButtonInput(int32_t AX, int32_t AY, ui::MouseButton AButton, bool ADown);
Ptr<IQ3XProperties> MakeMouseWheelInput(int32_t AWheelDelta);
Ptr<IQ3XProperties> MakeKeyboardInput(uint16_t AKey, char16_t AKeyChar, ui::ShiftState AShift, bool ADown);

// Start of the program: the five contracts go into the invoke registry.
void RegisterInputMediaFilterInterfaces();

}  // namespace q3x
