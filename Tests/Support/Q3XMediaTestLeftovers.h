// Releases what a media test leaves behind in the process, so that nothing
// it made is left for the test after it: the process-wide blur engine (made
// by the first blur filter, it holds the pixel library), and what its
// objects queued for the main thread as they went (a video tile, with its
// converter and the pixel library it holds, is freed there when its last
// holder is another thread).
#pragma once

#include "Common/Media/MediaGraphEngine/MediaFilters/ImageBlurring/Q3XMediapipe.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"

namespace q3x::test {

// On the main thread: until a round runs nothing (bounded, so that a job
// that queues itself again cannot keep it going).
inline void DrainMainThread() {
  for (int round = 0; round < 1000; ++round) {
    RunMainContextUntilIdle();
    if (ProcessMainThreadQueue() == 0) return;
  }
}

// A fixture member that releases them when it goes: declared before the
// members whose objects it must see go, it goes after them.
struct TMediaTestLeftovers {
  TMediaTestLeftovers() = default;
  TMediaTestLeftovers(const TMediaTestLeftovers&) = delete;
  TMediaTestLeftovers& operator=(const TMediaTestLeftovers&) = delete;
  ~TMediaTestLeftovers() {
    ResetMediapipeEngine(nullptr);
    DrainMainThread();
  }
};

}  // namespace q3x::test
