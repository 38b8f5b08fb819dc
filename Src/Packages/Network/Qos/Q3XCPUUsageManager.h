// The CPU usage limit: the once-a-second load measurements turned into one
// level, from no limit to a strong one, with hysteresis and waiting times,
// handed to the video components that lower their work; the highest level
// at which a picture size is still taken, and the levels' texts.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "Packages/Network/Qos/Q3XCPUManager.h"

namespace q3x {

enum class Q3XCPUUsageLimit : uint8_t {
  cuNoLimit = 0,
  cuLimitABit = 1,
  cuLimitABitMore = 2,
  cuLimitQuiteALot = 3,
  cuLimitALot = 4
};
using enum Q3XCPUUsageLimit;

struct IQ3XCPUUsageLimiter : virtual IInterface {
  Q3X_INTERFACE(IQ3XCPUUsageLimiter, IInterface, "{5E2B8D47-1A6C-4F39-B08E-7C3D9A1F5B62}")
  virtual Q3XCPUUsageLimit GetCPUUsageLimit() = 0;
  // True when the limiter changed what it does.
  virtual bool SetCPUUsageLimit(Q3XCPUUsageLimit ACPUUsageLimit) = 0;
};

struct IQ3XCPUUsageManager : virtual IInterface {
  Q3X_INTERFACE(IQ3XCPUUsageManager, IInterface, "{B91F4C26-8D3E-4A75-9C1B-2F6E0A8D7C43}")
  // Unless listed: appends it and tells it the current level at once.
  virtual void Add(const Ptr<IQ3XCPUUsageLimiter>& ACPUUsageLimiter) = 0;
  virtual void Remove(const Ptr<IQ3XCPUUsageLimiter>& ACPUUsageLimiter) = 0;
  virtual Q3XCPUUsageLimit GetMinCPUUsageLimit() = 0;
  // The floor of the level, from the next measurement on.
  virtual void SetMinCPUUsageLimit(Q3XCPUUsageLimit ACPUUsageLimit) = 0;
  virtual void SetQosCPU(bool AQosCPU) = 0;
};

// The highest level at which a picture of APixelCount pixels is still
// taken: above 921600 (1280 x 720) no limit, then 307200, 76800 and 19200
// as the bounds of the next levels.
Q3XCPUUsageLimit PixelCountToCPUUsageLimit(int32_t APixelCount);
// The translated text of a level; empty for a value outside the levels.
std::string CPUUsageLimitToLangKey(Q3XCPUUsageLimit ALimit);

class TQ3XCPUUsageManager : public TInterfacedObject, public IQ3XCPUAware, public IQ3XCPUUsageManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCPUAware, IQ3XCPUUsageManager)
  static constexpr size_t cLongHistory = 20;
  static constexpr size_t cShortHistory = 3;
  static constexpr double cRiseAtOrAbove = 98;
  static constexpr double cFallAtOrBelow = 90;
  // More limiters than this let the level rise to the top.
  static constexpr int32_t cTopLevelLimiters = 8;

  TQ3XCPUUsageManager();

  void HandleCpuResults(const TQ3XCPUStatus& ACPUStatus) override;
  void Add(const Ptr<IQ3XCPUUsageLimiter>& ACPUUsageLimiter) override;
  void Remove(const Ptr<IQ3XCPUUsageLimiter>& ACPUUsageLimiter) override;
  Q3XCPUUsageLimit GetMinCPUUsageLimit() override { return FMinCPUUsageLimit; }
  void SetMinCPUUsageLimit(Q3XCPUUsageLimit ACPUUsageLimit) override { FMinCPUUsageLimit = ACPUUsageLimit; }
  void SetQosCPU(bool AQosCPU) override { FQosCPU = AQosCPU; }
  Q3XCPUUsageLimit GetCurCPUUsageLimit() const { return FCurCPUUsageLimit; }

 private:
  std::atomic<bool> FQosCPU{true};
  Ptr<IQ3XInterfaceList> FCPUUsageLimiterList;
  std::atomic<Q3XCPUUsageLimit> FCurCPUUsageLimit{cuNoLimit};
  std::atomic<Q3XCPUUsageLimit> FMinCPUUsageLimit{cuNoLimit};
  std::vector<double> FCpuHistory;  // newest first
  double FCpuAverageShort = -1;
  double FCpuAverageLong = -1;
  int32_t FLimitMoreCountdownMs = 3000;
  int32_t FLimitLessCountdownMs = 3000;
};

}  // namespace q3x
