// Xlib stays in this file, out of the tests that use the session.
#include "Support/Q3XXSession.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace q3x::test {

namespace x_session_detail {
// The header holds the connection as a void pointer so that it needs no Xlib include; this gives
// the pointer its type back.
Display* AsDisplay(void* AClient) { return static_cast<Display*>(AClient); }
}  // namespace x_session_detail
using x_session_detail::AsDisplay;

TXSession::TXSession(bool AWithWindowManager) {
  // An unset and an empty DISPLAY both leave FOldDisplay empty, and the destructor then unsets the
  // variable.
  if (const char* old = std::getenv("DISPLAY")) FOldDisplay = old;
  // Without a server FClient stays null, so Ready() answers false, and DISPLAY keeps its value.
  if (FServer.Display().empty()) return;
  setenv("DISPLAY", FServer.Display().c_str(), 1);
  // The helpers' connection, open on another server, reopens on this one.
  qzt_close_display();
  FClient = XOpenDisplay(FServer.Display().c_str());
  // The wait works through FClient, so the connection comes first. A window manager that does not
  // start leaves Ready() true, since that looks at the connection alone.
  if (FClient && AWithWindowManager && FServer.StartWindowManager()) WaitForWindowManager();
}

TXSession::~TXSession() {
  // The helpers' connection goes before the server does.
  qzt_close_display();
  // FServer is a member, destroyed after this body, so the server still runs while its client
  // disconnects. The check covers a constructor that returned early.
  if (FClient) XCloseDisplay(AsDisplay(FClient));
  if (FOldDisplay.empty())
    unsetenv("DISPLAY");
  else
    setenv("DISPLAY", FOldDisplay.c_str(), 1);
}

TQztWindow TXSession::CreateWindow(const char* ATitle, unsigned long AColour, int AX, int AY, int AWidth,
                                   int AHeight, const char* AType) {
  Display* d = AsDisplay(FClient);
  const int screen = DefaultScreen(d);
  // AColour is the background pixel, which the server paints by itself: the window shows its
  // colour without handling expose events.
  Window w = XCreateSimpleWindow(d, RootWindow(d, screen), AX, AY, AWidth, AHeight, 0, 0, AColour);
  XStoreName(d, w, ATitle);
  // The type is set before the map, because a window manager reads it when it takes the window on.
  // Xlib wants format 32 data as an array of longs, which an Atom matches.
  if (AType) {
    Atom type = XInternAtom(d, AType, False);
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&type), 1);
  }
  XMapWindow(d, w);
  // Waits until the server has handled the requests, not until the window manager has answered the
  // map. A test that needs the window on screen polls IsMapped through WaitFor.
  XSync(d, False);
  return w;
}

void TXSession::DestroyWindow(TQztWindow AWindow) {
  XDestroyWindow(AsDisplay(FClient), AWindow);
  XSync(AsDisplay(FClient), False);
}

bool TXSession::IsMapped(TQztWindow AWindow) {
  XWindowAttributes attributes{};
  // IsViewable needs the window and its ancestors mapped, so a window inside a still unmapped
  // frame answers false. AWindow must exist: Xlib's default error handler ends the process on a
  // bad window.
  return XGetWindowAttributes(AsDisplay(FClient), AWindow, &attributes) && attributes.map_state == IsViewable;
}

unsigned long TXSession::ListedCount() {
  Display* d = AsDisplay(FClient);
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  // With no such property on the root, as before a window manager runs, items comes back 0. The
  // length 1024 counts 32-bit units, one per window, so larger lists are counted as 1024.
  XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_CLIENT_LIST_STACKING", False), 0, 1024,
                     False, XA_WINDOW, &type, &format, &items, &after, &data);
  if (data) XFree(data);
  return items;
}

// openbox is ready once it manages a probe window (mapped again until it
// does: a map sent while it starts up can go unseen); the probe goes again.
void TXSession::WaitForWindowManager() {
  Display* d = AsDisplay(FClient);
  const Window probe = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
  // At most 50 rounds of about 200 ms, some 10 seconds in total, after which the session goes on
  // regardless.
  for (int i = 0; i < 50 && ListedCount() == 0; ++i) {
    // Mapping a mapped window does nothing, so the unmap is what makes the next map a fresh
    // request.
    XUnmapWindow(d, probe);
    XMapWindow(d, probe);
    XSync(d, False);
    WaitFor([&] { return ListedCount() > 0; }, 200);
  }
  XDestroyWindow(d, probe);
  XSync(d, False);
  // Waits for the probe to leave the list, so that a test does not find it among its own windows.
  WaitFor([&] { return ListedCount() == 0; });
}

bool SaveDisplayPng(const std::string& ADisplay, int AX, int AY, int AWidth, int AHeight,
                    const std::string& APath) {
  Display* display = XOpenDisplay(ADisplay.c_str());
  if (!display) return false;
  bool saved = false;
  // The rectangle must lie inside the root window, or the server answers with an X error instead
  // of a picture.
  if (XImage* image = XGetImage(display, DefaultRootWindow(display), AX, AY, static_cast<unsigned>(AWidth),
                                static_cast<unsigned>(AHeight), AllPlanes, ZPixmap)) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, AWidth, AHeight);
    unsigned char* data = cairo_image_surface_get_data(surface);
    // Cairo chooses the row length in bytes and may pad it, hence the row address is computed on
    // the byte pointer.
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < AHeight; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
      // XGetPixel hides the image's byte order and depth. The mask clears the top byte, which
      // RGB24 leaves unused.
      for (int x = 0; x < AWidth; ++x) row[x] = static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu;
    }
    // Cairo has to be told of pixels written behind its back before it uses the surface again.
    cairo_surface_mark_dirty(surface);
    saved = cairo_surface_write_to_png(surface, APath.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    XDestroyImage(image);
  }
  XCloseDisplay(display);
  return saved;
}

namespace {
// The pixels of the whole root window of ADisplay; empty when none.
std::vector<uint32_t> RootPixels(Display* ADisplay, int& AWidth, int& AHeight) {
  std::vector<uint32_t> pixels;
  const int screen = DefaultScreen(ADisplay);
  // Xlib keeps the size it learnt on connecting, so repeated calls on one connection give pictures
  // of equal length.
  AWidth = DisplayWidth(ADisplay, screen);
  AHeight = DisplayHeight(ADisplay, screen);
  XImage* image = XGetImage(ADisplay, DefaultRootWindow(ADisplay), 0, 0, static_cast<unsigned>(AWidth),
                            static_cast<unsigned>(AHeight), AllPlanes, ZPixmap);
  if (!image) return pixels;
  // Rows follow each other without padding: at a width of 1280, pixel x 2, y 3 has index 3 * 1280
  // + 2 = 3842.
  pixels.resize(static_cast<size_t>(AWidth) * static_cast<size_t>(AHeight));
  for (int y = 0; y < AHeight; ++y)
    for (int x = 0; x < AWidth; ++x)
      pixels[static_cast<size_t>(y) * static_cast<size_t>(AWidth) + static_cast<size_t>(x)] =
          static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu;
  XDestroyImage(image);
  return pixels;
}
}  // namespace

bool SaveSettledDisplayPng(const std::string& ADisplay, const std::string& APath, int ASettleMs,
                           int ATimeoutMs) {
  Display* display = XOpenDisplay(ADisplay.c_str());
  if (!display) return false;
  int width = 0, height = 0;
  std::vector<uint32_t> last = RootPixels(display, width, height);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeoutMs);
  // The deadline is tested between pictures, so the call can outlast it by one pause and one
  // capture. A timeout of 0 saves the first picture as it is.
  while (!last.empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ASettleMs));
    std::vector<uint32_t> next = RootPixels(display, width, height);
    const bool settled = next == last;
    // The newest picture is kept whether or not it matched, so a timeout saves the latest state. A
    // failed capture leaves last empty, which ends the loop and returns false.
    last = std::move(next);
    if (settled) break;
  }
  XCloseDisplay(display);
  if (last.empty()) return false;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // Copied by rows because the surface's stride may exceed width * 4 bytes; the pixels already
  // have the RGB24 layout.
  for (int y = 0; y < height; ++y)
    std::memcpy(data + y * stride, &last[static_cast<size_t>(y) * static_cast<size_t>(width)],
                static_cast<size_t>(width) * sizeof(uint32_t));
  cairo_surface_mark_dirty(surface);
  const bool saved = cairo_surface_write_to_png(surface, APath.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return saved;
}

std::vector<std::string> ManagedWindowTitles(const std::string& ADisplay) {
  std::vector<std::string> titles;
  Display* display = XOpenDisplay(ADisplay.c_str());
  if (!display) return titles;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_CLIENT_LIST", False), 0,
                     1024, False, XA_WINDOW, &type, &format, &items, &after, &data);
  // Xlib returns format 32 data as longs, even where a long has 64 bits, so the items can be read
  // as Window values.
  const auto* clients = reinterpret_cast<const Window*>(data);
  for (unsigned long i = 0; data && i < items; ++i) {
    char* name = nullptr;
    // A window without a WM_NAME is left out, so there can be fewer titles than managed windows.
    if (!XFetchName(display, clients[i], &name) || !name) continue;
    titles.emplace_back(name);
    XFree(name);
  }
  if (data) XFree(data);
  XCloseDisplay(display);
  return titles;
}

bool RequestWindowClose(const std::string& ADisplay, const std::string& ATitle) {
  Display* display = XOpenDisplay(ADisplay.c_str());
  if (!display) return false;
  const Window root = DefaultRootWindow(display);
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(display, root, XInternAtom(display, "_NET_CLIENT_LIST", False), 0, 1024, False,
                     XA_WINDOW, &type, &format, &items, &after, &data);
  bool sent = false;
  const auto* clients = reinterpret_cast<const Window*>(data);
  // Stops at the first match: of several windows with the same title, one is asked to close.
  for (unsigned long i = 0; data && i < items && !sent; ++i) {
    char* name = nullptr;
    if (!XFetchName(display, clients[i], &name) || !name) continue;
    const bool match = ATitle == name;
    XFree(name);
    if (!match) continue;
    // What a pager or task bar sends (source indication 2).
    XEvent event{};
    event.xclient.type = ClientMessage;
    // The event names the window to close but is sent to the root, where the window manager
    // listens through the substructure masks.
    event.xclient.window = clients[i];
    event.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2;
    // True means that the request went out, not that the window has closed; a caller has to wait
    // for that separately.
    sent = XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event) != 0;
  }
  if (data) XFree(data);
  XSync(display, False);
  XCloseDisplay(display);
  return sent;
}

}  // namespace q3x::test

#include "Packages/Utils/Native/Q3XXlibMacrosEnd.h"
