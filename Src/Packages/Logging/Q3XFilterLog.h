// The base of every sink: keeps the sink's own minimum level (INFO at
// first); Log does nothing here.
#pragma once

#include <atomic>

#include "Packages/Logging/Q3XSpecificLogger.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

class TQ3XFilterLog : public TQ3XWeakInterfacedObject, public IQ3XSpecificLogger {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XSpecificLogger)
  TQ3XFilterLog() = default;
  void Log(const TLogItem&) override {}
  TQ3XLogLevel GetLogLevel() override { return FCurrentLogLevel.load(std::memory_order_relaxed); }
  void SetLogLevel(TQ3XLogLevel AValue) override {
    FCurrentLogLevel.store(AValue, std::memory_order_relaxed);
  }

 protected:
  // True when ALogItem's level is the sink's minimum level or higher.
  bool Passes(const TLogItem& ALogItem) const {
    return ALogItem.LogType() >= FCurrentLogLevel.load(std::memory_order_relaxed);
  }

 private:
  std::atomic<TQ3XLogLevel> FCurrentLogLevel{lvInfo};
};

}  // namespace q3x
