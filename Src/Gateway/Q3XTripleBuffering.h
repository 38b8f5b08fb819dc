// A lock-free triple buffer over a memory area, for one writer and one
// reader (also in two processes sharing the area). The area is a 32-bit
// state word followed by three slots of the maximum data size:
//
//   offset 0                 state word (only ever changed by compare-and-swap)
//   offset 4 + i * size      slot i, i = 0, 1, 2
//
// State word bits: 0-1 read slot (the reader's), 2-3 ready slot (the newest
// published frame, or a spare), 4-5 write slot (the writer's), 6 new-frame
// flag (set by a publish, cleared by a take), 7-31 zero. The three indices
// are always a permutation of 0, 1, 2; the initial word is 6 (read 2,
// ready 1, write 0).
//
// Publish swaps the write and ready slots and sets the flag, so a frame the
// reader has not taken yet is replaced by the newer one: frames are dropped,
// never queued. Take (only when the flag is set) swaps the read and ready
// slots and clears the flag.
#pragma once

#include <cstdint>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XTripleBuffering : virtual IInterface {
  Q3X_INTERFACE(IQ3XTripleBuffering, IInterface, "{62E0A34A-7658-4AE1-80A4-291F495396FA}")
  // Works on an area it does not own; asserts that the area is given and
  // the slot size is not 0. InitBufferState writes the initial word 6.
  virtual void Init(void* ATripleBuffer, uint32_t AMaximumDataSize, bool InitBufferState) = 0;
  // 3 * AMaximumDataSize + 4.
  virtual uint32_t GetTripleBufferSize(uint32_t AMaximumDataSize) = 0;
  // Allocates an area of its own (freed on destruction), state word 6.
  virtual void Init(uint32_t AMaximumDataSize) = 0;
  // False when ADataSize exceeds the slot size; otherwise copies the data
  // into the write slot and publishes it.
  virtual bool Write(const void* AData, uint32_t ADataSize) = 0;
  // The slot the writer fills.
  virtual void* GetWriteBuffer() = 0;
  // Publishes the write slot.
  virtual void SendWriteBuffer() = 0;
  // Takes the newest published slot and returns it; null when nothing was
  // published since the previous take. The slot stays the reader's until
  // its next successful take.
  virtual void* Read() = 0;
};

}  // namespace q3x
