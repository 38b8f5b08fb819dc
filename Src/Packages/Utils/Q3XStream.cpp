#include "Packages/Utils/Q3XStream.h"

#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

void RaiseStreamReadError() { throw EReadError("Stream read error"); }

void TStream::ReadBuffer(void* Buffer, int32_t Count) {
  if (Count != 0 && Read(Buffer, Count) != Count) RaiseStreamReadError();
}

void TStream::WriteBuffer(const void* Buffer, int32_t Count) {
  if (Count != 0 && Write(Buffer, Count) != Count) throw EWriteError("Stream write error");
}

}  // namespace q3x
