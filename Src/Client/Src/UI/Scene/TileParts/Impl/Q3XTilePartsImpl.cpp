#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>

#include "Client/Src/UI/Scene/TileParts/Q3XTileControls.h"
#include "Client/Src/UI/Scene/TileParts/Q3XTileText.h"
#include "Packages/Utils/Q3XAsciiText.h"

namespace q3x::tile {

namespace {

void SetSource(cairo_t* ACr, ui::AlphaColor AColor) {
  cairo_set_source_rgba(ACr, ((AColor >> 16) & 0xFF) / 255.0, ((AColor >> 8) & 0xFF) / 255.0,
                        (AColor & 0xFF) / 255.0, ((AColor >> 24) & 0xFF) / 255.0);
}

}  // namespace

std::string ShownName(std::string_view ANickName) {
  const size_t close = ANickName.find(')');
  if (ANickName.empty() || close != ANickName.size() - 1) return std::string(ANickName);
  // A ")" without a "(" before it keeps the name: nothing is bracketed.
  const size_t open = ANickName.find('(');
  if (open == std::string_view::npos || open > close) return std::string(ANickName);
  return std::string(TrimBlanks(ANickName.substr(0, open)));
}

float FooterScale(float AHeight) { return std::clamp(AHeight / 360.0f, 0.5f, 1.5f); }

float LevelRingOffset(bool ASpeaking, int32_t AAudioLevel) {
  if (!ASpeaking) return 0.8f;
  return std::clamp(1.0f - float(AAudioLevel) / 100.0f, 0.2f, 0.8f);
}

void TLevelRing::setOffset(float AOffset) {
  if (AOffset == FOffset) return;
  // Only the rows between the old and the new edge of the coloured part
  // change (a pixel more on each side for the antialiased edge): a level
  // message repaints a band of the ring, not the avatar under it.
  const float w = width(), h = height(), r = std::min(w, h) / 2;
  const float top = h / 2 - r;
  const float y1 = top + 2 * r * std::min(FOffset, AOffset), y2 = top + 2 * r * std::max(FOffset, AOffset);
  FOffset = AOffset;
  if (r > 0) repaint(ui::RectF{w / 2 - r - 1, y1 - 1, 2 * r + 2, y2 - y1 + 2});
}

void TLevelRing::setBaseColor(ui::AlphaColor AColor) {
  if (AColor == FBase) return;
  FBase = AColor;
  repaint();
}

void TLevelRing::paint(void* ACairo, float AWidth, float AHeight) {
  auto* cr = static_cast<cairo_t*>(ACairo);
  const double r = std::min(AWidth, AHeight) / 2.0, cx = AWidth / 2.0, cy = AHeight / 2.0;
  if (r <= 0) return;
  // The ring, coloured from the bottom up to 1 - offset of its height (the
  // louder, the more), solid fills only: a gradient per message costs the X
  // server far more.
  cairo_save(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * G_PI);
  cairo_arc_negative(cr, cx, cy, r * 0.86, 2 * G_PI, 0);
  cairo_clip(cr);
  SetSource(cr, FBase);
  cairo_paint(cr);
  const double top = cy - r + 2 * r * FOffset;
  cairo_rectangle(cr, cx - r, top, 2 * r, cy + r - top);
  SetSource(cr, FLevel);
  cairo_fill(cr);
  cairo_restore(cr);
  // The avatar disc inside the ring.
  cairo_arc(cr, cx, cy, r * 0.82, 0, 2 * G_PI);
  SetSource(cr, FBase);
  cairo_fill(cr);
}

TSvgImage::~TSvgImage() {
  if (FHandle) g_object_unref(FHandle);
}

bool TSvgImage::setSvg(std::string_view ASvg) {
  if (FHandle) g_object_unref(FHandle);
  FHandle = nullptr;
  GError* error = nullptr;
  FHandle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(ASvg.data()), ASvg.size(), &error);
  if (error) g_error_free(error);
  repaint();
  return FHandle != nullptr;
}

void TSvgImage::paint(void* ACairo, float AWidth, float AHeight) {
  if (!FHandle) return;
  const RsvgRectangle viewport{0, 0, AWidth, AHeight};
  GError* error = nullptr;
  rsvg_handle_render_document(static_cast<RsvgHandle*>(FHandle), static_cast<cairo_t*>(ACairo), &viewport,
                              &error);
  if (error) g_error_free(error);
}

}  // namespace q3x::tile
