// Geometry and small value types of the view layer: float points, sizes,
// rectangles and bounds (margins, padding), alignment kinds and colours.
#pragma once

#include <cstdint>

namespace q3x::ui {

struct PointF {
  float x = 0, y = 0;
  bool operator==(const PointF&) const = default;
};

struct SizeF {
  float width = 0, height = 0;
  bool operator==(const SizeF&) const = default;
};

struct RectF {
  float x = 0, y = 0, width = 0, height = 0;
  float right() const { return x + width; }
  float bottom() const { return y + height; }
  bool contains(PointF p) const { return p.x >= x && p.y >= y && p.x < right() && p.y < bottom(); }
  bool operator==(const RectF&) const = default;
};

// Margins and padding: the distance kept on each side.
struct Bounds {
  float left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Bounds&) const = default;
};

enum class Align {
  None,
  Top,
  Left,
  Right,
  Bottom,
  MostTop,
  MostBottom,
  MostLeft,
  MostRight,
  Client,
  Contents,
  Center,
  VertCenter,
  HorzCenter,
  Horizontal,
  Vertical,
  Fit
};

// 0xAARRGGBB.
using AlphaColor = uint32_t;

// The shift state of mouse and key events.
enum ShiftFlag : uint16_t {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
  ssDouble = 64,
};
using ShiftState = uint16_t;

enum class MouseButton { Left, Right, Middle };

// The styles of a text's font, as a set of flags.
enum FontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using FontStyles = uint8_t;

}  // namespace q3x::ui
