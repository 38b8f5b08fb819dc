// The X11 side of a form's window-manager state: the sequence numbers that
// tell a change of _NET_WM_STATE the server made before it had a request
// from one made after. Kept apart: it is the layer's second source that
// includes Xlib, whose macros must not reach the others.
#pragma once

#include <gdk/gdk.h>

namespace q3x::ui::form_x11 {

// From now on, the sequence number of every _NET_WM_STATE change of
// AWindow goes to *ASerial (an X event carries the number of the last
// request the server had done when it made the event). False, and nothing
// watched, when AWindow is no X11 window.
bool WatchStateSerial(GdkWindow* AWindow, unsigned long* ASerial);
void UnwatchStateSerial(GdkWindow* AWindow, unsigned long* ASerial);
// The number the next request to AWindow's display gets.
unsigned long NextRequestSerial(GdkWindow* AWindow);

}  // namespace q3x::ui::form_x11
