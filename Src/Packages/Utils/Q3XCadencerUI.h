// The cadencer whose ticks run on the main thread, so that its listener may
// touch UI objects: the same contract as the scheduler-pool cadencer, only
// the job is delivered through the main-thread queue.
#pragma once

#include "Packages/Utils/impl/Q3XCadencerImpl.h"

namespace q3x {

class TQ3XTimerCadencer : public TQ3XCadencer {
 public:
  TQ3XTimerCadencer()
      : TQ3XCadencer({TQ3XChronoTrigger::TOption::MainThread, TQ3XChronoTrigger::TOption::Repeating}) {}
};

}  // namespace q3x
