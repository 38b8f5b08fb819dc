// Timed work on the one scheduler thread of the process.
//
// A closure becomes a job with an interval in milliseconds and options; the
// scheduler calls it when it is due, once or repeatedly, on its private pool
// (at most 10 workers), on a thread of its own or in the main thread. The
// caller keeps a TChrono handle: as long as a copy of it holds the job the
// job stays scheduled; when the last holder lets go, the job is dropped,
// unless it keeps itself alive (KeepAlive).
//
// Due times are kept in ticks of the clock (Q3XClock), 100 ns each.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XClosure.h"

namespace q3x {

class TSchedulerThread;

struct TQ3XChronoTrigger {
  enum class TOption : uint8_t { MainThread, SpawnThread, Repeating, KeepAlive };

  // A set of options in one byte: MainThread 1, SpawnThread 2, Repeating 4,
  // KeepAlive 8.
  class TOptions {
   public:
    constexpr TOptions() = default;
    constexpr TOptions(std::initializer_list<TOption> AOptions) {
      for (TOption o : AOptions) FBits |= Bit(o);
    }
    constexpr bool Contains(TOption AOption) const { return (FBits & Bit(AOption)) != 0; }
    constexpr uint8_t Bits() const { return FBits; }
    // The member names in bit order, joined with ", ".
    std::string ToString() const;
    friend constexpr bool operator==(TOptions a, TOptions b) { return a.FBits == b.FBits; }

   private:
    static constexpr uint8_t Bit(TOption o) { return static_cast<uint8_t>(1u << static_cast<uint8_t>(o)); }
    uint8_t FBits = 0;
  };

  struct TChronoInfos {
    uint64_t FID = 0;  // unique per job, the first is 1
    TProc FProc;
    uint32_t FInterval = 0;  // milliseconds
    TOptions FOptions;
  };

  class TChrono;

  // Fills the infos of a new job; nothing is scheduled until Start.
  static TChrono NewChrono(TProc AProc, uint32_t AInterval, TOptions AOptions);
};

class TSchedulerThread : public TObject {
 public:
  enum class TStatus : uint8_t { Stopped = 0, Started = 1, Waiting = 2, Running = 3 };

  struct IJob : virtual IInterface {
    virtual TQ3XChronoTrigger::TChronoInfos GetChronoInfos() = 0;
    // The due time in clock ticks.
    virtual int64_t GetTimeStamp() = 0;
    virtual TStatus GetStatus() = 0;
    // Mode 0: due one interval from now; mode 1: one interval after the
    // previous due time; never earlier than now.
    virtual void Reschedule(int AMode) = 0;
    // True when only the scheduler still holds the job and it does not keep
    // itself alive.
    virtual bool IsOrphaned() = 0;
  };

  TSchedulerThread();
  // Ends the thread, waits for the work in flight and drops the queued jobs.
  ~TSchedulerThread() override;

  // Inserts the job by due time, before jobs due at the same time.
  void AddJob(const Ptr<IJob>& AJob);
  // Takes the job out of the queue; nothing when it is not queued.
  void RemoveJob(const Ptr<IJob>& AJob);
  void RemoveJob(uint64_t AID);

  // The process-wide scheduler; nil before the start-up and after shutdown.
  static TSchedulerThread* Instance();

  // The jobs waiting in the queue whose closure runs on the main thread
  // (read by the tests' check for what a test left running).
  size_t QueuedMainThreadJobs();

  struct TState;

 private:
  std::unique_ptr<TState> FState;
};

class TQ3XChronoTrigger::TChrono {
 public:
  TChrono() = default;

  // Makes a job of the infos, due one interval from now, and hands it to the
  // scheduler; returns a copy of the handle.
  TChrono Start();
  // Drops this handle's hold on the job.
  void Stop() { FJob = nullptr; }
  bool IsActive() const { return FJob && FJob->GetStatus() != TSchedulerThread::TStatus::Stopped; }
  // Drops the infos (and their closure); the job is left as it is.
  void Clear() { FChronoInfos = TChronoInfos(); }

  const TChronoInfos& ChronoInfos() const { return FChronoInfos; }
  const Ptr<TSchedulerThread::IJob>& Job() const { return FJob; }

 private:
  friend struct TQ3XChronoTrigger;
  TChronoInfos FChronoInfos;
  Ptr<TSchedulerThread::IJob> FJob;
};

// Start-up and shutdown of the process-wide scheduler.
void StartSchedulerThread();
void StopSchedulerThread();

}  // namespace q3x
