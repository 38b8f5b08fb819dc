// The headless client's "webrtc_command " line of a 64 KiB chat text (the
// JSON document with its escapes, then its Base64 on one line) beside a
// bare Base64 encoding of the same text.
#include <benchmark/benchmark.h>

#include <string>

#include "Client/Src/UI/Scene/InMeeting/impl/Q3XInMeetingContentManagerImpl.h"
#include "Packages/Utils/Q3XBase64.h"
#include "Packages/Utils/Q3XDateTime.h"

namespace q3x::content_manager_bench {

// 64 KiB of chat: mostly ASCII, with accents, emoji and line feeds, which
// the document escapes.
const std::string& ChatText() {
  static const std::string text = [] {
    std::string t;
    const std::string piece = "Hello \xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80 \"quoted\" \\ line\n";
    while (t.size() + piece.size() <= 64 * 1024) t += piece;
    t.resize(64 * 1024, 'a');
    return t;
  }();
  return text;
}

void BM_WebRtcCommandLineOfChat(benchmark::State& state) {
  const TDateTime date = EncodeDateTime(2026, 12, 29, 10, 11, 12, 345);
  for (auto _ : state) {
    std::string line = WebRtcCommandLine(ChatMessageDocument("Bob", ChatText(), date));
    benchmark::DoNotOptimize(line);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(ChatText().size()));
}
BENCHMARK(BM_WebRtcCommandLineOfChat);

void BM_BareBase64OfChat(benchmark::State& state) {
  for (auto _ : state) {
    std::string base64 = EncodeBase64(ChatText());
    benchmark::DoNotOptimize(base64);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(ChatText().size()));
}
BENCHMARK(BM_BareBase64OfChat);

}  // namespace q3x::content_manager_bench
