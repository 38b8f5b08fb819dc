// Cost of a server certificate check without and with the validated-
// certificate cache, beside Botan validating the same chain against an
// in-memory store loaded once: the uncached check keeps the trust folder's
// store between checks (it only looks at the folder's modification time),
// the cache answers with one comparison under a lock. Two chains: a good
// one of the test authority (with its loopback OCSP responder, as in every
// TLS test), and a self-signed one refused against the system's
// authorities.
#include <benchmark/benchmark.h>
#include <botan/certstor.h>
#include <botan/ocsp.h>
#include <botan/tls_policy.h>
#include <botan/x509path.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Packages/Network/HTTP1/Q3XOcspFetch.h"
#include "Packages/Network/Security/Q3XValidatedCertCache.h"
#include "Packages/Utils/Q3XLinuxVexloLibBase.h"
#include "Support/Q3XTestCA.h"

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

// Against the system's trust folder; the chain itself is refused (its
// issuer is not there), without any network access.
void BM_UncachedCheckWithSystemAuthorities(benchmark::State& state) {
  const std::vector<uint8_t> der = SelfSignedDer();
  const qzt_cert chain[1] = {{der.data(), static_cast<int32_t>(der.size()), 0}};
  QztTLSSetTrustFolder(nullptr);
  for (auto _ : state) {
    char* r = QztTLSCheck("localhost", chain, 1);
    benchmark::DoNotOptimize(r);
    free(r);
  }
}
BENCHMARK(BM_UncachedCheckWithSystemAuthorities)->Unit(benchmark::kMillisecond);

// Botan's path validation with the restrictions of the check, against a
// store loaded once. The end entity's OCSP answer is fetched as the check
// fetches it (the program's HTTP client) and handed to Botan, which then
// goes online for nothing: Botan's own fetch selects on its socket and
// smashes its stack once the process has more than 1024 files open, as a
// whole benchmark run has.
Botan::Path_Validation_Result BotanValidate(const std::vector<Botan::X509_Certificate>& AChain,
                                            Botan::Certificate_Store& AStore) {
  const Botan::TLS::Policy policy;
  const Botan::Path_Validation_Restrictions restrictions(policy.require_cert_revocation_info(),
                                                         policy.minimum_signature_strength(), false,
                                                         std::chrono::seconds(0));
  std::vector<std::shared_ptr<const Botan::OCSP::Response>> answers;
  std::vector<uint8_t> body;
  if (AChain.size() > 1 && q3x::FetchOcspAnswer(AChain[0].ocsp_responder(),
                                                Botan::OCSP::Request(AChain[1], AChain[0]).BER_encode(),
                                                std::chrono::milliseconds(1000), body))
    answers.push_back(std::make_shared<const Botan::OCSP::Response>(body));
  return Botan::x509_path_validate(AChain, restrictions, {&AStore}, "localhost",
                                   Botan::Usage_Type::TLS_SERVER_AUTH, std::chrono::system_clock::now(),
                                   std::chrono::milliseconds(0), answers);
}

// Each Botan round decodes the chain from its DER bytes, as every check
// does.
void BM_BotanSystemAuthoritiesInMemory(benchmark::State& state) {
  const std::vector<uint8_t> der = SelfSignedDer();
  Botan::Certificate_Store_In_Memory store("/etc/ssl/certs");
  for (auto _ : state) {
    const std::vector<Botan::X509_Certificate> chain{Botan::X509_Certificate(der)};
    benchmark::DoNotOptimize(BotanValidate(chain, store).result());
  }
}
BENCHMARK(BM_BotanSystemAuthoritiesInMemory)->Unit(benchmark::kMillisecond);

struct TGoodChain {
  q3x::test::TTestCA CA{"Vexlo Check Bench"};
  q3x::test::TTestCert Leaf = CA.IssueLeaf("check", "localhost", "DNS:localhost");
  bool Ok = CA.Ok() && !Leaf.Der.empty() && CA.StartOcsp();
};

TGoodChain& Good() {
  static TGoodChain chain;
  return chain;
}

void BM_UncachedCheckGoodChain(benchmark::State& state) {
  TGoodChain& g = Good();
  if (!g.Ok) {
    state.SkipWithError("test CA did not start");
    return;
  }
  QztTLSSetTrustFolder(g.CA.TrustDir().c_str());
  const auto& inter = g.CA.Intermediate().Der;
  const qzt_cert chain[2] = {{g.Leaf.Der.data(), static_cast<int32_t>(g.Leaf.Der.size()), 0},
                             {inter.data(), static_cast<int32_t>(inter.size()), 1}};
  for (auto _ : state) {
    char* r = QztTLSCheck("localhost", chain, 2);
    if (r) {
      state.SkipWithError(r);
      free(r);
      break;
    }
  }
}
BENCHMARK(BM_UncachedCheckGoodChain)->Unit(benchmark::kMillisecond);

void BM_BotanGoodChainInMemory(benchmark::State& state) {
  TGoodChain& g = Good();
  if (!g.Ok) {
    state.SkipWithError("test CA did not start");
    return;
  }
  Botan::Certificate_Store_In_Memory store(g.CA.TrustDir());
  for (auto _ : state) {
    const std::vector<Botan::X509_Certificate> chain{Botan::X509_Certificate(g.Leaf.Der),
                                                     Botan::X509_Certificate(g.CA.Intermediate().Der)};
    const auto result = BotanValidate(chain, store);
    if (!result.successful_validation()) {
      state.SkipWithError(result.result_string().c_str());
      break;
    }
  }
}
BENCHMARK(BM_BotanGoodChainInMemory)->Unit(benchmark::kMillisecond);

void BM_CacheHit(benchmark::State& state) {
  const std::vector<uint8_t> der = SelfSignedDer();
  auto cache = q3x::MakeAs<q3x::IQ3XValidatedCertCache, q3x::TQ3XValidatedCertCache>();
  cache->StoreCertValidated("localhost", der.data(), static_cast<int32_t>(der.size()));
  for (auto _ : state)
    benchmark::DoNotOptimize(cache->IsCertValid("localhost", der.data(), static_cast<int32_t>(der.size())));
}
BENCHMARK(BM_CacheHit);

}  // namespace cert_check_bench
