#pragma once

#include <cstdint>
#include <string>

#include "Gateway/Q3XTripleBuffering.h"
#include "Gateway/Q3XVideoBus.h"
#include "Platform/linux64/Q3XInterProcessFileMapping.h"

namespace q3x {

// Both roles in one object; Init decides which.
class TQ3XVideoBus : public TInterfacedObject, public IQ3XVideoBusWriter, public IQ3XVideoBusReader {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XVideoBusWriter, IQ3XVideoBusReader)
  TQ3XVideoBus() = default;
  ~TQ3XVideoBus() override;

  bool Init(const std::string& AVideoBusID, bool AIsWriter, uint32_t AMaxFrameSize) override;
  bool Write(const void* AFrame, uint32_t AWidth, uint32_t AHeight, uint32_t AFormat) override;
  PQ3XVideoBusFrame GetWriteFrame() override;
  void SendWriteFrame() override;
  bool Read(const void*& AFrame, uint32_t& AWidth, uint32_t& AHeight, uint32_t& AFormat) override;
  uint32_t GetMaxFrameSize() override { return FMaxFrameSize; }

 private:
  // True when a frame of that header fits in a slot (12 + W * H * F <= M).
  bool FitsInSlot(uint32_t AWidth, uint32_t AHeight, uint32_t AFormat, uint64_t& ADataSize) const;

  uint32_t FMaxFrameSize = 0;
  uint32_t FBufferSize = 0;
  Ptr<IQ3XTripleBuffering> FTripleBuffering;
  Ptr<IQ3XInterProcessFileMapping> FFileMapping;
  void* FSharedMem = nullptr;
  uint32_t FSharedMemSize = 0;
  bool FInitialized = false;
};

}  // namespace q3x
