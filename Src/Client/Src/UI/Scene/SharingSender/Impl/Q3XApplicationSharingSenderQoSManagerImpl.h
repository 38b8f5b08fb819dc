// The upload bandwidth consumer of a shared screen: steers the sharing VP8
// encoder's target bitrate step by step. A good network raises the target
// by 3 % of itself per second since the previous round, a medium one
// lowers the real bitrate by 80 % per second (each at least 1 kbit/s), a
// bad one drops it to 32 kbit/s at once; it never exceeds what the input
// size is worth nor 70 % of the share, and never goes below 32 kbit/s.
#pragma once

#include "Common/Media/Q3XVideoBitrateCalculator.h"
#include "Packages/MediaGraph/Q3XVP8Filters.h"
#include "Packages/Network/Qos/Q3XBandwidthManager.h"
#include "Packages/Utils/Q3XChronometerIntf.h"

namespace q3x {

class TQ3XApplicationSharingSenderQoSManager : public TInterfacedObject, public IQ3XBandwidthConsumer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBandwidthConsumer)
  // All required (assertions "enc", "chr", "calc"); the chronometer is
  // given stopped.
  TQ3XApplicationSharingSenderQoSManager(Ptr<IQ3XVP8EncoderMediaFilter> AVP8EncoderMediaFilter,
                                         Ptr<IQ3XChronometer> AChronometer,
                                         Ptr<IQ3XVideoBitrateCalculator> AMaxBitrateCalculator);
  void UpdateConsumedBandwidth(const TQ3XNetworkFlowAnalysis& ABandwidth, uint32_t& AConsumedBps) override;

 private:
  // ACurrent moved by AFactor per elapsed second, then capped.
  int32_t Step(int32_t ACurrent, float AFactor, uint32_t AShare);

  Ptr<IQ3XVP8EncoderMediaFilter> FVP8EncoderMediaFilter;
  Ptr<IQ3XChronometer> FChronometer;
  Ptr<IQ3XVideoBitrateCalculator> FMaxBitrateCalculator;
};

// The same bitrate for any picture size.
class TQ3XFixedVideoBitrateCalculator : public TInterfacedObject, public IQ3XVideoBitrateCalculator {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XVideoBitrateCalculator)
  explicit TQ3XFixedVideoBitrateCalculator(int32_t AFixedBitrateKb) : FFixedBitrateKb(AFixedBitrateKb) {}
  int32_t VideoBitrate(int32_t, int32_t) override { return FFixedBitrateKb; }

 private:
  int32_t FFixedBitrateKb;
};

// The sharing's consumer, registered with the manager for the upload until
// the owner finalizes the result. A fixed bitrate of 1 or more (the
// screen-sharing setting "MaxBitrateKb") is the encoder's start and
// ceiling; below 1 the ceiling follows the input size (0.111 per pixel of
// the mean side). The encoder is required (assertion "enc").
IInterfacePtr CreateApplicationSharingSenderQoSManager(const Ptr<IQ3XVP8EncoderMediaFilter>& AEncoder,
                                                       const Ptr<IQ3XBandwidthManager>& ABandwidthManager,
                                                       int32_t AFixedBitrateKb);

// Installs the factory of these consumers for the sharing sender filter
// (CreateApplicationSharingSenderQoSManager behind
// IQ3XSharingSenderQoSManagerFactory). The start-up calls it once.
void RegisterApplicationSharingSenderQoSManagerFactory();

}  // namespace q3x
