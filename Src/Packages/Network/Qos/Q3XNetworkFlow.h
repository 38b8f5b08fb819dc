// The QoS verdict on one traffic direction and its network state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace q3x {

enum class TNetworkState : uint8_t { nsOptimal = 0, nsMedium = 1, nsBad = 2 };
using enum TNetworkState;

// "Optimal", "Medium", "Bad".
std::string_view NetworkStateToString(TNetworkState AState);

struct TQ3XNetworkFlowAnalysis {
  uint32_t Max = 0;  // highest throughput the direction is judged to accept, bytes per second
  TNetworkState State = nsOptimal;

  static TQ3XNetworkFlowAnalysis Create(uint32_t AMax, TNetworkState AState) { return {AMax, AState}; }
  // "max=%d state=%s"
  std::string ToString() const;
  friend bool operator==(const TQ3XNetworkFlowAnalysis&, const TQ3XNetworkFlowAnalysis&) = default;
};

}  // namespace q3x
