// The meeting server's QoS exchanger of each client: what the client sends
// is measured per priority (bytes per second over the last 5000 ms, as of
// each block's arrival, and the last sequence number), and every 400 ms the
// server answers, from (0, S + 1000) to (S, S + 1000), the 21-byte record
// of what it received with its own upload verdict, then the probe "P". A
// client is answered once its exchanger has spoken. Switches make the
// server report a fraction of what arrived, or fall silent.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "Fixtures/MeetingServer/Q3XMeetingServerCodec.h"

namespace q3x::meetingserver {

inline constexpr int32_t cQoSObjectOffset = 1000;
inline constexpr int64_t cQoSReportMs = 400;
inline constexpr int64_t cQoSWindowMs = 5000;
// The server's verdict on its own sending: no congestion.
inline constexpr uint32_t cQoSServerUploadMax = 1717986917;

// Not locked: the server calls it under its own lock.
class TQoSExchangers {
 public:
  // One block from ASite at ANowMs (the program clock's milliseconds).
  void Arrived(int32_t ASite, uint8_t AKind, uint32_t ASeq, size_t ABytes, int64_t ANowMs);
  // A content the client's exchanger sent to (0, S + 1000): the exchange
  // with that client starts. False for a content that is neither a record
  // nor the probe.
  bool Heard(int32_t ASite, const TWire& AContent);
  // The records due now, per site; none while silent.
  std::vector<std::pair<int32_t, TWire>> Due();
  void Forget(int32_t ASite);
  bool Any() const { return !FSites.empty(); }

  // The reported bandwidths are what arrived times AFraction (1 by default).
  void SetFraction(double AFraction) { FFraction = AFraction; }
  void SetSilent(bool AOn) { FSilent = AOn; }
  // Records handed out by Due so far.
  int64_t Reports() const { return FReports; }
  // The last record the client's exchanger sent, as its 21 bytes.
  TWire LastHeard(int32_t ASite) const;

 private:
  struct TFlow {
    std::deque<std::pair<int64_t, size_t>> Window;
    uint64_t Bytes = 0;
    int32_t Bandwidth = 0;
    uint32_t Seq = 0;
  };
  struct TSite {
    TFlow Flows[2];  // normal, high
    bool Speaking = false;
    TWire LastHeard;
  };
  std::map<int32_t, TSite> FSites;
  double FFraction = 1;
  bool FSilent = false;
  int64_t FReports = 0;
};

}  // namespace q3x::meetingserver
