// The moving test pattern of the synthetic cameras: every plane a function
// of the picture's position and its frame counter, the counter itself in
// the first four bytes of the Y plane (little-endian), so that a reader can
// tell which picture it holds and rebuild it.
#pragma once

#include <cstdint>
#include <cstdlib>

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

// The stamp a stamping camera draws over its pattern, readable after the
// picture was compressed, sent in a small layer and scaled: a band across
// the middle half of the picture's height, over its middle four fifths, of
// four rows of eight cells. The first two rows hold 16 bits: the low 6 bits
// of the frame counter, then the low 10 bits of the capture time in units of
// 4 ms (of the monotonic clock, which every process of the machine shares;
// it wraps every 4096 ms); the last two rows hold their complement, so that
// a reader can tell a whole stamp from a half-drawn or blurred one. A set bit is a white
// cell, a clear bit a black one, the highest bit first.
inline constexpr int32_t cStampCells = 8;
inline constexpr int32_t cStampRows = 4;
inline constexpr uint32_t cStampCounterBits = 6;
inline constexpr uint32_t cStampTimeBits = 10;
inline constexpr int64_t cStampTimeUnitMs = 4;

// The cell (AColumn, ARow)'s rectangle in a picture of AWidth x AHeight.
inline void SyntheticStampCell(int32_t AWidth, int32_t AHeight, int32_t AColumn, int32_t ARow, int32_t& AX0,
                               int32_t& AY0, int32_t& AX1, int32_t& AY1) {
  const int64_t left = int64_t(AWidth) / 10, span = int64_t(AWidth) * 4 / 5;
  AX0 = int32_t(left + span * AColumn / cStampCells);
  AX1 = int32_t(left + span * (AColumn + 1) / cStampCells);
  const int64_t top = int64_t(AHeight) / 4, band = int64_t(AHeight) / 2;
  AY0 = int32_t(top + band * ARow / cStampRows);
  AY1 = int32_t(top + band * (ARow + 1) / cStampRows);
}

// The 16 bits of a stamp.
inline uint16_t SyntheticStampBits(uint32_t ACounter, int64_t ATimeMs) {
  const uint32_t counter = ACounter & ((1u << cStampCounterBits) - 1);
  const uint32_t time = uint32_t(uint64_t(ATimeMs / cStampTimeUnitMs) & ((1u << cStampTimeBits) - 1));
  return uint16_t(counter << cStampTimeBits | time);
}

inline void StampSyntheticPicture(uint32_t ACounter, int64_t ATimeMs, int32_t AWidth, int32_t AHeight,
                                  uint8_t* AY, uint8_t* AU, uint8_t* AV) {
  const int32_t cw = (AWidth + 1) / 2;
  const uint16_t bits = SyntheticStampBits(ACounter, ATimeMs);
  const uint32_t all = uint32_t(bits) << 16 | uint16_t(~bits);
  for (int32_t row = 0; row < cStampRows; ++row)
    for (int32_t column = 0; column < cStampCells; ++column) {
      int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      SyntheticStampCell(AWidth, AHeight, column, row, x0, y0, x1, y1);
      const int32_t bit = 31 - (row * cStampCells + column);
      const uint8_t luma = (all >> bit) & 1 ? 235 : 16;
      for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x) AY[y * AWidth + x] = luma;
      for (int32_t y = y0 / 2; y < (y1 + 1) / 2; ++y)
        for (int32_t x = x0 / 2; x < (x1 + 1) / 2; ++x) AU[y * cw + x] = AV[y * cw + x] = 128;
    }
}

// Reads a stamp through ALuma(x, y), the brightness (0..255) of a point of
// the picture as shown at AWidth x AHeight: its counter (6 bits) and time
// (10 bits, in units of cStampTimeUnitMs). False when the rows do not agree
// with their complement.
template <class F>
bool ReadSyntheticStamp(int32_t AWidth, int32_t AHeight, F&& ALuma, uint32_t& ACounter, uint32_t& ATimeMs) {
  uint32_t all = 0;
  for (int32_t row = 0; row < cStampRows; ++row)
    for (int32_t column = 0; column < cStampCells; ++column) {
      int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      SyntheticStampCell(AWidth, AHeight, column, row, x0, y0, x1, y1);
      all = all << 1 | (ALuma((x0 + x1) / 2, (y0 + y1) / 2) >= 128 ? 1u : 0u);
    }
  const uint16_t bits = uint16_t(all >> 16);
  if (uint16_t(~bits) != uint16_t(all)) return false;
  ACounter = bits >> cStampTimeBits;
  ATimeMs = bits & ((1u << cStampTimeBits) - 1);
  return true;
}

}  // namespace qzt_camera
