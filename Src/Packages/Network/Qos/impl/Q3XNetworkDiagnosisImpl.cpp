#include "Packages/Network/Qos/impl/Q3XNetworkDiagnosisImpl.h"

#include <cmath>

#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

TQ3XNetworkDiagnosis::TQ3XNetworkDiagnosis(
    Ptr<IQ3XBandwidthHistory> AIdealHighPriorityUploadHistory,
    Ptr<IQ3XBandwidthHistory> AIdealNormalPriorityUploadHistory,
    Ptr<IQ3XRealTimeCurveComparator> ARealTimeHighPriorityCurveComparator,
    Ptr<IQ3XRealTimeCurveComparator> ARealTimeNormalPriorityCurveComparator,
    Ptr<IQ3XChronometer> AChronometer)
    : FIdealHighPriorityUploadHistory(std::move(AIdealHighPriorityUploadHistory)),
      FIdealNormalPriorityUploadHistory(std::move(AIdealNormalPriorityUploadHistory)),
      FRealTimeHighPriorityCurveComparator(std::move(ARealTimeHighPriorityCurveComparator)),
      FRealTimeNormalPriorityCurveComparator(std::move(ARealTimeNormalPriorityCurveComparator)),
      FTimeAfterCongestion(std::move(AChronometer)) {
  Q3X_ASSERT(FIdealHighPriorityUploadHistory && FIdealNormalPriorityUploadHistory &&
             FRealTimeHighPriorityCurveComparator && FRealTimeNormalPriorityCurveComparator &&
             FTimeAfterCongestion);
}

void TQ3XNetworkDiagnosis::AddIdealHighPriorityUploadMeasure(int32_t AIdealHighPriorityUploadBandwidth,
                                                             int64_t AHighPrioritySequenceNumber) {
  FIdealHighPriorityUploadHistory->AddNewMeasure(AIdealHighPriorityUploadBandwidth,
                                                 AHighPrioritySequenceNumber);
}

void TQ3XNetworkDiagnosis::AddIdealNormalPriorityUploadMeasure(int32_t AIdealNormalPriorityUploadBandwidth,
                                                               int64_t ANormalPrioritySequenceNumber) {
  FIdealNormalPriorityUploadHistory->AddNewMeasure(AIdealNormalPriorityUploadBandwidth,
                                                   ANormalPrioritySequenceNumber);
}

void TQ3XNetworkDiagnosis::SetLastHighPriorityRemoteDownload(int32_t AHighPriorityRemoteDownload,
                                                             int64_t ARemoteHighPrioritySequenceNumber) {
  FLastHighPriorityRemoteDownloadBandwidth = AHighPriorityRemoteDownload;
  FLastHighPriorityRemoteDownloadSequenceNumber = ARemoteHighPrioritySequenceNumber;
}

void TQ3XNetworkDiagnosis::SetLastNormalPriorityRemoteDownload(int32_t AHighNormalRemoteDownload,
                                                               int64_t ANormalHighPrioritySequenceNumber) {
  FLastNormalPriorityRemoteDownloadBandwidth = AHighNormalRemoteDownload;
  FLastNormalPriorityRemoteSequenceNumber = ANormalHighPrioritySequenceNumber;
}

uint32_t TQ3XNetworkDiagnosis::GrowthAfter(uint32_t AMs) {
  return static_cast<uint32_t>(std::exp(static_cast<long double>(AMs) * 0.00007L) * 1024.0L);
}

TNetworkState TQ3XNetworkDiagnosis::Diagnose() {
  // Curves: a new pair only when the server reported a sequence number
  // recorded here; otherwise the distance keeps its last value.
  const int32_t idealHigh =
      FIdealHighPriorityUploadHistory->FindCorrespondingBandwidthMeasureAndRemoveMeasureOlderThan(
          FLastHighPriorityRemoteDownloadSequenceNumber);
  if (idealHigh != -1) {
    FRealTimeHighPriorityCurveComparator->AddValues(idealHigh, FLastHighPriorityRemoteDownloadBandwidth);
    FLastDistanceBetweenHighPriorityCurve = FRealTimeHighPriorityCurveComparator->CalcDistanceBetweenCurve();
  }
  const int32_t idealNormal =
      FIdealNormalPriorityUploadHistory->FindCorrespondingBandwidthMeasureAndRemoveMeasureOlderThan(
          FLastNormalPriorityRemoteSequenceNumber);
  if (idealNormal != -1) {
    FRealTimeNormalPriorityCurveComparator->AddValues(idealNormal,
                                                      FLastNormalPriorityRemoteDownloadBandwidth);
    FLastDistanceBetweenNormalPriorityCurve =
        FRealTimeNormalPriorityCurveComparator->CalcDistanceBetweenCurve();
  }

  TNetworkState state;
  bool serious = false;
  if (FLastDistanceBetweenHighPriorityCurve < cSeriousCongestionDistance) {
    state = nsBad;
    serious = true;
  } else if (FLastDistanceBetweenHighPriorityCurve > cHighExcessDistance) {
    state = FTimeAfterCongestion->IsStopped() ||
                    FTimeAfterCongestion->GetElapsedTime() >= cExcessAfterCongestionMs
                ? nsOptimal
                : nsBad;
  } else {
    state = FLastDistanceBetweenNormalPriorityCurve < cNormalCongestionDistance ? nsMedium : nsOptimal;
  }
  FSeriousCongestion = serious;

  if (FSeriousCongestion) {
    FTotalAddedBandwidth = 0;
    FTimeAfterCongestion->Start();
    // What actually arrived.
    FMaxEstimatedAcceptedUploadOfLastCongestion =
        static_cast<uint32_t>(FLastHighPriorityRemoteDownloadBandwidth) +
        static_cast<uint32_t>(FLastNormalPriorityRemoteDownloadBandwidth);
  } else if (!FTimeAfterCongestion->IsStopped()) {
    const uint32_t t = FTimeAfterCongestion->GetElapsedTime();
    if (t < cRecoveryMs) {
      const uint32_t growth = GrowthAfter(t);
      if (FMaxEstimatedAcceptedUploadOfLastCongestion + growth < cNoLimit) FTotalAddedBandwidth = growth;
    }
  }
  FMaxEstimatedAcceptedUpload = FMaxEstimatedAcceptedUploadOfLastCongestion + FTotalAddedBandwidth;
  FCurrentNetworkState = state;
  return state;
}

}  // namespace q3x
