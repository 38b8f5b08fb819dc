// Processor load from the kernel's time counters (the lines of /proc/stat
// that begin with "cpu").
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace q3x {

struct TQ3XCPUTimes {
  std::string Name;            // "tot" for the all-processors line, else the number
  uint64_t Counters[10] = {};  // user nice system idle iowait irq softirq steal guest guest_nice
};

// Samples one stat file; each call answers the busy percentage of all
// processors since the previous call, -1 on the first call, when the file
// has no processor line or when no time has passed.
class TQ3XCPUUsageSampler {
 public:
  explicit TQ3XCPUUsageSampler(std::string APath = "/proc/stat") : FPath(std::move(APath)) {}
  int32_t Sample();
  static std::vector<TQ3XCPUTimes> ReadTimes(const std::string& APath);

 private:
  const std::string FPath;
  std::mutex FLock;
  std::vector<TQ3XCPUTimes> FPrevious;
};

}  // namespace q3x
