// Byte buffers: a read-only view of a slice of a shared byte array, a
// composite that chains such views, and a factory for both. Network message
// code gathers several arrays or slices and copies them out once into one
// contiguous array.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XBytes.h"

namespace q3x {

// The program's shared byte array: slices keep a reference, never a copy.
using TQ3XBytes = std::shared_ptr<const TBytes>;

struct IQ3XBuffer : virtual IInterface {
  Q3X_INTERFACE(IQ3XBuffer, IInterface, "{A79406E3-A555-4722-84BA-1827D3C04F4F}")
  // Copies the bytes to ABytes from AIndex on, enlarging ABytes (never
  // shortening it) when it is too short.
  virtual void CopyTo(TBytes& ABytes, int32_t AIndex) = 0;
  virtual int32_t GetLength() = 0;
};

struct IQ3XCompositeBuffer : virtual IQ3XBuffer {
  Q3X_INTERFACE(IQ3XCompositeBuffer, IQ3XBuffer, "{886C2143-3296-4FF2-87EC-28A91110A96A}")
  virtual void Append(const Ptr<IQ3XBuffer>& ABuffer) = 0;
  // Forgets every part.
  virtual void Flush() = 0;
};

struct IQ3XBufferFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XBufferFactory, IInterface, "{F88D8509-C916-428E-AE9C-217C6B808855}")
  // The slice [ABegPos, AEndPos) of ABytes; a negative AEndPos means up to
  // the end of the array as it is on first use.
  virtual Ptr<IQ3XBuffer> CreateBufferFromTQ3XBytes(const TQ3XBytes& ABytes, int32_t ABegPos,
                                                    int32_t AEndPos) = 0;
  virtual Ptr<IQ3XCompositeBuffer> CreateCompositeBuffer() = 0;
};

}  // namespace q3x
