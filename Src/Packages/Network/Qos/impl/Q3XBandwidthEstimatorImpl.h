#pragma once

#include <mutex>
#include <vector>

#include "Packages/Network/Qos/Q3XBandwidthEstimator.h"
#include "Packages/Network/Qos/Q3XTimeMeasureDataList.h"
#include "Packages/Utils/Q3XChronometerIntf.h"

namespace q3x {

class TQ3XRealTimeBandwidthEstimator : public TInterfacedObject, public IQ3XBandwidthEstimator {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBandwidthEstimator)
  // AChronometer is required (assertion "t").
  explicit TQ3XRealTimeBandwidthEstimator(Ptr<IQ3XChronometer> AChronometer);
  void SetIntervalTime(uint32_t AIntervalTime) override;
  void AddMsgLength(int32_t ALength) override;
  int32_t GetEstimatedBandWidth() override;
  void Reinitialize() override;

 private:
  void DropOldMeasures();

  std::mutex FLock;
  TTimeMeasureList FMsgLengthList;  // time: chronometer milliseconds, measure: bytes
  std::atomic<uint32_t> FIntervalTime{2000};
  Ptr<IQ3XChronometer> FElapsedTime;
  int32_t FTotalBytes = 0;
};

class TQ3XBandwidthHistory : public TInterfacedObject, public IQ3XBandwidthHistory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBandwidthHistory)
  void AddNewMeasure(int32_t ABandwidthMeasure, int64_t AReferenceTime) override;
  int32_t FindCorrespondingBandwidthMeasureAndRemoveMeasureOlderThan(int64_t AReferenceTime) override;

 private:
  std::mutex FBandwidthLock;
  TTimeMeasureList FBandwidthMeasureList;  // time: reference number, measure: bandwidth
  int64_t FLastAskedReferenceTime = 0;
};

// No lock: its user calls it under a lock of its own.
class TQ3XRealTimeCurveComparator : public TInterfacedObject, public IQ3XRealTimeCurveComparator {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XRealTimeCurveComparator)
  // At least 2 pairs (assertion).
  explicit TQ3XRealTimeCurveComparator(int32_t ASizeOfSequence);
  void AddValues(int32_t AValueOfCurveA, int32_t AValueOfCurveB) override;
  int32_t CalcDistanceBetweenCurve() override;
  // In percent, negative when B is below A: 0 while A (not 0) is below
  // 1500, too little to judge; B x 100 when A is 0.
  static int32_t CurvePointDistance(int32_t A, int32_t B);

 private:
  struct TPair {
    int32_t A = 0, B = 0;
  };
  std::vector<TPair> FSequence;
  int32_t FSizeOfSequence;
  int32_t FNbAddedValues = 0;
};

}  // namespace q3x
