// The machine's processor load during a meeting: sampled once a second on
// the main thread, classified as good or bad, and handed to every
// registered CPU-aware object.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XInterfaceList.h"

namespace q3x {

enum class TCPUState : uint8_t { cpuGood = 0, cpuBad = 1 };
using enum TCPUState;

struct TQ3XCPUStatus {
  double CPUUsage = 0;  // percent; -1 before the second sample
  TCPUState CPUState = cpuGood;
};

struct IQ3XCPUAware : virtual IInterface {
  Q3X_INTERFACE(IQ3XCPUAware, IInterface, "{C2E85A14-6F3B-4D97-8A1C-5B9E0D7F2A36}")
  virtual void HandleCpuResults(const TQ3XCPUStatus& ACPUStatus) = 0;
};

struct IQ3XCPUManager : virtual IInterface {
  Q3X_INTERFACE(IQ3XCPUManager, IInterface, "{7A4D1C93-2E58-4B6F-9D07-E3A5C8B1F624}")
  // Appends unless it is listed already.
  virtual void Add(const Ptr<IQ3XCPUAware>& ACPUAware) = 0;
  // Removes it if listed (by its position).
  virtual void Delete(const Ptr<IQ3XCPUAware>& ACPUAware) = 0;
  virtual void Clear() = 0;
  virtual TQ3XCPUStatus GetStatus() = 0;
  virtual TCPUState GetState() = 0;
  virtual double GetUsage() = 0;
  virtual void Remove(const Ptr<IQ3XCPUAware>& ACPUAware) = 0;
};

// The process-wide current usage, a percentage stored atomically; -1 until
// the second sample.
void UpdateCurrentCPUUsage();
void SetCurrentCPUUsage(int32_t AUsage);
double GetCurrentCPUUsage();

// Where the manager takes its samples: the processor counters of the
// system (QztGetCPUUsage), or another source in tests.
using TCPUUsageSource = std::function<int32_t()>;

// Above this usage the state is bad.
inline constexpr double cCPUBadAbove = 98;
// The usage is logged at the first tick and then every 300 ticks (five
// minutes).
inline constexpr int32_t cCPULogEveryTicks = 300;

class TQ3XUITimer;

class TQ3XCPUManager : public TInterfacedObject, public IQ3XCPUManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCPUManager)
  // Starts a 1000 ms main-thread timer at once. Without a source the
  // system's counters are sampled.
  explicit TQ3XCPUManager(TCPUUsageSource ASource = {});
  // Stops the timer: no tick after destruction. Destroy it on the main
  // thread.
  ~TQ3XCPUManager() override;

  void Add(const Ptr<IQ3XCPUAware>& ACPUAware) override;
  void Delete(const Ptr<IQ3XCPUAware>& ACPUAware) override;
  void Clear() override;
  TQ3XCPUStatus GetStatus() override { return FCpuStatus; }
  TCPUState GetState() override { return FCpuStatus.CPUState; }
  double GetUsage() override { return FCpuStatus.CPUUsage; }
  void Remove(const Ptr<IQ3XCPUAware>& ACPUAware) override;

 protected:
  // One tick of the timer: sample, log now and then, classify, tell.
  virtual void TimerHandler();

 private:
  std::unique_ptr<TQ3XUITimer> FTimer;
  Ptr<IQ3XInterfaceList> FListOfCPUAware;
  TQ3XCPUStatus FCpuStatus;
  int32_t FCollectCount = 0;
  TCPUUsageSource FSource;
};

}  // namespace q3x
