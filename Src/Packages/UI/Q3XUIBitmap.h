// A picture in memory: 32-bit pixels 0xAARRGGBB, row after row.
#pragma once

#include <string>
#include <vector>

#include "Packages/UI/Q3XUITypes.h"

namespace q3x::ui {

struct Bitmap {
  int width = 0, height = 0;
  std::vector<AlphaColor> pixels;

  bool empty() const { return width <= 0 || height <= 0; }
  AlphaColor pixel(int AX, int AY) const { return pixels[static_cast<size_t>(AY) * width + AX]; }
  // Writes a PNG file; false when it could not be written.
  bool savePng(const std::string& APath) const;
  // Decodes an image file's bytes (PNG, JPEG, GIF, BMP, … as gdk-pixbuf
  // knows them); false, and the bitmap left empty, when they are no image.
  static bool loadFromData(const std::string& ABytes, Bitmap& ABitmap);
  // The same for bytes from outside: an image wider than AMaxWidth or
  // higher than AMaxHeight is refused as soon as its header gives the size,
  // before any pixel is decoded.
  static bool loadFromData(const std::string& ABytes, Bitmap& ABitmap, int AMaxWidth, int AMaxHeight);
  // A new cairo image surface (a cairo_surface_t*, ARGB32, premultiplied)
  // of the pixels; the caller destroys it.
  void* createCairoSurface() const;
};

}  // namespace q3x::ui
