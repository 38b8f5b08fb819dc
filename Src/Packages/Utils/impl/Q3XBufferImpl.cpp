#include "Packages/Utils/impl/Q3XBufferImpl.h"

#include <cstring>

#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

namespace buffer_impl_detail {
int32_t ArrayLength(const TQ3XBytes& ABytes) { return ABytes ? static_cast<int32_t>(ABytes->size()) : 0; }

// Enlarges ABytes to ASize when it is shorter; existing bytes stay.
void EnsureSize(TBytes& ABytes, int64_t ASize) {
  if (static_cast<int64_t>(ABytes.size()) < ASize) ABytes.resize(static_cast<size_t>(ASize));
}
}  // namespace buffer_impl_detail

TQ3XBufferQ3XBytes::TQ3XBufferQ3XBytes(TQ3XBytes ABytes, int32_t ABegPos, int32_t AEndPos)
    : FBytes(std::move(ABytes)), FBegPos(ABegPos), FEndPos(AEndPos) {}

int32_t TQ3XBufferQ3XBytes::GetLength() {
  if (FEndPos < 0) FEndPos = buffer_impl_detail::ArrayLength(FBytes);
  Q3X_ASSERT(FEndPos >= FBegPos, "Buffer diffPos");
  return FEndPos - FBegPos;
}

void TQ3XBufferQ3XBytes::CopyTo(TBytes& ABytes, int32_t AIndex) {
  Q3X_ASSERT(AIndex >= 0, "Buffer Index");
  const int32_t len = GetLength();
  const int32_t srcLen = buffer_impl_detail::ArrayLength(FBytes);
  Q3X_ASSERT(FBegPos >= 0 && FBegPos <= srcLen, "Buffer begPos");
  Q3X_ASSERT(FEndPos >= 0 && FEndPos <= srcLen, "Buffer endPos");
  buffer_impl_detail::EnsureSize(ABytes, int64_t(AIndex) + len);
  if (len > 0) std::memcpy(ABytes.data() + AIndex, FBytes->data() + FBegPos, static_cast<size_t>(len));
}

void TQ3XCompositeBuffer::Append(const Ptr<IQ3XBuffer>& ABuffer) { FBuffers.push_back(ABuffer); }

void TQ3XCompositeBuffer::Flush() { FBuffers.clear(); }

int32_t TQ3XCompositeBuffer::GetLength() {
  int32_t total = 0;
  for (auto& b : FBuffers) total += b->GetLength();
  return total;
}

void TQ3XCompositeBuffer::CopyTo(TBytes& ABytes, int32_t AIndex) {
  Q3X_ASSERT(AIndex >= 0, "CompositeBuffer Index");
  buffer_impl_detail::EnsureSize(ABytes, int64_t(AIndex) + GetLength());
  for (auto& b : FBuffers) {
    b->CopyTo(ABytes, AIndex);
    AIndex += b->GetLength();
  }
}

Ptr<IQ3XBuffer> TQ3XBufferFactory::CreateBufferFromTQ3XBytes(const TQ3XBytes& ABytes, int32_t ABegPos,
                                                             int32_t AEndPos) {
  return MakeAs<IQ3XBuffer, TQ3XBufferQ3XBytes>(ABytes, ABegPos, AEndPos);
}

Ptr<IQ3XCompositeBuffer> TQ3XBufferFactory::CreateCompositeBuffer() {
  return MakeAs<IQ3XCompositeBuffer, TQ3XCompositeBuffer>();
}

}  // namespace q3x
