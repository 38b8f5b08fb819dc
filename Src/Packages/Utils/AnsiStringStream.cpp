#include "Packages/Utils/AnsiStringStream.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

namespace {
constexpr int64_t kMaxLength = std::numeric_limits<int32_t>::max();
}

TAnsiStringStream::TAnsiStringStream(RawByteString AString) : FDataString(std::move(AString)) {}

int32_t TAnsiStringStream::Length() const noexcept {
  return static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(FDataString.size()), kMaxLength));
}

int32_t TAnsiStringStream::Read(void* Buffer, int32_t Count) {
  int32_t n = std::clamp(Count, 0, Length() - FPosition);
  if (n > 0) std::memcpy(Buffer, FDataString.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

int32_t TAnsiStringStream::Write(const void* Buffer, int32_t Count) {
  if (Count < 0 || static_cast<int64_t>(FPosition) + Count > kMaxLength) return 0;
  // Cut at the position, then append: no zero fill of the new range.
  if (FDataString.size() != static_cast<size_t>(FPosition))
    FDataString.resize(static_cast<size_t>(FPosition));
  FDataString.append(Buffer, static_cast<size_t>(Count));
  FPosition += Count;
  return Count;
}

int32_t TAnsiStringStream::Seek(int32_t Offset, uint16_t Origin) {
  int64_t pos = FPosition;
  switch (Origin) {
    case soFromBeginning:
      pos = Offset;
      break;
    case soFromCurrent:
      pos += Offset;
      break;
    case soFromEnd:
      pos = static_cast<int64_t>(Length()) - Offset;
      break;
    default:
      break;
  }
  FPosition = static_cast<int32_t>(std::clamp<int64_t>(pos, 0, Length()));
  return FPosition;
}

void TAnsiStringStream::SetSize(int32_t NewSize) {
  NewSize = std::max(NewSize, 0);
  FDataString.resize(static_cast<size_t>(NewSize));
  FPosition = std::min(FPosition, NewSize);
}

RawByteString TAnsiStringStream::ReadString(int32_t Count) {
  int32_t n = std::clamp(Count, 0, Length() - FPosition);
  RawByteString r(FDataString.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return r;
}

void TAnsiStringStream::WriteString(const RawByteString& AString) {
  // A text the 32-bit position cannot reach is refused whole, never cut.
  const int64_t n = static_cast<int64_t>(AString.size());
  if (n > kMaxLength || Write(AString.data(), static_cast<int32_t>(n)) != n)
    throw EWriteError("Stream write error");
}

}  // namespace q3x
