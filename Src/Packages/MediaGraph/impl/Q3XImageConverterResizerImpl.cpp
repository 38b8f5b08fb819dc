/*
 * Converts a picture between colour formats and fits it into an output of another size, keeping
 * its aspect ratio and painting the leftover bands black. Initialize must succeed first: it checks
 * the format pair, caches the sizes and works out the rectangle the picture will fill. Convert
 * then changes the colour format at input size, into FColorConversionBuffer when scaling follows
 * and otherwise straight into the output. Scale32 or ScaleI420 does the resizing and finishes with
 * PaintBands. The cached sizes and the buffer are used without a lock, so one instance serves one
 * conversion at a time.
 */
#include <cmath>
#include <cstdlib>

#include "Packages/MediaGraph/Q3XImageConverterResizer.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {

struct TFormatPair {
  TQ3XColorFormat Output;
  TQ3XColorFormat Input;
};

// The accepted (output, input) pairs, in the order they are checked.
bool PairSupported(TQ3XColorFormat AOutput, TQ3XColorFormat AInput) {
  using enum TQ3XColorFormat;
  // A new pair here also needs a branch in Convert that can handle it. YV12 is accepted as input
  // only, and ABGR output comes only from I420 or ABGR.
  static constexpr TFormatPair pairs[] = {
      {I420, I420},   {I420, YV12},   {I420, YUY2},  {I420, UYVY},  {I420, RGB24}, {I420, RGB32},
      {I420, MJPG},   {I420, ABGR},   {RGB32, I420}, {RGB32, YV12}, {RGB32, YUY2}, {RGB32, UYVY},
      {RGB32, RGB24}, {RGB32, RGB32}, {RGB32, MJPG}, {ABGR, I420},  {ABGR, ABGR},
  };
  for (const TFormatPair& p : pairs)
    if (p.Output == AOutput && p.Input == AInput) return true;
  return false;
}

// Alpha 255 with zero colour channels. The same value is black for RGB32 and ABGR, which differ
// only in the order of red and blue.
constexpr uint32_t OpaqueBlack = 0xFF000000;
// Black in video-range YUV: luma starts at 16, and 128 is the neutral chroma value.
constexpr int32_t BlackY = 16, BlackU = 128, BlackV = 128;

// Chroma side of a luma side, rounded up so that an odd last column or row keeps its sample: 5
// gives 3.
int32_t Half(int32_t AValue) { return (AValue + 1) / 2; }

// The pixel library's filter: none, else bilinear (2).
int32_t LibraryFilter(TQ3XImgFilterMode AMode) { return AMode == TQ3XImgFilterMode::None ? 0 : 2; }

}  // namespace

bool TQ3XImageConverterResizerSupportedFormats::Supports(TQ3XColorFormat AInputFormat,
                                                         TQ3XColorFormat AOutputFormat) {
  // The argument order turns round here: callers pass input first, the pair table is keyed by
  // output first.
  return PairSupported(AOutputFormat, AInputFormat);
}

TQ3XImageConverterResizer::TQ3XImageConverterResizer(Ptr<ILibYuvWrapper> ALibYuvWrapper)
    : FLibYuvWrapper(std::move(ALibYuvWrapper)) {
  Q3X_ASSERT(FLibYuvWrapper != nullptr, "a");
  FSupportedFormats = Make<TQ3XImageConverterResizerSupportedFormats>();
}

// Released with std::free, so the wrapper's Alloc16AlignedMem has to return memory that came from
// malloc.
TQ3XImageConverterResizer::~TQ3XImageConverterResizer() { std::free(FColorConversionBuffer); }

bool TQ3XImageConverterResizer::Supports(TQ3XColorFormat AInputFormat, TQ3XColorFormat AOutputFormat) {
  return FSupportedFormats->Supports(AInputFormat, AOutputFormat);
}

bool TQ3XImageConverterResizer::Initialize(TQ3XColorFormat AInputFormat, TQ3XColorFormat AOutputFormat,
                                           int32_t AInputWidth, int32_t AInputHeight, int32_t AOutputWidth,
                                           int32_t AOutputHeight, TRect& ARect) {
  // Dropped before any check, so after a failed call Convert's assertion catches use of the
  // earlier setup. ARect is emptied for the same case.
  FInitialized = false;
  ARect = TRect{};
  const auto sideOk = [](int32_t ASide) { return ASide > 0 && ASide <= ImageConverterMaxSide; };
  if (!Supports(AInputFormat, AOutputFormat) || !sideOk(AInputWidth) || !sideOk(AInputHeight) ||
      !sideOk(AOutputWidth) || !sideOk(AOutputHeight)) {
    LogHook()->LogWarning(this, "%s: Failed to initialize format: %d -> %d size: %dx%d -> %dx%d",
                          {ClassName(), int32_t(AInputFormat), int32_t(AOutputFormat), AInputWidth,
                           AInputHeight, AOutputWidth, AOutputHeight});
    return false;
  }
  FInputFormat = AInputFormat;
  FOutputFormat = AOutputFormat;
  FInputWidth = AInputWidth;
  FInputHeight = AInputHeight;
  FInputHalfWidth = Half(AInputWidth);
  FInputHalfHeight = Half(AInputHeight);
  FInputPixelCount = AInputWidth * AInputHeight;
  FOutputWidth = AOutputWidth;
  FOutputHeight = AOutputHeight;
  FOutputHalfWidth = Half(AOutputWidth);
  FOutputHalfHeight = Half(AOutputHeight);
  FOutputPixelCount = AOutputWidth * AOutputHeight;
  // Compares the full output size, not the fitted one, so a mere difference in shape also takes
  // the scaling path that paints bands.
  FNeedToResize = AInputWidth != AOutputWidth || AInputHeight != AOutputHeight;
  if (FNeedToResize) {
    std::free(FColorConversionBuffer);
    // Nulled before the allocation, which may throw; otherwise the destructor would free the old
    // block a second time.
    FColorConversionBuffer = nullptr;
    // Holds the output format at the input size, since colour is converted before scaling. For
    // 640x480 to I420 that is 307200 + 2 * 76800 = 460800 bytes.
    FColorConversionBuffer = FLibYuvWrapper->Alloc16AlignedMem(
        int32_t(ColorFormatImageSize(AOutputFormat, uint32_t(AInputWidth), uint32_t(AInputHeight))));
  }
  ComputeAspectRatioRect();
  ARect = FAROutputRect;
  FInitialized = true;
  return true;
}

// Centres the fitted picture in the output. With 640x480 going into 1280x720 the fit is 960x720,
// so Left is (1280 - 960) / 2 = 160 and Right is 1120.
void TQ3XImageConverterResizer::ComputeAspectRatioRect() {
  FAROutputWidth = FInputWidth;
  FAROutputHeight = FInputHeight;
  FitSizeKeepingAspectRatio(FOutputWidth, FOutputHeight, FAROutputWidth, FAROutputHeight);
  FAROutputRect = TRect{};
  // A very thin picture can round to a side of 0 when fitted; the rectangle then stays empty.
  if (FAROutputWidth <= 0 || FAROutputHeight <= 0) return;
  if (FAROutputWidth == FOutputWidth && FAROutputHeight == FOutputHeight) {
    FAROutputRect = TRect{0, 0, FOutputWidth, FOutputHeight};
  } else if (FAROutputWidth == FOutputWidth || FAROutputHeight == FOutputHeight) {
    // An odd remainder puts the extra pixel on the right or bottom, because the division rounds
    // down.
    FAROutputRect.Left = (FOutputWidth - FAROutputWidth) / 2;
    FAROutputRect.Top = (FOutputHeight - FAROutputHeight) / 2;
    FAROutputRect.Right = FAROutputRect.Left + FAROutputWidth;
    FAROutputRect.Bottom = FAROutputRect.Top + FAROutputHeight;
  } else {
    AssertionFailed(
        Format("no fit w %d<>%d or h %d<>%d", FAROutputWidth, FOutputWidth, FAROutputHeight, FOutputHeight),
        __FILE__, __LINE__);
  }
}

// Returns false when the input is too short or the pixel library reports an error. The output may
// already be partly written in the second case.
bool TQ3XImageConverterResizer::Convert(const uint8_t* AInputBuffer, uint8_t* AOutputBuffer,
                                        int32_t AInputLen, TQ3XImgFilterMode AFilterMode, bool AVertFlip) {
  using enum TQ3XColorFormat;
  // The sizes and plane offsets used below are set only by Initialize.
  Q3X_ASSERT(FInitialized, "no init");
  // The library reads a whole picture whatever length it is told.
  if (FInputFormat != MJPG &&
      int64_t(AInputLen) <
          int64_t(ColorFormatBytesRead(FInputFormat, uint32_t(FInputWidth), uint32_t(FInputHeight)))) {
    LogHook()->LogError(
        this, "%s: input of %d bytes is short of a %dx%d %s picture",
        {ClassName(), AInputLen, FInputWidth, FInputHeight, TQ3XColorFormatHelper::ToString(FInputFormat)});
    return false;
  }
  const int32_t filter = LibraryFilter(AFilterMode);
  const uint32_t inputFourCC = ColorFormatToFourCC(FInputFormat);
  switch (FOutputFormat) {
    case I420: {
      // The planes lie back to back as Y, U, V. Input dimensions locate them in either buffer,
      // because the output is written directly only when both sizes are equal.
      uint8_t* d = FNeedToResize ? FColorConversionBuffer : AOutputBuffer;
      uint8_t* u = d + FInputPixelCount;
      uint8_t* v = u + FInputHalfWidth * FInputHalfHeight;
      // A negative source height makes the library read rows bottom up. The flip is done here, so
      // ScaleI420 receives an upright picture and must not flip again.
      if (FLibYuvWrapper->ConvertToI420(AInputBuffer, AInputLen, d, FInputWidth, u, FInputHalfWidth, v,
                                        FInputHalfWidth, 0, 0, FInputWidth,
                                        AVertFlip ? -FInputHeight : FInputHeight, FInputWidth, FInputHeight,
                                        0, inputFourCC) != 0)
        return false;
      return FNeedToResize ? ScaleI420(d, AOutputBuffer, filter) : true;
    }
    case RGB32:
    case ABGR: {
      const bool direct = FInputFormat == FOutputFormat;  // RGB32 to RGB32 or ABGR to ABGR
      // ConvertFromI420 below is the one route to ABGR from another format, so other inputs leave
      // the switch and are logged.
      if (FOutputFormat == ABGR && !direct && FInputFormat != I420) break;
      // Rows are written at OutputStride, which may include padding but must hold four bytes for
      // every output pixel.
      Q3X_ASSERT(OutputStride() >= FOutputWidth * 4, "os");
      // Converted straight into the output when no scaling follows.
      const int32_t stride = FNeedToResize ? FInputWidth * 4 : OutputStride();
      const uint8_t* source = AInputBuffer;
      if (!direct) {
        uint8_t* d = FNeedToResize ? FColorConversionBuffer : AOutputBuffer;
        // Flip just once: here when this is the last step, or in Scale32 when scaling follows.
        const int32_t height = AVertFlip && !FNeedToResize ? -FInputHeight : FInputHeight;
        int32_t result;
        if (FOutputFormat == RGB32) {
          result = FLibYuvWrapper->ConvertToARGB(AInputBuffer, AInputLen, d, stride, 0, 0, FInputWidth,
                                                 height, FInputWidth, FInputHeight, 0, inputFourCC);
        } else {
          // The I420 input must be tightly packed, with U straight after width * height luma bytes
          // and V after U.
          const uint8_t* u = AInputBuffer + FInputPixelCount;
          const uint8_t* v = u + FInputHalfWidth * FInputHalfHeight;
          result = FLibYuvWrapper->ConvertFromI420(AInputBuffer, FInputWidth, u, FInputHalfWidth, v,
                                                   FInputHalfWidth, d, stride, FInputWidth, height,
                                                   ColorFormatToFourCC(ABGR));
        }
        if (result != 0) return false;
        if (!FNeedToResize) return true;
        source = d;
      }
      // Equal formats arrive here with the caller's buffer as the source, even when no resizing is
      // needed; the scaler then acts as a copy that can flip.
      return Scale32(source, AVertFlip ? -FInputHeight : FInputHeight, AOutputBuffer, filter);
    }
    default:
      break;
  }
  LogHook()->LogError(this, "Unsupported output format %d", {int32_t(FOutputFormat)});
  return false;
}

bool TQ3XImageConverterResizer::Scale32(const uint8_t* ASource, int32_t ASourceHeight, uint8_t* AOutputBuffer,
                                        int32_t AFilter) {
  const int32_t stride = OutputStride();
  // Start of the fitted rectangle inside the output: Top rows down and Left pixels of 4 bytes
  // across, so Left 160 skips 640 bytes.
  uint8_t* dest = AOutputBuffer + FAROutputRect.Top * stride + FAROutputRect.Left * 4;
  if (FLibYuvWrapper->ARGBScale(ASource, FInputWidth * 4, FInputWidth, ASourceHeight, dest, stride,
                                FAROutputWidth, FAROutputHeight, AFilter) != 0)
    return false;
  // Bands are painted only after a successful scale, so on failure the area around the picture
  // keeps what it held.
  PaintBands(AOutputBuffer, false);
  return true;
}

bool TQ3XImageConverterResizer::ScaleI420(const uint8_t* ASource, uint8_t* AOutputBuffer, int32_t AFilter) {
  // The source is laid out with the input's plane sizes and the destination with the output's, so
  // the two sets of offsets must not be mixed.
  const uint8_t* su = ASource + FInputPixelCount;
  const uint8_t* sv = su + FInputHalfWidth * FInputHalfHeight;
  uint8_t* y = AOutputBuffer;
  uint8_t* u = y + FOutputPixelCount;
  uint8_t* v = u + FOutputHalfWidth * FOutputHalfHeight;
  const int32_t yOffset = FAROutputRect.Top * FOutputWidth + FAROutputRect.Left;
  // Chroma offset on the half-size grid: with Top 0 and Left 160 luma starts at 160 and each
  // chroma plane at 80.
  const int32_t cOffset = Half(FAROutputRect.Top) * FOutputHalfWidth + Half(FAROutputRect.Left);
  if (FLibYuvWrapper->I420Scale(ASource, FInputWidth, su, FInputHalfWidth, sv, FInputHalfWidth, FInputWidth,
                                FInputHeight, y + yOffset, FOutputWidth, u + cOffset, FOutputHalfWidth,
                                v + cOffset, FOutputHalfWidth, FAROutputWidth, FAROutputHeight, AFilter) != 0)
    return false;
  PaintBands(AOutputBuffer, true);
  return true;
}

// Blackens what the fitted picture leaves free. The fit touches the output on at least one axis,
// so there are bands at the sides or at top and bottom, never both.
void TQ3XImageConverterResizer::PaintBands(uint8_t* AOutputBuffer, bool AI420) {
  const TRect& r = FAROutputRect;
  const auto fill = [&](int32_t x, int32_t y, int32_t w, int32_t h) {
    // The results of the fills are not checked: a band of width 0 is refused.
    if (AI420) {
      uint8_t* u = AOutputBuffer + FOutputPixelCount;
      uint8_t* v = u + FOutputHalfWidth * FOutputHalfHeight;
      FLibYuvWrapper->I420Rect(AOutputBuffer, FOutputWidth, u, FOutputHalfWidth, v, FOutputHalfWidth, x, y, w,
                               h, BlackY, BlackU, BlackV);
    } else {
      FLibYuvWrapper->ARGBRect(AOutputBuffer, OutputStride(), x, y, w, h, OpaqueBlack);
    }
  };
  if (FAROutputWidth < FOutputWidth) {
    fill(0, 0, r.Left, FOutputHeight);
    fill(r.Right, 0, FOutputWidth - r.Right, FOutputHeight);
  } else if (FAROutputHeight < FOutputHeight) {
    fill(0, 0, FOutputWidth, r.Top);
    fill(0, r.Bottom, FOutputWidth, FOutputHeight - r.Bottom);
  }
}

// Replaces the size in AWidth and AHeight by the largest one of the same shape within the limits,
// enlarging if necessary. Any side that is not positive makes both results 0.
void FitSizeKeepingAspectRatio(int32_t AMaxWidth, int32_t AMaxHeight, int32_t& AWidth, int32_t& AHeight) {
  if (AMaxWidth <= 0 || AMaxHeight <= 0 || AWidth <= 0 || AHeight <= 0) {
    AWidth = 0;
    AHeight = 0;
    return;
  }
  constexpr int64_t one = int64_t(1) << 32;
  constexpr int64_t half = int64_t(1) << 31;
  // Scale factors in 32.32 fixed point; the smaller one is the limit. For 1920x1080 into 1280x1024
  // they are about 0.67 and 0.95, so the width decides and the height becomes 1280 * 1080 / 1920 =
  // 720.
  const int64_t rW = (int64_t(AMaxWidth) * one) / AWidth;
  const int64_t rH = (int64_t(AMaxHeight) * one) / AHeight;
  if (rW < rH) {
    // Multiplying before dividing keeps the fraction, which adding half then rounds to nearest.
    // The product fits in 64 bits while AMaxWidth * AHeight stays below 2^31.
    const int64_t h = (int64_t(AMaxWidth) * one * AHeight) / AWidth;
    AWidth = AMaxWidth;
    AHeight = int32_t((h + half) >> 32);
  } else {
    const int64_t w = (int64_t(AMaxHeight) * one * AWidth) / AHeight;
    AHeight = AMaxHeight;
    AWidth = int32_t((w + half) >> 32);
  }
}

// Picks a size of the same shape with about APixelCount pixels. For 1920x1080 and 230400 the
// height is sqrt(230400 / 1.778) = 360 and the width 640.
void ScaleSizeToPixelCount(int32_t APixelCount, int32_t& AWidth, int32_t& AHeight) {
  if (APixelCount <= 0 || AWidth <= 0 || AHeight <= 0) {
    AWidth = 0;
    AHeight = 0;
    return;
  }
  const long double ratio = (long double)AWidth / (long double)AHeight;
  // nearbyint rounds halves to even in the default rounding mode.
  const long double height = std::nearbyintl(std::sqrt((long double)APixelCount / ratio));
  AHeight = int32_t(height);
  // Derived from the rounded height, which favours the shape over an exact pixel count.
  AWidth = int32_t(std::nearbyintl(ratio * height));
}

}  // namespace q3x
