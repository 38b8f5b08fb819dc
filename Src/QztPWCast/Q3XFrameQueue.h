// The lock-free frame queue between the PipeWire loop thread (the one
// writer) and the host's reading thread (the one reader): three frame slots,
// each owning its pixel storage, and one triple-buffer word that says which
// slot each side owns. The reader always gets the newest complete frame;
// frames it never took are overwritten.
//
// Writer: GetBackFrame, fill the frame in place (its storage is reused while
// the size stays the same), PushFrame. Reader: SwapIfNew, then
// PeekFrontFrame; the frame taken stays the reader's, untouched by the
// writer, until its next SwapIfNew.
#pragma once

#include <array>

#include "QztPWCast/Q3XPipewireTypes.h"

namespace qztpwcast {

using TTripleFrames = std::array<TCaptureFrame, 3>;

class TCaptureFrameQueue {
 public:
  // Three empty frames (no pixels, size 0x0, counter 0) and the initial word.
  TCaptureFrameQueue() = default;
  TCaptureFrameQueue(const TCaptureFrameQueue&) = delete;
  TCaptureFrameQueue& operator=(const TCaptureFrameQueue&) = delete;

  // The writer slot's frame, to be filled in place (writer thread only).
  TCaptureFrame& GetBackFrame() { return FFrames[FBuffering.WriterIndex()]; }
  // Publishes the writer slot as filled through GetBackFrame.
  void PushFrame() { FBuffering.PublishWriter(); }
  // Stores AFrame in the writer slot (nothing to copy when it is that slot)
  // and publishes it.
  void PushFrame(const TCaptureFrame& AFrame);
  // Takes the newest published frame as the reader's (reader thread only);
  // false when none was published since the last take.
  bool SwapIfNew() { return FBuffering.SwapReaderIfNew(); }
  // The reader slot's frame, valid until the reader's next SwapIfNew.
  const TCaptureFrame& PeekFrontFrame() const { return FFrames[FBuffering.ReaderIndex()]; }

  const TQ3XTripleBuffering& Buffering() const { return FBuffering; }

 private:
  TTripleFrames FFrames;
  TQ3XTripleBuffering FBuffering;
};

}  // namespace qztpwcast
