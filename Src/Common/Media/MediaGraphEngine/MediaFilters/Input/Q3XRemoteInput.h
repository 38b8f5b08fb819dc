// The two ends of remote control. The viewer's input listener turns the
// events caught on the shared picture into input bags for its callback
// ("MfInputSender"); the sharer's input performer turns each bag that
// "MfInputReceiver" delivers back into the event on this desktop, through
// the system input utility, unless the input control says the local user
// has control or the keyboard filter withholds the key.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

#include "Common/Media/MediaGraphEngine/MediaFilters/Input/Q3XInputMediaFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Input/Q3XSystemInput.h"

namespace q3x {

// APixel × 32768 / ASize in single precision, not rounded to an integer
// (0 ≤ APixel ≤ 32768, 0 < ASize ≤ 32768).
float PixelToResolutionIndependent(float APixel, float ASize);

struct IQ3XInputListenerFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XInputListenerFactory, IInterface, "{9C4E2A71-B3D8-4F05-86E1-0A7D5C3B92F6}")
  virtual Ptr<IQ3XInputListener> CreateInputListener() = 0;
};

struct IQ3XInputPerformerFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XInputPerformerFactory, IInterface, "{47B1D0E8-5F2C-4A96-93D7-E6C8A1F05B3D}")
  virtual Ptr<IQ3XInputPerformer> CreateInputPerformer(const Ptr<IQ3XInputControl>& AInputControl) = 0;
};

// Answers true for a key that must not be performed.
using TInputKeyFilter = std::function<bool(uint16_t AKey, bool ADown)>;

struct IQ3XInputKeyboardFilter : virtual IInterface {
  Q3X_INTERFACE(IQ3XInputKeyboardFilter, IInterface, "{D85A3C19-0E7B-4B62-A4F3-1C9E6B27D084}")
  // Installs or replaces the predicate (an empty one removes it).
  virtual void KeyboardFilter(TInputKeyFilter AFilter) = 0;
  // The predicate's answer; false when none is installed.
  virtual bool IsKeyFiltered(uint16_t AKey, bool ADown) = 0;
};

class TQ3XInputListener : public TInterfacedObject, public IQ3XInputListener {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInputListener)
  void SetEnabled(bool AEnabled) override;
  bool IsEnabled() override;
  void SetCallback(const Ptr<IQ3XInputListenerCallback>& AInputCallback) override;
  void SendMouseMove(int32_t AX, int32_t AY) override;
  void SendMouseInput(int32_t AX, int32_t AY, ui::MouseButton AButton, bool ADown) override;
  void SendMouseWheel(int32_t AWheelDelta) override;
  void SendKeyboardInput(uint16_t AKey, char16_t AKeyChar, ui::ShiftState AShift, bool ADown) override;

 private:
  // While enabled, makes the bag and hands it to the callback, outside the
  // lock.
  void Send(const std::function<Ptr<IQ3XProperties>()>& AMakeBag);

  Ptr<IQ3XInputListenerCallback> FInputCallback;
  bool FEnabled = false;
  std::mutex FLock;
};

class TQ3XInputListenerFactory : public TInterfacedObject, public IQ3XInputListenerFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInputListenerFactory)
  Ptr<IQ3XInputListener> CreateInputListener() override;
};

class TQ3XInputKeyboardFilter : public TInterfacedObject, public IQ3XInputKeyboardFilter {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInputKeyboardFilter)
  void KeyboardFilter(TInputKeyFilter AFilter) override;
  bool IsKeyFiltered(uint16_t AKey, bool ADown) override;

 private:
  std::mutex FLock;
  TInputKeyFilter FFilter;
};

class TQ3XInputPerformer : public TInterfacedObject,
                           public IQ3XInputPerformer,
                           public IQ3XInputKeyboardFilter {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInputPerformer, IQ3XInputKeyboardFilter)
  // All three required (assertions "mfu", "siu", "ic").
  TQ3XInputPerformer(Ptr<IQ3XInputMediaFilterUtil> AInputMediaFilterUtil,
                     Ptr<IQ3XSystemInputUtil> ASystemInputUtil, Ptr<IQ3XInputControl> AInputControl);
  ~TQ3XInputPerformer() override;

  // Every event, keys included, is refused while the input control says the
  // local user has control. A point maps into 0 ≤ x < width (32768 is the
  // last pixel); on an application share a key needs the input focus in
  // the shared window, a pointer event the shared window on top under the
  // point, and a wheel the pointer inside the area. Refusals are logged at
  // debug level.
  bool Receive(const Ptr<IQ3XMediaSample>& AMediaSample) override;
  void UpdateSharedAreaData(int32_t AWidth, int32_t AHeight, int32_t AX, int32_t AY) override;
  void SetWindowHandle(int32_t AWindowHandle) override;

  // By delegation to the keyboard filter set with SetKeyboardFilter.
  void KeyboardFilter(TInputKeyFilter AFilter) override;
  bool IsKeyFiltered(uint16_t AKey, bool ADown) override;
  void SetKeyboardFilter(Ptr<IQ3XInputKeyboardFilter> AKeyboardFilter);

 private:
  bool Perform(const Ptr<IQ3XProperties>& ABag);
  bool PerformMove(int32_t AX, int32_t AY);
  bool PerformButton(int32_t AX, int32_t AY, int32_t AButton, bool ADown);
  bool PerformWheel(int32_t ADelta);
  bool PerformKey(uint16_t AKey, char16_t AKeyChar, ui::ShiftState AShift, bool ADown);
  // The point on the screen, or false when it lies outside the area.
  bool MapPoint(int32_t& AX, int32_t& AY);
  bool Refused(const char* AWhat);
  int32_t WindowHandle();
  void BringWindowForward();

  Ptr<IQ3XInputMediaFilterUtil> FInputMediaFilterUtil;
  Ptr<IQ3XSystemInputUtil> FSystemInputUtil;
  Ptr<IQ3XInputControl> FInputControl;
  Ptr<IQ3XInputKeyboardFilter> FKeyboardFilter;
  int32_t FWindowHandle = 0;
  int32_t FSharedAreaWidth = 0;
  int32_t FSharedAreaHeight = 0;
  int32_t FSharedAreaX = 0;
  int32_t FSharedAreaY = 0;
  Ptr<IQ3XLockable> FLock;
  std::mutex FProbeLock;
  TQ3XWindowProbe FProbe;  // under FProbeLock
};

class TQ3XInputPerformerFactory : public TInterfacedObject, public IQ3XInputPerformerFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInputPerformerFactory)
  Ptr<IQ3XInputPerformer> CreateInputPerformer(const Ptr<IQ3XInputControl>& AInputControl) override;
};

// Start of the program: the listener and performer factories go into the
// invoke registry.
void RegisterRemoteInputInterfaces();

}  // namespace q3x
