// The password sign-in's credential (SHA-1 of the password, then scrypt with
// N = 2^14, r = 8, p = 1 over the lower-cased login, as "scryptsha1:" text)
// beside a bare libscrypt_scrypt call with the same parameters: the cost the
// client adds around the library is the text work and the run-time binding.
#include <benchmark/benchmark.h>
#include <libscrypt.h>

#include <cstdint>
#include <string>

#include "Packages/Network/Security/Q3XSCrypt.h"

namespace q3x {
namespace sign_in_credential_bench {

void BM_SignInCredential(benchmark::State& state) {
  const TQ3XSecureString password("correct horse battery staple");
  for (auto _ : state) benchmark::DoNotOptimize(HashPasswordScryptSha1("Ann.Lee@Example.org", password));
}
BENCHMARK(BM_SignInCredential)->Unit(benchmark::kMillisecond);

void BM_BareLibscrypt(benchmark::State& state) {
  const std::string digest = "b1b3773a05c0ed0176787a4f1574ff0075f7521e";
  const std::string salt = "ann.lee@example.org";
  uint8_t out[32];
  for (auto _ : state) {
    libscrypt_scrypt(reinterpret_cast<const uint8_t*>(digest.data()), digest.size(),
                     reinterpret_cast<const uint8_t*>(salt.data()), salt.size(), 16384, 8, 1, out,
                     sizeof out);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_BareLibscrypt)->Unit(benchmark::kMillisecond);

}  // namespace sign_in_credential_bench
}  // namespace q3x
