// The two bitrate calculators: one scales with the mean of width and
// height (screen sharing), the other interpolates on a table of picture
// areas (the scalable VP8 layers). Both are immutable.
#pragma once

#include "Common/Media/Q3XVideoBitrateCalculator.h"

namespace q3x {

// round(factor x 8 x ((width + height) div 2)), doubled from a width of
// 3840.
class TQ3XVideoBitrateCalculator : public TInterfacedObject, public IQ3XVideoBitrateCalculator {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XVideoBitrateCalculator)
  // ABitrateFactor x 8 must be above 0 (assertion "bf").
  explicit TQ3XVideoBitrateCalculator(float ABitrateFactor);
  // Sides below 0 fail "w" or "h".
  int32_t VideoBitrate(int32_t AWidth, int32_t AHeight) override;

 private:
  float FBitrateFactor;
};

// Linear between the rows of an area table (1 px: 1, 80x60: 20, 160x120:
// 60, 320x240: 150, 640x480: 600, 1280x720: 1152, 1920x1080: 1737,
// 4096x2160: 5530 kbit/s), the last row beyond it, times the factor; an
// empty picture gives 0.
class TQ3XSurfaceBasedVideoBitrateCalculator : public TInterfacedObject, public IQ3XVideoBitrateCalculator {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XVideoBitrateCalculator)
  // ABitrateFactor must be above 0 (assertion "bf").
  explicit TQ3XSurfaceBasedVideoBitrateCalculator(float ABitrateFactor);
  // Sides below 0 fail "w" or "h".
  int32_t VideoBitrate(int32_t AWidth, int32_t AHeight) override;

 private:
  float FBitrateFactor;
};

}  // namespace q3x
