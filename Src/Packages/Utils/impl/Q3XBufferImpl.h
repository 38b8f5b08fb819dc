// The slice, composite and factory classes of the byte buffers.
#pragma once

#include <vector>

#include "Packages/Utils/Q3XBuffer.h"

namespace q3x {

class TQ3XBufferQ3XBytes : public TInterfacedObject, public IQ3XBuffer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBuffer)
  // Nothing is checked here; CopyTo and GetLength check.
  TQ3XBufferQ3XBytes(TQ3XBytes ABytes, int32_t ABegPos, int32_t AEndPos);
  void CopyTo(TBytes& ABytes, int32_t AIndex) override;
  int32_t GetLength() override;

 private:
  TQ3XBytes FBytes;
  int32_t FBegPos;
  int32_t FEndPos;
};

class TQ3XCompositeBuffer : public TInterfacedObject, public IQ3XCompositeBuffer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCompositeBuffer)
  void CopyTo(TBytes& ABytes, int32_t AIndex) override;
  int32_t GetLength() override;
  void Append(const Ptr<IQ3XBuffer>& ABuffer) override;
  void Flush() override;

 private:
  std::vector<Ptr<IQ3XBuffer>> FBuffers;
};

class TQ3XBufferFactory : public TInterfacedObject, public IQ3XBufferFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBufferFactory)
  Ptr<IQ3XBuffer> CreateBufferFromTQ3XBytes(const TQ3XBytes& ABytes, int32_t ABegPos,
                                            int32_t AEndPos) override;
  Ptr<IQ3XCompositeBuffer> CreateCompositeBuffer() override;
};

}  // namespace q3x
