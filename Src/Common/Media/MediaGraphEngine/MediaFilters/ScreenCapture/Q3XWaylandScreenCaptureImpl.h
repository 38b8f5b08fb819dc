// The screen capture of Wayland sessions, over the screen-cast library: its
// creation starts one cast on the library's own thread (the user chooses
// the source in the desktop portal's dialog); every capture call pulls the
// newest frame straight into the picture; the end of the cast (stopped in
// the desktop, cancelled, an error) is announced on the bus as
// "CloseSharing", from the main thread.
//
// Threads: the library calls the four callbacks on its cast and PipeWire
// threads with this object as user data; they write only the state and the
// last announced frame counter (atomics). Finalize clears the callbacks
// (the library waits for one still running) and stops the cast this object
// owns; a cast a newer capture has taken over is left alone.
#pragma once

#include <atomic>
#include <cstdint>

#include "Common/Media/MediaGraphEngine/MediaFilters/ScreenCapture/Q3XScreenCapture.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"

namespace q3x {

class TQ3XWaylandScreenCapture : public TFinalizableInterfacedObject, public IQ3XScreenCapture {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XScreenCapture)
  // ABus may be null: the end of the cast is then only logged.
  TQ3XWaylandScreenCapture(const Ptr<IQ3XBus>& ABus, bool AAllowDesktopSharing,
                           bool AAllowApplicationSharing);

  // Binds the library when needed and registers the four callbacks.
  void InitPWCastLibrary();

  // Both the same: the newest frame, the area reported when its size
  // changed. AWin is not used (the user chose the source in the portal).
  ui::Bitmap* CaptureScreen() override;
  ui::Bitmap* CaptureWindow(int32_t AWin) override;
  std::string WindowName(int32_t) override { return {}; }
  // Reports the current size at once when one is known.
  void SetCallback(const Ptr<IQ3XScreenCaptureCallback>& ACallback) override;
  void Finalize() override;

  uint8_t State() const { return FState.load(); }

 private:
  static void PWLog(void* aData, int32_t aKind, const char* aMessage);
  static void PWLoop(void* aData);
  static void PWImageNotify(void* aData, const uint8_t* aImage, int32_t aIdx, int32_t aWidth,
                            int32_t aHeight);
  static void PWStateChange(void* aData, int32_t aOldState, int32_t aNewState);

  void TakeScreenshot();
  void ReportAreaIfChanged();
  void ReportArea();

  ui::Bitmap FCaptureBitmap;
  int32_t FPreviousWidth = 0;
  int32_t FPreviousHeight = 0;
  int32_t FCurrentWidth = 0;
  int32_t FCurrentHeight = 0;
  Ptr<IQ3XScreenCaptureCallback> FCallback;
  std::atomic<uint8_t> FState{0};
  Ptr<IQ3XBus> FBus;
  int32_t FLastFrameIDX = 0;
  std::atomic<int32_t> FLastAvailableFrameIDX{0};
  bool FAllowDesktopSharing;
  bool FAllowApplicationSharing;
};

}  // namespace q3x
