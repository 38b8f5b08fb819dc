#include "Packages/Utils/Q3XChronoTrigger.h"

#include "Packages/Utils/Q3XAnsiEscapes.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClock.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSyncObjs.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/Q3XWorkerPool.h"

namespace q3x {

namespace chrono_trigger_detail {

using TOption = TQ3XChronoTrigger::TOption;
using TOptions = TQ3XChronoTrigger::TOptions;
using TChronoInfos = TQ3XChronoTrigger::TChronoInfos;
using TStatus = TSchedulerThread::TStatus;

std::atomic<uint64_t> GLastJobID{0};
std::atomic<TSchedulerThread*> GScheduler{nullptr};

const char* StatusName(TStatus s) {
  switch (s) {
    case TStatus::Stopped:
      return "Stopped";
    case TStatus::Started:
      return "Started";
    case TStatus::Waiting:
      return "Waiting";
    case TStatus::Running:
      return "Running";
  }
  return "";
}

// The interval as a time of day, "hh:nn:ss.zzz", with its leading run of
// '0', ':' and '.' set faint.
std::string IntervalText(uint32_t AInterval) {
  const uint64_t ms = AInterval;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02u:%02u:%02u.%03u", unsigned(ms / 3600000 % 24),
                unsigned(ms / 60000 % 60), unsigned(ms / 1000 % 60), unsigned(ms % 1000));
  std::string_view text(buf);
  const size_t lead = std::min(text.find_first_not_of("0:."), text.size());
  return +TAnsiEscapes(std::string(text.substr(0, lead))).FAINT() + std::string(text.substr(lead));
}

std::string StatusText(TStatus s) {
  if (s == TStatus::Stopped) return +TAnsiEscapes(std::string(StatusName(s))).FG(9);
  if (s == TStatus::Started) return +TAnsiEscapes(std::string(StatusName(s))).FG(10);
  return StatusName(s);
}

class TJob final : public TInterfacedObject, public TSchedulerThread::IJob {
 public:
  explicit TJob(TChronoInfos AInfos) : FChronoInfos(std::move(AInfos)) {}

  TChronoInfos GetChronoInfos() override { return FChronoInfos; }
  int64_t GetTimeStamp() override { return FTimeStamp.load(); }
  TStatus GetStatus() override { return FStatus.load(); }
  void Reschedule(int AMode) override {
    const int64_t now = ClockNow();
    const int64_t base = AMode == 0 ? now : AMode == 1 ? FTimeStamp.load() : 0;
    int64_t ts = base + static_cast<int64_t>(uint64_t(FChronoInfos.FInterval) * TicksPerSecond / 1000);
    if (ts < now) ts = now;
    FTimeStamp.store(ts);
  }
  bool IsOrphaned() override {
    return !FChronoInfos.FOptions.Contains(TOption::KeepAlive) && RefCount() == 1;
  }

  // The last release writes the job's dump; a release that leaves only the
  // scheduler's own reference takes the job out of the queue. Only values
  // read before the release are used after it, as another thread may drop
  // the last reference at the same time.
  int32_t Release() noexcept override {
    const uint64_t id = FChronoInfos.FID;
    const bool keepAlive = FChronoInfos.FOptions.Contains(TOption::KeepAlive);
    const int32_t left = DecRef();
    if (left == 0) {
      Dump();
      Destroy();
    } else if (left == 1 && !keepAlive) {
      if (TSchedulerThread* s = TSchedulerThread::Instance()) s->RemoveJob(id);
    }
    return left;
  }

  void SetStatus(TStatus s) { FStatus.store(s); }
  uint64_t ID() const { return FChronoInfos.FID; }
  const TChronoInfos& Infos() const { return FChronoInfos; }

  void Dump() noexcept {
    try {
      LogHook()->LogDebug(
          this, "%-10s%s\nInterval: %s\nOptions:  [%s]\nStatus:   %s",
          {"\xE2\x8F\xB1", std::to_string(FChronoInfos.FID), IntervalText(FChronoInfos.FInterval),
           FChronoInfos.FOptions.ToString(), StatusText(GetStatus())});
    } catch (...) {
    }
  }

 private:
  const TChronoInfos FChronoInfos;
  std::atomic<int64_t> FTimeStamp{0};
  std::atomic<TStatus> FStatus{TStatus::Started};
};

TJob* AsJob(TSchedulerThread::IJob* AJob) { return static_cast<TJob*>(AJob); }

// Runs AClosure, then drops it and ends the clock work it was dispatched
// under, also when it raises.
void RunThenEnd(TProc& AClosure, const Ptr<IQ3XClock>& AClock) {
  struct TEnd {
    TProc& Closure;
    const Ptr<IQ3XClock>& Clock;
    ~TEnd() {
      Closure = nullptr;
      Clock->EndWork();
    }
  } end{AClosure, AClock};
  AClosure();
}

// A worker of the scheduler's private pool. What a job raises was logged by
// the job closure already.
class TSchedulerPoolThread final : public TQ3XPoolWorker<TProc> {
 public:
  TSchedulerPoolThread(std::shared_ptr<TQueue> AQueue, int AIndex) : TQ3XPoolWorker(std::move(AQueue)) {
    StartThread(Format("%-13.12s%2d", "Scheduler", AIndex));
  }

 protected:
  void RunTask(TProc& ATask) noexcept override {
    try {
      ATask();
    } catch (...) {
    }
    ATask = nullptr;
  }
};

// The scheduler's private pool: grows on demand up to its bound of workers.
class TSchedulerPool final : public TQ3XWorkerPool<TSchedulerPoolThread> {
 public:
  explicit TSchedulerPool(size_t AMaxThreads)
      : TQ3XWorkerPool(AMaxThreads, [](std::shared_ptr<TQueue> AQueue, int AIndex) {
          return std::make_unique<TSchedulerPoolThread>(std::move(AQueue), AIndex);
        }) {}
};

// Threads started for single jobs; joined when they are done and at the end.
class TSpawnedThreads {
 public:
  ~TSpawnedThreads() { JoinAll(); }

  void Start(TProc AProc) {
    std::lock_guard g(FLock);
    std::erase_if(FThreads, [](TQ3XJoinableThread& t) { return t.Ended() && t.Join(); });
    FThreads.emplace_back([proc = std::move(AProc)]() mutable {
      try {
        proc();
      } catch (...) {
        // Logged by the job closure already.
      }
    });
  }

  void JoinAll() {
    std::vector<TQ3XJoinableThread> all;
    {
      std::lock_guard g(FLock);
      all.swap(FThreads);
    }
    all.clear();  // each waits for its thread
  }

 private:
  std::mutex FLock;
  std::vector<TQ3XJoinableThread> FThreads;
};

}  // namespace chrono_trigger_detail

// ---------------------------------------------------------------------------

std::string TQ3XChronoTrigger::TOptions::ToString() const {
  static constexpr const char* kNames[] = {"MainThread", "SpawnThread", "Repeating", "KeepAlive"};
  std::string s;
  for (int i = 0; i < 4; ++i)
    if (FBits & (1u << i)) {
      if (!s.empty()) s += ", ";
      s += kNames[i];
    }
  return s;
}

TQ3XChronoTrigger::TChrono TQ3XChronoTrigger::NewChrono(TProc AProc, uint32_t AInterval, TOptions AOptions) {
  TChrono c;
  c.FChronoInfos.FID = chrono_trigger_detail::GLastJobID.fetch_add(1) + 1;
  c.FChronoInfos.FProc = std::move(AProc);
  c.FChronoInfos.FInterval = AInterval;
  c.FChronoInfos.FOptions = AOptions;
  return c;
}

TQ3XChronoTrigger::TChrono TQ3XChronoTrigger::TChrono::Start() {
  Ptr<chrono_trigger_detail::TJob> job = Make<chrono_trigger_detail::TJob>(FChronoInfos);
  job->Reschedule(0);
  FJob = Ptr<TSchedulerThread::IJob>(job);
  job->Dump();
  if (TSchedulerThread* s = TSchedulerThread::Instance())
    s->AddJob(FJob);
  else
    job->SetStatus(
        TSchedulerThread::TStatus::Stopped);  // before the start-up or after the shutdown: never runs
  return *this;
}

// ---------------------------------------------------------------------------

struct TSchedulerThread::TState {
  std::mutex JobsLock;
  std::vector<Ptr<chrono_trigger_detail::TJob>> Jobs;  // by due time
  TEvent PumpEvent{true, false};
  TEvent ExitEvent{true, false};
  std::atomic<bool> Terminated{false};
  // Known to the clock before the thread runs, so that a simulated clock
  // waits for the thread to reach its first wait.
  TQ3XClockLoop Loop;
  chrono_trigger_detail::TSchedulerPool Pool{10};
  chrono_trigger_detail::TSpawnedThreads Spawned;
  TQ3XJoinableThread Thread;
};

namespace chrono_trigger_detail {

// The job's closure, run in the context its options choose.
void RunJobClosure(const Ptr<TJob>& AJob) {
  if (AJob->IsOrphaned()) {
    AJob->SetStatus(TStatus::Stopped);
    return;
  }
  try {
    if (AJob->Infos().FProc) AJob->Infos().FProc();
  } catch (const std::exception& e) {
    LogHook()->LogError(TSchedulerThread::Instance(), &e, e.what());
    // Not rescheduled; marked stopped so that IsActive tells the truth and
    // the owner can start it again.
    AJob->SetStatus(TStatus::Stopped);
    throw;
  } catch (...) {
    LogHook()->LogError(TSchedulerThread::Instance(), "Unknown exception");
    AJob->SetStatus(TStatus::Stopped);
    throw;
  }
  if (!AJob->IsOrphaned() && AJob->Infos().FOptions.Contains(TOption::Repeating)) {
    AJob->Reschedule(1);
    if (TSchedulerThread* s = TSchedulerThread::Instance()) {
      s->AddJob(Ptr<TSchedulerThread::IJob>(AJob));
      return;
    }
  }
  AJob->SetStatus(TStatus::Stopped);
}

void RunJob(TSchedulerThread::TState& AState, Ptr<TJob> AJob) {
  AState.PumpEvent.SetEvent();
  const TOptions options = AJob->Infos().FOptions;
  AJob->SetStatus(TStatus::Running);
  Ptr<IQ3XClock> clock = Clock();
  clock->BeginWork();
  TProc closure = [job = std::move(AJob)] { RunJobClosure(job); };
  if (options.Contains(TOption::MainThread)) {
    // What the closure raises goes on to the main-thread queue's handling.
    ForceQueue([closure = std::move(closure), clock]() mutable { RunThenEnd(closure, clock); });
  } else if (options.Contains(TOption::SpawnThread)) {
    AState.Spawned.Start([closure = std::move(closure), clock]() mutable { RunThenEnd(closure, clock); });
  } else {
    AState.Pool.Queue([closure = std::move(closure), clock]() mutable { RunThenEnd(closure, clock); }, true);
  }
}

void SchedulerLoop(TSchedulerThread* AScheduler, TSchedulerThread::TState& AState) {
  TQ3XClockLoop& loop = AState.Loop;
  try {
    while (!AState.Terminated.load()) {
      Clock()->WaitUntil(AState.PumpEvent, NoDeadline, &loop);
      if (AState.Terminated.load()) break;
      Ptr<TJob> job;
      {
        std::lock_guard g(AState.JobsLock);
        AState.PumpEvent.ResetEvent();
        if (AState.Jobs.empty()) continue;
        job = std::move(AState.Jobs.front());
        AState.Jobs.erase(AState.Jobs.begin());
      }
      Ptr<IQ3XClock> clock = Clock();
      if (job->GetTimeStamp() > clock->Now() &&
          clock->WaitUntil(AState.PumpEvent, job->GetTimeStamp(), &loop) != TClockWaitResult::TimedOut) {
        // An earlier job came, the clock was replaced, or the thread ends.
        AScheduler->AddJob(Ptr<TSchedulerThread::IJob>(job));
        continue;
      }
      RunJob(AState, std::move(job));
    }
  } catch (const std::exception& e) {
    LogHook()->LogFatal(AScheduler, &e, e.what());
  } catch (...) {
    LogHook()->LogFatal(AScheduler, "Unknown exception");
  }
  AState.ExitEvent.SetEvent();
}

}  // namespace chrono_trigger_detail

TSchedulerThread::TSchedulerThread() : FState(std::make_unique<TState>()) {
  FState->Thread = TQ3XJoinableThread([this] { chrono_trigger_detail::SchedulerLoop(this, *FState); });
}

TSchedulerThread::~TSchedulerThread() {
  FState->Terminated.store(true);
  FState->PumpEvent.SetEvent();
  FState->ExitEvent.WaitFor(INFINITE);
  FState->Thread.Join();
  // The running jobs finish; the queued ones are dropped.
  FState->Pool.Terminate(true);
  FState->Spawned.JoinAll();
  std::vector<Ptr<chrono_trigger_detail::TJob>> jobs;
  {
    std::lock_guard g(FState->JobsLock);
    jobs.swap(FState->Jobs);
  }
  for (auto& j : jobs) j->SetStatus(TSchedulerThread::TStatus::Stopped);
}

void TSchedulerThread::AddJob(const Ptr<IJob>& AJob) {
  Ptr<chrono_trigger_detail::TJob> job(chrono_trigger_detail::AsJob(AJob.get()));
  const int64_t ts = job->GetTimeStamp();
  std::lock_guard g(FState->JobsLock);
  auto it = std::lower_bound(
      FState->Jobs.begin(), FState->Jobs.end(), ts,
      [](const Ptr<chrono_trigger_detail::TJob>& j, int64_t t) { return j->GetTimeStamp() < t; });
  const bool head = it == FState->Jobs.begin();
  job->SetStatus(TSchedulerThread::TStatus::Waiting);
  FState->Jobs.insert(it, std::move(job));
  if (head) FState->PumpEvent.SetEvent();
}

void TSchedulerThread::RemoveJob(const Ptr<IJob>& AJob) {
  if (AJob) RemoveJob(chrono_trigger_detail::AsJob(AJob.get())->ID());
}

void TSchedulerThread::RemoveJob(uint64_t AID) {
  Ptr<chrono_trigger_detail::TJob> removed;  // released after the lock
  std::lock_guard g(FState->JobsLock);
  auto it = std::find_if(FState->Jobs.begin(), FState->Jobs.end(),
                         [AID](const Ptr<chrono_trigger_detail::TJob>& j) { return j->ID() == AID; });
  if (it == FState->Jobs.end()) return;
  removed = std::move(*it);
  FState->Jobs.erase(it);
  removed->SetStatus(TSchedulerThread::TStatus::Stopped);
}

size_t TSchedulerThread::QueuedMainThreadJobs() {
  std::lock_guard g(FState->JobsLock);
  return static_cast<size_t>(std::count_if(FState->Jobs.begin(), FState->Jobs.end(), [](const auto& j) {
    return j->Infos().FOptions.Contains(TQ3XChronoTrigger::TOption::MainThread);
  }));
}

TSchedulerThread* TSchedulerThread::Instance() {
  return chrono_trigger_detail::GScheduler.load(std::memory_order_acquire);
}

void StartSchedulerThread() {
  if (!chrono_trigger_detail::GScheduler.load())
    chrono_trigger_detail::GScheduler.store(new TSchedulerThread());
}

void StopSchedulerThread() {
  if (TSchedulerThread* s = chrono_trigger_detail::GScheduler.exchange(nullptr)) delete s;
}

}  // namespace q3x
