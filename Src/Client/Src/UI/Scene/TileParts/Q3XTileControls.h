// The drawn controls both participant tiles show: the avatar's audio-level
// ring and the reaction badge.
#pragma once

#include <string_view>

#include "Packages/UI/Q3XUIDrawn.h"

namespace q3x::tile {

// The avatar with its level ring: the ring is coloured from the bottom up
// to the offset (a share of its height from the top); the louder, the
// smaller the offset and the more of the ring is coloured. A new offset
// repaints only the band of the ring between the old and the new edge.
class TLevelRing : public ui::DrawnControl {
 public:
  explicit TLevelRing(ui::Object* AOwner = nullptr) : ui::DrawnControl(AOwner) {}
  float offset() const { return FOffset; }
  void setOffset(float AOffset);
  ui::AlphaColor baseColor() const { return FBase; }
  void setBaseColor(ui::AlphaColor AColor);

 protected:
  void paint(void* ACairo, float AWidth, float AHeight) override;

 private:
  float FOffset = 0.8f;
  ui::AlphaColor FBase = 0xFF5A6170, FLevel = 0xFFFF8C00;
};

// An SVG document drawn by librsvg, fitted and centred.
class TSvgImage : public ui::DrawnControl {
 public:
  explicit TSvgImage(ui::Object* AOwner = nullptr) : ui::DrawnControl(AOwner) {}
  ~TSvgImage() override;
  // False when librsvg cannot read it (nothing is drawn then).
  bool setSvg(std::string_view ASvg);
  bool hasDrawing() const { return FHandle != nullptr; }

 protected:
  void paint(void* ACairo, float AWidth, float AHeight) override;

 private:
  void* FHandle = nullptr;  // RsvgHandle*
};

}  // namespace q3x::tile
