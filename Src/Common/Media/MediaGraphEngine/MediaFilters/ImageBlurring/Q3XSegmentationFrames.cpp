#include "Common/Media/MediaGraphEngine/MediaFilters/ImageBlurring/Q3XSegmentationFrames.h"

#include <cstdlib>
#include <new>

#include "Packages/MediaGraph/Q3XLibYuv.h"
#include "Packages/Utils/Q3XFormat.h"

namespace q3x {

TFrameData TFrameData::Create(int32_t AWidth, int32_t AHeight, TQ3XColorFormat AFormat) {
  TFrameData f;
  f.FWidth = AWidth;
  f.FHeight = AHeight;
  f.FColorFormat = int32_t(AFormat);
  f.FLength = int32_t(ColorFormatImageSize(AFormat, uint32_t(AWidth), uint32_t(AHeight)));
  f.FData = static_cast<uint8_t*>(std::malloc(size_t(f.FLength > 0 ? f.FLength : 1)));
  if (!f.FData) throw std::bad_alloc();
  f.FComplete = 1;
  return f;
}

TFrameData TFrameData::Wrap(uint8_t* ABuffer, int32_t ALength, int32_t AWidth, int32_t AHeight,
                            TQ3XColorFormat AFormat) {
  TFrameData f;
  f.FWidth = AWidth;
  f.FHeight = AHeight;
  f.FColorFormat = int32_t(AFormat);
  f.FLength = int32_t(ColorFormatImageSize(AFormat, uint32_t(AWidth), uint32_t(AHeight)));
  if (f.FLength != ALength)
    throw EInvalidImage(q3x::Format("Image length %d differs from calculated length (%d) for size %dx%d",
                                    ALength, f.FLength, AWidth, AHeight));
  f.FData = ABuffer;
  f.FComplete = 1;
  return f;
}

int32_t TFrameData::Stride() const { return FWidth * int32_t(ColorFormatBitsPerPixel(Format()) / 8); }

void TFrameData::ReleaseData() {
  std::free(FData);
  FData = nullptr;
}

bool TFrameData::ConvertToRGB32(ILibYuvWrapper& ALibYuv, uint8_t* ATarget) const {
  if (Format() == TQ3XColorFormat::RGB32)
    return ALibYuv.ARGBScale(FData, Stride(), FWidth, FHeight, ATarget, 4 * FWidth, FWidth, FHeight, 2) == 0;
  return ALibYuv.ConvertToARGB(FData, FLength, ATarget, 4 * FWidth, 0, 0, FWidth, FHeight, FWidth, FHeight, 0,
                               ColorFormatToFourCC(Format())) == 0;
}

bool TFramePool::FindFrame(int32_t AWidth, int32_t AHeight, TQ3XColorFormat AFormat, TFrameData& AFrame) {
  for (int32_t i = FrameCount - 1; i >= 0; --i) {
    if (!Frames[size_t(i)].MatchesParameters(AWidth, AHeight, AFormat)) continue;
    AFrame = Frames[size_t(i)];
    const size_t last = size_t(FrameCount - 1);
    if (size_t(i) != last) Frames[size_t(i)] = Frames[last];
    Frames[last] = TFrameData();
    --FrameCount;
    return true;
  }
  return false;
}

int32_t TFramePool::AddFrame(const TFrameData& AFrame) {
  if (FrameCount >= int32_t(Frames.size()))
    throw EListError(q3x::Format("Cannot mark frame unused, limit reached: %d", FrameCount));
  Frames[size_t(FrameCount++)] = AFrame;
  return FrameCount;
}

void TFramePool::Clear() {
  for (int32_t i = 0; i < FrameCount; ++i) Frames[size_t(i)].ReleaseData();
  for (TFrameData& f : Frames) f = TFrameData();
  FrameCount = 0;
}

bool TLargeBufferPool::Find(int32_t ASize, TLargeBuffer& ABuffer) {
  for (int32_t i = BufferCount - 1; i >= 0; --i) {
    if (Buffers[size_t(i)].Size != ASize) continue;
    ABuffer = Buffers[size_t(i)];
    const size_t last = size_t(BufferCount - 1);
    if (size_t(i) != last) Buffers[size_t(i)] = Buffers[last];
    Buffers[last] = TLargeBuffer();
    --BufferCount;
    return true;
  }
  return false;
}

TLargeBuffer TLargeBufferPool::Get(int32_t ASize) {
  TLargeBuffer b;
  if (Find(ASize, b)) return b;
  b.Size = ASize;
  b.Buffer = static_cast<uint8_t*>(std::malloc(size_t(ASize > 0 ? ASize : 1)));
  if (!b.Buffer) throw std::bad_alloc();
  return b;
}

int32_t TLargeBufferPool::Add(const TLargeBuffer& ABuffer) {
  if (BufferCount >= int32_t(Buffers.size()))
    throw EListError(q3x::Format("Cannot add buffer, limit reached: %d", BufferCount));
  Buffers[size_t(BufferCount++)] = ABuffer;
  return BufferCount;
}

void TLargeBufferPool::AddOrFree(const TLargeBuffer& ABuffer) {
  if (BufferCount >= int32_t(Buffers.size()))
    std::free(ABuffer.Buffer);
  else
    Add(ABuffer);
}

void TLargeBufferPool::Clear() {
  for (int32_t i = 0; i < BufferCount; ++i) std::free(Buffers[size_t(i)].Buffer);
  for (TLargeBuffer& b : Buffers) b = TLargeBuffer();
  BufferCount = 0;
}

TYUVProperties InitialiseYUVproperties(int32_t AInputHeight, int32_t AInputWidth,
                                       TQ3XColorFormat AInputFormat, int32_t AOutputHeight,
                                       int32_t AOutputWidth, TQ3XColorFormat AOutputFormat,
                                       bool ANeedToResize) {
  TYUVProperties p;
  p.Input = {AInputHeight, AInputWidth, AInputFormat};
  p.Output = {AOutputHeight, AOutputWidth, AOutputFormat};
  p.AROutputRect = {0, 0, AOutputWidth, AOutputHeight};
  p.AROutputWidth = AOutputWidth;
  p.AROutputHeight = AOutputHeight;
  p.NeedToResize = ANeedToResize;
  return p;
}

}  // namespace q3x
