#include "Packages/Logging/Q3XInMemLogging.h"

#include <atomic>
#include <mutex>

namespace q3x {

namespace in_mem_logging_detail {
// The lock keeps a reader from using a sink that its destructor is leaving.
std::mutex GInMemLogLock;
TQ3XMemLog* GInMemLog = nullptr;
}  // namespace in_mem_logging_detail

TQ3XMemLog::TQ3XMemLog() {
  std::lock_guard g(in_mem_logging_detail::GInMemLogLock);
  in_mem_logging_detail::GInMemLog = this;
}

TQ3XMemLog::~TQ3XMemLog() {
  std::lock_guard g(in_mem_logging_detail::GInMemLogLock);
  if (in_mem_logging_detail::GInMemLog == this) in_mem_logging_detail::GInMemLog = nullptr;
}

void TQ3XMemLog::Log(const TLogItem& ALogItem) {
  if (!Passes(ALogItem)) return;
  std::string line = ALogItem.ToString(false);
  TStringItems& lines = FLogs.LockList();
  if (lines.size() > kMaxLines - 1) lines.erase(lines.begin());
  lines.push_back({std::move(line), nullptr});
  FLogs.UnlockList();
}

std::string TQ3XMemLog::GetLogs() {
  std::string text;
  TStringItems& lines = FLogs.LockList();
  for (const TStringItem& l : lines) {
    text += l.S;
    text += '\n';
  }
  FLogs.UnlockList();
  return text;
}

TQ3XMemLog* InMemLog() noexcept { return in_mem_logging_detail::GInMemLog; }

std::string GetInMemLogs() {
  std::lock_guard g(in_mem_logging_detail::GInMemLogLock);
  return in_mem_logging_detail::GInMemLog ? in_mem_logging_detail::GInMemLog->GetLogs() : std::string();
}

}  // namespace q3x
