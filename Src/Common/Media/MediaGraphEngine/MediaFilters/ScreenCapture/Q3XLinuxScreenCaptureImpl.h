// The screen capture of X11 sessions: one fixed target chosen by its capture
// handle (0 the whole desktop, -(n + 1) monitor n of the display table, a
// positive value an X window), one picture refreshed on each call through
// the native helpers (which paint the pointer in), and the captured area
// reported to the callback once per change.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Common/Media/MediaGraphEngine/MediaFilters/ScreenCapture/Q3XScreenCapture.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"

namespace q3x {

// Left, top, right, bottom in desktop pixels.
struct TQ3XCaptureRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  bool operator==(const TQ3XCaptureRect&) const = default;
};

// The UI platform's displays in its order, the virtual desktop (their
// union) and the index of the primary display (0 when the platform names
// none).
struct TQ3XDisplayTable {
  std::vector<TQ3XCaptureRect> Displays;
  TQ3XCaptureRect VirtualDesktop;
  int32_t Primary = 0;
};

// Reads the platform's displays; nothing while the platform has no display
// open yet.
using TQ3XDisplayTableReader = std::optional<TQ3XDisplayTable> (*)();

// GDK's monitors of the default display, their geometry in logical pixels.
std::optional<TQ3XDisplayTable> GdkDisplayTable();
// The process's display table: read once, by the first use after the
// platform opened its display, and never refreshed. Empty before that.
TQ3XDisplayTable DisplayTable();
// Replaces the reader (GDK's at start) and forgets the table read so far.
void SetDisplayTableReader(TQ3XDisplayTableReader AReader);

class TQ3XLinuxScreenCapture : public TFinalizableInterfacedObject,
                               public IQ3XScreenCapture,
                               public IQ3XScreenCaptureInto {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XScreenCapture, IQ3XScreenCaptureInto)
  // Builds the display table when it is not built yet, so that the platform
  // is read on the creating thread.
  explicit TQ3XLinuxScreenCapture(int32_t ACaptureHandle);

  // A helper that fails leaves the picture as it was; a window that cannot
  // be read leaves the area and the size as they were.
  ui::Bitmap* CaptureScreen() override;
  // The area reported is that of the capture handle.
  ui::Bitmap* CaptureWindow(int32_t AWin) override;
  std::string WindowName(int32_t AWin) override;
  // The desktop and the monitors only (a window's size is known only once
  // it is read); the area is that of CaptureScreen.
  bool PrepareCaptureInto(int32_t& AWidth, int32_t& AHeight) override;
  bool CaptureScreenInto(uint8_t* ABuffer, int32_t AWidth, int32_t AHeight) override;
  void SetCallback(const Ptr<IQ3XScreenCaptureCallback>& ACallback) override;
  void Finalize() override;

  int32_t DisplayID() const { return FDisplayID; }

 private:
  void ComputeSourceRect();
  void CaptureWindowBitmap(int32_t AWin);
  void CaptureDisplayBitmap();
  void NotifySourceRectChange();

  int32_t FCaptureHandle;
  int32_t FDisplayID = 0;
  ui::Bitmap FCaptureBitmap;
  // Where a helper writes before the picture takes it, so that a failure
  // leaves the picture as it was.
  ui::Bitmap FScratchBitmap;
  TQ3XCaptureRect FLastCaptureSourceRect;
  TQ3XCaptureRect FSourceRect;
  bool FSourceRectInitialized = false;
  Ptr<IQ3XScreenCaptureCallback> FCallback;
  int32_t FInputWidth = 0;
  int32_t FInputHeight = 0;
};

}  // namespace q3x
