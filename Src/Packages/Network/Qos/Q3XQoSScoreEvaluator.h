// A QoS listener that condenses every 600 results into an upload and a
// download score between 1 and 5 (the mean of three windows of 200
// results, each scored by its worst state) and logs them with their running
// means for the user's connection.
#pragma once

#include <string>

#include "Packages/Network/Qos/Q3XQoSAware.h"

namespace q3x {

class TQ3XQoSScoreEvaluator : public TInterfacedObject, public IQ3XQoSAware {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XQoSAware)
  explicit TQ3XQoSScoreEvaluator(std::string ALogin) : FLogin(std::move(ALogin)) {}
  // Called only from the QoS notification, one thread at a time.
  void HandleQoSResults(const TQ3XNetworkFlowAnalysis& AUpload, const TQ3XNetworkFlowAnalysis& ADownload,
                        int32_t ACurrentUpload, int32_t ACurrentDownload) override;

 private:
  static constexpr int32_t cWindow = 200;
  static constexpr int32_t cEvaluation = 600;
  void Evaluate(int32_t ACount);

  std::string FLogin;
  int32_t FReceiveCount = 0;
  TNetworkState FUWorstStateDuringLastMeasure = nsOptimal;
  TNetworkState FULastMinute[3] = {nsOptimal, nsOptimal, nsOptimal};
  float FUScoresSum = 0;
  TNetworkState FDWorstStateDuringLastMeasure = nsOptimal;
  TNetworkState FDLastMinute[3] = {nsOptimal, nsOptimal, nsOptimal};
  float FDScoresSum = 0;
};

}  // namespace q3x
