#include <cstring>
#include <limits>

#include "Gateway/Impl/Q3XTripleBufferingImpl.h"
#include "Gateway/Impl/Q3XVideoBusImpl.h"
#include "Packages/Utils/Q3XInvokeRegistry.h"
#include "Platform/linux64/impl/Q3XInterProcessFileMappingImpl.h"

namespace q3x {

uint32_t VideoBusSharedMemSize(uint32_t AMaxFrameSize) {
  const uint64_t size = 3 * (static_cast<uint64_t>(AMaxFrameSize) + kVideoBusFrameHeaderSize) + 4;
  return size > std::numeric_limits<uint32_t>::max() ? 0 : static_cast<uint32_t>(size);
}

Ptr<IQ3XVideoBusWriter> CreateVideoBus() { return MakeAs<IQ3XVideoBusWriter, TQ3XVideoBus>(); }

void RegisterVideoBusInterfaces() {
  InvokeRegistry().RegisterInterface(InterfaceTypeInfo<IQ3XVideoBusWriter>("Q3XVideoBus"));
  InvokeRegistry().RegisterInterface(InterfaceTypeInfo<IQ3XVideoBusReader>("Q3XVideoBus"));
}

TQ3XVideoBus::~TQ3XVideoBus() {
  FTripleBuffering = nullptr;
  FFileMapping = nullptr;
}

bool TQ3XVideoBus::Init(const std::string& AVideoBusID, bool AIsWriter, uint32_t AMaxFrameSize) {
  if (AVideoBusID.empty()) return false;
  FInitialized = false;
  FTripleBuffering = nullptr;
  FFileMapping = nullptr;
  FSharedMem = nullptr;
  FMaxFrameSize = AMaxFrameSize;
  FBufferSize = AMaxFrameSize + kVideoBusFrameHeaderSize;
  // A slot must hold at least a header, and the object size must fit in
  // 32 bits (the size the other side computes).
  FSharedMemSize = VideoBusSharedMemSize(AMaxFrameSize);
  if (AMaxFrameSize < kVideoBusFrameHeaderSize || FSharedMemSize == 0) return false;
  Ptr<IQ3XTripleBuffering> buffering = MakeAs<IQ3XTripleBuffering, TQ3XTripleBuffering>();
  Ptr<IQ3XInterProcessFileMapping> mapping =
      MakeAs<IQ3XInterProcessFileMapping, TQ3XInterProcessFileMapping>();
  if (!mapping->Open(AVideoBusID, AIsWriter, FSharedMem, FSharedMemSize)) {
    FSharedMem = nullptr;
    return false;
  }
  // Slot size M: slots lie M bytes apart; only the writer sets the state.
  buffering->Init(FSharedMem, FMaxFrameSize, AIsWriter);
  FTripleBuffering = buffering;
  FFileMapping = mapping;
  FInitialized = true;
  return true;
}

bool TQ3XVideoBus::FitsInSlot(uint32_t AWidth, uint32_t AHeight, uint32_t AFormat,
                              uint64_t& ADataSize) const {
  uint64_t n = 0;
  if (__builtin_mul_overflow(static_cast<uint64_t>(AWidth), static_cast<uint64_t>(AHeight), &n) ||
      __builtin_mul_overflow(n, static_cast<uint64_t>(AFormat), &n))
    return false;
  ADataSize = n;
  return n <= FMaxFrameSize - kVideoBusFrameHeaderSize;
}

bool TQ3XVideoBus::Write(const void* AFrame, uint32_t AWidth, uint32_t AHeight, uint32_t AFormat) {
  if (!FInitialized) return false;
  uint64_t n = 0;
  if (!FitsInSlot(AWidth, AHeight, AFormat, n)) return false;
  PQ3XVideoBusFrame frame = GetWriteFrame();
  frame->Width = AWidth;
  frame->Height = AHeight;
  frame->Format = AFormat;
  if (n != 0) std::memcpy(frame->Frame(), AFrame, n);
  SendWriteFrame();
  return true;
}

PQ3XVideoBusFrame TQ3XVideoBus::GetWriteFrame() {
  return static_cast<PQ3XVideoBusFrame>(FTripleBuffering->GetWriteBuffer());
}

void TQ3XVideoBus::SendWriteFrame() { FTripleBuffering->SendWriteBuffer(); }

bool TQ3XVideoBus::Read(const void*& AFrame, uint32_t& AWidth, uint32_t& AHeight, uint32_t& AFormat) {
  if (!FInitialized) return false;
  auto* frame = static_cast<PQ3XVideoBusFrame>(FTripleBuffering->Read());
  if (!frame) return false;
  const TQ3XVideoBusFrame header = *frame;
  // The header comes from another process: a frame that claims more than
  // a slot would be read past it.
  uint64_t n = 0;
  if (!FitsInSlot(header.Width, header.Height, header.Format, n)) return false;
  AWidth = header.Width;
  AHeight = header.Height;
  AFormat = header.Format;
  AFrame = frame->Frame();
  return true;
}

}  // namespace q3x
