// TAnsiStringStream: a stream over an 8-bit string, the buffer every
// serializer of the program writes into and reads from.
//
// The position never leaves 0..length. Writing sets the length to the end of
// the written range, so a write in the middle cuts off what followed. A
// negative count moves nothing, and content can only grow while it stays
// addressable by the 32-bit position.
#pragma once

#include <cstdint>

#include "Packages/Utils/Q3XRawByteString.h"
#include "Packages/Utils/Q3XStream.h"

namespace q3x {

class TAnsiStringStream : public TStream {
 public:
  explicit TAnsiStringStream(RawByteString AString = RawByteString());

  // min(Count, length - position) bytes from the position on.
  int32_t Read(void* Buffer, int32_t Count) override;
  // The content becomes its first `position` bytes followed by the Count new
  // ones; answers Count, or 0 when nothing was written.
  int32_t Write(const void* Buffer, int32_t Count) override;
  // Origin 0: Offset; 1: position + Offset; 2: length - Offset; then kept
  // within 0..length.
  int32_t Seek(int32_t Offset, uint16_t Origin) override;
  // A position beyond the new length moves to it.
  void SetSize(int32_t NewSize) override;

  // The next min(Count, length - position) bytes; asking for more than is
  // left is not an error.
  RawByteString ReadString(int32_t Count);
  // Write of all bytes of AString; EWriteError "Stream write error" when the
  // end would lie beyond what the 32-bit position can address.
  void WriteString(const RawByteString& AString);

  // The whole content.
  const RawByteString& DataString() const& noexcept { return FDataString; }
  RawByteString DataString() && noexcept { return std::move(FDataString); }

 private:
  // Length as the 32-bit position sees it.
  int32_t Length() const noexcept;

  RawByteString FDataString;
  int32_t FPosition = 0;
};

}  // namespace q3x
