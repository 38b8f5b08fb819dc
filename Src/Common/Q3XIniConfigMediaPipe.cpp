#include "Common/Q3XIniConfigMediaPipe.h"

#include "Common/Q3XMediaPipeConfig.h"

namespace q3x::IniConfigMediaPipe {

TQ3XIniConfigMediaPipe Default() {
  const TMediaPipeConfig c = TMediaPipeConfig::Create();
  TQ3XIniConfigMediaPipe r;
  r.ResourcePath.clear();
  r.Model = MediapipeModelName(c.Model);
  r.BoundingBox = c.BoundingBoxEnabled;
  r.BilinearBlurring = c.BilinearBlurring;
  r.AdaptiveBlurring = c.AdaptiveBlurring;
  r.BlurringNoiseKiller = c.BlurringNoiseKiller;
  r.BlurringMultiMerge = c.BlurringMultiMerge;
  r.BlurringMask = c.BlurringMask;
  r.MaskDenoising = c.MaskDenoisingEnabled;
  r.MaskDenoisingDiameter = c.MaskDenoisingDiameter;
  r.MaskDenoisingSigmaColor = c.MaskDenoisingSigmaColor;
  r.MaskDenoisingSigmaSpace = c.MaskDenoisingSigmaSpace;
  r.MaskGrayScale = c.MaskGrayScaleEnabled;
  r.MaskContrast = c.MaskContrastEnabled;
  r.MaskContrastParams = c.MaskContrastParams;
  r.ModelToggleTreshold = c.ModelToggleTreshold;
  r.BlurBeforeCrop = c.BlurBeforeCrop;
  r.DirectBlend = c.DirectBlend;
  r.SmoothBlend = c.SmoothBlend;
  r.ThreadedBlurring = c.ThreadedBlurring;
  r.PersonTreshold = c.PersonTreshold;
  return r;
}

}  // namespace q3x::IniConfigMediaPipe
