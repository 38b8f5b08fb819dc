// The per-pixel parts of the background compositing: the direct kernels
// that choose between the input and the background frame by a full-size
// mask, the mapping of a mask's I420 form to alpha levels (with the
// adaptive levels), and the fit of a background picture to the frame.
// Frames are tightly packed I420: luma W x H, then U and V of
// ((W+1)/2) x ((H+1)/2) each.
#pragma once

#include <cstddef>
#include <cstdint>

namespace q3x {

// The mask is read one byte every AMaskStep bytes (4 for 32-bit pixels, 1
// for a luma plane); a row of the mask is AWidth x AMaskStep bytes.
void DirectThresholdBlend(const uint8_t* AMask, int32_t AMaskStep, const uint8_t* AInput,
                          const uint8_t* ABackground, uint8_t* AOutput, int32_t AWidth, int32_t AHeight,
                          uint8_t AThreshold);
void DirectSmoothBlend(const uint8_t* AMask, int32_t AMaskStep, const uint8_t* AInput,
                       const uint8_t* ABackground, uint8_t* AOutput, int32_t AWidth, int32_t AHeight);

struct TMaskLevels {
  int32_t ForceBlack = 17;
  int32_t ForceWhite = 150;
  double OldRatioUserDetection = 0;
};

// Maps the luma plane of the I420 mask in ABuffer (ALength bytes) to alpha
// levels in place; with AAdaptive the levels move by the frame's person
// ratio.
void ConvertI420toGray(uint8_t* ABuffer, size_t ALength, int32_t AWidth, int32_t AHeight,
                       TMaskLevels& ALevels, bool AAdaptive);

// Gray mask bytes to opaque gray 32-bit pixels (0xFF000000 + g x 0x010101).
void GrayBytesToRGB32(const uint8_t* ASource, size_t ACount, uint8_t* ATarget);

struct TPictureRect {
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
};

// The part of a ASourceWidth x ASourceHeight picture that fills a frame of
// the target size: the whole picture when the ratios are within 0.1, else
// the centred band of the target's ratio.
TPictureRect FitBackground(int32_t ASourceWidth, int32_t ASourceHeight, int32_t ATargetWidth,
                           int32_t ATargetHeight);

}  // namespace q3x
