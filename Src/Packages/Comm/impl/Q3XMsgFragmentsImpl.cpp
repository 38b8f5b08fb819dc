#include <algorithm>
#include <cstring>

#include "Packages/Comm/impl/Q3XMsgCatImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XBufferImpl.h"

namespace q3x {

namespace msg_fragments_detail {
bool IsLowerAsciiLetter(uint8_t c) { return c >= 'a' && c <= 'z'; }
uint8_t LowerAscii(uint8_t c) { return c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c + 32) : c; }
}  // namespace msg_fragments_detail

void TQ3XMsgSplitter::SetMaxMsgSize(int32_t AMaxMsgSize) {
  Q3X_ASSERT(AMaxMsgSize > 0);
  FMaxMsgSize = AMaxMsgSize;
}

TQ3XBytesArray TQ3XMsgSplitter::Split(const TQ3XByteArray& AMsg) const {
  TQ3XBytesArray result;
  const size_t len = AMsg ? AMsg->size() : 0;
  const size_t slice = static_cast<size_t>(FMaxMsgSize);
  const size_t n = (len + slice - 1) / slice;
  if (n == 0) return result;
  const TBytes& msg = *AMsg;
  if (n == 1) {
    Q3X_ASSERT(msg[0] != 'x' && msg[0] != 'X');
    result.push_back(AMsg);
    return result;
  }
  const bool lower = msg_fragments_detail::IsLowerAsciiLetter(msg[0]);
  const uint8_t more = lower ? 'x' : 'X';
  const uint8_t last = lower ? 'y' : 'Y';
  result.reserve(n);
  for (size_t i = 0, pos = 0; i < n; ++i, pos += slice) {
    const size_t count = std::min(slice, len - pos);
    auto fragment = std::make_shared<TBytes>(count + 1);
    (*fragment)[0] = i + 1 < n ? more : last;
    std::memcpy(fragment->data() + 1, msg.data() + pos, count);
    result.push_back(std::move(fragment));
  }
  return result;
}

TQ3XMsgCat::TQ3XMsgCat(Ptr<IQ3XLockable> ALock, Ptr<IQ3XBufferFactory> ABufferFactory)
    : FBufferFactory(std::move(ABufferFactory)), FLock(std::move(ALock)) {
  Q3X_ASSERT(FLock, "l");
  if (!FBufferFactory) FBufferFactory = MakeAs<IQ3XBufferFactory, TQ3XBufferFactory>();
}

void TQ3XMsgCat::AddSession(int32_t ASessionId) {
  Q3X_ASSERT(ASessionId >= 1);
  TQ3XLockGuard guard(FLock.get());
  if (FSessionsMsgNorm.contains(ASessionId)) return;
  FSessionsMsgNorm[ASessionId].Buffer = FBufferFactory->CreateCompositeBuffer();
  FSessionsMsgHigh[ASessionId].Buffer = FBufferFactory->CreateCompositeBuffer();
}

void TQ3XMsgCat::RemoveSession(int32_t ASessionId) {
  Q3X_ASSERT(ASessionId >= 1);
  TPending norm, high;  // released after the lock
  TQ3XLockGuard guard(FLock.get());
  if (auto n = FSessionsMsgNorm.extract(ASessionId)) norm = std::move(n.mapped());
  if (auto h = FSessionsMsgHigh.extract(ASessionId)) high = std::move(h.mapped());
}

TQ3XByteArray TQ3XMsgCat::HandleMsg(const TQ3XByteArray& AMsg, int32_t ASessionId) {
  if (!AMsg || AMsg->empty()) return std::make_shared<TBytes>();
  const uint8_t marker = (*AMsg)[0];
  const uint8_t folded = msg_fragments_detail::LowerAscii(marker);
  if (folded != 'x' && folded != 'y') return AMsg;

  const bool isLast = folded == 'y';
  TQ3XLockGuard guard(FLock.get());
  TSessions& sessions = marker == 'X' || marker == 'Y' ? FSessionsMsgHigh : FSessionsMsgNorm;
  auto it = sessions.find(ASessionId);
  if (it == sessions.end()) return std::make_shared<TBytes>();
  TPending& pending = it->second;
  const int64_t sliceLength = static_cast<int64_t>(AMsg->size()) - 1;
  if (!pending.Dropping) {
    if (pending.Length + sliceLength > cMaxCommMsgSize) {
      LogHook()->LogWarning(this, "Fragmented message of session %d dropped: more than %d bytes",
                            {ASessionId, cMaxCommMsgSize});
      pending.Buffer->Flush();
      pending.Length = 0;
      pending.Dropping = true;
    } else {
      pending.Buffer->Append(FBufferFactory->CreateBufferFromTQ3XBytes(AMsg, 1, -1));
      pending.Length += sliceLength;
    }
  }
  if (!isLast) return std::make_shared<TBytes>();
  if (pending.Dropping) {
    pending.Dropping = false;
    return std::make_shared<TBytes>();
  }
  auto whole = std::make_shared<TBytes>(static_cast<size_t>(pending.Length));
  pending.Buffer->CopyTo(*whole, 0);
  pending.Buffer->Flush();
  pending.Length = 0;
  return whole;
}

}  // namespace q3x
