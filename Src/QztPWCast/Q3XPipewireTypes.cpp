/*
 * Checks and copies stream pixels into frame and cursor records, and passes frame slots between
 * one writer and one reader through a single atomic word. SetSize comes before CopyRows or
 * CopyPixels, which take their dimensions from the record. Publishing or taking a frame exchanges
 * slot indices only; no pixels move.
 */
#include "QztPWCast/Q3XPipewireTypes.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace qztpwcast {

bool TCaptureFrame::SetSize(const TRectSize& ASize) {
  if (!ASize.IsBounded()) return false;
  Size = ASize;
  const size_t count = size_t(ASize.Width) * ASize.Height;
  if (Pixels.size() != count) Pixels.resize(count);
  return true;
}

bool TCaptureFrame::CopyRows(const void* ASource, int32_t AStride, size_t AAvailable) {
  const size_t rowBytes = size_t(Size.Width) * 4;
  // Returning here for an empty frame also keeps Height - 1 below from wrapping.
  if (Size.Height == 0 || rowBytes == 0) return true;
  if (AStride <= 0 || !ASource) return false;
  // The last row starts (height - 1) strides in and is one row long.
  const uint64_t needed = uint64_t(Size.Height - 1) * uint64_t(AStride) + rowBytes;
  // The last row needs no padding: 2 x 2 pixels at stride 12 need 12 + 8 = 20 bytes, not 24.
  if (needed > AAvailable || Pixels.size() < size_t(Size.Width) * Size.Height) return false;
  const auto* source = static_cast<const uint8_t*>(ASource);
  auto* target = reinterpret_cast<uint8_t*>(Pixels.data());
  // Packed rows go in one piece.
  if (size_t(AStride) == rowBytes) {
    std::memcpy(target, source, rowBytes * Size.Height);
    return true;
  }
  for (uint32_t row = 0; row < Size.Height; ++row) {
    std::memcpy(target + row * rowBytes, source, rowBytes);
    source += AStride;
  }
  return true;
}

void TCaptureFrame::SwapRedBlue() {
  SwapRB(reinterpret_cast<uint8_t*>(Pixels.data()),
         std::min(Pixels.size(), size_t(Size.Width) * Size.Height) * 4);
}

bool TMouseCursor::SetSize(uint32_t AWidth, uint32_t AHeight) {
  if (AWidth == Width && AHeight == Height) return true;
  if (AWidth > kMaxFrameSide || AHeight > kMaxFrameSide) return false;
  Width = AWidth;
  Height = AHeight;
  Pixels.resize(size_t(AWidth) * AHeight);
  return true;
}

bool TMouseCursor::CopyPixels(const void* ASource, size_t AAvailable) {
  const size_t bytes = size_t(Width) * Height * 4;
  if (bytes == 0) return true;
  if (!ASource || bytes > AAvailable || Pixels.size() * 4 < bytes) return false;
  std::memcpy(Pixels.data(), ASource, bytes);
  return true;
}

void SwapRB(uint8_t* ABytes, size_t ACount) {
  // A partial group at the end stays untouched: of 10 bytes, the last 2.
  for (size_t i = 0; i + 4 <= ACount; i += 4) std::swap(ABytes[i], ABytes[i + 2]);
}

void TQ3XTripleBuffering::PublishWriter() {
  // From the initial word 6, publishing gives 0x52: writer 1, middle 0, reader 2.
  int32_t word = FWord.load();
  // On failure compare_exchange_strong reloads the word: start again from it.
  while (!FWord.compare_exchange_strong(word, Published(word), std::memory_order_seq_cst)) {
  }
}

bool TQ3XTripleBuffering::SwapReaderIfNew() {
  int32_t word = FWord.load();
  for (;;) {
    // Swapping without new data would hand the reader back the older slot it gave up.
    if (!IsNew(word)) return false;
    if (FWord.compare_exchange_strong(word, ReaderSwapped(word), std::memory_order_seq_cst)) return true;
  }
}

}  // namespace qztpwcast
