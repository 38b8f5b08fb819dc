// The frame queue between two threads: a writer publishing a million
// numbered frames and a reader taking them as they come (also run under
// ThreadSanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "QztPWCast/Q3XFrameQueue.h"

namespace {

using namespace qztpwcast;

TEST(PWCastFrameQueueStress, MillionFramesNoneTornCountersNeverGoBack) {
  constexpr int32_t kFrames = 1000000;
  TCaptureFrameQueue queue;
  std::atomic<bool> writerDone{false};
  std::thread writer([&] {
    for (int32_t n = 1; n <= kFrames; ++n) {
      TCaptureFrame& back = queue.GetBackFrame();
      // Every 1000th frame has another size, so slots are reallocated while
      // the reader holds its own.
      const uint32_t side = n % 1000 == 0 ? 5 : 4;
      back.SetSize({side, side});
      std::fill(back.Pixels.begin(), back.Pixels.end(), uint32_t(n));
      back.Counter = n;
      queue.PushFrame();
    }
    writerDone = true;
  });

  int32_t last = 0, taken = 0, torn = 0, backwards = 0;
  for (;;) {
    const bool done = writerDone.load();
    if (queue.SwapIfNew()) {
      const TCaptureFrame& front = queue.PeekFrontFrame();
      const uint32_t side = front.Counter % 1000 == 0 ? 5 : 4;
      if (front.Size != TRectSize{side, side} || front.Pixels.size() != side * side) ++torn;
      for (uint32_t pixel : front.Pixels)
        if (pixel != uint32_t(front.Counter)) ++torn;
      if (front.Counter <= last) ++backwards;
      last = front.Counter;
      ++taken;
    } else if (done) {
      break;
    }
  }
  writer.join();
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(backwards, 0);
  EXPECT_EQ(last, kFrames);
  EXPECT_GT(taken, 0);
}

}  // namespace
