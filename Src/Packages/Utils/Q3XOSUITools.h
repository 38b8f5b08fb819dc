// The desktop questions the scenes and stage windows ask: bring a window to
// the front, display scaling (always 1 here: scaling is the toolkit's), the
// usable screen area, whether a web view can be used, a process-wide
// full-screen switch and whether the main window is minimized.
//
// Windows and displays are the UI layer's objects, passed as opaque handles
// (a GtkWindow* and a GdkMonitor*).
#pragma once

#include <cstdint>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XGeometry.h"

namespace q3x {

using TQ3XFormHandle = void*;
using TQ3XDisplayHandle = void*;

struct IQ3XOSUITools : virtual IInterface {
  Q3X_INTERFACE(IQ3XOSUITools, IInterface, "{619932D8-D53F-4BD3-8EA4-011E6DAED0CC}")
  // Brings the window forward and restores it when minimized or maximized;
  // it is not left above the others.
  virtual void SetOnTop(TQ3XFormHandle AForm) = 0;
  virtual TPointF GetDPIScaleForDisplay(TQ3XDisplayHandle ADisplay) = 0;
  virtual TPointF GetDPIScale() = 0;
  virtual int32_t DPIScaleX(int32_t X) = 0;
  virtual float DPIScaleX(float X) = 0;
  virtual int32_t DPIScaleY(int32_t Y) = 0;
  virtual float DPIScaleY(float Y) = 0;
  // The desktop area not taken by panels and docks.
  virtual TRect GetTaskbarParameters() = 0;
  // True when the web view's libraries (WebKit2GTK 4.1 and its own
  // dependencies) load.
  virtual bool UseWebview() = 0;
  virtual bool GetForceFullScreen() = 0;
  virtual void SetForceFullScreen(bool AValue) = 0;
  virtual bool MainFormIsMinimized() = 0;
};

}  // namespace q3x
