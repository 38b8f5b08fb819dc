// Window and screen operations of the desktop UI services, over GTK 3 and
// GDK. Main thread only.
#pragma once

#include <cstdint>

extern "C" {

// Brings a GtkWindow forward: clears its focus, raises it above the others
// and back, restores it when minimized or maximized and presents it.
void qzt_window_bring_to_front(void* AGtkWindow);
// The work area of the primary monitor (or the first): 0, or -1 without a
// GDK display.
int32_t qzt_get_work_area(int32_t* AX, int32_t* AY, int32_t* AWidth, int32_t* AHeight);

}  // extern "C"
