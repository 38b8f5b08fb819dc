#include "Common/Media/MediaGraphEngine/MediaFilters/ScreenCapture/Q3XWaylandScreenCaptureImpl.h"

#include <string>

#include "Common/Media/MediaGraphEngine/MediaFilters/ScreenCapture/Q3XLibQztPWCast.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

TQ3XWaylandScreenCapture::TQ3XWaylandScreenCapture(const Ptr<IQ3XBus>& ABus, bool AAllowDesktopSharing,
                                                   bool AAllowApplicationSharing)
    : FBus(ABus),
      FAllowDesktopSharing(AAllowDesktopSharing),
      FAllowApplicationSharing(AAllowApplicationSharing) {
  ResizeBitmap(FCaptureBitmap, 0, 0);
  InitPWCastLibrary();
  if (!IsPWCastLibraryLoaded()) return;
  // The cast runs on the library's own thread; its course is followed
  // through the state callback.
  SetPWCastOwner(this);
  PWCast().StartScreenCast(true, FAllowDesktopSharing, FAllowApplicationSharing);
}

void TQ3XWaylandScreenCapture::InitPWCastLibrary() {
  if (!IsPWCastLibraryLoaded() && !LoadPWCastLibrary({})) {
    LogHook()->LogWarning(this, "Wayland sharing lib libqztpwcast.so could not be loaded.");
    return;
  }
  // One slot per callback for the whole process: the capture created last
  // receives them all.
  const TQ3XPWCastFunctions& f = PWCast();
  f.SetLogCallBack(PWLog, this);
  f.SetLoopCallBack(PWLoop, this);
  f.SetStateChangeCallBack(PWStateChange, this);
  f.SetImageNotifyCallBack(PWImageNotify, this);
}

void TQ3XWaylandScreenCapture::PWLog(void* aData, int32_t aKind, const char* aMessage) {
  auto* self = static_cast<TQ3XWaylandScreenCapture*>(aData);
  const char* kind = aKind >= lkNone && aKind <= lkDebug ? LogKindName(TLogKind(aKind)) : "";
  LogHook()->LogDebug(self, "Pipewire log [%s] : %s", {kind, aMessage ? aMessage : ""});
}

void TQ3XWaylandScreenCapture::PWLoop(void*) {}

void TQ3XWaylandScreenCapture::PWImageNotify(void* aData, const uint8_t*, int32_t aIdx, int32_t, int32_t) {
  static_cast<TQ3XWaylandScreenCapture*>(aData)->FLastAvailableFrameIDX = aIdx;
}

void TQ3XWaylandScreenCapture::PWStateChange(void* aData, int32_t, int32_t aNewState) {
  auto* self = static_cast<TQ3XWaylandScreenCapture*>(aData);
  self->FState = uint8_t(aNewState);
  if (aNewState < scsStopped || aNewState > scsError) return;
  LogHook()->LogDebug(self, "Pipewire stopped : %s", {ScreenCastStateName(TScreenCastState(aNewState))});
  if (!self->FBus) {
    LogHook()->LogWarning(self, "WaylandScreenCapture: FBus = nil, cannot notify of screen share stop");
    return;
  }
  // The job holds the capture until it has run on the main thread.
  Ptr<TQ3XWaylandScreenCapture> keep(self);
  ForceQueue([keep] {
    keep->FBus->Send(cBusChannel_CloseSharing, IInterfacePtr(Make<TQ3XString>(std::string("ScreenCapture"))));
  });
}

void TQ3XWaylandScreenCapture::TakeScreenshot() {
  if (FState.load() != scsPipewireLooping) return;
  // A cast that a newer capture took over is no longer this one's.
  if (!IsPWCastOwner(this)) return;
  const TQ3XPWCastFunctions& f = PWCast();
  int32_t idx = 0, width = 0, height = 0;
  const int32_t sized = f.GetNextFrameSize(&idx, &width, &height);
  if (sized == gfrNoImage) return;
  if (sized != gfrOK) {
    LogHook()->LogWarning(
        this, "TQ3XWaylandScreenCapture.TakeScreenshot: Error %s (%d) getting size. Frame(id:%d => %d x %d)",
        {GetFrameResultName(TGetFrameResult(sized)), sized, idx, width, height});
    return;
  }
  if (width == 0 || height == 0) return;
  if (idx <= FLastFrameIDX)
    LogHook()->LogWarning(this,
                          "TQ3XWaylandScreenCapture.TakeScreenshot: Frame %d same or younger than last "
                          "frame: %d. Last available: %d",
                          {idx, FLastFrameIDX, FLastAvailableFrameIDX.load()});
  ResizeBitmap(FCaptureBitmap, width, height);
  uint8_t* pixels = MapBitmap(FCaptureBitmap);
  if (!pixels) {
    LogHook()->LogDebug(this, "TQ3XWaylandScreenCapture.TakeScreenshot: Cannot map bitmap ?");
    return;
  }
  const int32_t fetched =
      f.GetNextFrame(pixels, uint32_t(width) * uint32_t(height) * 4u, &idx, &width, &height);
  if (fetched != gfrOK) {
    LogHook()->LogWarning(this, "TQ3XWaylandScreenCapture.TakeScreenshot. GetNextFrame failed: %d",
                          {fetched});
    return;
  }
  FLastFrameIDX = idx;
  FCurrentWidth = width;
  FCurrentHeight = height;
  ReportAreaIfChanged();
}

void TQ3XWaylandScreenCapture::ReportAreaIfChanged() {
  if (FCurrentWidth == 0 || FCurrentHeight == 0) return;
  if (FCurrentWidth == FPreviousWidth && FCurrentHeight == FPreviousHeight) return;
  FPreviousWidth = FCurrentWidth;
  FPreviousHeight = FCurrentHeight;
  ReportArea();
}

void TQ3XWaylandScreenCapture::ReportArea() {
  const std::string text = "TQ3XWaylandScreenCapture.ReportArea: New area (" + std::to_string(FCurrentWidth) +
                           "," + std::to_string(FCurrentHeight) + ")";
  if (!FCallback) {
    LogHook()->LogDebug(this, text + ", but no callback set.");
    return;
  }
  LogHook()->LogDebug(this, text);
  // The portal gives no position: the area always starts at (0, 0).
  FCallback->CaptureAreaChanged(0, 0, FCurrentWidth, FCurrentHeight);
}

ui::Bitmap* TQ3XWaylandScreenCapture::CaptureScreen() {
  TakeScreenshot();
  return &FCaptureBitmap;
}

ui::Bitmap* TQ3XWaylandScreenCapture::CaptureWindow(int32_t) { return CaptureScreen(); }

void TQ3XWaylandScreenCapture::SetCallback(const Ptr<IQ3XScreenCaptureCallback>& ACallback) {
  FCallback = ACallback;
  if (FCurrentWidth != 0 && FCurrentHeight != 0) ReportArea();
}

void TQ3XWaylandScreenCapture::Finalize() {
  TFinalizableInterfacedObject::Finalize();
  LogHook()->LogDebug(this, "TQ3XWaylandScreenCapture.Finalize");
  // Only the owner of the cast clears the callbacks and stops it: a newer
  // capture has registered its own and runs its own cast.
  if (IsPWCastLibraryLoaded() && IsPWCastOwner(this)) {
    const TQ3XPWCastFunctions& f = PWCast();
    // Each returns once a call of that callback still running has ended.
    f.SetLogCallBack(nullptr, nullptr);
    f.SetLoopCallBack(nullptr, nullptr);
    f.SetStateChangeCallBack(nullptr, nullptr);
    f.SetImageNotifyCallBack(nullptr, nullptr);
    if (!f.StopScreenCast())
      LogHook()->LogWarning(this, "TQ3XWaylandScreenCapture.Finalize: failed to stop screencast !");
    ReleasePWCastOwner(this);
  }
  FCallback = nullptr;
}

}  // namespace q3x
