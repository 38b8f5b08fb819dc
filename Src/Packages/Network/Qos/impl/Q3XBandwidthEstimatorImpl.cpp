#include "Packages/Network/Qos/impl/Q3XBandwidthEstimatorImpl.h"

#include <algorithm>
#include <cstdint>

#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

TQ3XRealTimeBandwidthEstimator::TQ3XRealTimeBandwidthEstimator(Ptr<IQ3XChronometer> AChronometer)
    : FElapsedTime(std::move(AChronometer)) {
  Q3X_ASSERT(FElapsedTime, "t");
}

void TQ3XRealTimeBandwidthEstimator::SetIntervalTime(uint32_t AIntervalTime) {
  Q3X_ASSERT(AIntervalTime >= 1);
  FIntervalTime = AIntervalTime;
}

void TQ3XRealTimeBandwidthEstimator::AddMsgLength(int32_t ALength) {
  std::lock_guard g(FLock);
  if (FElapsedTime->IsStopped()) {
    FElapsedTime->Start();
    FTotalBytes = 0;
    FMsgLengthList.Clear();
  }
  FMsgLengthList.Add(FElapsedTime->GetElapsedTime(), ALength);
  FTotalBytes = static_cast<int32_t>(static_cast<uint32_t>(FTotalBytes) + static_cast<uint32_t>(ALength));
}

void TQ3XRealTimeBandwidthEstimator::DropOldMeasures() {
  if (FElapsedTime->IsStopped()) return;
  const int64_t now = FElapsedTime->GetElapsedTime();
  const int64_t interval = FIntervalTime;
  if (now <= interval) return;
  const int64_t last = FMsgLengthList.BinarySearch(now - interval - 1, true);
  if (last < 0) return;
  uint32_t dropped = 0;
  for (int64_t i = 0; i <= last; ++i) dropped += static_cast<uint32_t>(FMsgLengthList.Get(i).measure);
  FTotalBytes = static_cast<int32_t>(static_cast<uint32_t>(FTotalBytes) - dropped);
  FMsgLengthList.DeleteItems(0, last + 1);
}

int32_t TQ3XRealTimeBandwidthEstimator::GetEstimatedBandWidth() {
  std::lock_guard g(FLock);
  DropOldMeasures();
  if (FMsgLengthList.Count() == 0) return 0;
  return static_cast<int32_t>(static_cast<double>(FTotalBytes) / FIntervalTime * 1000.0);
}

void TQ3XRealTimeBandwidthEstimator::Reinitialize() { FElapsedTime->Stop(); }

void TQ3XBandwidthHistory::AddNewMeasure(int32_t ABandwidthMeasure, int64_t AReferenceTime) {
  std::lock_guard g(FBandwidthLock);
  FBandwidthMeasureList.Add(AReferenceTime, ABandwidthMeasure);
}

int32_t TQ3XBandwidthHistory::FindCorrespondingBandwidthMeasureAndRemoveMeasureOlderThan(
    int64_t AReferenceTime) {
  std::lock_guard g(FBandwidthLock);
  if (FBandwidthMeasureList.Count() == 0 || AReferenceTime == 0 || AReferenceTime <= FLastAskedReferenceTime)
    return -1;
  FLastAskedReferenceTime = AReferenceTime;
  const int64_t i = FBandwidthMeasureList.BinarySearch(AReferenceTime, false);
  if (i < 0) return -1;
  const int32_t measure = FBandwidthMeasureList.Get(i).measure;
  FBandwidthMeasureList.DeleteItems(0, i);
  return measure;
}

TQ3XRealTimeCurveComparator::TQ3XRealTimeCurveComparator(int32_t ASizeOfSequence)
    : FSizeOfSequence(ASizeOfSequence) {
  Q3X_ASSERT(ASizeOfSequence >= 2, "size of sequence must be more than 2");
  FSequence.resize(static_cast<size_t>(ASizeOfSequence));
}

void TQ3XRealTimeCurveComparator::AddValues(int32_t AValueOfCurveA, int32_t AValueOfCurveB) {
  FSequence[static_cast<size_t>(FNbAddedValues % FSizeOfSequence)] = {AValueOfCurveA, AValueOfCurveB};
  // Wraps to 0 rather than overflowing after 2^31 pairs.
  FNbAddedValues = FNbAddedValues == INT32_MAX ? 0 : FNbAddedValues + 1;
}

int32_t TQ3XRealTimeCurveComparator::CurvePointDistance(int32_t A, int32_t B) {
  if (A != 0 && A < 1500) return 0;
  // The peer's figure B is outside input: the percentages saturate rather
  // than wrap round to the other sign.
  const double d = A == 0 ? static_cast<double>(B) * 100.0 : (static_cast<double>(B) - A) / A * 100.0;
  return static_cast<int32_t>(std::clamp(d, double(INT32_MIN), double(INT32_MAX)));
}

int32_t TQ3XRealTimeCurveComparator::CalcDistanceBetweenCurve() {
  int64_t sum = 0;
  for (const TPair& p : FSequence) sum += CurvePointDistance(p.A, p.B);
  return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

}  // namespace q3x
