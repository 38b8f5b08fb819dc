// The plain form of handing a job to the main thread: queued from another
// thread, run at once on the main thread itself. Either way what the job
// raises is handled (logged) the way the queue handles its entries.
#pragma once

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"

namespace q3x {

inline void QueueToMainThread(TProc AJob) {
  if (IsMainThread())
    RunAsMainThreadEntry(AJob);
  else
    ForceQueue(std::move(AJob));
}

}  // namespace q3x
