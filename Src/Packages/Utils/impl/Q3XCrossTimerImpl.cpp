#include "Packages/Utils/impl/Q3XCrossTimerImpl.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include "Packages/Utils/Q3XClock.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSyncObjs.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

// One ticking period of a timer: a detached thread that shares this state
// with the timer until the timer aborts it.
class TQ3XCrossTimerThread {
 public:
  TQ3XCrossTimerThread(TQ3XCrossTimer* ATimer, uint32_t AInterval) : FTimer(ATimer), FInterval(AInterval) {
    // Made before the thread starts: a simulated clock waits for the thread
    // to rest before it moves time on.
    FLoop.emplace();
  }

  static std::shared_ptr<TQ3XCrossTimerThread> Create(TQ3XCrossTimer* ATimer, uint32_t AInterval) {
    auto state = std::make_shared<TQ3XCrossTimerThread>(ATimer, AInterval);
    // Nobody waits for a period: Abort only lets it go, and the thread ends
    // by itself after its current wait or tick, so it runs detached.
    TQ3XJoinableThread([state] { state->Execute(); }).Detach();
    return state;
  }

  // Main thread: the timer lets the thread go.
  void Abort() {
    std::lock_guard g(FAbortSection);
    if (FAborted) return;
    FAborted = true;
    FTimer = nullptr;
    FEvent.SetEvent();
  }

 private:
  void Execute() noexcept {
    try {
      while (WaitInterval()) Synchronize([this] { Tick(); });
    } catch (const EAbort&) {
      // the main-thread queue was shut down with the tick in it
    } catch (const std::exception& e) {
      LogHook()->LogError(nullptr, &e, "Cross timer thread ended on an exception");
    } catch (...) {
      LogHook()->LogError(nullptr, "Cross timer thread ended on an exception");
    }
    std::lock_guard g(FAbortSection);
    FAborted = true;
    FLoop.reset();
  }

  // Waits out the interval; false when the timer let the thread go.
  bool WaitInterval() {
    {
      std::lock_guard g(FAbortSection);
      if (FAborted) return false;
      FEvent.ResetEvent();
    }
    int64_t remaining = int64_t(FInterval) * TicksPerMillisecond;
    for (;;) {
      Ptr<IQ3XClock> clock = Clock();
      const int64_t start = clock->Now();
      switch (clock->WaitUntil(FEvent, start + remaining, &*FLoop)) {
        case TClockWaitResult::Signaled:
          return false;
        case TClockWaitResult::TimedOut:
          return true;
        case TClockWaitResult::Replaced:
          break;  // the rest of the interval on the new clock
      }
      remaining = std::max<int64_t>(0, remaining - (clock->Now() - start));
    }
  }

  // Main thread.
  void Tick() {
    Ptr<TQ3XCrossTimer> timer;
    {
      std::lock_guard g(FAbortSection);
      timer = Ptr<TQ3XCrossTimer>(FTimer);
    }
    if (timer) timer->DoOnTimer();
  }

  std::mutex FAbortSection;
  TQ3XCrossTimer* FTimer;
  const uint32_t FInterval;
  TEvent FEvent{true, false};
  bool FAborted = false;
  std::optional<TQ3XClockLoop> FLoop;
};

TQ3XCrossTimer::TQ3XCrossTimer(uint32_t AInterval, TQ3XCrossTimerEventProc AOnTimer, bool AEnabled)
    : FInterval(AInterval), FOnTimer(std::move(AOnTimer)) {
  if (AEnabled) {
    FEnabled = true;
    Update();
  }
}

TQ3XCrossTimer::~TQ3XCrossTimer() { StopThread(); }

void TQ3XCrossTimer::Finalize() { StopThread(); }

void TQ3XCrossTimer::SetEnabled(bool AValue) {
  if (AValue == FEnabled) return;
  FEnabled = AValue;
  Update();
}

void TQ3XCrossTimer::SetInterval(uint32_t AValue) {
  FInterval = AValue;
  Update();
}

void TQ3XCrossTimer::SetOnTimer(TQ3XCrossTimerEventProc AValue) {
  const bool wasSet = bool(FOnTimer);
  FOnTimer = std::move(AValue);
  if (wasSet != bool(FOnTimer)) Update();
}

void TQ3XCrossTimer::DoOnTimer() {
  if (TQ3XCrossTimerEventProc proc = FOnTimer) proc();
}

void TQ3XCrossTimer::Update() {
  StopThread();
  if (FEnabled && FInterval != 0 && FOnTimer) FTimerThread = TQ3XCrossTimerThread::Create(this, FInterval);
}

void TQ3XCrossTimer::StopThread() {
  if (!FTimerThread) return;
  FTimerThread->Abort();
  FTimerThread.reset();
}

}  // namespace q3x
