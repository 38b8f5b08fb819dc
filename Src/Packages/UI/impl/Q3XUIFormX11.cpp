#include "Packages/UI/impl/Q3XUIFormX11.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace q3x::ui::form_x11 {

namespace {

GdkFilterReturn RecordSerial(GdkXEvent* AEvent, GdkEvent*, gpointer ASerial) {
  const auto* e = static_cast<const XEvent*>(AEvent);
  if (e->type == PropertyNotify &&
      e->xproperty.atom == XInternAtom(e->xproperty.display, "_NET_WM_STATE", True))
    *static_cast<unsigned long*>(ASerial) = e->xproperty.serial;
  return GDK_FILTER_CONTINUE;
}

}  // namespace

bool WatchStateSerial(GdkWindow* AWindow, unsigned long* ASerial) {
  if (!AWindow || !GDK_IS_X11_WINDOW(AWindow)) return false;
  gdk_window_add_filter(AWindow, &RecordSerial, ASerial);
  return true;
}

void UnwatchStateSerial(GdkWindow* AWindow, unsigned long* ASerial) {
  if (AWindow && GDK_IS_X11_WINDOW(AWindow)) gdk_window_remove_filter(AWindow, &RecordSerial, ASerial);
}

unsigned long NextRequestSerial(GdkWindow* AWindow) {
  return AWindow && GDK_IS_X11_WINDOW(AWindow) ? NextRequest(GDK_WINDOW_XDISPLAY(AWindow)) : 0;
}

}  // namespace q3x::ui::form_x11
