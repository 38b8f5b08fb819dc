// The QoS records of a connection: the verdict on one traffic direction,
// what is known of one received or sent flow, and the 21-byte record each
// side of a meeting connection tells the other about what it receives.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace q3x {

enum class TNetworkState : uint8_t { nsOptimal = 0, nsMedium = 1, nsBad = 2 };
using enum TNetworkState;

// "Optimal", "Medium", "Bad"; a value outside 0..2 fails the check "us".
std::string_view NetworkStateToString(TNetworkState AState);
// The enumerator's own name, "nsOptimal", "nsMedium", "nsBad", for the
// logs; empty for any other value.
const char* NetworkStateName(TNetworkState AState);
// The language-string key of a state: "RSQoSOptimal", "RSQoSMedium",
// "RSQoSBad"; a value outside 0..2 fails the check "us".
std::string_view NetworkStateToLangKey(TNetworkState AState);

struct TQ3XNetworkFlowAnalysis {
  uint32_t Max = 0;  // highest throughput the direction is judged to accept, bytes per second
  TNetworkState State = nsOptimal;

  static TQ3XNetworkFlowAnalysis Create(uint32_t AMax, TNetworkState AState) { return {AMax, AState}; }
  // "max=%d state=%s"
  std::string ToString() const;
  friend bool operator==(const TQ3XNetworkFlowAnalysis&, const TQ3XNetworkFlowAnalysis&) = default;
};

// One flow of messages (one priority, one direction).
struct TQ3XNetworkFlowInfo {
  int32_t Bandwidth = 0;        // estimated throughput, bytes per second
  uint32_t SequenceNumber = 0;  // framework sequence number of the flow's last message
  // "bw=%d SequenceNumber=%d"
  std::string ToString() const;
  friend bool operator==(const TQ3XNetworkFlowInfo&, const TQ3XNetworkFlowInfo&) = default;
};

// What one side tells the other: its download flows and its verdict on its
// own upload. On the wire it is 21 bytes, little-endian, field by field:
// download-high bandwidth and sequence number, download-normal bandwidth
// and sequence number, upload maximum, upload state (one byte).
struct TQ3XUpDownNetworkFlowsInfo {
  static constexpr int32_t cWireSize = 21;

  TQ3XNetworkFlowInfo DownloadHigh;
  TQ3XNetworkFlowInfo DownloadNormal;
  TQ3XNetworkFlowAnalysis Upload;

  // Writes the 21 bytes at AOut.
  void WriteTo(uint8_t* AOut) const;
  // Reads 21 bytes; the state byte is taken as it stands (0, 1 or 2 from a
  // well-behaved peer; other values only reach the state texts' check).
  static TQ3XUpDownNetworkFlowsInfo ReadFrom(const uint8_t* AIn);
  // "dl-high: %s dl-normal: %s upload: %s"
  std::string ToString() const;
  friend bool operator==(const TQ3XUpDownNetworkFlowsInfo&, const TQ3XUpDownNetworkFlowsInfo&) = default;
};

}  // namespace q3x
