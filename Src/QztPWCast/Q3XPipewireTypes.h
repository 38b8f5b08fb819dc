// The screen-cast library's frame and cursor records, the triple-buffer word
// that hands frames from the PipeWire loop thread to the host's reading
// thread, and the log event every object of the library reports through.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "QztPWCast/QztPWCast.h"

namespace qztpwcast {

// The largest frame or cursor side accepted from a stream: sizes come from
// the compositor and are bounded before anything is allocated. A frame of
// that size still has a byte count (width * height * 4) that fits the
// unsigned 32-bit sizes of the exported functions.
inline constexpr uint32_t kMaxFrameSide = 16384;

// The log event: the object that logs, the kind and the UTF-8 text. A plain
// procedure with a context pointer, so that two events compare equal when
// they reach the same handler.
struct TLogNotifyEvent {
  using TProc = void (*)(void* AContext, const void* ASender, TLogKind AKind, std::string_view AMessage);
  TProc Proc = nullptr;
  void* Context = nullptr;

  explicit operator bool() const { return Proc != nullptr; }
  void operator()(const void* ASender, TLogKind AKind, std::string_view AMessage) const {
    if (Proc) Proc(Context, ASender, AKind, AMessage);
  }
  bool operator==(const TLogNotifyEvent&) const = default;
};

// 32-bit pixels, 4 bytes each in the order blue, green, red, alpha.
using TPixels = std::vector<uint32_t>;

struct TRectSize {
  uint32_t Width = 0;
  uint32_t Height = 0;

  void SetSize(uint32_t AWidth, uint32_t AHeight) {
    Width = AWidth;
    Height = AHeight;
  }
  // Width * height in 32 bits.
  uint32_t Area() const { return Width * Height; }
  // Both sides at most kMaxFrameSide.
  bool IsBounded() const { return Width <= kMaxFrameSide && Height <= kMaxFrameSide; }
  bool operator==(const TRectSize&) const = default;
};

struct TCursorPoint {
  int32_t X = 0;
  int32_t Y = 0;

  void SetPoint(int32_t AX, int32_t AY) {
    X = AX;
    Y = AY;
  }
  bool operator==(const TCursorPoint&) const = default;
};

struct TFrameRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
};

// One captured picture: width * height pixels, row by row, top row first.
struct TCaptureFrame {
  TPixels Pixels;
  TRectSize Size;
  TFrameRect Rect;  // stays zero
  // 0 for a slot that never received a frame, else the frame's number
  // (first frame 1).
  int32_t Counter = 0;

  // Stores the size and, when the pixel count differs, resizes the pixels
  // (entries kept up to the smaller count, new entries zero). False, and
  // nothing changed, for a side above kMaxFrameSide.
  bool SetSize(const TRectSize& ASize);
  // Copies height rows of width * 4 bytes from ASource into the pixels, the
  // source advancing by AStride bytes after each row. False, and nothing
  // copied, when the stride is not positive or the rows do not lie inside
  // the AAvailable bytes at ASource.
  bool CopyRows(const void* ASource, int32_t AStride, size_t AAvailable);
  // Exchanges the red and blue bytes of every pixel.
  void SwapRedBlue();
};

// The cursor bitmap and position a stream reports.
struct TMouseCursor {
  TCursorPoint Position;
  uint32_t Width = 0;
  uint32_t Height = 0;
  TPixels Pixels;

  bool IsEmpty() const { return Width == 0 || Height == 0; }
  // Nothing when both equal the current size; else stores them and resizes
  // the pixels to width * height. False, and nothing changed, for a side
  // above kMaxFrameSide.
  bool SetSize(uint32_t AWidth, uint32_t AHeight);
  // Copies width * height * 4 bytes from ASource into the pixels; false,
  // and nothing copied, when they exceed the AAvailable bytes.
  bool CopyPixels(const void* ASource, size_t AAvailable);
};

// Exchanges the first and third byte of each whole 4-byte group of the
// first ACount bytes.
void SwapRB(uint8_t* ABytes, size_t ACount);

// The word of a triple buffer with one writer and one reader:
//
//   bits 0-1  reader slot: the slot the reader owns
//   bits 2-3  middle slot: the latest published frame, or the slot the
//             reader gave back
//   bits 4-5  writer slot: the slot the writer fills
//   bit  6    new data: a frame was published since the reader last took one
//   bits 7-31 zero
//
// The three slot fields always hold 0, 1 and 2 in some order. Every change
// is a compare-and-swap with full ordering, so the writer's frame contents
// are visible to the reader once its swap has taken that slot.
class TQ3XTripleBuffering {
 public:
  static constexpr int32_t kInitialWord = 6;  // reader 2, middle 1, writer 0
  static constexpr int32_t kNewData = 0x40;

  static constexpr int32_t Init() { return kInitialWord; }
  static constexpr int32_t ReaderIndex(int32_t AWord) { return AWord & 0x03; }
  static constexpr int32_t MiddleIndex(int32_t AWord) { return (AWord & 0x0C) >> 2; }
  static constexpr int32_t WriterIndex(int32_t AWord) { return (AWord & 0x30) >> 4; }
  static constexpr bool IsNew(int32_t AWord) { return (AWord & kNewData) != 0; }
  // Writer and middle slots exchanged, reader slot kept, new-data bit set.
  static constexpr int32_t Published(int32_t AWord) {
    return ((AWord & 0x0C) << 2) | kNewData | ((AWord & 0x30) >> 2) | (AWord & 0x03);
  }
  // Reader and middle slots exchanged, writer slot kept, new-data bit
  // cleared.
  static constexpr int32_t ReaderSwapped(int32_t AWord) {
    return ((AWord & 0x03) << 2) | (AWord & 0x30) | ((AWord & 0x0C) >> 2);
  }

  TQ3XTripleBuffering() = default;
  TQ3XTripleBuffering(const TQ3XTripleBuffering&) = delete;
  TQ3XTripleBuffering& operator=(const TQ3XTripleBuffering&) = delete;

  int32_t Word() const { return FWord.load(); }
  int32_t ReaderIndex() const { return ReaderIndex(FWord.load()); }
  int32_t WriterIndex() const { return WriterIndex(FWord.load()); }
  // Hands the writer slot over as the latest frame.
  void PublishWriter();
  // True when it took a newly published frame as the reader slot, false
  // when none was new.
  bool SwapReaderIfNew();

 private:
  std::atomic<int32_t> FWord{kInitialWord};
};

}  // namespace qztpwcast
