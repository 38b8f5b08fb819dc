#include "Common/Media/impl/Q3XAudioVideoQoSManagerImpl.h"

#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

TQ3XAudioVideoQoSManagerBase::TQ3XAudioVideoQoSManagerBase(Ptr<IQ3XBitrateLimiter> ABitrateLimiter,
                                                           int32_t AMinimum)
    : FBitrateLimiter(std::move(ABitrateLimiter)), FMinimum(AMinimum) {
  Q3X_ASSERT(FBitrateLimiter != nullptr, "bl");
}

void TQ3XAudioVideoQoSManagerBase::UpdateConsumedBandwidth(const TQ3XNetworkFlowAnalysis& ABandwidth,
                                                           uint32_t& AConsumedBps) {
  // At most 2^25 - 1: fits the signed bitrate.
  int32_t maximum = static_cast<int32_t>(ABandwidth.Max >> 7);
  if (maximum < FMinimum) maximum = FMinimum;
  int32_t next = maximum;
  if (ABandwidth.State != nsOptimal && FPreviousBitrate > 0 && maximum > FPreviousBitrate)
    next = FPreviousBitrate;
  FPreviousBitrate = next;
  const int32_t used = FBitrateLimiter->LimitBitrate(next);
  AConsumedBps = static_cast<uint32_t>(used) * 128u;
}

}  // namespace q3x
