// Compiled on its own (no unity batch): Xlib's macros stay in this file.
#include "Packages/UI/impl/Q3XUIShmPixmap.h"

#include <gdk/gdk.h>
// Xlib after GDK: its macros (None, Bool) would break C++ headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <cairo-xlib.h>
#include <gdk/gdkx.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace q3x::ui::shm {

struct ShmPixmap {
  XShmSegmentInfo info{};
  Pixmap pixmap = 0;
  cairo_surface_t* surface = nullptr;
};

namespace {

Display* XDisplay() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display)) return nullptr;
  return GDK_DISPLAY_XDISPLAY(display);
}

Visual* SystemVisual(int& ADepth) {
  GdkVisual* visual = gdk_screen_get_system_visual(gdk_screen_get_default());
  ADepth = gdk_visual_get_depth(visual);
  return GDK_VISUAL_XVISUAL(visual);
}

}  // namespace

bool Available() {
  Display* d = XDisplay();
  if (!d || !XShmQueryExtension(d) || XShmPixmapFormat(d) != ZPixmap) return false;
  int depth = 0;
  const Visual* visual = SystemVisual(depth);
  if (depth != 24 || visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 ||
      visual->blue_mask != 0xFF)
    return false;
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(d, &count);
  bool fourBytes = false;
  for (int i = 0; i < count; ++i)
    if (formats[i].depth == 24) fourBytes = formats[i].bits_per_pixel == 32;
  if (formats) XFree(formats);
  return fourBytes;
}

ShmPixmap* Create(int AWidth, int AHeight) {
  Display* d = XDisplay();
  if (!d || AWidth <= 0 || AHeight <= 0) return nullptr;
  auto* p = new ShmPixmap;
  p->info.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(AWidth) * AHeight * 4, IPC_CREAT | 0600);
  if (p->info.shmid < 0) {
    delete p;
    return nullptr;
  }
  p->info.shmaddr = static_cast<char*>(shmat(p->info.shmid, nullptr, 0));
  p->info.readOnly = False;
  GdkDisplay* display = gdk_display_get_default();
  bool attached = false;
  if (p->info.shmaddr != reinterpret_cast<char*>(-1)) {
    gdk_x11_display_error_trap_push(display);
    XShmAttach(d, &p->info);
    XSync(d, False);
    attached = gdk_x11_display_error_trap_pop(display) == 0;
  }
  // The segment goes once both sides have detached.
  shmctl(p->info.shmid, IPC_RMID, nullptr);
  if (!attached) {
    if (p->info.shmaddr != reinterpret_cast<char*>(-1)) shmdt(p->info.shmaddr);
    delete p;
    return nullptr;
  }
  int depth = 0;
  Visual* visual = SystemVisual(depth);
  p->pixmap = XShmCreatePixmap(d, DefaultRootWindow(d), p->info.shmaddr, &p->info, AWidth, AHeight, depth);
  p->surface = cairo_xlib_surface_create(d, p->pixmap, visual, AWidth, AHeight);
  return p;
}

void Destroy(ShmPixmap* APixmap) {
  if (!APixmap) return;
  Display* d = XDisplay();
  cairo_surface_destroy(APixmap->surface);
  if (d) {
    XFreePixmap(d, APixmap->pixmap);
    XShmDetach(d, &APixmap->info);
    XSync(d, False);
  }
  shmdt(APixmap->info.shmaddr);
  delete APixmap;
}

uint8_t* Memory(ShmPixmap* APixmap) { return reinterpret_cast<uint8_t*>(APixmap->info.shmaddr); }

cairo_surface_t* Surface(ShmPixmap* APixmap) { return APixmap->surface; }

bool DrawsOnDisplay(cairo_surface_t* ATarget) {
  Display* d = XDisplay();
  return d && ATarget && cairo_surface_get_type(ATarget) == CAIRO_SURFACE_TYPE_XLIB &&
         cairo_xlib_surface_get_display(ATarget) == d;
}

void Sync() {
  if (Display* d = XDisplay()) XSync(d, False);
}

}  // namespace q3x::ui::shm
