/*
 * Combines an input frame and a background frame sample by sample under a full-size mask, and
 * prepares both of the things that needs: the mask's alpha levels and the crop of the background
 * picture. The two blend kernels walk the planes laid out by BlendPlanes, so luma and chroma share
 * one loop. The routines keep no state of their own; the levels that adapt from frame to frame
 * live in the caller's TMaskLevels.
 */
#include "Common/Media/MediaGraphEngine/MediaFilters/ImageBlurring/Q3XMaskCompositing.h"

#include <cmath>
#include <cstdlib>

namespace q3x {

namespace {

struct TBlendPlane {
  int32_t Width, Height, Scale;  // Scale: mask pixels per sample along each side
  size_t Offset;
};

// The three planes of a W x H I420 frame.
void BlendPlanes(int32_t W, int32_t H, TBlendPlane (&APlanes)[3]) {
  // Halves round up, so a 5 x 5 frame has 3 x 3 chroma planes.
  const int32_t cw = (W + 1) / 2, ch = (H + 1) / 2;
  APlanes[0] = {W, H, 1, 0};
  APlanes[1] = {cw, ch, 2, size_t(W) * size_t(H)};
  APlanes[2] = {cw, ch, 2, size_t(W) * size_t(H) + size_t(cw) * size_t(ch)};
}

// Adding 255 before the shift makes both ends exact: c = 255 returns the input byte and c = 0 the
// background byte. In between, c = 210 with 100 over 20 gives (21000 + 900 + 255) >> 8 = 86.
inline uint8_t BlendMix(int32_t c, uint8_t in, uint8_t bg) {
  return uint8_t((c * in + (255 - c) * bg + 255) >> 8);
}

}  // namespace

void DirectThresholdBlend(const uint8_t* AMask, int32_t AMaskStep, const uint8_t* AInput,
                          const uint8_t* ABackground, uint8_t* AOutput, int32_t AWidth, int32_t AHeight,
                          uint8_t AThreshold) {
  TBlendPlane planes[3];
  BlendPlanes(AWidth, AHeight, planes);
  for (const TBlendPlane& p : planes)
    for (int32_t j = 0; j < p.Height; ++j)
      for (int32_t i = 0; i < p.Width; ++i) {
        // A chroma sample takes the top left mask pixel of its 2 x 2 block. In a 640 wide mask of
        // step 4, chroma sample (3, 2) reads byte (4 x 640 + 6) x 4 = 10264.
        const size_t m = (size_t(j * p.Scale) * size_t(AWidth) + size_t(i * p.Scale)) * size_t(AMaskStep);
        const size_t s = p.Offset + size_t(j) * size_t(p.Width) + size_t(i);
        AOutput[s] = AMask[m] >= AThreshold ? AInput[s] : ABackground[s];
      }
}

void DirectSmoothBlend(const uint8_t* AMask, int32_t AMaskStep, const uint8_t* AInput,
                       const uint8_t* ABackground, uint8_t* AOutput, int32_t AWidth, int32_t AHeight) {
  TBlendPlane planes[3];
  BlendPlanes(AWidth, AHeight, planes);
  auto mask = [&](int32_t x, int32_t y) -> int32_t {
    return AMask[(size_t(y) * size_t(AWidth) + size_t(x)) * size_t(AMaskStep)];
  };
  for (const TBlendPlane& p : planes)
    for (int32_t j = 0; j < p.Height; ++j)
      for (int32_t i = 0; i < p.Width; ++i) {
        const int32_t mx = i * p.Scale, my = j * p.Scale;
        const int32_t c = mask(mx, my);
        const size_t s = p.Offset + size_t(j) * size_t(p.Width) + size_t(i);
        bool mix;
        // From 253 up the input is copied and from 201 to 252 it is mixed. Lower values give plain
        // background, unless a neighbouring mask pixel differs by more than 50, which marks an
        // edge: 100 beside 160 is mixed with weight 100.
        if (c >= 253) {
          AOutput[s] = AInput[s];
          continue;
        }
        if (c >= 201) {
          mix = true;
        } else {
          mix = false;
          // The outermost rows and columns skip this test, since a neighbour would lie outside the
          // mask.
          if (j > 0 && j < p.Height - 1)
            mix = std::abs(mask(mx, my - 1) - c) > 50 || std::abs(mask(mx, my + 1) - c) > 50;
          if (!mix && i > 0 && i < p.Width - 1)
            mix = std::abs(mask(mx - 1, my) - c) > 50 || std::abs(mask(mx + 1, my) - c) > 50;
        }
        AOutput[s] = mix ? BlendMix(c, AInput[s], ABackground[s]) : ABackground[s];
      }
}

void ConvertI420toGray(uint8_t* ABuffer, size_t ALength, int32_t AWidth, int32_t AHeight,
                       TMaskLevels& ALevels, bool AAdaptive) {
  const size_t pixels = size_t(AWidth) * size_t(AHeight);
  const int32_t cw = (AWidth + 1) / 2, ch = (AHeight + 1) / 2;
  // A buffer too short for its size leaves both the pixels and the levels untouched.
  if (AWidth <= 0 || AHeight <= 0 || ALength < pixels + 2 * size_t(cw) * size_t(ch)) return;
  const uint8_t* uPlane = ABuffer + pixels;
  const uint8_t* vPlane = uPlane + size_t(cw) * size_t(ch);
  int32_t prevY = 0, prevU = 0, prevV = 0, prevOut = 0;
  int64_t black = 0, white = 0, middle = 0;
  const int32_t forceBlack = ALevels.ForceBlack, forceWhite = ALevels.ForceWhite;
  for (int32_t y = 0; y < AHeight; ++y)
    for (int32_t x = 0; x < AWidth; ++x) {
      const size_t index = size_t(y) * size_t(AWidth) + size_t(x);
      int32_t Y = ABuffer[index];
      const size_t chroma = size_t(y / 2) * size_t(cw) + size_t(x / 2);
      int32_t U = uPlane[chroma], V = vPlane[chroma];
      // The byte ten further on is read before it is rewritten; it lies in
      // the U plane for the last ten pixels.
      if (index + 10 < ALength && ABuffer[index + 10] > forceWhite) Y = 255;
      if (Y == 0) U = V = 0;
      if (Y == 255) U = V = 255;
      int32_t out;
      if (Y == prevY && U == prevU && V == prevV) {
        out = prevOut;
        if (AAdaptive) {
          if (out == 0) ++black;
          if (out == 255) ++white;
        }
      } else {
        // Neutral chroma 128 adds nothing, as (128 + 128) % 256 is 0. Luma 16 therefore stays 16
        // and falls below the default ForceBlack of 17, giving 0, while 235 exceeds ForceWhite 150
        // and gives 255.
        const double value =
            double(Y) - 0.0007426 * double((V + 128) % 256) - 0.0081226 * double((U + 128) % 256);
        // nearbyint rounds halves to even in the default rounding mode.
        const int32_t v = ((int32_t(std::nearbyint(value)) % 256) + 256) % 256;
        if (v < forceBlack) {
          out = 0;
          if (AAdaptive) ++black;
        } else if (v > forceWhite) {
          out = 255;
          if (AAdaptive) ++white;
        } else {
          out = v;
          ++middle;
        }
        prevY = Y;
        prevU = U;
        prevV = V;
        prevOut = out;
      }
      ABuffer[index] = uint8_t(out);
    }
  if (!AAdaptive) return;
  const double p = double(pixels);
  const double g = double(white) / p, m = double(middle) / p;
  const double r = (white != 0 && black != 0) ? double(int64_t(pixels) - white - black) / p : 0.0;
  // The levels move by at most one step a frame. With a tenth of the pixels white, levels of 100
  // drop to 99; with six tenths white they rise to 101.
  if (g < 0.2) {
    if (ALevels.ForceBlack > 0) --ALevels.ForceBlack;
    if (ALevels.ForceWhite > 0) --ALevels.ForceWhite;
  } else if ((g > 0.01 && m > 0.0001 && (ALevels.OldRatioUserDetection > 0.55 || r > 0.125)) || g > 0.55) {
    if (ALevels.ForceBlack < 200) ++ALevels.ForceBlack;
    if (ALevels.ForceWhite < 200) ++ALevels.ForceWhite;
  }
  ALevels.OldRatioUserDetection = g;
}

void GrayBytesToRGB32(const uint8_t* ASource, size_t ACount, uint8_t* ATarget) {
  for (size_t i = 0; i < ACount; ++i) {
    const uint8_t g = ASource[i];
    ATarget[4 * i] = g;
    ATarget[4 * i + 1] = g;
    ATarget[4 * i + 2] = g;
    ATarget[4 * i + 3] = 0xFF;
  }
}

TPictureRect FitBackground(int32_t ASourceWidth, int32_t ASourceHeight, int32_t ATargetWidth,
                           int32_t ATargetHeight) {
  TPictureRect r{0, 0, ASourceWidth, ASourceHeight};
  if (ASourceWidth <= 0 || ASourceHeight <= 0 || ATargetWidth <= 0 || ATargetHeight <= 0) return r;
  const double sourceRatio = double(ASourceWidth) / double(ASourceHeight);
  const double targetRatio = double(ATargetWidth) / double(ATargetHeight);
  // Close ratios are accepted with a slight stretch. Otherwise a 1920 x 1080 picture for a 640 x
  // 480 frame keeps its height and is cut to 1440 columns starting at 240.
  if (std::fabs(sourceRatio - targetRatio) <= 0.1) return r;
  if (targetRatio > sourceRatio) {
    r.Height = int32_t(std::nearbyint(double(ASourceWidth) / targetRatio));
    r.Top = (ASourceHeight - r.Height) / 2;
  } else {
    r.Width = int32_t(std::nearbyint(targetRatio * double(ASourceHeight)));
    r.Left = (ASourceWidth - r.Width) / 2;
  }
  return r;
}

}  // namespace q3x
