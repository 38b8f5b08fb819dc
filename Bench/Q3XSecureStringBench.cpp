// Cost of the secure-string operations against the same work on plain
// strings: the wipe and the shared block must stay cheap next to them.
#include <benchmark/benchmark.h>

#include <string>

#include "Packages/Utils/Q3XSecureString.h"

namespace secure_string_bench {

using q3x::TQ3XSecureString;

void BM_SecureConcatenation(benchmark::State& state) {
  const TQ3XSecureString secret = "correct horse battery staple";
  for (auto _ : state) {
    TQ3XSecureString r = "Basic " + secret;
    benchmark::DoNotOptimize(static_cast<const char*>(r));
  }
}
BENCHMARK(BM_SecureConcatenation);

void BM_PlainConcatenation(benchmark::State& state) {
  const std::string secret = "correct horse battery staple";
  for (auto _ : state) {
    std::string r = "Basic " + secret;
    benchmark::DoNotOptimize(r.data());
  }
}
BENCHMARK(BM_PlainConcatenation);

void BM_SecureTrim(benchmark::State& state) {
  const TQ3XSecureString secret = "  correct horse battery staple \r\n";
  for (auto _ : state) {
    TQ3XSecureString r = secret.Trim();
    benchmark::DoNotOptimize(static_cast<const char*>(r));
  }
}
BENCHMARK(BM_SecureTrim);

void BM_SecureCopy(benchmark::State& state) {
  const TQ3XSecureString secret = "correct horse battery staple";
  for (auto _ : state) {
    TQ3XSecureString r = secret;
    benchmark::DoNotOptimize(static_cast<const char*>(r));
  }
}
BENCHMARK(BM_SecureCopy);

}  // namespace secure_string_bench
