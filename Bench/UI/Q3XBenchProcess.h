// What the timing programs on a private X server share: the CPU seconds of
// this process and of another one (the X server), a percentile, and the
// start of Xvfb with DISPLAY pointed at it.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Support/Q3XChildProcess.h"

namespace q3x::bench {

// User and system seconds of a process, from /proc.
inline double ProcessCpuSeconds(pid_t APid) {
  std::ifstream in("/proc/" + std::to_string(APid) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t pos = text.rfind(')');
  if (pos == std::string::npos) return 0;
  // Fields after the command: state is the first, utime the 12th, stime the 13th.
  std::vector<std::string> fields;
  for (pos += 2; pos < text.size();) {
    const size_t end = text.find(' ', pos);
    fields.push_back(text.substr(pos, end - pos));
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  if (fields.size() < 13) return 0;
  return (std::stod(fields[11]) + std::stod(fields[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

inline double SelfCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The value at AFraction (0.5: the median) of the sorted values; 0 for none.
inline double Percentile(std::vector<double> AValues, double AFraction) {
  if (AValues.empty()) return 0;
  std::sort(AValues.begin(), AValues.end());
  return AValues[std::min(AValues.size() - 1,
                          static_cast<size_t>(AFraction * static_cast<double>(AValues.size())))];
}

// Starts Xvfb with a screen of AScreen ("1920x1080x24") and points DISPLAY
// at it; false (with a message) when it does not start.
inline bool StartOwnXvfb(test::TChildProcess& AServer, const char* AScreen) {
  const std::string display = test::StartReporting(
      AServer, {"Xvfb", "-displayfd", "{fd}", "-screen", "0", AScreen, "-nolisten", "tcp", "-noreset"});
  if (display.empty()) {
    std::fprintf(stderr, "Xvfb did not start\n");
    return false;
  }
  setenv("DISPLAY", (":" + display).c_str(), 1);
  return true;
}

}  // namespace q3x::bench
