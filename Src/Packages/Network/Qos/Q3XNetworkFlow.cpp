#include "Packages/Network/Qos/Q3XNetworkFlow.h"

#include "Packages/Utils/Q3XFormat.h"

namespace q3x {

std::string_view NetworkStateToString(TNetworkState AState) {
  switch (AState) {
    case nsOptimal:
      return "Optimal";
    case nsMedium:
      return "Medium";
    case nsBad:
      return "Bad";
  }
  return "";
}

std::string TQ3XNetworkFlowAnalysis::ToString() const {
  return Format("max=%d state=%s", Max, NetworkStateToString(State));
}

}  // namespace q3x
