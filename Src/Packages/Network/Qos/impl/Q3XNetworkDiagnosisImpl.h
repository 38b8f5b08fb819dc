#pragma once

#include "Packages/Network/Qos/Q3XBandwidthEstimator.h"
#include "Packages/Network/Qos/Q3XNetworkDiagnosis.h"
#include "Packages/Utils/Q3XChronometerIntf.h"

namespace q3x {

// No lock of its own: the QoS manager calls it under its lock.
class TQ3XNetworkDiagnosis : public TInterfacedObject, public IQ3XNetworkDiagnosis {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNetworkDiagnosis)
  // Distances in percent beyond which the state changes.
  static constexpr int32_t cSeriousCongestionDistance = -25;
  static constexpr int32_t cHighExcessDistance = 25;
  static constexpr int32_t cNormalCongestionDistance = -50;
  // Milliseconds after a congestion during which an excess still reads
  // bad, and during which the accepted upload grows back.
  static constexpr uint32_t cExcessAfterCongestionMs = 5000;
  static constexpr uint32_t cRecoveryMs = 120000;
  static constexpr uint32_t cNoLimit = 2147483647;

  TQ3XNetworkDiagnosis(Ptr<IQ3XBandwidthHistory> AIdealHighPriorityUploadHistory,
                       Ptr<IQ3XBandwidthHistory> AIdealNormalPriorityUploadHistory,
                       Ptr<IQ3XRealTimeCurveComparator> ARealTimeHighPriorityCurveComparator,
                       Ptr<IQ3XRealTimeCurveComparator> ARealTimeNormalPriorityCurveComparator,
                       Ptr<IQ3XChronometer> AChronometer);

  void AddIdealHighPriorityUploadMeasure(int32_t AIdealHighPriorityUploadBandwidth,
                                         int64_t AHighPrioritySequenceNumber) override;
  void AddIdealNormalPriorityUploadMeasure(int32_t AIdealNormalPriorityUploadBandwidth,
                                           int64_t ANormalPrioritySequenceNumber) override;
  void SetLastHighPriorityRemoteDownload(int32_t AHighPriorityRemoteDownload,
                                         int64_t ARemoteHighPrioritySequenceNumber) override;
  void SetLastNormalPriorityRemoteDownload(int32_t AHighNormalRemoteDownload,
                                           int64_t ANormalHighPrioritySequenceNumber) override;
  TNetworkState Diagnose() override;
  uint32_t GetMaxEstimatedAcceptedUpload() override { return FMaxEstimatedAcceptedUpload; }

  // The growth of the accepted upload t milliseconds after a congestion:
  // e^(t x 0.00007) x 1024, truncated.
  static uint32_t GrowthAfter(uint32_t AMs);

 private:
  Ptr<IQ3XBandwidthHistory> FIdealHighPriorityUploadHistory;
  Ptr<IQ3XBandwidthHistory> FIdealNormalPriorityUploadHistory;
  Ptr<IQ3XRealTimeCurveComparator> FRealTimeHighPriorityCurveComparator;
  Ptr<IQ3XRealTimeCurveComparator> FRealTimeNormalPriorityCurveComparator;
  Ptr<IQ3XChronometer> FTimeAfterCongestion;
  int32_t FLastHighPriorityRemoteDownloadBandwidth = 0;
  int64_t FLastHighPriorityRemoteDownloadSequenceNumber = 0;
  int32_t FLastNormalPriorityRemoteDownloadBandwidth = 0;
  int64_t FLastNormalPriorityRemoteSequenceNumber = 0;
  uint32_t FMaxEstimatedAcceptedUpload = cNoLimit;
  uint32_t FMaxEstimatedAcceptedUploadOfLastCongestion = cNoLimit;
  TNetworkState FCurrentNetworkState = nsOptimal;
  uint32_t FTotalAddedBandwidth = 0;
  bool FSeriousCongestion = false;
  int32_t FLastDistanceBetweenHighPriorityCurve = 0;
  int32_t FLastDistanceBetweenNormalPriorityCurve = 0;
};

}  // namespace q3x
