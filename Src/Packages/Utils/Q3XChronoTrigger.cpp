#include "Packages/Utils/Q3XChronoTrigger.h"

#include "Packages/Utils/Q3XAnsiEscapes.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClock.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSyncObjs.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

using TOption = TQ3XChronoTrigger::TOption;
using TOptions = TQ3XChronoTrigger::TOptions;
using TChronoInfos = TQ3XChronoTrigger::TChronoInfos;
using TStatus = TSchedulerThread::TStatus;

namespace {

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

// The scheduler's private pool: grows on demand up to its bound of workers.
class TPrivatePool {
 public:
  explicit TPrivatePool(size_t AMaxThreads) : FMaxThreads(AMaxThreads) {}
  ~TPrivatePool() { Shutdown(); }

  void Queue(TProc ATask) {
    std::lock_guard g(FLock);
    if (FStopping) return;
    FTasks.push_back(std::move(ATask));
    if (FIdle == 0 && FThreads.size() < FMaxThreads) {
      FLive.fetch_add(1);
      FThreads.emplace_back(&TPrivatePool::Worker, this);
    }
    FCond.notify_one();
  }

  // Lets the running tasks finish, drops the queued ones and ends the
  // workers.
  void Shutdown() {
    std::deque<TProc> dropped;
    {
      std::lock_guard g(FLock);
      FStopping = true;
      dropped.swap(FTasks);
    }
    FCond.notify_all();
    dropped.clear();
    if (IsMainThread()) WaitPumping([this] { return FLive.load() == 0; });
    for (auto& t : FThreads)
      if (t.joinable()) t.join();
    FThreads.clear();
  }

 private:
  void Worker() {
    std::unique_lock l(FLock);
    for (;;) {
      ++FIdle;
      FCond.wait(l, [&] { return FStopping || !FTasks.empty(); });
      --FIdle;
      if (FStopping) break;
      TProc task = std::move(FTasks.front());
      FTasks.pop_front();
      l.unlock();
      try {
        task();
      } catch (...) {
        // Logged by the job closure already.
      }
      task = nullptr;
      l.lock();
    }
    l.unlock();
    FLive.fetch_sub(1);
    WakeMainThread();
  }

  const size_t FMaxThreads;
  std::mutex FLock;
  std::condition_variable FCond;
  std::deque<TProc> FTasks;
  std::vector<std::thread> FThreads;
  size_t FIdle = 0;
  bool FStopping = false;
  std::atomic<int> FLive{0};
};

// Threads started for single jobs; joined when they are done and at the end.
class TSpawnedThreads {
 public:
  ~TSpawnedThreads() { JoinAll(); }

  void Start(TProc AProc) {
    std::lock_guard g(FLock);
    Reap();
    auto done = std::make_shared<std::atomic<bool>>(false);
    FThreads.push_back({std::thread([proc = std::move(AProc), done]() mutable {
                          try {
                            proc();
                          } catch (...) {
                            // Logged by the job closure already.
                          }
                          proc = nullptr;
                          done->store(true);
                          WakeMainThread();
                        }),
                        done});
  }

  void JoinAll() {
    std::vector<TEntry> all;
    {
      std::lock_guard g(FLock);
      all.swap(FThreads);
    }
    if (IsMainThread())
      WaitPumping(
          [&] { return std::all_of(all.begin(), all.end(), [](auto& e) { return e.Done->load(); }); });
    for (auto& e : all) e.Thread.join();
  }

 private:
  struct TEntry {
    std::thread Thread;
    std::shared_ptr<std::atomic<bool>> Done;
  };
  void Reap() {
    for (auto it = FThreads.begin(); it != FThreads.end();)
      if (it->Done->load()) {
        it->Thread.join();
        it = FThreads.erase(it);
      } else {
        ++it;
      }
  }
  std::mutex FLock;
  std::vector<TEntry> FThreads;
};

}  // namespace

// ---------------------------------------------------------------------------

std::string TOptions::ToString() const {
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
  c.FChronoInfos.FID = GLastJobID.fetch_add(1) + 1;
  c.FChronoInfos.FProc = std::move(AProc);
  c.FChronoInfos.FInterval = AInterval;
  c.FChronoInfos.FOptions = AOptions;
  return c;
}

TQ3XChronoTrigger::TChrono TQ3XChronoTrigger::TChrono::Start() {
  Ptr<TJob> job = Make<TJob>(FChronoInfos);
  job->Reschedule(0);
  FJob = Ptr<TSchedulerThread::IJob>(job);
  job->Dump();
  if (TSchedulerThread* s = TSchedulerThread::Instance())
    s->AddJob(FJob);
  else
    job->SetStatus(TStatus::Stopped);  // before the start-up or after the shutdown: never runs
  return *this;
}

// ---------------------------------------------------------------------------

struct TSchedulerThread::TState {
  std::mutex JobsLock;
  std::vector<Ptr<TJob>> Jobs;  // by due time
  TEvent PumpEvent{true, false};
  TEvent ExitEvent{true, false};
  std::atomic<bool> Terminated{false};
  // Known to the clock before the thread runs, so that a simulated clock
  // waits for the thread to reach its first wait.
  TQ3XClockLoop Loop;
  TPrivatePool Pool{10};
  TSpawnedThreads Spawned;
  std::thread Thread;
};

namespace {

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
    AState.Pool.Queue([closure = std::move(closure), clock]() mutable { RunThenEnd(closure, clock); });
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

}  // namespace

TSchedulerThread::TSchedulerThread() : FState(std::make_unique<TState>()) {
  FState->Thread = std::thread(SchedulerLoop, this, std::ref(*FState));
}

TSchedulerThread::~TSchedulerThread() {
  FState->Terminated.store(true);
  FState->PumpEvent.SetEvent();
  FState->ExitEvent.WaitFor(INFINITE);
  FState->Thread.join();
  FState->Pool.Shutdown();
  FState->Spawned.JoinAll();
  std::vector<Ptr<TJob>> jobs;
  {
    std::lock_guard g(FState->JobsLock);
    jobs.swap(FState->Jobs);
  }
  for (auto& j : jobs) j->SetStatus(TStatus::Stopped);
}

void TSchedulerThread::AddJob(const Ptr<IJob>& AJob) {
  Ptr<TJob> job(AsJob(AJob.get()));
  const int64_t ts = job->GetTimeStamp();
  std::lock_guard g(FState->JobsLock);
  auto it = std::lower_bound(FState->Jobs.begin(), FState->Jobs.end(), ts,
                             [](const Ptr<TJob>& j, int64_t t) { return j->GetTimeStamp() < t; });
  const bool head = it == FState->Jobs.begin();
  job->SetStatus(TStatus::Waiting);
  FState->Jobs.insert(it, std::move(job));
  if (head) FState->PumpEvent.SetEvent();
}

void TSchedulerThread::RemoveJob(const Ptr<IJob>& AJob) {
  if (AJob) RemoveJob(AsJob(AJob.get())->ID());
}

void TSchedulerThread::RemoveJob(uint64_t AID) {
  Ptr<TJob> removed;  // released after the lock
  std::lock_guard g(FState->JobsLock);
  auto it = std::find_if(FState->Jobs.begin(), FState->Jobs.end(),
                         [AID](const Ptr<TJob>& j) { return j->ID() == AID; });
  if (it == FState->Jobs.end()) return;
  removed = std::move(*it);
  FState->Jobs.erase(it);
  removed->SetStatus(TStatus::Stopped);
}

TSchedulerThread* TSchedulerThread::Instance() { return GScheduler.load(std::memory_order_acquire); }

void StartSchedulerThread() {
  if (!GScheduler.load()) GScheduler.store(new TSchedulerThread());
}

void StopSchedulerThread() {
  if (TSchedulerThread* s = GScheduler.exchange(nullptr)) delete s;
}

}  // namespace q3x
