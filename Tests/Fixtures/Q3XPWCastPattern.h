// The picture the test producer of a screen-cast stream sends: a pattern
// that carries the frame number, so that a consumer's frame can be checked
// pixel by pixel without knowing which frame it got. Colours as blue, green,
// red; the alpha (or unused) byte is 0xFF.
//
//   red   = (x + n) mod 256       green = (y + n / 256) mod 256
//   blue  = (x xor y) mod 256
//
// Red and blue differ, so a red/blue swap that is missing or doubled shows.
#pragma once

#include <cstddef>
#include <cstdint>

namespace q3x::test {

struct TPatternColour {
  uint8_t Blue, Green, Red;
};

inline TPatternColour PatternColour(uint32_t AFrame, uint32_t AX, uint32_t AY) {
  return {uint8_t(AX ^ AY), uint8_t(AY + (AFrame >> 8)), uint8_t(AX + AFrame)};
}

// The pixel as a frame holds it (bytes blue, green, red, alpha).
inline uint32_t PatternPixel(uint32_t AFrame, uint32_t AX, uint32_t AY) {
  const TPatternColour c = PatternColour(AFrame, AX, AY);
  return uint32_t(c.Blue) | uint32_t(c.Green) << 8 | uint32_t(c.Red) << 16 | 0xFF000000u;
}

// The frame number modulo 65536 that the pixel at (0, 0) of a frame carries
// whose top left corner is (AX, AY) of the pattern.
inline uint32_t PatternFrameNumber(uint32_t APixel, uint32_t AX, uint32_t AY) {
  const uint32_t red = (APixel >> 16) & 0xFF, green = (APixel >> 8) & 0xFF;
  return ((green - AY) & 0xFF) << 8 | ((red - AX) & 0xFF);
}

// Pixels of a AWidth x AHeight frame (its top left at (AX, AY) of the
// pattern) that differ from the pattern of the frame number it carries, the
// alpha byte ignored.
inline size_t PatternMismatches(const uint32_t* APixels, uint32_t AWidth, uint32_t AHeight, uint32_t AX,
                                uint32_t AY, uint32_t* AFrame = nullptr) {
  if (AWidth == 0 || AHeight == 0) return 0;
  const uint32_t n = PatternFrameNumber(APixels[0], AX, AY);
  if (AFrame) *AFrame = n;
  size_t wrong = 0;
  for (uint32_t y = 0; y < AHeight; ++y)
    for (uint32_t x = 0; x < AWidth; ++x)
      if ((APixels[size_t(y) * AWidth + x] ^ PatternPixel(n, AX + x, AY + y)) & 0x00FFFFFF) ++wrong;
  return wrong;
}

}  // namespace q3x::test
