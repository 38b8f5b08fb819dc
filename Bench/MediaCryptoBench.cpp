// The media cipher, the key agreement and the scrypt hash beside their
// obvious alternatives in one run:
//  - encryption and decryption at sample sizes (64, 160, 1200 bytes, 16 KiB,
//    1 MiB) beside bare EVP with one kept context, with the key set for each
//    message (as the cipher does) and with only the vector set (the key
//    set-up's share), and beside `openssl speed -evp aes-256-gcm -bytes N`
//    (its rate as the counter openssl_bytes_per_second); the cipher's
//    encryption carries x_openssl_speed, its time a message over the one
//    that rate gives, taken in the same run;
//  - ComputeSharedSecret beside `openssl speed ffdh2048` (openssl_ops_per_second);
//  - HashBytes beside EVP_PBE_scrypt with the same parameters.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "BareFigure.h"
#include "Packages/Network/Security/Q3XSCrypt.h"
#include "Security/MediaCrypto/Q3XCrypto.h"
#include "Security/MediaCrypto/Q3XDH.h"

namespace q3x {
namespace media_crypto_bench {

const char kKey[] = "0123456789abcdef0123456789abcdef";

void SampleSizes(benchmark::internal::Benchmark* b) {
  for (int64_t n : {64, 160, 1200, 16 * 1024, 1024 * 1024}) b->Arg(n);
}

Ptr<IQ3XCrypto> Cipher() {
  auto c = MakeAs<IQ3XCrypto, TQ3XCryptoOpenSSL>(MakeAs<IQ3XRandomDataGenerator, TQ3XRandomDataGenerator>());
  c->Init(TQ3XSecureString(std::string_view(kKey, 32)));
  return c;
}

// The fields of the last "+F" line of `openssl speed -mr ...` (empty when
// the tool is missing).
std::vector<std::string> OpenSSLSpeed(const std::string& AArgs) {
  std::vector<std::string> fields;
  FILE* p = popen(("openssl speed -mr -seconds 1 " + AArgs + " 2>/dev/null").c_str(), "r");
  if (!p) return fields;
  char line[512];
  while (fgets(line, sizeof line, p)) {
    std::string text(line);
    if (!text.starts_with("+F")) continue;
    fields.clear();
    size_t start = 0;
    for (size_t colon; (colon = text.find(':', start)) != std::string::npos; start = colon + 1)
      fields.push_back(text.substr(start, colon - start));
    fields.push_back(text.substr(start));
  }
  pclose(p);
  return fields;
}

// Nanoseconds a message of ABytes bytes for `openssl speed -evp
// aes-256-gcm`, measured once per size in the run (0 without the tool).
double OpenSSLSpeedGcmNanos(int64_t ABytes) {
  static std::map<int64_t, double> measured;
  auto [at, added] = measured.try_emplace(ABytes, 0.0);
  if (added) {
    const std::vector<std::string> f = OpenSSLSpeed("-evp aes-256-gcm -bytes " + std::to_string(ABytes));
    const double rate = f.size() >= 4 ? std::atof(f[3].c_str()) : 0;
    if (rate > 0) at->second = 1e9 * double(ABytes) / rate;
  }
  return at->second;
}

void BM_GcmEncrypt(benchmark::State& state) {
  Ptr<IQ3XCrypto> cipher = Cipher();
  const auto n = static_cast<uint32_t>(state.range(0));
  std::string in(n, 'p'), out(n + 24, '\0');
  const bench::TLoopTimer timer;
  for (auto _ : state) {
    cipher->Encrypt(in.data(), n, out.data(), n + 24);
    benchmark::DoNotOptimize(out.data());
  }
  const double own = timer.NanosPerRun(state.iterations());
  state.SetBytesProcessed(state.iterations() * n);
  bench::SetBareFigure(state, "openssl_speed", own, OpenSSLSpeedGcmNanos(n));
}
BENCHMARK(BM_GcmEncrypt)->Apply(SampleSizes);

void BM_GcmDecrypt(benchmark::State& state) {
  Ptr<IQ3XCrypto> cipher = Cipher();
  const auto n = static_cast<uint32_t>(state.range(0));
  std::string in(n, 'p'), sealed(n + 24, '\0'), out(n, '\0');
  cipher->Encrypt(in.data(), n, sealed.data(), n + 24);
  for (auto _ : state) benchmark::DoNotOptimize(cipher->Decrypt(sealed.data(), n + 24, out.data(), n));
  state.SetBytesProcessed(state.iterations() * n);
}
BENCHMARK(BM_GcmDecrypt)->Apply(SampleSizes);

// Bare EVP, one context kept; AKeyEachTime sets the key with every vector.
void BareEvpEncrypt(benchmark::State& state, bool AKeyEachTime) {
  const auto n = static_cast<int>(state.range(0));
  std::vector<unsigned char> in(n, 'p'), out(n + 24);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, reinterpret_cast<const unsigned char*>(kKey), nullptr);
  for (auto _ : state) {
    RAND_bytes(out.data(), 12);
    EVP_EncryptInit_ex(ctx, nullptr, nullptr,
                       AKeyEachTime ? reinterpret_cast<const unsigned char*>(kKey) : nullptr, out.data());
    int len = 0, fin = 0;
    EVP_EncryptUpdate(ctx, out.data() + 12, &len, in.data(), n);
    EVP_EncryptFinal_ex(ctx, out.data() + 12 + len, &fin);
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 12, out.data() + 12 + len + fin);
    benchmark::DoNotOptimize(out.data());
  }
  EVP_CIPHER_CTX_free(ctx);
  state.SetBytesProcessed(state.iterations() * n);
}
void BM_BareEvpEncryptKeyPerMessage(benchmark::State& state) { BareEvpEncrypt(state, true); }
BENCHMARK(BM_BareEvpEncryptKeyPerMessage)->Apply(SampleSizes);
void BM_BareEvpEncryptVectorOnly(benchmark::State& state) { BareEvpEncrypt(state, false); }
BENCHMARK(BM_BareEvpEncryptVectorOnly)->Apply(SampleSizes);

void BM_OpenSSLSpeedGcm(benchmark::State& state) {
  for (auto _ : state) {
    const std::vector<std::string> f =
        OpenSSLSpeed("-evp aes-256-gcm -bytes " + std::to_string(state.range(0)));
    if (f.size() >= 4) state.counters["openssl_bytes_per_second"] = std::atof(f[3].c_str());
  }
}
BENCHMARK(BM_OpenSSLSpeedGcm)->Apply(SampleSizes)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ComputeSharedSecret(benchmark::State& state) {
  TQ3XDH a, b;
  a.GeneratePubKey();
  const RawByteString peer = b.GeneratePubKey();
  for (auto _ : state) benchmark::DoNotOptimize(a.ComputeSharedSecret(peer));
}
BENCHMARK(BM_ComputeSharedSecret)->Unit(benchmark::kMillisecond);

void BM_OpenSSLSpeedFfdh2048(benchmark::State& state) {
  for (auto _ : state) {
    const std::vector<std::string> f = OpenSSLSpeed("ffdh2048");
    if (f.size() >= 4) state.counters["openssl_ops_per_second"] = std::atof(f[3].c_str());
  }
}
BENCHMARK(BM_OpenSSLSpeedFfdh2048)->Iterations(1)->Unit(benchmark::kSecond);

void BM_SCryptHashBytes(benchmark::State& state) {
  TQ3XSCrypt scrypt;
  for (auto _ : state) benchmark::DoNotOptimize(scrypt.HashBytes("shared meeting text", "KRAMP", 14, 8, 1));
}
BENCHMARK(BM_SCryptHashBytes)->Unit(benchmark::kMillisecond);

void BM_EvpPbeScrypt(benchmark::State& state) {
  unsigned char out[32];
  for (auto _ : state) {
    EVP_PBE_scrypt("shared meeting text", 19, reinterpret_cast<const unsigned char*>("KRAMP"), 5, 16384, 8, 1,
                   0, out, sizeof out);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_EvpPbeScrypt)->Unit(benchmark::kMillisecond);

}  // namespace media_crypto_bench
}  // namespace q3x
