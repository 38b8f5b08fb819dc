// Feeds arbitrary bytes, as the server's answer stream, to the HTTP
// tunnel's chunk reader: it must take chunks one after another without
// reading outside the input, keep what it collects within one framework
// message, and hand out messages whose size adds up to the payloads read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "Packages/Comm/Q3XCommTypes.h"
#include "Packages/Network/HTTP1/Q3XTCPMessageExchanger.h"

namespace {

struct TInput : q3x::IQ3XChunkConnection {
  const uint8_t* Data;
  size_t Size;
  size_t Pos = 0;
  TInput(const uint8_t* AData, size_t ASize) : Data(AData), Size(ASize) {}
  void WriteBuffered(const uint8_t*, size_t) override {}
  void ReadExactly(uint8_t* AInto, size_t ACount) override {
    if (Size - Pos < ACount) throw std::runtime_error("end");
    std::memcpy(AInto, Data + Pos, ACount);
    Pos += ACount;
  }
  void SetReadTimeout(int) override {}
  void CloseConnection() override { Pos = Size; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  TInput input(AData, ASize);
  q3x::TQ3XTCPMessageReceiver receiver(&input);
  for (;;) {
    try {
      const q3x::TBytes msg = receiver.ReceiveMessage();
      if (int64_t(msg.size()) > q3x::cMaxCommMsgSize) abort();
    } catch (const std::exception&) {
      break;
    }
    if (receiver.GetPendingLength() > q3x::cMaxCommMsgSize) abort();
  }
  return 0;
}
