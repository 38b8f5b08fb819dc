// Desktop services of another operating system that mean nothing here. The
// composition root hands the empty implementation to the tray icon, which
// does not use it.
#pragma once

#include <cstdint>
#include <string>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

// A window of that other desktop, as a number.
using TQ3XOSWindowHandle = uintptr_t;

struct IQ3XOSWinTools : virtual IInterface {
  Q3X_INTERFACE(IQ3XOSWinTools, IInterface, "{6D0F3B82-A41C-4E97-8B5D-2E7C9F14A306}")
  virtual bool LogOff(bool AForce) = 0;
  virtual bool SetDesktopComposition(bool ANewValue, bool& APreviousValue) = 0;
  virtual bool ShowWindowsContentWhileMoving(bool ANewValue, bool& APreviousValue) = 0;
  virtual bool IsXPOrLater() = 0;
  virtual bool IsVistaOrLater() = 0;
  virtual bool IsWindows8OrLater() = 0;
  virtual bool Overlap(TQ3XOSWindowHandle AHandle1, TQ3XOSWindowHandle AHandle2) = 0;
  virtual bool LockWindowUpdate(TQ3XOSWindowHandle AHandle) = 0;
  virtual bool UnlockWindowUpdate() = 0;
  virtual void SetHardwareAccelerationLevel(int AValue) = 0;
  virtual int GetHardwareAccelerationLevel() = 0;
  virtual int GetFontSmoothingLevel() = 0;
  virtual std::string GetIEStartPage() = 0;
  virtual void EnablePopupManagement(bool IsEnabled) = 0;
  virtual void EnableNavigationSounds(bool IsEnabled) = 0;
  virtual void EnableLastIE(bool IsEnabled) = 0;
  virtual TQ3XOSWindowHandle FindWindowByClassName(const std::string& AWindowClass) = 0;
  virtual bool PostMessage(uint32_t AMessage, TQ3XOSWindowHandle AWindowHandle, uintptr_t wParam,
                           intptr_t lParam) = 0;
  virtual uint32_t GetWindowProcessId(TQ3XOSWindowHandle AWindowHandle) = 0;
  virtual std::string GetExitMessage(int AExitCode) = 0;
  virtual std::string GetWindowCaption() = 0;
  virtual void WndProc() = 0;
};

// Does nothing: false, 0 or the empty text, and the var arguments as given.
class TEmptyOSWinTools : public TInterfacedObject, public IQ3XOSWinTools {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XOSWinTools)
  bool LogOff(bool) override { return false; }
  bool SetDesktopComposition(bool, bool&) override { return false; }
  bool ShowWindowsContentWhileMoving(bool, bool&) override { return false; }
  bool IsXPOrLater() override { return false; }
  bool IsVistaOrLater() override { return false; }
  bool IsWindows8OrLater() override { return false; }
  bool Overlap(TQ3XOSWindowHandle, TQ3XOSWindowHandle) override { return false; }
  bool LockWindowUpdate(TQ3XOSWindowHandle) override { return false; }
  bool UnlockWindowUpdate() override { return false; }
  void SetHardwareAccelerationLevel(int) override {}
  int GetHardwareAccelerationLevel() override { return 0; }
  int GetFontSmoothingLevel() override { return 0; }
  std::string GetIEStartPage() override { return {}; }
  void EnablePopupManagement(bool) override {}
  void EnableNavigationSounds(bool) override {}
  void EnableLastIE(bool) override {}
  TQ3XOSWindowHandle FindWindowByClassName(const std::string&) override { return 0; }
  bool PostMessage(uint32_t, TQ3XOSWindowHandle, uintptr_t, intptr_t) override { return false; }
  uint32_t GetWindowProcessId(TQ3XOSWindowHandle) override { return 0; }
  std::string GetExitMessage(int) override { return {}; }
  std::string GetWindowCaption() override { return {}; }
  void WndProc() override {}
};

// The process-wide instance (made by UIFrameworkInitialize, released by
// UIFrameworkShutdown; nil outside them).
Ptr<IQ3XOSWinTools> OSWinTools();

namespace detail {
void InitializeOSWinTools();
void FinalizeOSWinTools();
}  // namespace detail

}  // namespace q3x
