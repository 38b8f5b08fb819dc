// The native desktop helpers: pictures of monitors and windows with the
// pointer painted in, the list of top-level windows, window requests to the
// window manager, idle time, synthetic mouse input, the desktop scale factor,
// the Wayland session test and the tray indicator. Plain C functions of the
// program; the X11 helpers are safe to call from any thread (one lock), the
// tray helpers belong to the main thread.
//
// Picture buffers are width x height x 4 bytes, rows of width x 4 bytes, top
// row first, in cairo's ARGB32 layout (bytes blue, green, red, alpha).
#pragma once

#include <cstdint>

extern "C" {

typedef unsigned long TQztWindow;  // an X window id
typedef void (*TQztTrayCallback)(int32_t AItem);

// Desktop scale factor of the first monitor; -1 without a GDK display.
double qzt_get_scale_factor(void);
// Geometry of monitor AIndex (0 = the first) in screen pixels: 0, or -1.
int32_t qzt_get_monitor_rect(int32_t AIndex, int32_t* AX, int32_t* AY, int32_t* AWidth, int32_t* AHeight);
// AMonitor: 0 the whole screen from its top left corner, -(n + 1) monitor n.
// 0, or -1 without a display or when the monitor does not exist (the buffer
// is then left as it was).
int32_t qzt_get_monitor_screenshot(void* ABuffer, int32_t AMonitor, int32_t AWidth, int32_t AHeight);
// 0, or -1 when the window cannot be read.
int32_t qzt_get_window_screenshot(void* ABuffer, TQztWindow AWindow, int32_t AWidth, int32_t AHeight);
// Rebuilds the list of top-level application windows (topmost first) and
// answers its length.
int32_t qzt_count_windows(void);
// A newly allocated copy of the title of list entry AIndex (freed with
// free), or null when there is no such entry; *AWindow gets the entry's
// window, 0 when none.
char* qzt_get_window_name(int32_t AIndex, TQztWindow* AWindow);
// The window's inner origin on the screen and inner size: 0, or -1.
int32_t qzt_get_window_rect(TQztWindow AWindow, int32_t* AX, int32_t* AY, int32_t* AWidth, int32_t* AHeight);
void qzt_move_resize_window(TQztWindow AWindow, int32_t AX, int32_t AY, int32_t AWidth, int32_t AHeight);
// 1 while the window exists, 0 once it is gone, -1 without a display.
int32_t qzt_window_exists(TQztWindow AWindow);
// The widths of the window manager's frame around the window
// (_NET_FRAME_EXTENTS): 0, or -1 when the window has none (all four 0).
int32_t qzt_get_frame_extents(TQztWindow AWindow, int32_t* ALeft, int32_t* ARight, int32_t* ATop,
                              int32_t* ABottom);
void qzt_move_window(TQztWindow AWindow, int32_t AX, int32_t AY);
void qzt_activate_window(TQztWindow AWindow);
void qzt_maximize_window(TQztWindow AWindow);
void qzt_unmaximize_window(TQztWindow AWindow);
// Milliseconds since the user's last input; -1 without a display.
int32_t qzt_get_idle_time(void);
void qzt_fake_mouse_move(int32_t AX, int32_t AY);
void qzt_fake_mouse_button(int32_t AButton, int32_t APress, int32_t AX, int32_t AY);
// Presses or releases the key of the keysym (nothing for a keysym without
// a key code).
void qzt_fake_key(uint32_t AKeySym, int32_t APress);
// The column (0..7) in which the keysym stands in its key code's row of the
// keyboard map; -1 when it has no key code or no display.
int32_t qzt_keysym_column(uint32_t AKeySym);
void qzt_get_pointer_position(int32_t* AX, int32_t* AY);
void qzt_grab_control_on(void);
void qzt_grab_control_off(void);
// Closes the display connection; the next helper opens a new one.
void qzt_close_display(void);
// True when XDG_SESSION_TYPE begins with "wayland".
bool qzt_is_wayland_session(void);

// The tray indicator with its two-entry menu: "Show/Hide" calls the
// callback with 1, "Quit" with 0. 0, or 1 on error.
int32_t qzt_tray_register(const char* AIconName, TQztTrayCallback ACallback);
void qzt_tray_unregister(void);
void qzt_tray_update(const char* AQuitText, const char* AShowHideText);
// 0 passive, 1 active, 2 attention.
void qzt_tray_set_status(uint8_t AStatus);
// 1 when a status-notifier host shows the registered indicator: the
// indicator is connected to the session's status-notifier watcher and the
// watcher reports a registered host. 0 otherwise (no indicator, no watcher,
// no host, or the indicator fell back to the old embedded tray).
int32_t qzt_tray_host_shown(void);

}  // extern "C"
