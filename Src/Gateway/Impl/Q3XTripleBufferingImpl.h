#pragma once

#include <cstdint>

#include "Gateway/Q3XTripleBuffering.h"

namespace q3x {

class TQ3XTripleBuffering : public TInterfacedObject, public IQ3XTripleBuffering {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XTripleBuffering)
  // The state word a writer starts with: read 2, ready 1, write 0.
  static constexpr uint32_t kInitialState = 6;

  TQ3XTripleBuffering() = default;
  ~TQ3XTripleBuffering() override;

  void Init(void* ATripleBuffer, uint32_t AMaximumDataSize, bool InitBufferState) override;
  uint32_t GetTripleBufferSize(uint32_t AMaximumDataSize) override;
  void Init(uint32_t AMaximumDataSize) override;
  bool Write(const void* AData, uint32_t ADataSize) override;
  void* GetWriteBuffer() override;
  void SendWriteBuffer() override;
  void* Read() override;

  // The word after a publish or a take of AState (a take of a word without
  // the flag leaves it unchanged).
  static uint32_t Published(uint32_t AState);
  static uint32_t Taken(uint32_t AState);

 private:
  uint8_t* Slot(uint32_t AIndex) const;
  void FreeOwnBuffer();

  uint8_t* FTripleBuffer = nullptr;
  bool FOwnTripleBuffer = false;
  uint32_t FMaximumDataSize = 0;
  uint32_t* FFlags = nullptr;
};

}  // namespace q3x
