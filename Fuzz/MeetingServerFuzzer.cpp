// The loopback meeting server's reading of what clients send: each input is
// one clear block (scrambled before it goes in, so the fuzzer steers its
// content) from one of two logged-in sites, plus the codec's readers on the
// same bytes.
#include <cstddef>
#include <cstdint>

#include "Fixtures/MeetingServer/Q3XMeetingServer.h"

using namespace q3x::meetingserver;

namespace {

struct TDiscard : TConnectionSink {
  void Deliver(const TWire&, std::chrono::milliseconds) override {}
  void Close() override {}
};

TMeetingServer& Server() {
  static TMeetingServer* server = [] {
    auto* s = new TMeetingServer();
    s->SetNextSessionId(1);
    for (int32_t site = 1; site <= 2; ++site) {
      s->Welcome(s->Attach("abc@h", std::make_shared<TDiscard>()));
      TBlock login;
      login.Src = {site, 1310897609};
      login.Dests = {{0, 100}};
      login.Content = TCallWriter(3)
                          .Text("al")
                          .Text("pw")
                          .Text("N")
                          .Byte(0)
                          .ByReference({site, 1310897610}, cAuthenticatorCallbackGuid)
                          .Bytes();
      TWire wire = EncodeBlock(login);
      Scramble(wire, MeetingKey("abc@h"));
      s->Receive(site, wire);
    }
    return s;
  }();
  return *server;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize < 1) return 0;
  const int32_t site = 1 + (AData[0] & 1);
  TWire block(AData + 1, AData + ASize);
  TBlock parsed;
  if (DecodeBlock(block, parsed)) {
    TCallReader reader(parsed.Content);
    int32_t method;
    TIface iface;
    std::string text;
    if (reader.Method(method)) {
      (void)reader.Iface(iface);
      (void)reader.Text(text);
    }
  }
  TFragmentJoiner joiner;
  (void)joiner.Add(block);
  (void)QueryValue(std::string(block.begin(), block.end()), "meetingid");
  static const TWire key = MeetingKey("abc@h");
  Scramble(block, key);
  Server().Receive(site, block);
  return 0;
}
