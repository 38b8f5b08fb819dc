// The cross timer. Used on the main thread only; it never waits for its
// thread: a stopped thread ends and goes by itself, and a tick that was
// already handed to the main thread when the timer stopped runs nothing.
#pragma once

#include <memory>

#include "Packages/Utils/Q3XCrossTimer.h"
#include "Packages/Utils/Q3XFinalizable.h"

namespace q3x {

class TQ3XCrossTimerThread;

class TQ3XCrossTimer : public TInterfacedObject, public IQ3XFinalizable, public IQ3XCrossTimer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFinalizable, IQ3XCrossTimer)
  TQ3XCrossTimer(uint32_t AInterval, TQ3XCrossTimerEventProc AOnTimer, bool AEnabled);
  ~TQ3XCrossTimer() override;

  void Finalize() override;
  bool GetEnabled() override { return FEnabled; }
  void SetEnabled(bool AValue) override;
  uint32_t GetInterval() override { return FInterval; }
  void SetInterval(uint32_t AValue) override;
  TQ3XCrossTimerEventProc GetOnTimer() override { return FOnTimer; }
  void SetOnTimer(TQ3XCrossTimerEventProc AValue) override;

  // Calls the procedure when one is set (main thread).
  void DoOnTimer();
  // True while a thread ticks for the timer.
  bool Ticking() const { return FTimerThread != nullptr; }

 private:
  void Update();
  void StopThread();

  uint32_t FInterval = 0;
  TQ3XCrossTimerEventProc FOnTimer;
  bool FEnabled = false;
  std::shared_ptr<TQ3XCrossTimerThread> FTimerThread;
};

}  // namespace q3x
