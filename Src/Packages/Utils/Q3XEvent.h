// Waitable events as counted objects: the plain event over one system event,
// and the counter event that stays signalled while wake-ups are pending.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XSyncObjs.h"

namespace q3x {

struct IQ3XEvent : virtual IInterface {
  Q3X_INTERFACE(IQ3XEvent, IInterface, "{1D5E4D96-D2B1-AAD0-D321-DCA50F347147}")
  virtual void SetEvent() = 0;
  virtual void ResetEvent() = 0;
  // ATimeout in milliseconds; INFINITE waits without limit.
  virtual TWaitResult WaitFor(uint32_t ATimeout) = 0;
  virtual bool IsManualReset() = 0;
};

class TQ3XPlainEvent : public TInterfacedObject, public IQ3XEvent {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XEvent)
  explicit TQ3XPlainEvent(bool AManualReset) : FEvent(AManualReset, false), FManualReset(AManualReset) {}
  void SetEvent() override { FEvent.SetEvent(); }
  void ResetEvent() override { FEvent.ResetEvent(); }
  // Abandoned and failed waits are logged at error level and returned.
  TWaitResult WaitFor(uint32_t ATimeout) override;
  bool IsManualReset() override { return FManualReset; }

 private:
  TEvent FEvent;
  const bool FManualReset;
};

// Signalled while the count is not zero: every SetEvent is one pending
// wake-up and every ResetEvent consumes one. Made for one consumer that
// calls ResetEvent once after each successful WaitFor.
class TQ3XCounterEvent : public TInterfacedObject, public IQ3XEvent {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XEvent)
  TQ3XCounterEvent() = default;
  ~TQ3XCounterEvent() override;
  void SetEvent() override;
  void ResetEvent() override;
  TWaitResult WaitFor(uint32_t ATimeout) override;
  bool IsManualReset() override { return true; }

 private:
  // Changed together with the system event under FLock; read without it by
  // WaitFor.
  std::atomic<int32_t> FCount{0};
  TEvent FEvent{true, false};
  std::mutex FLock;
};

}  // namespace q3x
