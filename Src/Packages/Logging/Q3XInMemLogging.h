// The memory sink: the last 512 lines in their plain form, read back by the
// bug report.
#pragma once

#include <deque>
#include <mutex>
#include <string>

#include "Packages/Logging/Q3XFilterLog.h"

namespace q3x {

class TQ3XMemLog : public TQ3XFilterLog {
 public:
  static constexpr int kMaxLines = 512;
  // Becomes the process-wide memory sink (InMemLog) until it goes.
  TQ3XMemLog();
  ~TQ3XMemLog() override;
  void Log(const TLogItem& ALogItem) override;
  // Every line followed by a line feed, oldest first.
  std::string GetLogs();

 private:
  // A deque drops its oldest line without moving the others.
  std::mutex FLock;
  std::deque<std::string> FLogs;
};

// The memory sink created last, or nil; it does not keep the sink alive.
TQ3XMemLog* InMemLog() noexcept;
// InMemLog's lines, or the empty text without a memory sink.
std::string GetInMemLogs();

}  // namespace q3x
