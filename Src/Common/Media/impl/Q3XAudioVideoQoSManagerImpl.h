// The bandwidth consumers of sent and received audio/video: each round
// turns the share (bytes per second) into a maximum bitrate in kbit/s
// (share >> 7) for a bitrate limiter and reports what the limiter uses
// (x 128). While the network is not optimal the maximum never rises above
// the previous one; it only falls with the share.
#pragma once

#include "Packages/MediaGraph/Q3XSvcVp8BitrateAdjuster.h"
#include "Packages/Network/Qos/Q3XBandwidthManager.h"

namespace q3x {

// What the two consumers share; AMinimum is the lowest maximum given.
class TQ3XAudioVideoQoSManagerBase : public TInterfacedObject, public IQ3XBandwidthConsumer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBandwidthConsumer)
  void UpdateConsumedBandwidth(const TQ3XNetworkFlowAnalysis& ABandwidth, uint32_t& AConsumedBps) override;

 protected:
  // The limiter is required (assertion "bl").
  TQ3XAudioVideoQoSManagerBase(Ptr<IQ3XBitrateLimiter> ABitrateLimiter, int32_t AMinimum);

 private:
  Ptr<IQ3XBitrateLimiter> FBitrateLimiter;
  int32_t FPreviousBitrate = 0;
  int32_t FMinimum;
};

// Upload: a share below 128 B/s still asks for 1 kbit/s.
class TQ3XAudioVideoServerQoSManager : public TQ3XAudioVideoQoSManagerBase {
 public:
  explicit TQ3XAudioVideoServerQoSManager(Ptr<IQ3XBitrateLimiter> ABitrateLimiter)
      : TQ3XAudioVideoQoSManagerBase(std::move(ABitrateLimiter), 1) {}
};

// Download: a share below 128 B/s asks for 0.
class TQ3XAudioVideoClientQoSManager : public TQ3XAudioVideoQoSManagerBase {
 public:
  explicit TQ3XAudioVideoClientQoSManager(Ptr<IQ3XBitrateLimiter> ABitrateLimiter)
      : TQ3XAudioVideoQoSManagerBase(std::move(ABitrateLimiter), 0) {}
};

}  // namespace q3x
