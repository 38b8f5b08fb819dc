#include "Packages/Utils/Q3XUITimer.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "Packages/Utils/Q3XClock.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSyncObjs.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

// What a timer shares with its queued ticks; guarded by the service's lock.
struct TQ3XUITimer::TState {
  TQ3XUITimer* Owner;
  uint32_t Interval = 1000;
  bool Enabled = true;
  TNotifyEvent OnTimer;
  int64_t Tag = 0;
  bool Alive = true;
  bool Armed = false;
  bool TickQueued = false;
  uint64_t Generation = 0;  // a queued tick runs only while this is unchanged
  int64_t Deadline = 0;     // clock ticks; valid while armed

  bool ShouldRun() const { return Alive && Enabled && Interval > 0 && OnTimer; }
};

namespace ui_timer_detail {

using TState = TQ3XUITimer::TState;

// One thread waits on the clock for the earliest deadline of the running
// timers and queues their ticks; it runs while at least one timer does.
class TTimerService {
 public:
  static TTimerService& Instance() {
    static auto* service = new TTimerService;  // never destroyed: timers may outlive static destruction
    return *service;
  }

  std::mutex Lock;

  // Under Lock: starts or stops AState's countdown to match its settings;
  // ARestart starts a running timer's countdown again.
  void UpdateLocked(const std::shared_ptr<TState>& AState, bool ARestart,
                    std::unique_ptr<struct TRunner>& AStopped);

  size_t ArmedCountLocked() const { return FArmed.size(); }

  // What UpdateLocked asked to stop, joined outside the lock.
  static void Finish(std::unique_ptr<TRunner> AStopped);

 private:
  friend struct TRunner;
  void Loop(TRunner& ARunner);
  void QueueTick(const std::shared_ptr<TState>& AState, uint64_t AGeneration, const Ptr<IQ3XClock>& AClock);

  std::vector<std::shared_ptr<TState>> FArmed;
  std::unique_ptr<TRunner> FRunner;
};

struct TRunner {
  // Made before the thread starts: a simulated clock waits for it to rest
  // before it moves time on.
  TQ3XClockLoop Loop;
  TEvent Wake;
  std::atomic<bool> Stop{false};
  TQ3XJoinableThread Thread;
};

void TTimerService::UpdateLocked(const std::shared_ptr<TState>& AState, bool ARestart,
                                 std::unique_ptr<TRunner>& AStopped) {
  TState& st = *AState;
  const bool run = st.ShouldRun();
  if (run == st.Armed && !(run && ARestart)) return;
  ++st.Generation;  // a queued tick of the old countdown is dropped
  st.TickQueued = false;
  if (run) {
    st.Deadline = ClockNow() + int64_t(st.Interval) * TicksPerMillisecond;
    if (!st.Armed) FArmed.push_back(AState);
    st.Armed = true;
  } else {
    st.Armed = false;
    std::erase(FArmed, AState);
  }
  if (!FArmed.empty() && !FRunner) {
    FRunner = std::make_unique<TRunner>();
    FRunner->Thread = TQ3XJoinableThread([this, r = FRunner.get()] { Loop(*r); });
  } else if (FArmed.empty() && FRunner) {
    FRunner->Stop.store(true);
    AStopped = std::move(FRunner);
  }
  if (AStopped) AStopped->Wake.SetEvent();
  if (FRunner) FRunner->Wake.SetEvent();
}

void TTimerService::Finish(std::unique_ptr<TRunner> AStopped) {
  if (AStopped) AStopped->Thread.Join();
}

void TTimerService::QueueTick(const std::shared_ptr<TState>& AState, uint64_t AGeneration,
                              const Ptr<IQ3XClock>& AClock) {
  // A simulated clock lets the tick run before it moves time on.
  AClock->BeginWork();
  ForceQueue([state = AState, generation = AGeneration, clock = AClock] {
    struct TEnd {
      const Ptr<IQ3XClock>& Clock;
      ~TEnd() { Clock->EndWork(); }
    } end{clock};
    TNotifyEvent handler;
    TQ3XUITimer* sender;
    {
      std::lock_guard g(Instance().Lock);
      if (state->Generation != generation || !state->Armed) return;
      state->TickQueued = false;
      handler = state->OnTimer;
      sender = state->Owner;
    }
    handler(sender);
  });
}

void TTimerService::Loop(TRunner& ARunner) {
  try {
    while (!ARunner.Stop.load()) {
      Ptr<IQ3XClock> clock = Clock();
      int64_t next = NoDeadline;
      std::vector<std::pair<std::shared_ptr<TState>, uint64_t>> due;
      {
        std::lock_guard g(Lock);
        if (ARunner.Stop.load()) break;
        ARunner.Wake.ResetEvent();
        const int64_t now = clock->Now();
        for (const std::shared_ptr<TState>& s : FArmed) {
          if (s->Deadline <= now) {
            if (!s->TickQueued) {
              s->TickQueued = true;
              due.emplace_back(s, s->Generation);
            }
            // The next tick keeps to the grid of the start; missed ones are
            // not made up.
            const int64_t step = int64_t(s->Interval) * TicksPerMillisecond;
            s->Deadline += ((now - s->Deadline) / step + 1) * step;
          }
          next = std::min(next, s->Deadline);
        }
      }
      for (const auto& [s, generation] : due) QueueTick(s, generation, clock);
      if (due.empty()) clock->WaitUntil(ARunner.Wake, next, &ARunner.Loop);
    }
  } catch (const std::exception& e) {
    LogHook()->LogFatal(nullptr, &e, e.what());
  } catch (...) {
    LogHook()->LogFatal(nullptr, "Unknown exception in the UI timer thread");
  }
}

// Applies AChange to the state under the service's lock, then starts or
// stops the countdown to match.
template <class F>
void ChangeTimer(const std::shared_ptr<TState>& AState, bool ARestart, F&& AChange) {
  std::unique_ptr<TRunner> stopped;
  {
    TTimerService& s = TTimerService::Instance();
    std::lock_guard g(s.Lock);
    const bool restart = AChange(*AState) && ARestart;
    s.UpdateLocked(AState, restart, stopped);
  }
  TTimerService::Finish(std::move(stopped));
}

template <class F>
auto ReadTimer(const TState& AState, F&& ARead) {
  std::lock_guard g(TTimerService::Instance().Lock);
  return ARead(AState);
}

}  // namespace ui_timer_detail

TQ3XUITimer::TQ3XUITimer() : FState(std::make_shared<TState>()) { FState->Owner = this; }

TQ3XUITimer::~TQ3XUITimer() {
  ui_timer_detail::ChangeTimer(FState, false, [](TState& s) { return !(s.Alive = false); });
}

size_t TQ3XUITimer::RunningCount() {
  ui_timer_detail::TTimerService& service = ui_timer_detail::TTimerService::Instance();
  std::lock_guard g(service.Lock);
  return service.ArmedCountLocked();
}

uint32_t TQ3XUITimer::GetInterval() const {
  return ui_timer_detail::ReadTimer(*FState, [](const TState& s) { return s.Interval; });
}

void TQ3XUITimer::SetInterval(uint32_t AMilliseconds) {
  ui_timer_detail::ChangeTimer(
      FState, true, [&](TState& s) { return std::exchange(s.Interval, AMilliseconds) != AMilliseconds; });
}

bool TQ3XUITimer::GetEnabled() const {
  return ui_timer_detail::ReadTimer(*FState, [](const TState& s) { return s.Enabled; });
}

void TQ3XUITimer::SetEnabled(bool AEnabled) {
  ui_timer_detail::ChangeTimer(FState, false, [&](TState& s) { return (s.Enabled = AEnabled); });
}

TNotifyEvent TQ3XUITimer::GetOnTimer() const {
  return ui_timer_detail::ReadTimer(*FState, [](const TState& s) { return s.OnTimer; });
}

void TQ3XUITimer::SetOnTimer(TNotifyEvent AHandler) {
  ui_timer_detail::ChangeTimer(FState, false,
                               [&](TState& s) { return bool(s.OnTimer = std::move(AHandler)); });
}

int64_t TQ3XUITimer::GetTag() const {
  return ui_timer_detail::ReadTimer(*FState, [](const TState& s) { return s.Tag; });
}

void TQ3XUITimer::SetTag(int64_t ATag) {
  std::lock_guard g(ui_timer_detail::TTimerService::Instance().Lock);
  FState->Tag = ATag;
}

}  // namespace q3x
