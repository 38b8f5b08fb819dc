/*
 * Answers size, FourCC and name queries about colour formats from one constant table indexed by
 * the format's ordinal, so the row order has to match the enum. The two planar 4:2:0 formats
 * bypass the table's bit count when sizes are computed, because their half-size chroma planes
 * round up.
 */
#include "Packages/MediaGraph/Q3XColorFormat.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFormat.h"

namespace q3x {

namespace {

struct TColorFormatEntry {
  const char* Text;
  uint32_t Bits;
  uint32_t FourCC;
};

constexpr TColorFormatEntry ColorFormatTable[ColorFormatCount] = {
    {"RGB24", 24, MakeFourCC('2', '4', 'B', 'G')},
    {"RGB32", 32, MakeFourCC('A', 'R', 'G', 'B')},
    {"ABGR", 32, MakeFourCC('A', 'B', 'G', 'R')},
    {"AYUV", 32, MakeFourCC('A', 'Y', 'U', 'V')},
    {"YUY2", 16, MakeFourCC('Y', 'U', 'Y', '2')},
    {"UYVY", 16, MakeFourCC('U', 'Y', 'V', 'Y')},
    {"YVYU", 16, MakeFourCC('Y', 'V', 'Y', 'U')},
    {"I420", 12, MakeFourCC('I', '4', '2', '0')},
    {"YV12", 12, MakeFourCC('Y', 'V', '1', '2')},
    {"MJPG", 24, MakeFourCC('M', 'J', 'P', 'G')},
    {"Gray256", 8, 0},
};

bool InTable(TQ3XColorFormat AFormat) { return int32_t(AFormat) < ColorFormatCount; }

}  // namespace

uint32_t ColorFormatBitsPerPixel(TQ3XColorFormat AFormat) {
  Q3X_ASSERT(InTable(AFormat), "cf");
  return ColorFormatTable[size_t(AFormat)].Bits;
}

// A result of 0 means there is no code: Gray256 gives it, and so does a value past the table.
uint32_t ColorFormatToFourCC(TQ3XColorFormat AFormat) {
  return InTable(AFormat) ? ColorFormatTable[size_t(AFormat)].FourCC : 0;
}

// Odd sides round up for chroma: 5x3 gives 15 luma bytes plus two planes of 3x2, 27 in all.
uint32_t I420ImageSize(uint32_t AWidth, uint32_t AHeight) {
  return AWidth * AHeight + 2 * ((AWidth + 1) >> 1) * ((AHeight + 1) >> 1);
}

uint32_t ColorFormatImageSize(TQ3XColorFormat AFormat, uint32_t AWidth, uint32_t AHeight) {
  if (AFormat == TQ3XColorFormat::I420 || AFormat == TQ3XColorFormat::YV12)
    return I420ImageSize(AWidth, AHeight);
  return (AWidth * AHeight * ColorFormatBitsPerPixel(AFormat)) >> 3;
}

// Counts in 64 bits and, unlike ColorFormatImageSize, rounds packed 4:2:2 rows up to a whole pixel
// pair: YUY2 at 5x3 needs 6 * 2 * 3 = 36 bytes, not 30.
uint64_t ColorFormatBytesRead(TQ3XColorFormat AFormat, uint32_t AWidth, uint32_t AHeight) {
  using enum TQ3XColorFormat;
  const uint64_t w = AWidth, h = AHeight;
  switch (AFormat) {
    case I420:
    case YV12:
      return w * h + 2 * ((w + 1) / 2) * ((h + 1) / 2);
    case YUY2:
    case UYVY:
    case YVYU:
      return ((w + 1) & ~uint64_t(1)) * 2 * h;
    default:
      return w * h * ColorFormatBitsPerPixel(AFormat) / 8;
  }
}

std::string TQ3XColorFormatHelper::ToString(TQ3XColorFormat AFormat) {
  if (!InTable(AFormat)) return Format("Unknown color format : %d", int32_t(AFormat));
  return ColorFormatTable[size_t(AFormat)].Text;
}

bool ColorFormatFromOrdinal(int64_t AOrdinal, TQ3XColorFormat& AFormat) {
  // Tested before the narrowing cast, so a huge ordinal cannot wrap into range; AFormat stays
  // untouched on failure.
  if (AOrdinal < 0 || AOrdinal >= ColorFormatCount) return false;
  AFormat = TQ3XColorFormat(AOrdinal);
  return true;
}

}  // namespace q3x
