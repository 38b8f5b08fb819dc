// The image converter and resizer: turns one raw picture of an input format
// and size into a picture of an output format and size. A picture of
// another aspect ratio is scaled into the largest centred rectangle of the
// output that keeps its ratio, the uncovered bands painted black; it can
// also be flipped vertically. All pixel work goes through the libyuv
// wrapper. Configured once per geometry (Initialize), then called once per
// picture (Convert) without allocating. Not thread-safe: one owner drives it.
#pragma once

#include <cstdint>

#include "Packages/MediaGraph/Q3XColorFormat.h"
#include "Packages/MediaGraph/Q3XLibYuv.h"
#include "Packages/Utils/Q3XGeometry.h"

namespace q3x {

// The widest and tallest picture a converter takes: a description from
// another site may announce any size.
inline constexpr int32_t ImageConverterMaxSide = 8192;

struct IQ3XImageConverterResizerSupportedFormats : virtual IInterface {
  Q3X_INTERFACE(IQ3XImageConverterResizerSupportedFormats, IInterface,
                "{5E0C8A31-7B2D-4C9F-A613-2D8E4F7B9C05}")
  // Outputs I420 (from I420, YV12, YUY2, UYVY, RGB24, RGB32, MJPG, ABGR),
  // RGB32 (from the same but ABGR) and ABGR (from I420, ABGR).
  virtual bool Supports(TQ3XColorFormat AInputFormat, TQ3XColorFormat AOutputFormat) = 0;
};

struct IQ3XImageConverterResizer : virtual IQ3XImageConverterResizerSupportedFormats {
  Q3X_INTERFACE(IQ3XImageConverterResizer, IQ3XImageConverterResizerSupportedFormats,
                "{9A4F2C17-E8B3-4D60-B5A2-1C7E9F3D8B46}")
  // Prepares for pictures of that geometry; ARect is where the picture
  // lands in the output. An unsupported pair or a side outside 1..8192 is
  // refused with a WARNING and leaves the converter uninitialized.
  virtual bool Initialize(TQ3XColorFormat AInputFormat, TQ3XColorFormat AOutputFormat, int32_t AInputWidth,
                          int32_t AInputHeight, int32_t AOutputWidth, int32_t AOutputHeight,
                          TRect& ARect) = 0;
  // AOutputBuffer holds ColorFormatImageSize(output format, output size)
  // bytes; false when the pixel library fails. Assertion "no init" before
  // a successful Initialize.
  virtual bool Convert(const uint8_t* AInputBuffer, uint8_t* AOutputBuffer, int32_t AInputLen,
                       TQ3XImgFilterMode AFilterMode, bool AVertFlip) = 0;
  // Rows of a 32-bit output lie AStride bytes apart (0, the default: the
  // output width x 4), so that a picture can land in a buffer with padded
  // rows; the buffer then holds AStride x output height bytes. Kept across
  // Initialize; I420 outputs ignore it. Assertion "os" below width x 4.
  virtual void SetOutputStride(int32_t AStride) = 0;
};

class TQ3XImageConverterResizerSupportedFormats : public TInterfacedObject,
                                                  public IQ3XImageConverterResizerSupportedFormats {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XImageConverterResizerSupportedFormats)
  bool Supports(TQ3XColorFormat AInputFormat, TQ3XColorFormat AOutputFormat) override;
};

class TQ3XImageConverterResizer : public TInterfacedObject, public IQ3XImageConverterResizer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XImageConverterResizerSupportedFormats, IQ3XImageConverterResizer)
  explicit TQ3XImageConverterResizer(Ptr<ILibYuvWrapper> ALibYuvWrapper);
  ~TQ3XImageConverterResizer() override;

  bool Supports(TQ3XColorFormat AInputFormat, TQ3XColorFormat AOutputFormat) override;
  bool Initialize(TQ3XColorFormat AInputFormat, TQ3XColorFormat AOutputFormat, int32_t AInputWidth,
                  int32_t AInputHeight, int32_t AOutputWidth, int32_t AOutputHeight, TRect& ARect) override;
  bool Convert(const uint8_t* AInputBuffer, uint8_t* AOutputBuffer, int32_t AInputLen,
               TQ3XImgFilterMode AFilterMode, bool AVertFlip) override;
  void SetOutputStride(int32_t AStride) override { FOutputStride = AStride; }

 private:
  int32_t OutputStride() const { return FOutputStride > 0 ? FOutputStride : FOutputWidth * 4; }
  void ComputeAspectRatioRect();
  bool Scale32(const uint8_t* ASource, int32_t ASourceHeight, uint8_t* AOutputBuffer, int32_t AFilter);
  bool ScaleI420(const uint8_t* ASource, uint8_t* AOutputBuffer, int32_t AFilter);
  void PaintBands(uint8_t* AOutputBuffer, bool AI420);

  Ptr<ILibYuvWrapper> FLibYuvWrapper;
  Ptr<IQ3XImageConverterResizerSupportedFormats> FSupportedFormats;
  bool FInitialized = false;
  TQ3XColorFormat FInputFormat = TQ3XColorFormat::RGB24;
  TQ3XColorFormat FOutputFormat = TQ3XColorFormat::RGB24;
  int32_t FInputWidth = 0, FInputHalfWidth = 0, FInputHeight = 0, FInputHalfHeight = 0, FInputPixelCount = 0;
  int32_t FOutputWidth = 0, FOutputHalfWidth = 0, FOutputHeight = 0, FOutputHalfHeight = 0,
          FOutputPixelCount = 0;
  bool FNeedToResize = false;
  TRect FAROutputRect;
  int32_t FAROutputWidth = 0, FAROutputHeight = 0;
  uint8_t* FColorConversionBuffer = nullptr;  // input-sized picture in the output format
  int32_t FOutputStride = 0;
};

// The largest size of the ratio AWidth:AHeight that fits in AMaxWidth x
// AMaxHeight, in 32.32 fixed point with halves rounded up; 0 x 0 when any
// value is 0 or below.
void FitSizeKeepingAspectRatio(int32_t AMaxWidth, int32_t AMaxHeight, int32_t& AWidth, int32_t& AHeight);
// The size of the same ratio whose area is about APixelCount (extended
// precision, halves to even); 0 x 0 when any value is 0 or below.
void ScaleSizeToPixelCount(int32_t APixelCount, int32_t& AWidth, int32_t& AHeight);

}  // namespace q3x
