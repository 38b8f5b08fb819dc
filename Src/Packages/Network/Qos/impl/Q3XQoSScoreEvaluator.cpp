/*
 * Condenses the stream of QoS verdicts into periodic scores for each direction. Every result can
 * only worsen the state of the running window; a closing window stores that state in one of three
 * slots, and every cEvaluation results the slots are averaged, added to the running sums and
 * logged beside the overall mean. Without a log hook no evaluation takes place.
 */
#include "Packages/Network/Qos/Q3XQoSScoreEvaluator.h"

#include <algorithm>

#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {

// Ordinals 0, 1 and 2 score 5, 3 and 1, so slots of 0, 0 and 2 average 11 / 3, about 3.67.
float ScoreOf(TNetworkState AState) { return 5.0f - 2.0f * static_cast<float>(static_cast<uint8_t>(AState)); }

float MeanScore(const TNetworkState (&ASlots)[3]) {
  return (ScoreOf(ASlots[0]) + ScoreOf(ASlots[1]) + ScoreOf(ASlots[2])) / 3.0f;
}

}  // namespace

void TQ3XQoSScoreEvaluator::HandleQoSResults(const TQ3XNetworkFlowAnalysis& AUpload,
                                             const TQ3XNetworkFlowAnalysis& ADownload, int32_t, int32_t) {
  const int32_t c = FReceiveCount;
  FUWorstStateDuringLastMeasure = std::max(FUWorstStateDuringLastMeasure, AUpload.State);
  FDWorstStateDuringLastMeasure = std::max(FDWorstStateDuringLastMeasure, ADownload.State);
  // Count 0 closes a window that holds the first result alone.
  if (c % cWindow == 0) {
    const int32_t slot = (c / cWindow) % 3;
    FULastMinute[slot] = FUWorstStateDuringLastMeasure;
    FDLastMinute[slot] = FDWorstStateDuringLastMeasure;
    FUWorstStateDuringLastMeasure = nsOptimal;
    FDWorstStateDuringLastMeasure = nsOptimal;
  }
  if (c % cEvaluation == 0 && c > 0 && LogHook()) Evaluate(c);
  // Wraps to 0 (a fresh start) rather than overflowing after years of ticks.
  FReceiveCount = c == INT32_MAX ? 0 : c + 1;
}

void TQ3XQoSScoreEvaluator::Evaluate(int32_t ACount) {
  const float up = MeanScore(FULastMinute), down = MeanScore(FDLastMinute);
  std::fill(std::begin(FULastMinute), std::end(FULastMinute), nsOptimal);
  std::fill(std::begin(FDLastMinute), std::end(FDLastMinute), nsOptimal);
  FUScoresSum += up;
  FDScoresSum += down;
  const float evaluations = static_cast<float>(ACount / cEvaluation);
  LogHook()->LogInfo(this, "QoS connection=[%s] upScore=[%f] dlScore=[%f] gUpScore=[%f] gDlScore=[%f]",
                     {FLogin, up, down, FUScoresSum / evaluations, FDScoresSum / evaluations});
}

}  // namespace q3x
