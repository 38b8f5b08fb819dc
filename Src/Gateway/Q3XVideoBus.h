// The gateway video bus: frames handed from one process to another through
// a named POSIX shared-memory object holding a lock-free triple buffer. The
// client writes the picture of its main window into it; the gateway process
// that started the client reads it by polling (no event, no lock).
//
// Byte layout (the contract with the process at the other end). M is the
// maximum frame size both sides give to Init; all integers are unsigned
// 32-bit, little-endian (x86-64).
//
//   name     the bus id as given, passed to shm_open unchanged (no "/"
//            is added), so the object is /dev/shm/<bus id>
//   size     S = 3 * (M + 12) + 4 bytes; the writer creates the object
//            (mode 0600, owned by the user running both sides) and sets
//            this size; a reader refuses an object of another size or
//            owner and never resizes it
//   0        state word, changed only by compare-and-swap:
//              bits 0-1  read slot index (the slot the reader holds)
//              bits 2-3  ready slot index (the newest published frame)
//              bits 4-5  write slot index (the slot the writer fills)
//              bit  6    new frame (set by a publish, cleared by a take)
//              bits 7-31 zero
//            the writer sets it to 6 (read 2, ready 1, write 0) when it
//            opens the bus; the reader never initialises it
//   4 + i*M  slot i (i = 0, 1, 2), one frame of at most M bytes:
//              +0  Width   pixels per row
//              +4  Height  rows
//              +8  Format  bytes per pixel (4 from the client)
//              +12 pixels, Width * Height * Format bytes, rows contiguous
//                  without padding; with Format 4 the bytes of a pixel
//                  are B, G, R, A and A is 255 (the window is opaque)
//   4 + 3*M  36 unused bytes up to S
//
// Slots start M bytes apart (not M + 12): a frame, header included, must
// fit in M bytes, so 12 + Width * Height * Format <= M.
//
// Publish (writer): w = word; new = (w & 3) | (write index << 2) |
// (ready index << 4) | 64; compare-and-swap until it succeeds. The old
// ready slot becomes the next write slot.
// Take (reader): w = word; nothing new unless bit 6 is set; otherwise
// new = (write index << 4) | (read index << 2) | ready index; compare-
// and-swap until it succeeds, then read the slot of bits 0-1. The slot
// stays the reader's until its next take.
// Example: 6, a publish gives 82, a take gives 24 (slot 0 read); from 82 a
// second publish without a take gives 70.
//
// Either side removes the name when it closes.
#pragma once

#include <cstdint>
#include <string>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

// The header of a frame in a slot, followed by its pixels.
struct TQ3XVideoBusFrame {
  uint32_t Width;
  uint32_t Height;
  uint32_t Format;
  // The pixel data right after the header.
  uint8_t* Frame() { return reinterpret_cast<uint8_t*>(this) + sizeof(TQ3XVideoBusFrame); }
};
static_assert(sizeof(TQ3XVideoBusFrame) == 12);
using PQ3XVideoBusFrame = TQ3XVideoBusFrame*;

// The bytes of the frame header in a slot.
inline constexpr uint32_t kVideoBusFrameHeaderSize = sizeof(TQ3XVideoBusFrame);

struct IQ3XVideoBusWriter : virtual IInterface {
  Q3X_INTERFACE(IQ3XVideoBusWriter, IInterface, "{C9024021-2EE2-4D6F-A63C-23DD74DCBBCB}")
  // Opens the bus AVideoBusID with the maximum frame size AMaxFrameSize
  // (M), as writer (creates it) or as reader (it must exist with the size
  // of that M). False for an empty id or when the memory cannot be opened.
  virtual bool Init(const std::string& AVideoBusID, bool AIsWriter, uint32_t AMaxFrameSize) = 0;
  // Copies the frame into the write slot and publishes it. False when not
  // initialised or when 12 + AWidth * AHeight * AFormat exceeds M; nothing
  // is published then.
  virtual bool Write(const void* AFrame, uint32_t AWidth, uint32_t AHeight, uint32_t AFormat) = 0;
  // The write slot to fill in place (header and data, at most M bytes);
  // SendWriteFrame publishes it. Only after a successful Init.
  virtual PQ3XVideoBusFrame GetWriteFrame() = 0;
  virtual void SendWriteFrame() = 0;
  virtual uint32_t GetMaxFrameSize() = 0;
};

struct IQ3XVideoBusReader : virtual IInterface {
  Q3X_INTERFACE(IQ3XVideoBusReader, IInterface, "{35282F08-746F-42D7-AFB0-C8CA8209C43B}")
  virtual bool Init(const std::string& AVideoBusID, bool AIsWriter, uint32_t AMaxFrameSize) = 0;
  // Takes the newest frame: its header and the address of its pixels in
  // the shared memory (not copied; valid until the next successful take).
  // False when not initialised, when nothing new was published, or when
  // the taken header claims more than M bytes (12 + W * H * F > M).
  virtual bool Read(const void*& AFrame, uint32_t& AWidth, uint32_t& AHeight, uint32_t& AFormat) = 0;
  virtual uint32_t GetMaxFrameSize() = 0;
};

// The object size for a maximum frame size M: 3 * (M + 12) + 4; 0 when it
// does not fit in 32 bits.
uint32_t VideoBusSharedMemSize(uint32_t AMaxFrameSize);

// A new, uninitialised bus; Init chooses its role.
Ptr<IQ3XVideoBusWriter> CreateVideoBus();

// Registers both bus interfaces with the invoke registry (start-up).
void RegisterVideoBusInterfaces();

}  // namespace q3x
