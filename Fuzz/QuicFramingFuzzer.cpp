// Feeds arbitrary bytes, as a peer's stream would bring them, to the QUIC
// library's channel stream reader: a header naming the channel, then
// length-prefixed messages. The first input byte picks how the rest is cut
// into pieces, so that headers, lengths and bodies split anywhere. Every
// message handed out must lie within the message bound, seqnums must count
// from 0 without gaps, and a length past the bound must stop the reader
// without allocating it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Packages/Network/Quic/VexloQuic/Q3XQuicFraming.h"

namespace {

constexpr uint64_t CBound = 64 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize == 0) return 0;
  const size_t piece = size_t(AData[0] % 17) + 1;
  const uint8_t* stream = AData + 1;
  const size_t size = ASize - 1;
  q3x::quic::TStreamReader reader(CBound);
  int headers = 0;
  int64_t expected = 0;
  size_t delivered = 0;
  auto onHeader = [&](const q3x::quic::TStreamHeader& AHeader) {
    // The library's internal stream names no channel.
    if ((AHeader.Channel < 0) != AHeader.Internal || ++headers != 1) abort();
  };
  auto onMessage = [&](const uint8_t* AMessage, size_t ALength, int64_t ASeqnum) {
    if (ALength > CBound || ASeqnum != expected++ || headers != 1) abort();
    volatile uint8_t sum = 0;
    for (size_t i = 0; i < ALength; ++i) sum = sum + AMessage[i];  // every byte readable
    delivered += ALength + q3x::quic::CMessageLengthSize;
  };
  auto result = q3x::quic::TStreamReader::TResult::Ok;
  for (size_t at = 0; at < size && result == q3x::quic::TStreamReader::TResult::Ok; at += piece)
    result = reader.Feed(stream + at, std::min(piece, size - at), onHeader, onMessage);
  // Nothing is handed out that the input did not hold.
  if (delivered + (headers ? q3x::quic::CStreamHeaderSize : 0) > size) abort();
  if (reader.MessagesRead() != expected) abort();
  return 0;
}
