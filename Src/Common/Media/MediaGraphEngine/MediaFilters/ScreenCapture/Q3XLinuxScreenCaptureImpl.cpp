/*
 * Captures a desktop, monitor or window by working out its area and pixel size, letting a native
 * helper write into a scratch bitmap and swapping that in on success. Display areas come from a
 * process-wide table behind a lock, while a window's area is asked of the helper library. Callers
 * with their own buffer go through PrepareCaptureInto first, whose size CaptureScreenInto then
 * insists on. These capture paths end by reporting a changed area to the callback.
 */
#include "Common/Media/MediaGraphEngine/MediaFilters/ScreenCapture/Q3XLinuxScreenCaptureImpl.h"

#include <gdk/gdk.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "Packages/Utils/Q3XLinuxVexloLib.h"

namespace q3x {

namespace {

std::mutex GDisplayTableLock;
TQ3XDisplayTableReader GDisplayTableReader = &GdkDisplayTable;
std::optional<TQ3XDisplayTable> GDisplayTable;

// A scale below 1 (no display) counts as 1.
double ScaleFactor() {
  const double scale = qzt_get_scale_factor();
  return scale >= 1 ? scale : 1;
}

// Drops the fraction: a length of 1366 at scale 1.25 is 1707.5 and gives 1707.
int32_t Scaled(int32_t ALength, double AScale) { return static_cast<int32_t>(ALength * AScale); }

}  // namespace

std::optional<TQ3XDisplayTable> GdkDisplayTable() {
  GdkDisplay* display = gdk_display_get_default();
  // No value, rather than an empty table, so that DisplayTable does not keep the result and reads
  // again on its next use.
  if (!display) return std::nullopt;
  TQ3XDisplayTable table;
  const int count = gdk_display_get_n_monitors(display);
  for (int i = 0; i < count; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    if (!monitor) continue;
    GdkRectangle r{};
    gdk_monitor_get_geometry(monitor, &r);
    const TQ3XCaptureRect rect{r.x, r.y, r.x + r.width, r.y + r.height};
    // The first monitor seeds the union, as starting from a zero rectangle would always pull the
    // origin in. {0, 0, 1920, 1080} and then {1920, 0, 3200, 1024} give {0, 0, 3200, 1080}.
    if (table.Displays.empty()) {
      table.VirtualDesktop = rect;
    } else {
      TQ3XCaptureRect& u = table.VirtualDesktop;
      u = {std::min(u.Left, rect.Left), std::min(u.Top, rect.Top), std::max(u.Right, rect.Right),
           std::max(u.Bottom, rect.Bottom)};
    }
    // Taken before the push, the size is this monitor's own index in Displays, even when a null
    // monitor was skipped.
    if (gdk_monitor_is_primary(monitor)) table.Primary = static_cast<int32_t>(table.Displays.size());
    table.Displays.push_back(rect);
  }
  return table;
}

TQ3XDisplayTable DisplayTable() {
  std::lock_guard g(GDisplayTableLock);
  // The reader runs with the lock held, so it must not call DisplayTable or SetDisplayTableReader
  // itself.
  if (!GDisplayTable && GDisplayTableReader) GDisplayTable = GDisplayTableReader();
  return GDisplayTable.value_or(TQ3XDisplayTable{});
}

void SetDisplayTableReader(TQ3XDisplayTableReader AReader) {
  std::lock_guard g(GDisplayTableLock);
  GDisplayTableReader = AReader;
  GDisplayTable.reset();
}

TQ3XLinuxScreenCapture::TQ3XLinuxScreenCapture(int32_t ACaptureHandle) : FCaptureHandle(ACaptureHandle) {
  if (FCaptureHandle <= 0) DisplayTable();
}

void TQ3XLinuxScreenCapture::ComputeSourceRect() {
  if (FCaptureHandle == 0) {
    const double scale = ScaleFactor();
    FSourceRect = DisplayTable().VirtualDesktop;
    FDisplayID = 0;
    FInputWidth = Scaled(FSourceRect.Width(), scale);
    FInputHeight = Scaled(FSourceRect.Height(), scale);
  } else if (FCaptureHandle < 0) {
    // Written so that the most negative handle cannot overflow.
    FDisplayID = -(FCaptureHandle + 1);
    // Handle -1 is display 0 and -3 is display 2; an index past the table's end leaves an empty
    // area.
    const TQ3XDisplayTable table = DisplayTable();
    if (size_t(FDisplayID) < table.Displays.size()) {
      const double scale = ScaleFactor();
      FSourceRect = table.Displays[size_t(FDisplayID)];
      FInputWidth = Scaled(FSourceRect.Width(), scale);
      FInputHeight = Scaled(FSourceRect.Height(), scale);
    } else {
      FSourceRect = {};
    }
  } else {
    int32_t x = 0, y = 0, w = 0, h = 0;
    // The window's figures are used as the helper gives them, without the scale applied to display
    // sizes.
    if (qzt_get_window_rect(TQztWindow(FCaptureHandle), &x, &y, &w, &h) != 0) return;
    FInputWidth = w;
    FInputHeight = h;
    FSourceRect = {x, y, x + w, y + h};
  }
}

ui::Bitmap* TQ3XLinuxScreenCapture::CaptureScreen() {
  // A window can move or be resized between captures, so its area is read each time; a display's
  // is worked out once.
  if (FCaptureHandle > 0 || !FSourceRectInitialized) {
    ComputeSourceRect();
    FSourceRectInitialized = true;
  }
  if (FCaptureHandle <= 0)
    CaptureDisplayBitmap();
  else
    CaptureWindowBitmap(FCaptureHandle);
  NotifySourceRectChange();
  return &FCaptureBitmap;
}

bool TQ3XLinuxScreenCapture::PrepareCaptureInto(int32_t& AWidth, int32_t& AHeight) {
  if (FCaptureHandle > 0) return false;
  if (!FSourceRectInitialized) {
    ComputeSourceRect();
    FSourceRectInitialized = true;
  }
  AWidth = FInputWidth;
  AHeight = FInputHeight;
  return true;
}

bool TQ3XLinuxScreenCapture::CaptureScreenInto(uint8_t* ABuffer, int32_t AWidth, int32_t AHeight) {
  // A null buffer or a size other than the current input size returns false before the helper can
  // write. The picture held in FCaptureBitmap is not touched on this path.
  const bool grabbed = ABuffer && AWidth == FInputWidth && AHeight == FInputHeight &&
                       qzt_get_monitor_screenshot(ABuffer, FCaptureHandle, AWidth, AHeight) == 0;
  NotifySourceRectChange();
  return grabbed;
}

ui::Bitmap* TQ3XLinuxScreenCapture::CaptureWindow(int32_t AWin) {
  ComputeSourceRect();
  CaptureWindowBitmap(AWin);
  NotifySourceRectChange();
  return &FCaptureBitmap;
}

void TQ3XLinuxScreenCapture::CaptureWindowBitmap(int32_t AWin) {
  int32_t x = 0, y = 0, w = 0, h = 0;
  if (AWin == FCaptureHandle) {
    // The area was just read for this very window.
    w = FInputWidth;
    h = FInputHeight;
  } else if (qzt_get_window_rect(TQztWindow(uint32_t(AWin)), &x, &y, &w, &h) != 0) {
    return;
  } else {
    FInputWidth = w;
    FInputHeight = h;
  }
  ResizeBitmap(FScratchBitmap, w, h);
  uint8_t* pixels = MapBitmap(FScratchBitmap);
  if (!pixels) return;
  // The swap makes the old picture the next scratch bitmap. Callers hold the address of
  // FCaptureBitmap, which stays the same while its content changes.
  if (qzt_get_window_screenshot(pixels, TQztWindow(uint32_t(AWin)), w, h) == 0)
    std::swap(FCaptureBitmap, FScratchBitmap);
}

void TQ3XLinuxScreenCapture::CaptureDisplayBitmap() {
  ResizeBitmap(FScratchBitmap, FInputWidth, FInputHeight);
  uint8_t* pixels = MapBitmap(FScratchBitmap);
  if (!pixels) return;
  if (qzt_get_monitor_screenshot(pixels, FCaptureHandle, FInputWidth, FInputHeight) == 0)
    std::swap(FCaptureBitmap, FScratchBitmap);
}

void TQ3XLinuxScreenCapture::NotifySourceRectChange() {
  // Both rectangles start out zero, so an empty first area is not reported. The new area is
  // recorded even without a callback, and one set later hears only of the next change.
  if (FSourceRect == FLastCaptureSourceRect) return;
  FLastCaptureSourceRect = FSourceRect;
  if (FCallback)
    FCallback->CaptureAreaChanged(FSourceRect.Left, FSourceRect.Top, FSourceRect.Width(),
                                  FSourceRect.Height());
}

std::string TQ3XLinuxScreenCapture::WindowName(int32_t AWin) {
  TQztWindow window = 0;
  char* name = qzt_get_window_name(AWin, &window);
  // The returned string belongs to this method, which copies it and then releases it with free;
  // null gives an empty name.
  if (!name) return {};
  std::string text(name);
  free(name);
  return text;
}

void TQ3XLinuxScreenCapture::SetCallback(const Ptr<IQ3XScreenCaptureCallback>& ACallback) {
  FCallback = ACallback;
}

void TQ3XLinuxScreenCapture::Finalize() {
  TFinalizableInterfacedObject::Finalize();
  FCallback = nullptr;
}

}  // namespace q3x
