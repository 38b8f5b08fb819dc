// The usage statistics: a process-wide table of named numbers that any
// component sets or counts, written as one line ("name=1.00; other=2.50",
// always with "." as the decimal separator, in the table's own order).
#pragma once

#include <string>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XUsageStatsVal : virtual IInterface {
  Q3X_INTERFACE(IQ3XUsageStatsVal, IInterface, "{71C3E5A9-2B84-4D06-9F1E-8A6D3C0B5E27}")
  virtual long double Val() = 0;
  // Without a lock: one name is counted from one thread at a time.
  virtual void Inc(long double AAmount) = 0;
};

struct IQ3XUsageStats : virtual IInterface {
  Q3X_INTERFACE(IQ3XUsageStats, IInterface, "{D58A2F16-94C7-4B3E-A0D1-6E2B8F5C7A93}")
  // Adds or replaces.
  virtual void SetStat(const std::string& AName, long double AValue) = 0;
  // Adds 1 (from 0 for a new name).
  virtual void IncStat(const std::string& AName) = 0;
  virtual void Clear() = 0;
  // "%s=%.2f" per entry, joined by "; "; empty for an empty table.
  virtual std::string ToString() = 0;
};

// The single table, made on first use (assertion once the unit ended).
Ptr<IQ3XUsageStats> GetUsageStats();
// The end of the unit: the table is released and no longer handed out.
void FinalizeUsageStatsUnit();
// Installs the recorder through which the sharing receiver writes into the
// table (IQ3XSharingStatsRecorder); the start-up calls it once.
void InstallSharingStatsRecorder();

}  // namespace q3x
