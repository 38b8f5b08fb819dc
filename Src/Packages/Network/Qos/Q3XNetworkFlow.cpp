#include "Packages/Network/Qos/Q3XNetworkFlow.h"

#include "Packages/Comm/Q3XCommTypes.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFormat.h"

namespace q3x {

const char* NetworkStateName(TNetworkState AState) {
  switch (AState) {
    case nsOptimal:
      return "nsOptimal";
    case nsMedium:
      return "nsMedium";
    case nsBad:
      return "nsBad";
  }
  return "";
}

std::string_view NetworkStateToString(TNetworkState AState) {
  switch (AState) {
    case nsOptimal:
      return "Optimal";
    case nsMedium:
      return "Medium";
    case nsBad:
      return "Bad";
  }
  Q3X_ASSERT(false, "us");
  return "";
}

std::string_view NetworkStateToLangKey(TNetworkState AState) {
  switch (AState) {
    case nsOptimal:
      return "RSQoSOptimal";
    case nsMedium:
      return "RSQoSMedium";
    case nsBad:
      return "RSQoSBad";
  }
  Q3X_ASSERT(false, "us");
  return "";
}

std::string TQ3XNetworkFlowAnalysis::ToString() const {
  return Format("max=%d state=%s", Max, NetworkStateToString(State));
}

std::string TQ3XNetworkFlowInfo::ToString() const {
  return Format("bw=%d SequenceNumber=%d", Bandwidth, SequenceNumber);
}

void TQ3XUpDownNetworkFlowsInfo::WriteTo(uint8_t* AOut) const {
  WriteLE32(AOut, static_cast<uint32_t>(DownloadHigh.Bandwidth));
  WriteLE32(AOut + 4, DownloadHigh.SequenceNumber);
  WriteLE32(AOut + 8, static_cast<uint32_t>(DownloadNormal.Bandwidth));
  WriteLE32(AOut + 12, DownloadNormal.SequenceNumber);
  WriteLE32(AOut + 16, Upload.Max);
  AOut[20] = static_cast<uint8_t>(Upload.State);
}

TQ3XUpDownNetworkFlowsInfo TQ3XUpDownNetworkFlowsInfo::ReadFrom(const uint8_t* AIn) {
  TQ3XUpDownNetworkFlowsInfo r;
  r.DownloadHigh = {static_cast<int32_t>(ReadLE32(AIn)), ReadLE32(AIn + 4)};
  r.DownloadNormal = {static_cast<int32_t>(ReadLE32(AIn + 8)), ReadLE32(AIn + 12)};
  r.Upload = {ReadLE32(AIn + 16), static_cast<TNetworkState>(AIn[20])};
  return r;
}

std::string TQ3XUpDownNetworkFlowsInfo::ToString() const {
  return Format("dl-high: %s dl-normal: %s upload: %s", DownloadHigh.ToString(), DownloadNormal.ToString(),
                Upload.ToString());
}

}  // namespace q3x
