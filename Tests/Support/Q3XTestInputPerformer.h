// An input performer for tests and benchmarks over the XTest helpers, as the
// remote-control scenes' performer behaves: "X" and "Y" mapped back to
// pixels of the shared area (halves to even) plus its origin, out-of-area
// values not performed, buttons 0/1/2 as X buttons 1/3/2, a wheel delta as
// clicks of buttons 4 (up) or 5 (down), keys by their character (or a few
// virtual key codes). It counts what it performed.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>

#include "Common/Media/MediaGraphEngine/MediaFilters/Input/Q3XInputMediaFilter.h"
#include "Packages/Utils/Q3XLinuxVexloLib.h"

namespace q3x::test {

class TTestInputPerformer : public TInterfacedObject, public IQ3XInputPerformer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInputPerformer)

  bool Receive(const Ptr<IQ3XMediaSample>& AMediaSample) override {
    Ptr<IQ3XProperties> bag = FUtil->ConvertMediaSampleToProperties(AMediaSample);
    std::lock_guard g(FLock);
    const bool done = Perform(bag);
    (done ? Performed : Refused)++;
    return done;
  }
  void UpdateSharedAreaData(int32_t AWidth, int32_t AHeight, int32_t AX, int32_t AY) override {
    std::lock_guard g(FLock);
    FWidth = AWidth;
    FHeight = AHeight;
    FX = AX;
    FY = AY;
  }
  void SetWindowHandle(int32_t AWindowHandle) override {
    std::lock_guard g(FLock);
    FWindowHandle = AWindowHandle;
  }

  std::atomic<int> Performed{0};
  std::atomic<int> Refused{0};

 private:
  static RawByteString Name(const char* AName) { return RawByteString(AName); }

  // The pixel of an "X" or "Y" value on a side of ASize, or false.
  static bool MapToArea(const TQ3XVariant& AValue, int32_t ASize, int32_t AOrigin, int32_t& APixel) {
    const int32_t units = AValue.ToInteger();
    if (units < 0) return false;
    const int32_t offset = InputUnitsToOffset(units, ASize);
    if (offset > ASize) return false;
    APixel = AOrigin + offset;
    return true;
  }

  bool Perform(const Ptr<IQ3XProperties>& ABag) {
    const RawByteString type = ABag->GetParam(Name(cInputTypeParam)).ToRawByteString();
    if (type == RawByteString(cInputTypeMouse)) return PerformMouse(ABag);
    if (type == RawByteString(cInputTypeKeyboard)) return PerformKey(ABag);
    return false;
  }

  bool PerformMouse(const Ptr<IQ3XProperties>& ABag) {
    if (ABag->ContainsParam(Name(cInputMouseWheelParam))) {
      const int32_t delta = ABag->GetParam(Name(cInputMouseWheelParam)).ToInteger();
      if (delta == 0) return false;
      int32_t x = 0, y = 0;
      qzt_get_pointer_position(&x, &y);
      const int clicks = std::max(1, std::abs(delta) / 120);
      for (int i = 0; i < clicks; ++i)
        for (int32_t press : {1, 0}) qzt_fake_mouse_button(delta > 0 ? 4 : 5, press, x, y);
      return true;
    }
    if (FWidth < 1 || FHeight < 1) return false;
    int32_t x = 0, y = 0;
    if (!MapToArea(ABag->GetParam(Name(cInputXParam)), FWidth, FX, x) ||
        !MapToArea(ABag->GetParam(Name(cInputYParam)), FHeight, FY, y))
      return false;
    if (!ABag->ContainsParam(Name(cInputMouseButtonParam))) {
      qzt_fake_mouse_move(x, y);
      return true;
    }
    static const int32_t cXButtons[] = {1, 3, 2};  // left, right, middle
    const int32_t button = ABag->GetParam(Name(cInputMouseButtonParam)).ToInteger();
    if (button < 0 || button > 2) return false;
    const bool down = ABag->GetParam(Name(cInputMouseDownParam)).ToBoolean();
    qzt_fake_mouse_button(cXButtons[button], down ? 1 : 0, x, y);
    return true;
  }

  bool PerformKey(const Ptr<IQ3XProperties>& ABag) {
    const int32_t key = ABag->GetParam(Name(cInputKeyParam)).ToInteger();
    const int32_t character = ABag->GetParam(Name(cInputKeyCharParam)).ToInteger();
    const bool down = ABag->GetParam(Name(cInputKeyDownParam)).ToBoolean();
    uint32_t keysym = 0;
    if (character >= 0x20 && character < 0x100)
      keysym = uint32_t(character);
    else if (character >= 0x100 && character <= 0xFFFF)
      keysym = 0x1000000u | uint32_t(character);
    else if (key == 8)
      keysym = 0xFF08;  // BackSpace
    else if (key == 9)
      keysym = 0xFF09;  // Tab
    else if (key == 13)
      keysym = 0xFF0D;  // Return
    else if (key == 27)
      keysym = 0xFF1B;  // Escape
    if (keysym == 0) return false;
    qzt_fake_key(keysym, down ? 1 : 0);
    return true;
  }

  Ptr<IQ3XInputMediaFilterUtil> FUtil = MakeAs<IQ3XInputMediaFilterUtil, TQ3XInputMediaFilterUtil>();
  std::mutex FLock;
  int32_t FWidth = 0, FHeight = 0, FX = 0, FY = 0;
  int32_t FWindowHandle = 0;
};

}  // namespace q3x::test
