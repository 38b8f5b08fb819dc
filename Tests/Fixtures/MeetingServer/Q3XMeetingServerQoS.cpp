/*
 * Measures what each site sends in a sliding window per priority and turns the result into the
 * records the server answers with. Arrived keeps a running byte total, so Due needs only the
 * stored figures and never walks a window. Heard opens a site for reporting, and Forget drops its
 * measurements along with that permission.
 */
#include "Fixtures/MeetingServer/Q3XMeetingServerQoS.h"

#include <cmath>

namespace q3x::meetingserver {

namespace {

// Blocks remembered per flow; a flood beyond it only shortens the window.
constexpr size_t cMaxWindowItems = 100000;

void PutLE32(TWire& AOut, size_t AAt, uint32_t AValue) {
  for (int i = 0; i < 4; ++i) AOut[AAt + i] = uint8_t(AValue >> (8 * i));
}

}  // namespace

void TQoSExchangers::Arrived(int32_t ASite, uint8_t AKind, uint32_t ASeq, size_t ABytes, int64_t ANowMs) {
  TFlow& flow = FSites[ASite].Flows[IsHighKind(AKind) ? 1 : 0];
  flow.Seq = ASeq;
  flow.Window.emplace_back(ANowMs, ABytes);
  flow.Bytes += ABytes;
  // A block exactly 5000 ms old still counts; one of 5001 ms leaves, and its size leaves the total
  // with it.
  while (!flow.Window.empty() &&
         (flow.Window.front().first < ANowMs - cQoSWindowMs || flow.Window.size() > cMaxWindowItems)) {
    flow.Bytes -= flow.Window.front().second;
    flow.Window.pop_front();
  }
  // 50000 bytes in the window give 50000 * 1000 / 5000 = 10000 per second; larger results are
  // capped to fit the signed field.
  flow.Bandwidth = int32_t(std::min<uint64_t>(flow.Bytes * 1000 / cQoSWindowMs, INT32_MAX));
}

bool TQoSExchangers::Heard(int32_t ASite, const TWire& AContent) {
  TSite& site = FSites[ASite];
  if (AContent.size() == 21) {
    site.Speaking = true;
    site.LastHeard = AContent;
    return true;
  }
  return AContent.size() == 1 && AContent[0] == 'P';
}

std::vector<std::pair<int32_t, TWire>> TQoSExchangers::Due() {
  std::vector<std::pair<int32_t, TWire>> out;
  if (FSilent) return out;
  for (const auto& [id, site] : FSites) {
    if (!site.Speaking) continue;
    TWire record(21);
    for (int p = 0; p < 2; ++p) {
      // Index 1 is the high flow, so it fills bytes 0 to 7 and the normal flow bytes 8 to 15.
      const TFlow& flow = site.Flows[1 - p];  // high first
      PutLE32(record, 8 * p, uint32_t(int32_t(std::floor(flow.Bandwidth * FFraction))));
      PutLE32(record, 8 * p + 4, flow.Seq);
    }
    PutLE32(record, 16, cQoSServerUploadMax);
    record[20] = 0;
    out.emplace_back(id, std::move(record));
    ++FReports;
  }
  return out;
}

void TQoSExchangers::Forget(int32_t ASite) { FSites.erase(ASite); }

TWire TQoSExchangers::LastHeard(int32_t ASite) const {
  auto it = FSites.find(ASite);
  return it == FSites.end() ? TWire{} : it->second.LastHeard;
}

}  // namespace q3x::meetingserver
