#include "Packages/Utils/Native/Q3XCPUUsage.h"

#include <fstream>
#include <sstream>

#include "Packages/Utils/Q3XLinuxVexloLibBase.h"

namespace q3x {

std::vector<TQ3XCPUTimes> TQ3XCPUUsageSampler::ReadTimes(const std::string& APath) {
  std::vector<TQ3XCPUTimes> table;
  std::ifstream in(APath);
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, 3, "cpu") != 0) continue;
    std::istringstream words(line);
    std::string first;
    words >> first;
    TQ3XCPUTimes times;
    times.Name = first.size() < 4 ? "tot" : first.substr(3);
    for (uint64_t& c : times.Counters)
      if (!(words >> c)) {
        c = 0;
        break;
      }
    table.push_back(std::move(times));
  }
  return table;
}

int32_t TQ3XCPUUsageSampler::Sample() {
  std::lock_guard g(FLock);
  std::vector<TQ3XCPUTimes> current = ReadTimes(FPath);
  if (current.empty() || FPrevious.empty()) {
    FPrevious = std::move(current);
    return -1;
  }
  const uint64_t* n = current.front().Counters;
  const uint64_t* p = FPrevious.front().Counters;
  auto busyOf = [](const uint64_t* c) { return c[0] + c[1] + c[2] + c[5] + c[6] + c[7] + c[8] + c[9]; };
  auto idleOf = [](const uint64_t* c) { return c[3] + c[4]; };
  const float busy = static_cast<float>(busyOf(n) - busyOf(p));
  const float idle = static_cast<float>(idleOf(n) - idleOf(p));
  const float total = idle + busy;
  FPrevious = std::move(current);
  if (!(total > 0)) return -1;
  const int32_t percent = static_cast<int32_t>(busy * 100 / total);
  return percent < 0 ? -1 : percent;
}

}  // namespace q3x

extern "C" int32_t QztGetCPUUsage(void) {
  static q3x::TQ3XCPUUsageSampler sampler;
  return sampler.Sample();
}
