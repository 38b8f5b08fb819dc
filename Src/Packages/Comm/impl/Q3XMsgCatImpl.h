// The reassembler of fragments over composite buffers.
#pragma once

#include <unordered_map>

#include "Packages/Comm/Q3XMsgFragments.h"
#include "Packages/Utils/Q3XBuffer.h"
#include "Packages/Utils/Q3XLockable.h"

namespace q3x {

class TQ3XMsgCat : public TInterfacedObject, public IQ3XMsgCat {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMsgCat)
  // ALock guards every operation (assertion "l" when nil); ABufferFactory
  // makes the views (the standard factory when nil).
  TQ3XMsgCat(Ptr<IQ3XLockable> ALock, Ptr<IQ3XBufferFactory> ABufferFactory);

  // A message that grows past cMaxCommMsgSize is dropped with one warning,
  // together with its remaining fragments up to its last one.
  TQ3XByteArray HandleMsg(const TQ3XByteArray& AMsg, int32_t ASessionId) override;
  // ASessionId >= 1 (assertion); a session added twice keeps its buffers.
  void AddSession(int32_t ASessionId) override;
  // ASessionId >= 1 (assertion); half-received messages are dropped.
  void RemoveSession(int32_t ASessionId) override;

 private:
  // One partly received message.
  struct TPending {
    Ptr<IQ3XCompositeBuffer> Buffer;
    int64_t Length = 0;
    // The message outgrew the bound: fragments are dropped until its last.
    bool Dropping = false;
  };
  using TSessions = std::unordered_map<int32_t, TPending>;

  TSessions FSessionsMsgNorm;
  TSessions FSessionsMsgHigh;
  Ptr<IQ3XBufferFactory> FBufferFactory;
  Ptr<IQ3XLockable> FLock;
};

}  // namespace q3x
