// Cost of a server certificate check without and with the validated-
// certificate cache: the uncached check reads and parses every authority of
// the trust folder, the cache answers with one comparison under a lock.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <cstdlib>
#include <vector>

#include "Packages/Network/Security/Q3XValidatedCertCache.h"
#include "Packages/Utils/Q3XLinuxVexloLibBase.h"

namespace cert_check_bench {

// A self-signed P-256 certificate for "localhost", valid for a day.
std::vector<uint8_t> SelfSignedDer() {
  std::vector<uint8_t> der;
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  if (key && cert) {
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"),
                               -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509_set_pubkey(cert, key);
    if (X509_sign(cert, key, EVP_sha256()) > 0) {
      const int n = i2d_X509(cert, nullptr);
      der.resize(static_cast<size_t>(n > 0 ? n : 0));
      unsigned char* p = der.data();
      i2d_X509(cert, &p);
    }
  }
  X509_free(cert);
  EVP_PKEY_free(key);
  return der;
}

// The system's trust folder is read and parsed on every call; the chain
// itself is refused (its issuer is not there), without any network access.
void BM_UncachedCheckWithSystemAuthorities(benchmark::State& state) {
  const std::vector<uint8_t> der = SelfSignedDer();
  const qzt_cert chain[1] = {{der.data(), static_cast<int32_t>(der.size()), 0}};
  for (auto _ : state) {
    char* r = QztTLSCheck("localhost", chain, 1);
    benchmark::DoNotOptimize(r);
    free(r);
  }
}
BENCHMARK(BM_UncachedCheckWithSystemAuthorities)->Unit(benchmark::kMillisecond);

void BM_CacheHit(benchmark::State& state) {
  const std::vector<uint8_t> der = SelfSignedDer();
  auto cache = q3x::MakeAs<q3x::IQ3XValidatedCertCache, q3x::TQ3XValidatedCertCache>();
  cache->StoreCertValidated("localhost", der.data(), static_cast<int32_t>(der.size()));
  for (auto _ : state)
    benchmark::DoNotOptimize(cache->IsCertValid("localhost", der.data(), static_cast<int32_t>(der.size())));
}
BENCHMARK(BM_CacheHit);

}  // namespace cert_check_bench
