// The bug-report sink: hands FATAL records to the bug-report hook.
#pragma once

#include "Packages/Logging/Q3XFilterLog.h"
#include "Packages/Utils/Q3XException.h"

namespace q3x {

// Carries the message of a FATAL record.
class ELogErr : public EQ3XException {
 public:
  using EQ3XException::EQ3XException;
};

class TQ3XBugReportLog : public TQ3XFilterLog {
 public:
  // FATAL records only, whatever the sink's own level.
  void Log(const TLogItem& ALogItem) override;
};

}  // namespace q3x
