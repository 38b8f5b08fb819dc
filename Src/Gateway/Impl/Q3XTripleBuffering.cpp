#include <atomic>
#include <cstring>
#include <new>

#include "Gateway/Impl/Q3XTripleBufferingImpl.h"
#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

namespace {

constexpr uint32_t kNewFrame = 64;
constexpr std::align_val_t kOwnAlignment{64};

uint32_t ReadIndex(uint32_t AState) { return AState & 3; }
uint32_t ReadyIndex(uint32_t AState) { return (AState >> 2) & 3; }
uint32_t WriteIndex(uint32_t AState) { return (AState >> 4) & 3; }

}  // namespace

TQ3XTripleBuffering::~TQ3XTripleBuffering() { FreeOwnBuffer(); }

void TQ3XTripleBuffering::FreeOwnBuffer() {
  if (FOwnTripleBuffer) ::operator delete(FTripleBuffer, kOwnAlignment);
  FOwnTripleBuffer = false;
  FTripleBuffer = nullptr;
  FFlags = nullptr;
}

uint32_t TQ3XTripleBuffering::Published(uint32_t AState) {
  return ReadIndex(AState) | (WriteIndex(AState) << 2) | (ReadyIndex(AState) << 4) | kNewFrame;
}

uint32_t TQ3XTripleBuffering::Taken(uint32_t AState) {
  if ((AState & kNewFrame) == 0) return AState;
  return (WriteIndex(AState) << 4) | (ReadIndex(AState) << 2) | ReadyIndex(AState);
}

void TQ3XTripleBuffering::Init(void* ATripleBuffer, uint32_t AMaximumDataSize, bool InitBufferState) {
  Q3X_ASSERT(ATripleBuffer != nullptr);
  Q3X_ASSERT(AMaximumDataSize != 0);
  FreeOwnBuffer();
  FTripleBuffer = static_cast<uint8_t*>(ATripleBuffer);
  FMaximumDataSize = AMaximumDataSize;
  FFlags = reinterpret_cast<uint32_t*>(FTripleBuffer);
  if (InitBufferState) std::atomic_ref<uint32_t>(*FFlags).store(kInitialState);
}

uint32_t TQ3XTripleBuffering::GetTripleBufferSize(uint32_t AMaximumDataSize) {
  return 3 * AMaximumDataSize + 4;
}

void TQ3XTripleBuffering::Init(uint32_t AMaximumDataSize) {
  Q3X_ASSERT(AMaximumDataSize != 0);
  void* area = ::operator new(GetTripleBufferSize(AMaximumDataSize), kOwnAlignment);
  Init(area, AMaximumDataSize, true);
  FOwnTripleBuffer = true;
}

uint8_t* TQ3XTripleBuffering::Slot(uint32_t AIndex) const {
  Q3X_ASSERT(AIndex <= 2);
  return FTripleBuffer + 4 + static_cast<size_t>(AIndex) * FMaximumDataSize;
}

bool TQ3XTripleBuffering::Write(const void* AData, uint32_t ADataSize) {
  if (ADataSize > FMaximumDataSize) return false;
  std::memcpy(GetWriteBuffer(), AData, ADataSize);
  SendWriteBuffer();
  return true;
}

void* TQ3XTripleBuffering::GetWriteBuffer() {
  // Only the writer changes the write index, so a plain atomic read is
  // enough here.
  return Slot(WriteIndex(std::atomic_ref<uint32_t>(*FFlags).load()));
}

void TQ3XTripleBuffering::SendWriteBuffer() {
  std::atomic_ref<uint32_t> flags(*FFlags);
  uint32_t state = flags.load();
  // The sequentially consistent swap publishes the slot's bytes written
  // before it to the reader that takes it.
  while (!flags.compare_exchange_weak(state, Published(state))) {
  }
}

void* TQ3XTripleBuffering::Read() {
  std::atomic_ref<uint32_t> flags(*FFlags);
  uint32_t state = flags.load();
  uint32_t next;
  do {
    if ((state & kNewFrame) == 0) return nullptr;
    next = Taken(state);
  } while (!flags.compare_exchange_weak(state, next));
  return Slot(ReadIndex(next));
}

}  // namespace q3x
