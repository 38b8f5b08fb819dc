// Inside the view layer only: MIT-SHM pixmaps for the video tiles, behind
// plain functions so that no Xlib header (and its macros) reaches the rest
// of the layer. Main thread only.
#pragma once

#include <cairo.h>

#include <cstdint>

namespace q3x::ui::shm {

struct ShmPixmap;

// Whether the default display is X11 with MIT-SHM pixmaps in the system
// visual's layout: depth 24 at 32 bits per pixel, B, G, R, x bytes.
bool Available();
// A pixmap of AWidth x AHeight over a new shared-memory segment (rows
// AWidth * 4 bytes apart); null when the server refuses it.
ShmPixmap* Create(int AWidth, int AHeight);
void Destroy(ShmPixmap* APixmap);
// The segment's memory, written by the worker.
uint8_t* Memory(ShmPixmap* APixmap);
// A cairo surface on the pixmap (owned by the pixmap).
cairo_surface_t* Surface(ShmPixmap* APixmap);
// True when ATarget is an X surface of the default display: copying the
// pixmap into it happens inside the X server.
bool DrawsOnDisplay(cairo_surface_t* ATarget);
// Waits until the X server has done every request sent so far (after it,
// no earlier copy still reads a pixmap's memory).
void Sync();

}  // namespace q3x::ui::shm
