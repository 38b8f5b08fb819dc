// Feeds arbitrary bytes, as RTP packets of another participant, to the
// voice engine's receive path: the input is a series of packets, each
// preceded by its 2-byte length (high byte first) and a flag byte (bit 0:
// RTP, bit 1: mix 10 ms after it). Nothing may read outside a packet, and
// a channel's buffer never holds more than its cap.
#include <cstddef>
#include <cstdint>

#include "Packages/MediaGraph/QztVoiceEngine/QztVoiceReceivePath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  qzt_voice::TVoiceReceivePath path;
  const int32_t channel = path.AddChannel();
  if (channel < 0) return 0;
  int16_t frame[480];
  int64_t position = 0, now = 0;
  size_t at = 0;
  while (at + 3 <= ASize) {
    const size_t length = (size_t(AData[at]) << 8) | AData[at + 1];
    const uint8_t flags = AData[at + 2];
    at += 3;
    const size_t take = length < ASize - at ? length : ASize - at;
    const int32_t r = path.Receive(channel, (flags & 1) != 0, AData + at, int32_t(take), now);
    if (r == qzt_voice::rrUnknownChannel) __builtin_trap();
    if (path.Buffered(channel) > qzt_voice::cMaxBufferedPackets) __builtin_trap();
    at += take;
    now += 20;
    if (flags & 2) {
      path.Mix(frame, position);
      position += 480;
      int64_t ms = 0;
      path.PlayoutTimestampMs(channel, now, position - 1920, ms);
    }
  }
  return 0;
}
