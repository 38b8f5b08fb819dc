// Feeds arbitrary DATAGRAM payloads, as a peer would send them, to the QUIC
// library's reassembler of unreliable messages. The input is a run of
// records: one byte of clock advance (in tens of milliseconds), two bytes
// of length, then the payload. Every message handed out must lie within
// the message bound, its channel's seqnums must only grow, and what the
// reassembler holds must stay within the bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>

#include "Packages/Network/Quic/VexloQuic/Q3XQuicDatagram.h"

namespace {

constexpr uint64_t CBound = 16 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  q3x::quic::TDatagramReassembler reassembler(CBound);
  std::unordered_map<int64_t, int64_t> last;
  uint64_t now = 0;
  size_t at = 0;
  while (at + 3 <= ASize) {
    now += uint64_t(AData[at]) * 10000000ull;
    size_t size = (size_t(AData[at + 1]) << 8) | AData[at + 2];
    at += 3;
    if (size > ASize - at) size = ASize - at;
    reassembler.Feed(AData + at, size, now,
                     [&](int64_t AChannel, int64_t ASeqnum, const uint8_t* AMessage, size_t ALength) {
                       if (ALength > CBound || AChannel < 0) abort();
                       auto found = last.find(AChannel);
                       if (found != last.end() && ASeqnum <= found->second) abort();
                       last[AChannel] = ASeqnum;
                       volatile uint8_t sum = 0;
                       for (size_t i = 0; i < ALength; ++i) sum = sum + AMessage[i];  // every byte readable
                     });
    if (reassembler.Held() > CBound) abort();
    at += size;
  }
  return 0;
}
