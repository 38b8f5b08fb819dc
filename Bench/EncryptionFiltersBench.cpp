// The encryption and decryption filters' Receive at 160 bytes (a voice
// packet), 1200 bytes (an RTP-size video packet) and 64 KiB, beside the
// bare cipher on the same buffers and `openssl speed -evp aes-256-gcm
// -bytes N` in the same run. Each filter run also times the bare cipher for
// as many messages and reports the share as the counter vs_bare_cipher
// (filter time / cipher time: what the sample allocation and the filter add).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "Common/Media/MediaGraphEngine/MediaFilters/Decryption/Q3XDecryptionMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Encryption/Q3XEncryptionMediaFilterImpl.h"
#include "Packages/Comm/impl/Q3XCommScramblingImpl.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x {
namespace media_crypto_bench {
// The fields of the last "+F" line of `openssl speed -mr ...`.
std::vector<std::string> OpenSSLSpeed(const std::string& AArgs);
}  // namespace media_crypto_bench

namespace encryption_filters_bench {

// The one key behind every cipher here: KeyedCipher is initialised with it and the decryption run
// adds it to its keys provider, so a message sealed by the first can be opened through the second.
// Its 32 bytes are the key size of AES-256.
const std::string cKey(32, 'k');

void FilterSizes(benchmark::internal::Benchmark* b) {
  // Each Arg registers a run of its own, and the benchmark reads the size back as state.range(0):
  // 160, 1200 and 65536.
  for (int64_t n : {160, 1200, 64 * 1024}) b->Arg(n);
}

// End of the chain for both filters: it only keeps the buffer pointer alive for the optimiser, so
// next to nothing is added to the filter's time.
class TDropOutput : public TInterfacedObject, public IQ3XStreamClient {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XStreamClient)
  void Receive(const Ptr<IQ3XMediaSample>& S) override { benchmark::DoNotOptimize(S->Buffer()); }
  void ChangeMedia(const Ptr<IQ3XProperties>&, const Ptr<IQ3XMediaSampleQueue>&) override {}
};

Ptr<IQ3XCrypto> KeyedCipher() {
  auto c = MakeAs<IQ3XCrypto, TQ3XCryptoOpenSSL>(MakeAs<IQ3XRandomDataGenerator, TQ3XRandomDataGenerator>());
  c->Init(TQ3XSecureString(cKey));
  return c;
}

// Fills exactly ASize bytes, so the plain text has the same content on each run.
Ptr<IQ3XMediaSample> PlainSample(int64_t ASize) {
  Ptr<IQ3XMediaSample> s = TQ3XMediaSampleFactory().CreateMediaSample(int32_t(ASize), 0, 1, 0);
  std::fill_n(s->Buffer(), ASize, uint8_t('p'));
  return s;
}

Ptr<TQ3XEncryptionMediaFilter> EncryptionFilter() {
  auto f = Make<TQ3XEncryptionMediaFilter>(MakeAs<IQ3XMediaSampleQueueFactory, TQ3XMediaSampleQueueFactory>(),
                                           MakeAs<IQ3XMediaSampleFactory, TQ3XMediaSampleFactory>(),
                                           MakeAs<IQ3XProperties, TQ3XProperties>(), KeyedCipher(), 1);
  f->SetOutput(0, MakeAs<IQ3XStreamClient, TDropOutput>());
  return f;
}

// Nanoseconds a message of the bare cipher over AMessages messages.
template <class F>
double BareNanoseconds(int64_t AMessages, F AOne) {
  // The clock is read once on each side of the whole loop, which spreads its cost over the
  // messages: 1000 messages in 500000 ns give 500. AMessages must be above zero, because it is the
  // divisor.
  const auto start = std::chrono::steady_clock::now();
  for (int64_t i = 0; i < AMessages; ++i) AOne();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
         double(AMessages);
}

void BM_EncryptionFilterReceive(benchmark::State& state) {
  Ptr<TQ3XEncryptionMediaFilter> filter = EncryptionFilter();
  Ptr<IQ3XMediaSample> sample = PlainSample(state.range(0));
  // The library does not hand its own timing to the function, so a second clock runs round the
  // loop to give the counter its numerator.
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) filter->Receive(0, sample);
  const double filterNs =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
      double(state.iterations());
  // From here on the library's timer has stopped, so the bare cipher's loop does not count in the
  // reported time of the filter.
  Ptr<IQ3XCrypto> cipher = KeyedCipher();
  const auto n = uint32_t(state.range(0));
  // A sealed message takes 24 bytes more than its plain text, so 160 bytes need a buffer of 184.
  // The buffer is reused, which keeps allocation out of the bare figure.
  std::string out(n + 24, '\0');
  const double bareNs = BareNanoseconds(int64_t(state.iterations()), [&] {
    cipher->Encrypt(sample->Buffer(), n, out.data(), n + 24);
    benchmark::DoNotOptimize(out.data());
  });
  // With 600 ns in the filter and 500 ns in the cipher the counter shows 1.2.
  state.counters["vs_bare_cipher"] = filterNs / bareNs;
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EncryptionFilterReceive)->Apply(FilterSizes);

void BM_DecryptionFilterReceive(benchmark::State& state) {
  auto random = MakeAs<IQ3XRandomDataGenerator, TQ3XRandomDataGenerator>();
  auto keys = Make<TQ3XKeysProvider>(nullptr, random, MakeAs<IQ3XEncrypt, TQ3XXorEncrypter>());
  // The key is added under 1, the same value that the filter's params carry as SiteID.
  keys->AddKey(1, TQ3XSecureString(cKey));
  auto params = MakeAs<IQ3XProperties, TQ3XProperties>();
  params->SetParam(RawByteString("SiteID"), TQ3XVariant(1));
  // Unlike KeyedCipher, the cipher handed over here has had no Init; the key is supplied through
  // the provider.
  auto filter = Make<TQ3XDecryptionMediaFilter>(
      MakeAs<IQ3XMediaSampleQueueFactory, TQ3XMediaSampleQueueFactory>(),
      MakeAs<IQ3XMediaSampleFactory, TQ3XMediaSampleFactory>(), params,
      MakeAs<IQ3XCrypto, TQ3XCryptoOpenSSL>(random), 1, Ptr<IQ3XKeysProvider>(keys), nullptr);
  filter->SetOutput(0, MakeAs<IQ3XStreamClient, TDropOutput>());
  const auto n = uint32_t(state.range(0));
  Ptr<IQ3XMediaSample> sealed = TQ3XMediaSampleFactory().CreateMediaSample(int32_t(n + 24), 0, 1, 0);
  Ptr<IQ3XCrypto> cipher = KeyedCipher();
  // Sealed once, before the clock starts, so only opening is measured. The temporary plain sample
  // lives until the end of this statement, long enough for Encrypt to read its buffer.
  cipher->Encrypt(PlainSample(n)->Buffer(), n, sealed->Buffer(), n + 24);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) filter->Receive(0, sealed);
  const double filterNs =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
      double(state.iterations());
  std::string out(n, '\0');
  const double bareNs = BareNanoseconds(int64_t(state.iterations()), [&] {
    benchmark::DoNotOptimize(cipher->Decrypt(sealed->Buffer(), n + 24, out.data(), n));
  });
  state.counters["vs_bare_cipher"] = filterNs / bareNs;
  // Counts plain bytes without the 24 extra ones, so the rate compares directly with the
  // encryption run.
  state.SetBytesProcessed(state.iterations() * state.range(0));
  filter->Finalize();
}
BENCHMARK(BM_DecryptionFilterReceive)->Apply(FilterSizes);

void BM_OpenSSLSpeedGcmAtFilterSizes(benchmark::State& state) {
  for (auto _ : state) {
    const std::vector<std::string> f =
        media_crypto_bench::OpenSSLSpeed("-evp aes-256-gcm -bytes " + std::to_string(state.range(0)));
    // The rate is read from index 3, so at least four fields are needed; with fewer the counter is
    // left out.
    if (f.size() >= 4) state.counters["openssl_bytes_per_second"] = std::atof(f[3].c_str());
  }
}
// One iteration is enough, since openssl does its own repeated measuring; the figure to read is
// the counter, not the time of this run.
BENCHMARK(BM_OpenSSLSpeedGcmAtFilterSizes)->Apply(FilterSizes)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace encryption_filters_bench
}  // namespace q3x
