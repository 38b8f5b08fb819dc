// A byte stream seen through a reference-counted interface, so that it can
// travel in interface lists between threads; the implementor interface
// gives the stream object itself.
#pragma once

#include <cstdint>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XStream.h"

namespace q3x {

struct IQ3XStream : virtual IInterface {
  Q3X_INTERFACE(IQ3XStream, IInterface, "{93F597DF-2BCF-4AA5-BCEC-8ACE36FA4CD2}")
  // Exactly ACount bytes at the position, else the stream read error.
  virtual void ReadBuffer(void* ABuffer, int32_t ACount) = 0;
  // Exactly ACount bytes at the position, else the stream write error.
  virtual void WriteBuffer(const void* ABuffer, int32_t ACount) = 0;
  virtual int64_t Size() = 0;
  virtual int64_t Position() = 0;
  virtual void SetPosition(int64_t AValue) = 0;
  // Size minus position, never negative.
  virtual int64_t Remaining() = 0;
};

struct IQ3XStreamImplementor : virtual IInterface {
  Q3X_INTERFACE(IQ3XStreamImplementor, IInterface, "{99EBB6F6-8C8B-4E56-8B57-2B9247ABA4B6}")
  // The wrapped stream, for reading it directly.
  virtual TStream* GetStream() = 0;
};

}  // namespace q3x
