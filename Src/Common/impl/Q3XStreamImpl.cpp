/*
 * Forwards reads, writes and seeks to the stream it owns and keeps no position of its own, so
 * moves made through GetStream show here too.
 */
#include "Common/impl/Q3XStreamImpl.h"

#include <limits>

#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

TQ3XStream::TQ3XStream(std::unique_ptr<TStream> AStream) : FStream(std::move(AStream)) {
  Q3X_ASSERT(FStream != nullptr, "s");
}

void TQ3XStream::ReadBuffer(void* ABuffer, int32_t ACount) { FStream->ReadBuffer(ABuffer, ACount); }

void TQ3XStream::WriteBuffer(const void* ABuffer, int32_t ACount) { FStream->WriteBuffer(ABuffer, ACount); }

int64_t TQ3XStream::Size() {
  // Measuring seeks to the end, so the current place is noted first and restored before returning.
  const int32_t position = FStream->Seek(0, soFromCurrent);
  const int32_t size = FStream->Seek(0, soFromEnd);
  FStream->Seek(position, soFromBeginning);
  return size;
}

int64_t TQ3XStream::Position() { return FStream->Seek(0, soFromCurrent); }

void TQ3XStream::SetPosition(int64_t AValue) {
  // The stream's positions are 32-bit.
  Q3X_ASSERT(AValue >= 0 && AValue <= std::numeric_limits<int32_t>::max(), "SetPosition");
  FStream->Seek(static_cast<int32_t>(AValue), soFromBeginning);
}

int64_t TQ3XStream::Remaining() {
  // Size 100 at position 30 leaves 70; SetPosition does not compare with the size, so a position
  // past the end would turn this negative.
  const int64_t remaining = Size() - Position();
  Q3X_ASSERT(remaining >= 0, "Remaining");
  return remaining;
}

}  // namespace q3x
