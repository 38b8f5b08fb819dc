// The pictures of the background engine and the pools that recycle their
// buffers: TFrameData is the record the segmentation library reads and
// writes; TFramePool finds released work frames again by size and format,
// TLargeBufferPool the temporary buffers of the colour conversions by byte
// size. The pools take no lock (the engine guards them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Packages/MediaGraph/Q3XColorFormat.h"
#include "Packages/MediaGraph/VexloSelfieSegmentation.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

struct ILibYuvWrapper;

// A wrapping frame whose length does not match its size.
Q3X_DECLARE_ERROR(EInvalidImage, Exception)

struct TFrameData : VexloFrameData {
  TFrameData() : VexloFrameData{} {}
  // An owning frame with a new uninitialised buffer of the format's size.
  static TFrameData Create(int32_t AWidth, int32_t AHeight, TQ3XColorFormat AFormat);
  // A frame over ABuffer; EInvalidImage "Image length %d differs from
  // calculated length (%d) for size %dx%d" when ALength is not the size.
  static TFrameData Wrap(uint8_t* ABuffer, int32_t ALength, int32_t AWidth, int32_t AHeight,
                         TQ3XColorFormat AFormat);
  bool MatchesParameters(int32_t AWidth, int32_t AHeight, TQ3XColorFormat AFormat) const {
    return FWidth == AWidth && FHeight == AHeight && FColorFormat == int32_t(AFormat);
  }
  TQ3XColorFormat Format() const { return TQ3XColorFormat(FColorFormat); }
  // Width times the format's bytes per pixel.
  int32_t Stride() const;
  // Frees the buffer (FLength stays).
  void ReleaseData();
  // The frame as RGB32 pixels of its size into ATarget; true on success.
  bool ConvertToRGB32(ILibYuvWrapper& ALibYuv, uint8_t* ATarget) const;
};
static_assert(sizeof(TFrameData) == 40);

class TFramePool {
 public:
  explicit TFramePool(int32_t ACapacity) : Frames(size_t(ACapacity)) {}
  ~TFramePool() { Clear(); }
  TFramePool(const TFramePool&) = delete;
  TFramePool& operator=(const TFramePool&) = delete;

  // Takes out the most recently pooled frame of that size and format.
  bool FindFrame(int32_t AWidth, int32_t AHeight, TQ3XColorFormat AFormat, TFrameData& AFrame);
  // The new count; EListError "Cannot mark frame unused, limit reached: %d"
  // when full.
  int32_t AddFrame(const TFrameData& AFrame);
  void Clear();

  std::vector<TFrameData> Frames;
  int32_t FrameCount = 0;
};

struct TLargeBuffer {
  int32_t Size = 0;
  uint8_t* Buffer = nullptr;
};

class TLargeBufferPool {
 public:
  explicit TLargeBufferPool(int32_t ACapacity) : Buffers(size_t(ACapacity)) {}
  ~TLargeBufferPool() { Clear(); }
  TLargeBufferPool(const TLargeBufferPool&) = delete;
  TLargeBufferPool& operator=(const TLargeBufferPool&) = delete;

  bool Find(int32_t ASize, TLargeBuffer& ABuffer);
  // A pooled buffer of that size, else a new one.
  TLargeBuffer Get(int32_t ASize);
  // The new count; EListError "Cannot add buffer, limit reached: %d" when
  // full (the buffer stays the caller's).
  int32_t Add(const TLargeBuffer& ABuffer);
  // Pools ABuffer, or frees it when the pool is full.
  void AddOrFree(const TLargeBuffer& ABuffer);
  void Clear();

  std::vector<TLargeBuffer> Buffers;
  int32_t BufferCount = 0;
};

struct TYUVIMAGEDATA {
  int32_t Height = 0, Width = 0;
  TQ3XColorFormat Format = TQ3XColorFormat::I420;
  int32_t HalfHeight() const { return (Height + 1) / 2; }
  int32_t HalfWidth() const { return (Width + 1) / 2; }
  int32_t PixelCount() const { return Width * Height; }
};

struct TYUVRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

struct TYUVProperties {
  TYUVIMAGEDATA Input, Output;
  TYUVRect AROutputRect;
  int32_t AROutputWidth = 0, AROutputHeight = 0;
  bool NeedToResize = false;
};

TYUVProperties InitialiseYUVproperties(int32_t AInputHeight, int32_t AInputWidth,
                                       TQ3XColorFormat AInputFormat, int32_t AOutputHeight,
                                       int32_t AOutputWidth, TQ3XColorFormat AOutputFormat,
                                       bool ANeedToResize);

}  // namespace q3x
