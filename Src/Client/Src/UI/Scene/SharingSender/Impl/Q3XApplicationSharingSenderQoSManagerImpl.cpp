/*
 * Turns each network analysis into a new encoder bitrate and reports the bandwidth it takes.
 * UpdateConsumedBandwidth picks the starting value and the rate of change from the network state,
 * and Step scales that by elapsed time and applies the limits. A bad round bypasses Step and
 * leaves the chronometer alone, so the next step's time spans it.
 */
#include "Client/Src/UI/Scene/SharingSender/Impl/Q3XApplicationSharingSenderQoSManagerImpl.h"

#include <algorithm>

#include "Packages/Network/Qos/Q3XNetworkFlow.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XRounding.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {

constexpr int32_t cMinSharingBitrate = 32;

}  // namespace

TQ3XApplicationSharingSenderQoSManager::TQ3XApplicationSharingSenderQoSManager(
    Ptr<IQ3XVP8EncoderMediaFilter> AVP8EncoderMediaFilter, Ptr<IQ3XChronometer> AChronometer,
    Ptr<IQ3XVideoBitrateCalculator> AMaxBitrateCalculator)
    : FVP8EncoderMediaFilter(std::move(AVP8EncoderMediaFilter)),
      FChronometer(std::move(AChronometer)),
      FMaxBitrateCalculator(std::move(AMaxBitrateCalculator)) {
  Q3X_ASSERT(FVP8EncoderMediaFilter != nullptr, "enc");
  Q3X_ASSERT(FChronometer != nullptr, "chr");
  Q3X_ASSERT(FMaxBitrateCalculator != nullptr, "calc");
}

int32_t TQ3XApplicationSharingSenderQoSManager::Step(int32_t ACurrent, float AFactor, uint32_t AShare) {
  const uint32_t elapsed = FChronometer->Stop();
  // A long gap counts as one second: from 1000 at factor 0.03, 5000 ms adds 30, not 150.
  const float seconds = std::min(static_cast<float>(elapsed) / 1000.0f, 1.0f);
  FChronometer->Start();
  int64_t delta =
      RoundHalfEven(static_cast<long double>(AFactor) * ACurrent * static_cast<long double>(seconds));
  // Keeps small steps from stalling: 100 at 0.03 over 100 ms gives 0.3, rounded to 0, so 1 is
  // added.
  if (delta == 0) delta = AFactor > 0 ? 1 : -1;
  // The current bitrate and a change of at most its own size stay within
  // 64 bits; the caps below bring the result back to 32.
  int64_t next = int64_t(ACurrent) + delta;
  int32_t width = 0, height = 0;
  FVP8EncoderMediaFilter->GetInputSize(width, height);
  const int64_t worth = FMaxBitrateCalculator->VideoBitrate(width, height);
  if (next > worth) next = worth;
  // The shift divides by 128, the inverse of the multiplication in UpdateConsumedBandwidth: a
  // share of 1000000 gives a cap of 5468.
  const uint32_t cap = static_cast<uint32_t>(static_cast<long double>(AShare) * 0.7L) >> 7;
  // Compared as unsigned: a negative value counts as larger.
  if (static_cast<uint32_t>(next) > cap) next = cap;
  // Applied last, so the floor wins over both caps, even with a share of 0.
  if (next < cMinSharingBitrate) next = cMinSharingBitrate;
  return static_cast<int32_t>(next);
}

void TQ3XApplicationSharingSenderQoSManager::UpdateConsumedBandwidth(
    const TQ3XNetworkFlowAnalysis& ABandwidth, uint32_t& AConsumedBps) {
  int32_t current;
  int32_t next;
  switch (ABandwidth.State) {
    case nsOptimal:
      current = FVP8EncoderMediaFilter->GetTargetBitrate();
      next = Step(current, 0.03f, ABandwidth.Max);
      break;
    case nsMedium:
      // Starts from what the encoder really produces, which may lie below its target: with target
      // 1000 and real 400, one second gives 80.
      current = FVP8EncoderMediaFilter->GetCurrentRealBitrate();
      next = Step(current, -0.8f, ABandwidth.Max);
      break;
    case nsBad:
      // Serves only the log line; no bitrate is read in this state.
      current = -1;
      next = cMinSharingBitrate;
      break;
    default:
      Q3X_ASSERT(false, "ns");
      return;
  }
  FVP8EncoderMediaFilter->SetTargetBitrate(next);
  AConsumedBps = static_cast<uint32_t>(next) * 128u;
  LogHook()->LogDebug(
      this, "%s current/new bitrate:%d/%d ns=%s maxUp=%d",
      {ClassName(), current, next, NetworkStateName(ABandwidth.State), int32_t(ABandwidth.Max >> 7)});
}

}  // namespace q3x
