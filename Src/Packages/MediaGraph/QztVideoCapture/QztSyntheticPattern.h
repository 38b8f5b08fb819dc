// The moving test pattern of the synthetic cameras: every plane a function
// of the picture's position and its frame counter, the counter itself in
// the first four bytes of the Y plane (little-endian), so that a reader can
// tell which picture it holds and rebuild it.
#pragma once

#include <cstdint>

namespace qzt_camera {

inline void FillSyntheticPicture(uint32_t ACounter, int32_t AWidth, int32_t AHeight, uint8_t* AY, uint8_t* AU,
                                 uint8_t* AV) {
  const int32_t cw = (AWidth + 1) / 2;
  const int32_t ch = (AHeight + 1) / 2;
  for (int32_t y = 0; y < AHeight; ++y)
    for (int32_t x = 0; x < AWidth; ++x) AY[y * AWidth + x] = uint8_t(x + 2 * y + 3 * ACounter);
  for (int32_t y = 0; y < ch; ++y)
    for (int32_t x = 0; x < cw; ++x) {
      AU[y * cw + x] = uint8_t(x + ACounter);
      AV[y * cw + x] = uint8_t(y + 2 * ACounter);
    }
  for (int32_t i = 0; i < 4 && i < AWidth * AHeight; ++i) AY[i] = uint8_t(ACounter >> (8 * i));
}

// The counter of a picture made by FillSyntheticPicture (4 bytes of Y).
inline uint32_t SyntheticCounter(const uint8_t* AY) {
  return uint32_t(AY[0]) | uint32_t(AY[1]) << 8 | uint32_t(AY[2]) << 16 | uint32_t(AY[3]) << 24;
}

}  // namespace qzt_camera
