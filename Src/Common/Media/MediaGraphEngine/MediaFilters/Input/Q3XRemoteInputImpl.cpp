/*
 * Events leave the viewer through the listener's Send, which builds a bag only when someone will
 * get it. On the sharing side Receive turns a sample into a bag, Perform picks the kind of event
 * from the keys present, and one method per kind makes its checks before it calls the system input
 * utility. A refusal is logged and comes back as false, and the input control is updated only
 * after a performed event. FLock guards the area, window handle and keyboard filter, FProbeLock
 * the window probe; the two are taken one after the other, never nested.
 */
#include <algorithm>

#include "Common/Media/MediaGraphEngine/MediaFilters/Input/Q3XRemoteInput.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XInvokeRegistry.h"
#include "Packages/Utils/Q3XLinuxVexloLib.h"
#include "Packages/Utils/Q3XLockableImpl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/Q3XVariant.h"

namespace q3x {

// Pixel 960 of 1920 gives 16384. The asserts come before the division and also stop a NaN, for
// which every comparison is false; only the final result is narrowed to float.
float PixelToResolutionIndependent(float APixel, float ASize) {
  Q3X_ASSERT(APixel >= 0 && APixel <= float(cInputUnitsFullSize), "pixel");
  Q3X_ASSERT(ASize > 0 && ASize <= float(cInputUnitsFullSize), "size");
  return float((long double)APixel * cInputUnitsFullSize / ASize);
}

// TQ3XInputListener

void TQ3XInputListener::SetEnabled(bool AEnabled) {
  std::lock_guard g(FLock);
  // An event that has already passed the check in Send may still reach the callback after this
  // returns.
  FEnabled = AEnabled;
}

bool TQ3XInputListener::IsEnabled() {
  std::lock_guard g(FLock);
  return FEnabled;
}

void TQ3XInputListener::SetCallback(const Ptr<IQ3XInputListenerCallback>& AInputCallback) {
  std::lock_guard g(FLock);
  FInputCallback = AInputCallback;
}

// The callback hands the bag to the media graph: it is taken under the
// lock and called after it, so that the graph never runs under the
// listener's lock.
void TQ3XInputListener::Send(const std::function<Ptr<IQ3XProperties>()>& AMakeBag) {
  // This reference keeps the callback alive if SetCallback replaces it meanwhile. Since the call
  // runs outside the lock, the order of events is kept only for calls from one thread.
  Ptr<IQ3XInputListenerCallback> callback;
  {
    std::lock_guard g(FLock);
    if (!FEnabled) return;
    callback = FInputCallback;
  }
  // The bag is made here and not by the caller, so a disabled listener or one without a callback
  // builds none.
  if (callback) callback->InputReceived(AMakeBag());
}

void TQ3XInputListener::SendMouseMove(int32_t AX, int32_t AY) {
  // Capturing by reference is enough, because Send runs the function before it returns or not at
  // all.
  Send([&] { return MakeMouseMoveInput(AX, AY); });
}

void TQ3XInputListener::SendMouseInput(int32_t AX, int32_t AY, ui::MouseButton AButton, bool ADown) {
  Send([&] { return MakeMouseButtonInput(AX, AY, AButton, ADown); });
}

void TQ3XInputListener::SendMouseWheel(int32_t AWheelDelta) {
  Send([&] { return MakeMouseWheelInput(AWheelDelta); });
}

void TQ3XInputListener::SendKeyboardInput(uint16_t AKey, char16_t AKeyChar, ui::ShiftState AShift,
                                          bool ADown) {
  Send([&] { return MakeKeyboardInput(AKey, AKeyChar, AShift, ADown); });
}

Ptr<IQ3XInputListener> TQ3XInputListenerFactory::CreateInputListener() {
  return MakeAs<IQ3XInputListener, TQ3XInputListener>();
}

// TQ3XInputKeyboardFilter

void TQ3XInputKeyboardFilter::KeyboardFilter(TInputKeyFilter AFilter) {
  std::lock_guard g(FLock);
  FFilter = std::move(AFilter);
}

bool TQ3XInputKeyboardFilter::IsKeyFiltered(uint16_t AKey, bool ADown) {
  TInputKeyFilter filter;
  {
    std::lock_guard g(FLock);
    // The predicate is copied under the lock and run after it, so it may itself install another
    // predicate without a deadlock. One that has just been replaced can still answer a call in
    // progress.
    filter = FFilter;
  }
  return filter && filter(AKey, ADown);
}

// TQ3XInputPerformer

namespace {

RawByteString Key(const char* AName) { return RawByteString(AName); }

// Whether the bag holds every one of the keys.
bool HasAll(const Ptr<IQ3XProperties>& ABag, std::initializer_list<const char*> AKeys) {
  // Used before values are read, so an incomplete bag is refused with its own message.
  for (const char* k : AKeys)
    if (!ABag->ContainsParam(Key(k))) return false;
  return true;
}

}  // namespace

TQ3XInputPerformer::TQ3XInputPerformer(Ptr<IQ3XInputMediaFilterUtil> AInputMediaFilterUtil,
                                       Ptr<IQ3XSystemInputUtil> ASystemInputUtil,
                                       Ptr<IQ3XInputControl> AInputControl)
    : FInputMediaFilterUtil(std::move(AInputMediaFilterUtil)),
      FSystemInputUtil(std::move(ASystemInputUtil)),
      FInputControl(std::move(AInputControl)),
      FLock(MakeAs<IQ3XLockable, TQ3XLockable>()) {
  Q3X_ASSERT(FInputMediaFilterUtil != nullptr, "mfu");
  Q3X_ASSERT(FSystemInputUtil != nullptr, "siu");
  Q3X_ASSERT(FInputControl != nullptr, "ic");
}

TQ3XInputPerformer::~TQ3XInputPerformer() = default;

void TQ3XInputPerformer::UpdateSharedAreaData(int32_t AWidth, int32_t AHeight, int32_t AX, int32_t AY) {
  // The four values change together under the lock, so no event is mapped with the size of one
  // update and the origin of another. Any size is accepted here; MapPoint refuses points until
  // both sides are at least 1.
  TQ3XLockGuard g(FLock.get());
  FSharedAreaWidth = AWidth;
  FSharedAreaHeight = AHeight;
  FSharedAreaX = AX;
  FSharedAreaY = AY;
}

void TQ3XInputPerformer::SetWindowHandle(int32_t AWindowHandle) {
  TQ3XLockGuard g(FLock.get());
  FWindowHandle = AWindowHandle;
}

int32_t TQ3XInputPerformer::WindowHandle() {
  // Gives a snapshot and drops the lock at once, so that callers can take FProbeLock afterwards
  // without holding both.
  TQ3XLockGuard g(FLock.get());
  return FWindowHandle;
}

void TQ3XInputPerformer::SetKeyboardFilter(Ptr<IQ3XInputKeyboardFilter> AKeyboardFilter) {
  TQ3XLockGuard g(FLock.get());
  FKeyboardFilter = std::move(AKeyboardFilter);
}

// The predicate lives in the keyboard filter set at this moment: with none set it is dropped, and
// a later SetKeyboardFilter does not carry it over.
void TQ3XInputPerformer::KeyboardFilter(TInputKeyFilter AFilter) {
  Ptr<IQ3XInputKeyboardFilter> filter;
  {
    TQ3XLockGuard g(FLock.get());
    filter = FKeyboardFilter;
  }
  if (filter) filter->KeyboardFilter(std::move(AFilter));
}

bool TQ3XInputPerformer::IsKeyFiltered(uint16_t AKey, bool ADown) {
  Ptr<IQ3XInputKeyboardFilter> filter;
  {
    TQ3XLockGuard g(FLock.get());
    filter = FKeyboardFilter;
  }
  return filter && filter->IsKeyFiltered(AKey, ADown);
}

// The constant false lets a check log and leave in one return statement.
bool TQ3XInputPerformer::Refused(const char* AWhat) {
  LogHook()->LogDebug(this, "Remote input refused: %s", {std::string(AWhat)});
  return false;
}

bool TQ3XInputPerformer::Receive(const Ptr<IQ3XMediaSample>& AMediaSample) {
  Q3X_ASSERT(AMediaSample != nullptr, "ms");
  // Stands outside the try block, so a sample that can't be read as a bag raises its error to the
  // caller, while an unreadable value inside a bag only drops that event.
  const Ptr<IQ3XProperties> bag = FInputMediaFilterUtil->ConvertMediaSampleToProperties(AMediaSample);
  try {
    if (!Perform(bag)) return false;
    // Reached only when the event was performed; a refused one leaves the input control's data
    // untouched.
    FInputControl->UpdateInputData();
    return true;
  } catch (const EQ3XNoLastInputTimeException& e) {
    return Refused(e.what());
  } catch (const EVariantTypeCastError&) {
    // A value that is no number (or out of range) drops the event.
    return Refused("unreadable value");
  }
}

bool TQ3XInputPerformer::Perform(const Ptr<IQ3XProperties>& ABag) {
  if (!HasAll(ABag, {cInputTypeParam})) return Refused("no input type");
  const RawByteString type = ABag->GetParam(Key(cInputTypeParam)).ToRawByteString();
  if (type == RawByteString(cInputTypeMouse)) {
    // The wheel comes first because its bag has no position and would fail the next test. A bag
    // with "MW" is a wheel event whatever other mouse keys it holds.
    if (ABag->ContainsParam(Key(cInputMouseWheelParam)))
      return PerformWheel(ABag->GetParam(Key(cInputMouseWheelParam)).ToInteger());
    if (!HasAll(ABag, {cInputXParam, cInputYParam})) return Refused("incomplete mouse input");
    if (ABag->ContainsParam(Key(cInputMouseButtonParam)) && !HasAll(ABag, {cInputMouseDownParam}))
      return Refused("incomplete mouse input");
    const int32_t x = ABag->GetParam(Key(cInputXParam)).ToInteger();
    const int32_t y = ABag->GetParam(Key(cInputYParam)).ToInteger();
    // The mask leaves 0 to 255, so PerformButton needs to test the upper bound only: -1 becomes
    // 255 and is refused there.
    if (ABag->ContainsParam(Key(cInputMouseButtonParam)))
      return PerformButton(x, y, ABag->GetParam(Key(cInputMouseButtonParam)).ToInteger() & 0xFF,
                           ABag->GetParam(Key(cInputMouseDownParam)).ToBoolean());
    return PerformMove(x, y);
  }
  if (type == RawByteString(cInputTypeKeyboard)) {
    if (!HasAll(ABag, {cInputKeyParam, cInputKeyCharParam, cInputShiftStateParam, cInputKeyDownParam}))
      return Refused("incomplete keyboard input");
    // The casts keep the low 16 bits of the key and the character, so a key value of 65601 arrives
    // as 65.
    return PerformKey(uint16_t(ABag->GetParam(Key(cInputKeyParam)).ToInteger()),
                      char16_t(ABag->GetParam(Key(cInputKeyCharParam)).ToInteger() & 0xFFFF),
                      ui::ShiftState(ABag->GetParam(Key(cInputShiftStateParam)).ToInteger()),
                      ABag->GetParam(Key(cInputKeyDownParam)).ToBoolean());
  }
  return Refused("unknown input type");
}

// Takes units and gives back desktop pixels in the same variables, which stay unchanged when the
// answer is false. With a width of 1920 and an origin of 100, 16384 becomes 960 and then 1060, and
// 32768 becomes 1920, is limited to 1919 and ends at 2019.
bool TQ3XInputPerformer::MapPoint(int32_t& AX, int32_t& AY) {
  if (AX < 0 || AY < 0 || AX > cInputUnitsFullSize || AY > cInputUnitsFullSize) return false;
  TQ3XLockGuard g(FLock.get());
  // Without a positive size there is no last pixel to limit to. This is reported without an
  // exception, so the event is merely refused.
  if (FSharedAreaWidth < 1 || FSharedAreaHeight < 1) {
    AssertionFailedNoThrow("shared area", __FILE__, __LINE__);
    return false;
  }
  // 32768 is the far edge of the area: its last pixel.
  AX = std::min(InputUnitsToOffset(AX, FSharedAreaWidth), FSharedAreaWidth - 1) + FSharedAreaX;
  // Rounding can reach the far edge below 32768 too: 32760 units of 1920 are 1919.53, which rounds
  // to 1920 and needs the same limit.
  AY = std::min(InputUnitsToOffset(AY, FSharedAreaHeight), FSharedAreaHeight - 1) + FSharedAreaY;
  return true;
}

// Only a press needs the shared window active, and only while the focus
// is elsewhere: a move, a wheel click or a key already found the window on
// top or focused, and asking the window manager each time costs a message
// and a round trip per event.
void TQ3XInputPerformer::BringWindowForward() {
  const int32_t window = WindowHandle();
  if (window <= 0) return;
  {
    // Covers the question to the probe only; the window is activated after the lock is released.
    std::lock_guard g(FProbeLock);
    if (FProbe.HasFocusWithin(TQztWindow(window))) return;
  }
  qzt_activate_window(TQztWindow(window));
}

bool TQ3XInputPerformer::PerformMove(int32_t AX, int32_t AY) {
  // Has to come first, since the window test below needs desktop pixels, not units.
  if (!MapPoint(AX, AY)) return Refused("point outside the shared area");
  if (FInputControl->HasLocalUserTakenControl()) return Refused("the local user has control");
  if (const int32_t window = WindowHandle(); window > 0) {
    std::lock_guard g(FProbeLock);
    if (!FProbe.IsOnTopAt(TQztWindow(window), AX, AY))
      return Refused("the shared window is not under the point");
  }
  return FSystemInputUtil->MouseMove(AX, AY);
}

bool TQ3XInputPerformer::PerformButton(int32_t AX, int32_t AY, int32_t AButton, bool ADown) {
  if (AButton > 2) return Refused("unknown button");
  // The move places the pointer and its checks also guard the button: if it is refused or fails,
  // nothing is pressed or released.
  if (!PerformMove(AX, AY)) return false;
  // Comes before the press, so activation is asked for before the button goes down.
  if (ADown) BringWindowForward();
  return FSystemInputUtil->MouseInput(ui::MouseButton(AButton), ADown);
}

bool TQ3XInputPerformer::PerformWheel(int32_t ADelta) {
  if (FInputControl->HasLocalUserTakenControl()) return Refused("the local user has control");
  int32_t x = 0, y = 0;
  // A wheel message has no position, so the real pointer is tested in place of a mapped point.
  FSystemInputUtil->GetMousePos(x, y);
  int32_t window = 0;
  {
    TQ3XLockGuard g(FLock.get());
    // The far edges are added in 64 bits, as origin plus size may not fit in 32. With an origin of
    // 100 and a width of 1920, x may be 100 to 2019; with a size of 0 no point passes, so the
    // wheel is refused until the area is known.
    if (x < FSharedAreaX || y < FSharedAreaY || int64_t(x) >= int64_t(FSharedAreaX) + FSharedAreaWidth ||
        int64_t(y) >= int64_t(FSharedAreaY) + FSharedAreaHeight)
      return Refused("pointer outside the shared area");
    // Read under the same lock as the area, so both belong to one moment, and copied so that the
    // lock is free before the probe is used.
    window = FWindowHandle;
  }
  if (window > 0) {
    std::lock_guard g(FProbeLock);
    if (!FProbe.IsOnTopAt(TQztWindow(window), x, y))
      return Refused("the shared window is not under the pointer");
  }
  return FSystemInputUtil->MouseWheel(ADelta);
}

bool TQ3XInputPerformer::PerformKey(uint16_t AKey, char16_t AKeyChar, ui::ShiftState AShift, bool ADown) {
  const char* refusal = nullptr;
  // The filter is asked first, so an installed predicate sees every complete key event, even while
  // the local user has control. The focus is tested only when a single window is shared.
  if (IsKeyFiltered(AKey, ADown)) {
    refusal = "withheld key";
  } else if (FInputControl->HasLocalUserTakenControl()) {
    refusal = "the local user has control";
  } else if (const int32_t window = WindowHandle(); window > 0) {
    std::lock_guard g(FProbeLock);
    if (!FProbe.HasFocusWithin(TQztWindow(window))) refusal = "the shared window has no focus";
  }
  // This covers refused releases too. If a special key went down and the window then lost the
  // focus, the viewer's release is refused here, and only this call lets the key up.
  if (refusal) {
    // A special key that a performed press holds down must not stay down.
    FSystemInputUtil->ReleaseHeldKeys();
    return Refused(refusal);
  }
  return FSystemInputUtil->KeyboardInput(AKey, AKeyChar, AShift, ADown);
}

// TQ3XInputPerformerFactory

Ptr<IQ3XInputPerformer> TQ3XInputPerformerFactory::CreateInputPerformer(
    const Ptr<IQ3XInputControl>& AInputControl) {
  // Kept as the concrete class for now, because SetKeyboardFilter is not part of the returned
  // interface.
  auto performer =
      Make<TQ3XInputPerformer>(MakeAs<IQ3XInputMediaFilterUtil, TQ3XInputMediaFilterUtil>(),
                               MakeAs<IQ3XSystemInputUtil, TQ3XSystemInputUtil>(), AInputControl);
  // Without this filter the performer would drop any predicate given to it and withhold no key.
  performer->SetKeyboardFilter(MakeAs<IQ3XInputKeyboardFilter, TQ3XInputKeyboardFilter>());
  return Ptr<IQ3XInputPerformer>(performer);
}

void RegisterRemoteInputInterfaces() {
  // Brings in the system input contracts as well, so one call at the start covers both groups.
  RegisterSystemInputInterfaces();
  TInterfaceTypeInfo listener = InterfaceTypeInfo<IQ3XInputListenerFactory>("Q3XRemoteInput");
  listener.Methods = {"CreateInputListener()"};
  InvokeRegistry().RegisterInterface(listener);
  TInterfaceTypeInfo performer = InterfaceTypeInfo<IQ3XInputPerformerFactory>("Q3XRemoteInput");
  performer.Methods = {"CreateInputPerformer(const Ptr<IQ3XInputControl>& AInputControl)"};
  InvokeRegistry().RegisterInterface(performer);
}

}  // namespace q3x
