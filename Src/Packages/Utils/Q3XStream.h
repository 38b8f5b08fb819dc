// TStream: the abstract byte stream that the program's serializers write into
// and read from. A stream reads, writes, seeks and resizes; the exact-count
// forms ReadBuffer and WriteBuffer raise the stream errors when fewer bytes
// move than asked for.
#pragma once

#include <cstdint>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

// Seek origins.
inline constexpr uint16_t soFromBeginning = 0;
inline constexpr uint16_t soFromCurrent = 1;
inline constexpr uint16_t soFromEnd = 2;

class TStream : public TObject {
 public:
  // The number of bytes copied into Buffer (at most Count).
  virtual int32_t Read(void* Buffer, int32_t Count) = 0;
  // The number of bytes taken from Buffer.
  virtual int32_t Write(const void* Buffer, int32_t Count) = 0;
  // The new position.
  virtual int32_t Seek(int32_t Offset, uint16_t Origin) = 0;
  virtual void SetSize(int32_t NewSize) = 0;

  // Exactly Count bytes, else EReadError "Stream read error".
  void ReadBuffer(void* Buffer, int32_t Count);
  // Exactly Count bytes, else EWriteError "Stream write error".
  void WriteBuffer(const void* Buffer, int32_t Count);
};

[[noreturn]] void RaiseStreamReadError();

}  // namespace q3x
