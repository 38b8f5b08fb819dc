/*
 * Log filters and formats a record before it takes the sink's own lock to queue the line.
 * GetInMemLogs holds the global lock while it reads the current sink, so the order is global lock
 * first, then the sink's; Log takes only the latter.
 */
#include "Packages/Logging/Q3XInMemLogging.h"

#include <atomic>
#include <mutex>

namespace q3x {

namespace in_mem_logging_detail {
// The lock keeps a reader from using a sink that its destructor is leaving.
std::mutex GInMemLogLock;
std::atomic<TQ3XMemLog*> GInMemLog{nullptr};
}  // namespace in_mem_logging_detail

TQ3XMemLog::TQ3XMemLog() {
  std::lock_guard g(in_mem_logging_detail::GInMemLogLock);
  in_mem_logging_detail::GInMemLog = this;
}

TQ3XMemLog::~TQ3XMemLog() {
  std::lock_guard g(in_mem_logging_detail::GInMemLogLock);
  // A newer sink may have replaced this one, and its registration must survive.
  if (in_mem_logging_detail::GInMemLog.load() == this) in_mem_logging_detail::GInMemLog = nullptr;
}

void TQ3XMemLog::Log(const TLogItem& ALogItem) {
  if (!Passes(ALogItem)) return;
  std::string line = ALogItem.ToString(false);
  std::lock_guard g(FLock);
  // At 512 lines, 512 > 511 holds: the oldest goes before the new one enters.
  if (FLogs.size() > kMaxLines - 1) FLogs.pop_front();
  FLogs.push_back(std::move(line));
}

std::string TQ3XMemLog::GetLogs() {
  std::string text;
  std::lock_guard g(FLock);
  for (const std::string& l : FLogs) {
    text += l;
    text += '\n';
  }
  return text;
}

TQ3XMemLog* InMemLog() noexcept { return in_mem_logging_detail::GInMemLog.load(); }

std::string GetInMemLogs() {
  std::lock_guard g(in_mem_logging_detail::GInMemLogLock);
  TQ3XMemLog* log = in_mem_logging_detail::GInMemLog.load();
  return log ? log->GetLogs() : std::string();
}

}  // namespace q3x
