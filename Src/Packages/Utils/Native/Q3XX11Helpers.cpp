// The X11 helpers: one display connection, opened on first use, and one
// lock that every helper holds for its whole body, so that the capture
// thread, the remote-input code and the main thread can call them at once.
// X protocol errors of our connection are trapped for the length of a helper
// (a window that vanished must not end the program) and turn into the
// helper's failure value.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/scrnsaver.h>
#include <cairo.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Packages/Utils/Q3XLinuxVexloLib.h"

namespace q3x::x11_helpers_detail {

std::mutex GLock;
Display* GDisplay = nullptr;
std::map<int32_t, Window> GWindowList;

// A shared-memory image of the last grab size, reused while the size holds.
struct TShmGrab {
  XShmSegmentInfo Info{};
  XImage* Image = nullptr;
  bool Unavailable = false;
};
TShmGrab GShm;

int GTrappedError = 0;
int GTrapDepth = 0;
XErrorHandler GPreviousHandler = nullptr;

int TrapXError(Display* ADisplay, XErrorEvent* AEvent) {
  if (ADisplay == GDisplay) {
    GTrappedError = AEvent->error_code;
    return 0;
  }
  return GPreviousHandler ? GPreviousHandler(ADisplay, AEvent) : 0;
}

// Traps the errors of our connection while it lives; at its end it waits for
// the replies of what was sent, so late errors are trapped too.
class TErrorTrap {
 public:
  // ASyncAtEnd false: the helper's last request has a reply, so every error
  // of the requests before it has arrived by then.
  explicit TErrorTrap(bool ASyncAtEnd = true) : FSyncAtEnd(ASyncAtEnd) {
    GTrappedError = 0;
    if (GTrapDepth++ == 0) {
      // A library that saves and restores the handler around its own work
      // (GDK's error traps do) may have saved this trap while a helper ran
      // on another thread and put it back after that helper ended: the
      // handler before the trap is then still the one recorded, and taking
      // the trap for it would hand every other connection's error to the
      // trap again without end.
      const XErrorHandler previous = XSetErrorHandler(TrapXError);
      if (previous != TrapXError) GPreviousHandler = previous;
    }
  }
  ~TErrorTrap() {
    if (GDisplay && FSyncAtEnd) XSync(GDisplay, False);
    if (--GTrapDepth == 0) XSetErrorHandler(GPreviousHandler);
  }
  bool Failed() const { return GTrappedError != 0; }

 private:
  const bool FSyncAtEnd;
};

bool EnsureDisplay();

// A helper's body: holds the lock, opens the connection when needed and
// traps its errors. False when there is no display.
class THelperScope {
 public:
  explicit THelperScope(bool ASyncAtEnd = true) : FGuard(GLock), FReady(EnsureDisplay()) {
    if (FReady) FTrap.emplace(ASyncAtEnd);
  }
  explicit operator bool() const { return FReady; }
  bool Failed() const { return FTrap && FTrap->Failed(); }

 private:
  std::lock_guard<std::mutex> FGuard;
  const bool FReady;
  std::optional<TErrorTrap> FTrap;
};

bool EnsureDisplay() {
  if (GDisplay) return true;
  static std::once_flag threads;
  std::call_once(threads, [] { XInitThreads(); });
  GDisplay = XOpenDisplay(nullptr);
  if (!GDisplay) fputs("Error opening X11 Display !\n", stderr);
  return GDisplay != nullptr;
}

Window Root() { return RootWindow(GDisplay, DefaultScreen(GDisplay)); }

void ReleaseShmLocked() {
  if (!GShm.Image) return;
  XShmDetach(GDisplay, &GShm.Info);
  XDestroyImage(GShm.Image);
  shmdt(GShm.Info.shmaddr);
  GShm.Image = nullptr;
}

// A shared-memory image of AWidth x AHeight, or null when the server does
// not offer one.
XImage* ShmImageLocked(int AWidth, int AHeight) {
  if (GShm.Unavailable) return nullptr;
  if (GShm.Image && GShm.Image->width == AWidth && GShm.Image->height == AHeight) return GShm.Image;
  ReleaseShmLocked();
  if (!XShmQueryExtension(GDisplay)) {
    GShm.Unavailable = true;
    return nullptr;
  }
  const int screen = DefaultScreen(GDisplay);
  XImage* image = XShmCreateImage(GDisplay, DefaultVisual(GDisplay, screen), DefaultDepth(GDisplay, screen),
                                  ZPixmap, nullptr, &GShm.Info, AWidth, AHeight);
  if (!image) return nullptr;
  GShm.Info.shmid =
      shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * AHeight, IPC_CREAT | 0600);
  if (GShm.Info.shmid < 0) {
    XDestroyImage(image);
    return nullptr;
  }
  GShm.Info.shmaddr = image->data = static_cast<char*>(shmat(GShm.Info.shmid, nullptr, 0));
  GShm.Info.readOnly = False;
  bool attached = false;
  if (GShm.Info.shmaddr != reinterpret_cast<char*>(-1)) {
    TErrorTrap trap;
    attached = XShmAttach(GDisplay, &GShm.Info);
    XSync(GDisplay, False);
    attached = attached && !trap.Failed();
  }
  // Marked for removal at once: it goes when both sides have detached.
  shmctl(GShm.Info.shmid, IPC_RMID, nullptr);
  if (!attached) {
    if (GShm.Info.shmaddr != reinterpret_cast<char*>(-1)) shmdt(GShm.Info.shmaddr);
    image->data = nullptr;
    XDestroyImage(image);
    GShm.Unavailable = true;  // e.g. a server on another machine
    return nullptr;
  }
  GShm.Image = image;
  return image;
}

// Copies AImage's rows (32 bits a pixel) into ADst at (ADstX, ADstY) of a
// picture ADstWidth pixels wide; a depth-24 image gets an opaque alpha.
void CopyImage(const XImage* AImage, int AWidth, int AHeight, uint8_t* ADst, int ADstWidth, int ADstX,
               int ADstY) {
  const bool opaque = AImage->depth == 24;
  for (int row = 0; row < AHeight; ++row) {
    const uint32_t* __restrict src =
        reinterpret_cast<const uint32_t*>(AImage->data + static_cast<size_t>(row) * AImage->bytes_per_line);
    uint32_t* __restrict dst =
        reinterpret_cast<uint32_t*>(ADst) + static_cast<size_t>(ADstY + row) * ADstWidth + ADstX;
    if (!opaque) {
      std::memcpy(dst, src, static_cast<size_t>(AWidth) * 4);
      continue;
    }
    int x = 0;
#ifdef __SSE2__
    // Sixteen pixels a step (the compiler does not vectorise the plain loop
    // at -O2), written past the caches when the row is aligned: the picture
    // is far larger than they are, and reading the target lines in first
    // would cost as much again.
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const bool aligned = (reinterpret_cast<uintptr_t>(dst) & 15) == 0;
    for (; x + 16 <= AWidth; x += 16)
      for (int i = 0; i < 16; i += 4) {
        const __m128i v = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x + i)), alpha);
        if (aligned)
          _mm_stream_si128(reinterpret_cast<__m128i*>(dst + x + i), v);
        else
          _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x + i), v);
      }
#endif
    for (; x < AWidth; ++x) dst[x] = src[x] | 0xFF000000u;
  }
#ifdef __SSE2__
  // The streamed stores are seen by every reader from here on.
  _mm_sfence();
#endif
}

// Paints the pointer onto ACairo, whose picture shows the screen area at
// (ALeft, ATop) of AWidth x AHeight; the area's edges count as inside.
int32_t DrawCursorLocked(cairo_t* ACairo, int ALeft, int ATop, int AWidth, int AHeight) {
  XFixesCursorImage* cursor = XFixesGetCursorImage(GDisplay);
  if (!cursor) return -1;
  if (cursor->x < ALeft || cursor->x > ALeft + AWidth || cursor->y < ATop || cursor->y > ATop + AHeight) {
    XFree(cursor);
    return 0;
  }
  cairo_surface_t* icon = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cursor->width, cursor->height);
  cairo_surface_flush(icon);
  auto* pixels = cairo_image_surface_get_data(icon);
  const int stride = cairo_image_surface_get_stride(icon);
  for (int y = 0; y < cursor->height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(y) * stride);
    for (int x = 0; x < cursor->width; ++x)
      row[x] = static_cast<uint32_t>(cursor->pixels[static_cast<size_t>(y) * cursor->width + x]);
  }
  cairo_surface_mark_dirty(icon);
  const double px = cursor->x - cursor->xhot - ALeft;
  const double py = cursor->y - cursor->yhot - ATop;
  cairo_set_source_surface(ACairo, icon, px, py);
  cairo_rectangle(ACairo, px, py, cursor->width, cursor->height);
  cairo_fill(ACairo);
  cairo_surface_destroy(icon);
  XFree(cursor);
  return 0;
}

void DrawCursorIntoBuffer(void* ABuffer, int AWidth, int AHeight, int ALeft, int ATop, int AAreaWidth,
                          int AAreaHeight) {
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      static_cast<unsigned char*>(ABuffer), CAIRO_FORMAT_ARGB32, AWidth, AHeight, AWidth * 4);
  cairo_t* cr = cairo_create(surface);
  DrawCursorLocked(cr, ALeft, ATop, AAreaWidth, AAreaHeight);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
}

int32_t MonitorRectLocked(int32_t AIndex, int32_t* AX, int32_t* AY, int32_t* AWidth, int32_t* AHeight) {
  int eventBase = 0, errorBase = 0, count = 0;
  if (AIndex < 0 || !XRRQueryExtension(GDisplay, &eventBase, &errorBase)) return -1;
  XRRMonitorInfo* monitors = XRRGetMonitors(GDisplay, Root(), True, &count);
  if (!monitors) return -1;
  int32_t rc = -1;
  if (AIndex < count) {
    *AX = monitors[AIndex].x;
    *AY = monitors[AIndex].y;
    *AWidth = monitors[AIndex].width;
    *AHeight = monitors[AIndex].height;
    rc = 0;
  }
  XRRFreeMonitors(monitors);
  return rc;
}

// Reads a property of type AType; false when the request fails or the
// window has no such property. *AData (freed with XFree) may be null when
// the property is empty.
bool GetProperty(Window AWindow, const char* AName, Atom AType, long AMaxItems, unsigned char** AData,
                 unsigned long* AItems) {
  Atom actualType = None;
  int actualFormat = 0;
  unsigned long after = 0;
  *AData = nullptr;
  *AItems = 0;
  const Atom property = XInternAtom(GDisplay, AName, False);
  const int rc = XGetWindowProperty(GDisplay, AWindow, property, 0, AMaxItems, False, AType, &actualType,
                                    &actualFormat, AItems, &after, AData);
  if (rc == Success && actualType == AType) return true;
  if (*AData) XFree(*AData);
  *AData = nullptr;
  *AItems = 0;
  return false;
}

// The window's WM_NAME (empty when it has none).
std::string WindowTitle(Window AWindow, const char* AErrorText) {
  unsigned long items = 0;
  unsigned char* data = nullptr;
  if (!GetProperty(AWindow, "WM_NAME", XA_STRING, 1024, &data, &items)) {
    if (GTrappedError) perror(AErrorText);
    return {};
  }
  std::string title = data ? std::string(reinterpret_cast<char*>(data), items) : std::string();
  if (data) XFree(data);
  return title;
}

bool IsWindowNormal(Window AWindow) {
  unsigned long items = 0;
  unsigned char* types = nullptr;
  if (!GetProperty(AWindow, "_NET_WM_WINDOW_TYPE", XA_ATOM, 8, &types, &items) || items == 0) {
    if (types) XFree(types);
    perror("is_window_normal: XGetWindowProperty");
    return false;
  }
  const Atom first = reinterpret_cast<Atom*>(types)[0];
  XFree(types);
  if (WindowTitle(AWindow, "is_window_normal: 2nd XGetWindowProperty") == "Vexlo Communication Client")
    return false;
  const Atom desktop = XInternAtom(GDisplay, "_NET_WM_WINDOW_TYPE_DESKTOP", True);
  const Atom dock = XInternAtom(GDisplay, "_NET_WM_WINDOW_TYPE_DOCK", True);
  return !((desktop != None && first == desktop) || (dock != None && first == dock));
}

void SendWindowManagerMessage(Window AWindow, Atom AType, long A0, long A1, long A2, long A3) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.serial = 0;
  event.xclient.send_event = True;
  event.xclient.display = GDisplay;
  event.xclient.window = AWindow;
  event.xclient.message_type = AType;
  event.xclient.format = 32;
  event.xclient.data.l[0] = A0;
  event.xclient.data.l[1] = A1;
  event.xclient.data.l[2] = A2;
  event.xclient.data.l[3] = A3;
  XSendEvent(GDisplay, Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(GDisplay);
}

void ChangeMaximized(Window AWindow, long AAction) {
  if (!AWindow) return;
  THelperScope trap;
  if (!trap) return;
  const Atom state = XInternAtom(GDisplay, "_NET_WM_STATE", False);
  if (state == None) return;
  SendWindowManagerMessage(AWindow, state, AAction,
                           XInternAtom(GDisplay, "_NET_WM_STATE_MAXIMIZED_HORZ", False),
                           XInternAtom(GDisplay, "_NET_WM_STATE_MAXIMIZED_VERT", False), 1);
}

}  // namespace q3x::x11_helpers_detail

namespace xh = q3x::x11_helpers_detail;

extern "C" int32_t qzt_get_monitor_rect(int32_t AIndex, int32_t* AX, int32_t* AY, int32_t* AWidth,
                                        int32_t* AHeight) {
  xh::THelperScope trap;
  if (!trap) return -1;
  return xh::MonitorRectLocked(AIndex, AX, AY, AWidth, AHeight);
}

extern "C" int32_t qzt_get_monitor_screenshot(void* ABuffer, int32_t AMonitor, int32_t AWidth,
                                              int32_t AHeight) {
  if (!ABuffer || AWidth < 0 || AHeight < 0) return -1;
  xh::THelperScope trap(false);  // its last request (the pointer image) has a reply
  if (!trap) return -1;
  int32_t ox = 0, oy = 0, mw = 0, mh = 0;
  // Monitor n is |AMonitor| - 1, whichever its sign (written so that the
  // most negative number cannot overflow).
  const int32_t index = AMonitor < 0 ? -(AMonitor + 1) : AMonitor - 1;
  if (AMonitor != 0 && xh::MonitorRectLocked(index, &ox, &oy, &mw, &mh) != 0) return -1;
  if (AWidth == 0 || AHeight == 0) return 0;
  // The part of the asked area that lies on the screen; the rest stays
  // transparent black.
  const int screen = DefaultScreen(xh::GDisplay);
  const int sx0 = std::max(ox, 0), sy0 = std::max(oy, 0);
  const int sx1 = std::min(ox + AWidth, DisplayWidth(xh::GDisplay, screen));
  const int sy1 = std::min(oy + AHeight, DisplayHeight(xh::GDisplay, screen));
  auto* dst = static_cast<uint8_t*>(ABuffer);
  if (sx0 != ox || sy0 != oy || sx1 - sx0 != AWidth || sy1 - sy0 != AHeight)
    std::memset(dst, 0, static_cast<size_t>(AWidth) * AHeight * 4);
  if (sx1 > sx0 && sy1 > sy0) {
    const int w = sx1 - sx0, h = sy1 - sy0;
    if (XImage* shm = xh::ShmImageLocked(w, h);
        shm && XShmGetImage(xh::GDisplay, xh::Root(), shm, sx0, sy0, AllPlanes) &&
        shm->bits_per_pixel == 32) {
      xh::CopyImage(shm, w, h, dst, AWidth, sx0 - ox, sy0 - oy);
    } else {
      XImage* image = XGetImage(xh::GDisplay, xh::Root(), sx0, sy0, w, h, AllPlanes, ZPixmap);
      if (!image) return -1;
      const bool ok = image->bits_per_pixel == 32;
      if (ok) xh::CopyImage(image, w, h, dst, AWidth, sx0 - ox, sy0 - oy);
      XDestroyImage(image);
      if (!ok) return -1;
    }
  }
  xh::DrawCursorIntoBuffer(ABuffer, AWidth, AHeight, ox, oy, AWidth, AHeight);
  return 0;
}

extern "C" int32_t qzt_get_window_screenshot(void* ABuffer, TQztWindow AWindow, int32_t AWidth,
                                             int32_t AHeight) {
  if (!ABuffer || AWidth < 0 || AHeight < 0) return -1;
  xh::THelperScope trap(false);  // its last request (the pointer image) has a reply
  if (!trap) return -1;
  Window root = 0, child = 0;
  int gx = 0, gy = 0;
  unsigned int w = 0, h = 0, border = 0, depth = 0;
  if (!AWindow || !XGetGeometry(xh::GDisplay, AWindow, &root, &gx, &gy, &w, &h, &border, &depth) ||
      trap.Failed()) {
    fprintf(stderr, "qzt_get_window_screenshot: error, can not get window geometry (%lx)\n", AWindow);
    return -1;
  }
  int x = 0, y = 0;
  XTranslateCoordinates(xh::GDisplay, AWindow, root, -static_cast<int>(border), -static_cast<int>(border), &x,
                        &y, &child);
  XImage* image = XGetImage(xh::GDisplay, AWindow, 0, 0, w, h, AllPlanes, ZPixmap);
  if (!image || trap.Failed() || image->bits_per_pixel != 32) {
    fprintf(stderr,
            "qzt_get_window_screenshot: error, can not get X image (%lx: x:%d y:%d, %d x %d : borderw:%d)\n",
            AWindow, x, y, w, h, border);
    if (image) XDestroyImage(image);
    return -1;
  }
  const size_t bytes = static_cast<size_t>(AWidth) * AHeight * 4;
  if (bytes != 0) {
    auto* dst = static_cast<uint8_t*>(ABuffer);
    std::memset(dst, 0, bytes);
    xh::CopyImage(image, std::min<int>(w, AWidth), std::min<int>(h, AHeight), dst, AWidth, 0, 0);
    xh::DrawCursorIntoBuffer(ABuffer, AWidth, AHeight, x, y, w, h);
  }
  XDestroyImage(image);
  return 0;
}

extern "C" int32_t qzt_count_windows(void) {
  xh::THelperScope trap;
  if (!trap) return 0;
  unsigned long items = 0;
  unsigned char* data = nullptr;
  if (!xh::GetProperty(xh::Root(), "_NET_CLIENT_LIST_STACKING", XA_WINDOW, 1024, &data, &items)) {
    perror("qzt_count_windows: XGetWindowProperty");
    return 0;
  }
  xh::GWindowList.clear();
  const auto* windows = reinterpret_cast<const Window*>(data);
  int32_t index = 0;
  for (unsigned long i = items; i-- > 0;)
    if (xh::IsWindowNormal(windows[i])) xh::GWindowList[index++] = windows[i];
  if (data) XFree(data);
  return index;
}

extern "C" char* qzt_get_window_name(int32_t AIndex, TQztWindow* AWindow) {
  xh::THelperScope trap;
  auto it = xh::GWindowList.find(AIndex);
  if (AWindow) *AWindow = it == xh::GWindowList.end() ? 0 : it->second;
  if (it == xh::GWindowList.end() || !trap) return nullptr;
  return strdup(xh::WindowTitle(it->second, "qzt_get_window_name: 2nd XGetWindowProperty").c_str());
}

extern "C" int32_t qzt_get_window_rect(TQztWindow AWindow, int32_t* AX, int32_t* AY, int32_t* AWidth,
                                       int32_t* AHeight) {
  if (!AWindow) return -1;
  xh::THelperScope trap;
  if (!trap) return -1;
  Window root = 0, child = 0;
  int gx = 0, gy = 0, x = 0, y = 0;
  unsigned int w = 0, h = 0, border = 0, depth = 0;
  if (!XGetGeometry(xh::GDisplay, AWindow, &root, &gx, &gy, &w, &h, &border, &depth) || trap.Failed()) {
    fprintf(stderr, "Error, can not get window geometry: id=%lu\n", AWindow);
    return -1;
  }
  if (!XTranslateCoordinates(xh::GDisplay, AWindow, root, 0, 0, &x, &y, &child) || trap.Failed()) return -1;
  *AX = x;
  *AY = y;
  *AWidth = static_cast<int32_t>(w);
  *AHeight = static_cast<int32_t>(h);
  return 0;
}

extern "C" void qzt_move_resize_window(TQztWindow AWindow, int32_t AX, int32_t AY, int32_t AWidth,
                                       int32_t AHeight) {
  if (!AWindow || AWidth <= 0 || AHeight <= 0) return;
  xh::THelperScope trap;
  if (!trap) return;
  XMoveResizeWindow(xh::GDisplay, AWindow, AX, AY, AWidth, AHeight);
}

extern "C" int32_t qzt_window_exists(TQztWindow AWindow) {
  if (!AWindow) return 0;
  xh::THelperScope trap(false);
  if (!trap) return -1;
  XWindowAttributes attributes;
  const Status ok = XGetWindowAttributes(xh::GDisplay, AWindow, &attributes);
  return ok && !trap.Failed() ? 1 : 0;
}

extern "C" int32_t qzt_get_frame_extents(TQztWindow AWindow, int32_t* ALeft, int32_t* ARight, int32_t* ATop,
                                         int32_t* ABottom) {
  *ALeft = *ARight = *ATop = *ABottom = 0;
  if (!AWindow) return -1;
  xh::THelperScope trap;
  if (!trap) return -1;
  unsigned long items = 0;
  unsigned char* data = nullptr;
  if (!xh::GetProperty(AWindow, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4, &data, &items) || items != 4) {
    if (data) XFree(data);
    return -1;
  }
  const long* extents = reinterpret_cast<const long*>(data);
  auto width = [](long AValue) { return static_cast<int32_t>(std::clamp(AValue, 0L, 10000L)); };
  *ALeft = width(extents[0]);
  *ARight = width(extents[1]);
  *ATop = width(extents[2]);
  *ABottom = width(extents[3]);
  XFree(data);
  return 0;
}

extern "C" void qzt_move_window(TQztWindow AWindow, int32_t AX, int32_t AY) {
  if (!AWindow) return;
  xh::THelperScope trap;
  if (!trap) return;
  XMoveWindow(xh::GDisplay, AWindow, AX, AY);
}

extern "C" void qzt_activate_window(TQztWindow AWindow) {
  if (!AWindow) return;
  xh::THelperScope trap;
  if (!trap) return;
  const Atom active = XInternAtom(xh::GDisplay, "_NET_ACTIVE_WINDOW", True);
  if (active != None) xh::SendWindowManagerMessage(AWindow, active, 1, 0, 0, 0);
}

extern "C" void qzt_maximize_window(TQztWindow AWindow) { xh::ChangeMaximized(AWindow, 1); }
extern "C" void qzt_unmaximize_window(TQztWindow AWindow) { xh::ChangeMaximized(AWindow, 0); }

extern "C" int32_t qzt_get_idle_time(void) {
  xh::THelperScope trap;
  if (!trap) return -1;
  int eventBase = 0, errorBase = 0;
  if (!XScreenSaverQueryExtension(xh::GDisplay, &eventBase, &errorBase)) return -1;
  XScreenSaverInfo* info = XScreenSaverAllocInfo();
  if (!info) return -1;
  int32_t idle = -1;
  if (XScreenSaverQueryInfo(xh::GDisplay, xh::Root(), info)) idle = static_cast<int32_t>(info->idle);
  XFree(info);
  return idle;
}

extern "C" void qzt_fake_mouse_move(int32_t AX, int32_t AY) {
  xh::THelperScope scope;
  if (!scope) return;
  XTestFakeMotionEvent(xh::GDisplay, 0, AX, AY, CurrentTime);
  XFlush(xh::GDisplay);
}

extern "C" void qzt_fake_mouse_button(int32_t AButton, int32_t APress, int32_t AX, int32_t AY) {
  xh::THelperScope scope;
  if (!scope) return;
  XTestFakeMotionEvent(xh::GDisplay, 0, AX, AY, CurrentTime);
  XTestFakeButtonEvent(xh::GDisplay, static_cast<unsigned>(AButton), APress ? True : False, CurrentTime);
  XFlush(xh::GDisplay);
}

extern "C" void qzt_fake_key(uint32_t AKeySym, int32_t APress) {
  xh::THelperScope scope;
  if (!scope) return;
  const KeyCode code = XKeysymToKeycode(xh::GDisplay, AKeySym);
  if (code == 0) return;
  XTestFakeKeyEvent(xh::GDisplay, code, APress ? True : False, CurrentTime);
  XFlush(xh::GDisplay);
}

extern "C" int32_t qzt_keysym_column(uint32_t AKeySym) {
  xh::THelperScope scope(false);
  if (!scope) return -1;
  const KeyCode code = XKeysymToKeycode(xh::GDisplay, AKeySym);
  if (code == 0) return -1;
  // The one row of that key code, not the whole map.
  int perCode = 0;
  KeySym* row = XGetKeyboardMapping(xh::GDisplay, code, 1, &perCode);
  if (!row) return -1;
  int32_t column = -1;
  for (int c = 0; c < perCode && c < 8; ++c)
    if (row[c] == AKeySym) {
      column = c;
      break;
    }
  XFree(row);
  return column;
}

extern "C" void qzt_get_pointer_position(int32_t* AX, int32_t* AY) {
  if (!AX || !AY) return;
  xh::THelperScope scope;
  if (!scope) return;
  Window root = 0, child = 0;
  int rx = 0, ry = 0, wx = 0, wy = 0;
  unsigned int mask = 0;
  if (XQueryPointer(xh::GDisplay, xh::Root(), &root, &child, &rx, &ry, &wx, &wy, &mask)) {
    *AX = rx;
    *AY = ry;
  }
}

extern "C" void qzt_grab_control_on(void) {
  if (xh::THelperScope scope; scope) XTestGrabControl(xh::GDisplay, True);
}

extern "C" void qzt_grab_control_off(void) {
  if (xh::THelperScope scope; scope) XTestGrabControl(xh::GDisplay, False);
}

extern "C" void qzt_close_display(void) {
  std::lock_guard g(xh::GLock);
  if (!xh::GDisplay) return;
  xh::ReleaseShmLocked();
  xh::GShm.Unavailable = false;
  XCloseDisplay(xh::GDisplay);
  xh::GDisplay = nullptr;
}

extern "C" bool qzt_is_wayland_session(void) {
  const char* type = std::getenv("XDG_SESSION_TYPE");
  return type && std::strncmp(type, "wayland", 7) == 0;
}

#include "Packages/Utils/Native/Q3XXlibMacrosEnd.h"
