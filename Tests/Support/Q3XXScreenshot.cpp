// Xlib stays in this file, out of the tests that take pictures.
#include "Support/Q3XXScreenshot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <cstdint>

namespace q3x::test {

bool SaveDisplayPng(const std::string& ADisplay, int AX, int AY, int AWidth, int AHeight,
                    const std::string& APath) {
  Display* display = XOpenDisplay(ADisplay.c_str());
  if (!display) return false;
  bool saved = false;
  if (XImage* image = XGetImage(display, DefaultRootWindow(display), AX, AY, static_cast<unsigned>(AWidth),
                                static_cast<unsigned>(AHeight), AllPlanes, ZPixmap)) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, AWidth, AHeight);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < AHeight; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
      for (int x = 0; x < AWidth; ++x) row[x] = static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu;
    }
    cairo_surface_mark_dirty(surface);
    saved = cairo_surface_write_to_png(surface, APath.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    XDestroyImage(image);
  }
  XCloseDisplay(display);
  return saved;
}

}  // namespace q3x::test

#include "Packages/Utils/Native/Q3XXlibMacrosEnd.h"
