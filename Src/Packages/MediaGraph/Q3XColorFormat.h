// Colour formats of raw pictures: the enumeration whose ordinal a media
// description carries under "Format", its text, bits per pixel and FourCC
// (the code the pixel library names a format by), the byte size of one
// picture, and the scaling filter a converter is asked for.
#pragma once

#include <cstdint>
#include <string>

namespace q3x {

enum class TQ3XColorFormat : uint8_t {
  RGB24,
  RGB32,
  ABGR,
  AYUV,
  YUY2,
  UYVY,
  YVYU,
  I420,
  YV12,
  MJPG,
  Gray256
};

inline constexpr int32_t ColorFormatCount = 11;

enum class TQ3XImgFilterMode : uint8_t { None, Bilinear, Box };

// Packs four character codes, the first in the lowest byte (the packing of
// the pixel library's own FourCC constants).
constexpr uint32_t MakeFourCC(uint8_t c0, uint8_t c1, uint8_t c2, uint8_t c3) {
  return uint32_t(c0) | (uint32_t(c1) << 8) | (uint32_t(c2) << 16) | (uint32_t(c3) << 24);
}

// The bits of one pixel; a value outside the enumeration fails its assertion.
uint32_t ColorFormatBitsPerPixel(TQ3XColorFormat AFormat);
// The FourCC; 0 for Gray256 and any value outside the enumeration.
uint32_t ColorFormatToFourCC(TQ3XColorFormat AFormat);
// The luma plane and two chroma planes of half size rounded up.
uint32_t I420ImageSize(uint32_t AWidth, uint32_t AHeight);
// The byte size of one picture (unsigned 32-bit arithmetic): the planar rule
// for I420 and YV12, else width x height x bits / 8.
uint32_t ColorFormatImageSize(TQ3XColorFormat AFormat, uint32_t AWidth, uint32_t AHeight);
// The bytes the pixel library reads of one picture, in 64 bits so that no
// size wraps round: ColorFormatImageSize, except that the rows of the packed
// 4:2:2 formats (YUY2, UYVY, YVYU) are read in pairs of pixels, so an odd
// width reads one pixel more per row. The size every holder of a picture
// must have before it is converted; not for MJPG, whose frames are
// compressed.
uint64_t ColorFormatBytesRead(TQ3XColorFormat AFormat, uint32_t AWidth, uint32_t AHeight);

struct TQ3XColorFormatHelper {
  // "I420"; "Unknown color format : 11" outside the enumeration.
  static std::string ToString(TQ3XColorFormat AFormat);
  static uint32_t BitsPerPixel(TQ3XColorFormat AFormat) { return ColorFormatBitsPerPixel(AFormat); }
  static uint32_t ToFourCC(TQ3XColorFormat AFormat) { return ColorFormatToFourCC(AFormat); }
};

// The ordinal a description carries, as a format; false outside the
// enumeration.
bool ColorFormatFromOrdinal(int64_t AOrdinal, TQ3XColorFormat& AFormat);

}  // namespace q3x
