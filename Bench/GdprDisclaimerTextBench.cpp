// The GDPR disclaimer puts the accept button's caption into the server's
// text on the main thread each time the text arrives. Measured: the
// substitution on a 64 kB server text whose only "%s" is at its end (every
// "%" before it is kept as typed), beside one std::string::find and replace
// on the same text.
#include <benchmark/benchmark.h>

#include <string>

#include "UI/impl/Q3XGdprDisclaimerFmxViewImpl.h"

namespace q3x::gdpr_disclaimer_bench {

// 64 kB of prose with a "%" every 40 bytes, ending in "%s.".
std::string ServerText() {
  std::string text;
  while (text.size() + 40 < kGdprTextMaxBytes - 3) text += "We keep 100% of what you tell us, always ";
  text.resize(kGdprTextMaxBytes - 3, ' ');
  return text + "%s.";
}

void BM_GdprDisclaimerText(benchmark::State& AState) {
  const std::string text = ServerText();
  for (auto _ : AState) benchmark::DoNotOptimize(GdprDisclaimerText(text, "Create my account"));
  AState.SetBytesProcessed(static_cast<int64_t>(AState.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_GdprDisclaimerText);

void BM_GdprFindAndReplace(benchmark::State& AState) {
  const std::string text = ServerText();
  for (auto _ : AState) {
    std::string shown = text;
    const size_t at = shown.find("%s");
    if (at != std::string::npos) shown.replace(at, 2, "Create my account");
    benchmark::DoNotOptimize(shown);
  }
  AState.SetBytesProcessed(static_cast<int64_t>(AState.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_GdprFindAndReplace);

}  // namespace q3x::gdpr_disclaimer_bench
