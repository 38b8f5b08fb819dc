// Feeds arbitrary bytes, as a server's stream, to the TCP transport's
// record reader: it must read records one after another without reading
// outside the input, refuse a length beyond a framework message before
// allocating it, and give back the records it accepted unchanged when they
// are written again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Packages/Network/HTTP1/Q3XTCPMsg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  size_t pos = 0;
  const q3x::TTCPMsg::TReadExactly read = [&](uint8_t* AInto, size_t ACount) {
    if (ASize - pos < ACount) return false;
    std::memcpy(AInto, AData + pos, ACount);
    pos += ACount;
    return true;
  };
  for (;;) {
    const size_t start = pos;
    q3x::TTCPMsg msg;
    try {
      if (!q3x::TTCPMsg::Deserialize(read, msg)) break;
    } catch (const q3x::EQ3XTCPMsgBadLength&) {
      break;
    }
    if (msg.HasBody()) {
      const q3x::TBytes again = msg.Serialize();
      if (again.size() != pos - start || std::memcmp(again.data(), AData + start, again.size()) != 0) abort();
    }
  }
  return 0;
}
