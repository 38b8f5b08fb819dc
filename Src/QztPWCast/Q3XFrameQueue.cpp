/*
 * Publishes a frame; storing it must precede PublishWriter, which gives the slot away.
 */
#include "QztPWCast/Q3XFrameQueue.h"

namespace qztpwcast {

void TCaptureFrameQueue::PushFrame(const TCaptureFrame& AFrame) {
  TCaptureFrame& back = GetBackFrame();
  if (&back != &AFrame) back = AFrame;
  FBuffering.PublishWriter();
}

}  // namespace qztpwcast
