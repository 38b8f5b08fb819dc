#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "Fixtures/Q3XHttpFixture.h"
#include "Packages/Utils/Q3XLinuxVexloLibBase.h"
#include "Support/Q3XTestCA.h"

namespace q3x::tls_check_test {

using test::THttpAnswer;
using test::THttpFixture;
using test::TTestCA;
using test::TTestCert;

// The check's answer: nullopt when accepted.
std::optional<std::string> Check(const char* AHost, const std::vector<qzt_cert>& AChain) {
  char* r = QztTLSCheck(AHost, AChain.empty() ? nullptr : AChain.data(), static_cast<int32_t>(AChain.size()));
  if (!r) return std::nullopt;
  std::string text = r;
  free(r);
  return text;
}

qzt_cert Entry(const std::vector<uint8_t>& ADer, int32_t ADepth) {
  return {ADer.data(), static_cast<int32_t>(ADer.size()), ADepth};
}

constexpr qzt_cert kEmpty{nullptr, 0, -1};

class TLSCheck : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(Leaves.Make());
    QztTLSSetTrustFolder(Leaves.CA->TrustDir().c_str());
  }
  static void TearDownTestSuite() {
    QztTLSSetTrustFolder(nullptr);
    Leaves.Reset();
  }
  static std::vector<qzt_cert> Chain(const TTestCert& ALeaf, const TTestCA& AIssuer) {
    return {Entry(ALeaf.Der, 0), Entry(AIssuer.Intermediate().Der, 1)};
  }

  static inline test::TCheckLeaves Leaves;
  TTestCA* CA = Leaves.CA.get();
  TTestCA* Other = Leaves.Untrusted.get();
  const TTestCert &Good = Leaves.Good, &Revoked = Leaves.Revoked, &Expired = Leaves.Expired,
                  &Untrusted = Leaves.UntrustedLeaf;
};

TEST_F(TLSCheck, InputErrorsAreAnsweredBeforeAnyValidation) {
  const std::vector<qzt_cert> chain = Chain(Good, *CA);
  EXPECT_EQ(Check(nullptr, chain), "hostname null");
  EXPECT_EQ(Check("", chain), "hostname empty");
  EXPECT_EQ(Check("localhost", {}), "certs is empty");
  char* none = QztTLSCheck("localhost", chain.data(), 0);
  EXPECT_STREQ(none, "certs is empty");
  free(none);
  EXPECT_EQ(Check("localhost", {kEmpty, kEmpty}), "certificate chain is empty");
}

TEST_F(TLSCheck, TheEndEntityIsExactlyTheServersOwnCertificate) {
  // A missing or undecodable server certificate is refused; the check never
  // validates a certificate of the chain's higher depths in its place, even
  // one that is valid for the host.
  const std::vector<uint8_t> junk{0x30, 0x03, 0x02, 0x01, 0x01};
  EXPECT_EQ(Check("localhost", {kEmpty, Entry(Good.Der, 1)}), "end-entity certificate missing");
  const auto undecodable =
      Check("localhost", {Entry(junk, 0), Entry(Good.Der, 1), Entry(CA->Intermediate().Der, 2)});
  ASSERT_TRUE(undecodable.has_value());
  EXPECT_NE(*undecodable, "");
  // An intermediate that does not decode is left out: here the chain then
  // lacks its issuer.
  const auto gap = Check("localhost", {Entry(Good.Der, 0), Entry(junk, 1)});
  ASSERT_TRUE(gap.has_value());
  EXPECT_EQ(gap->rfind("certificate validation failure: ", 0), 0u) << *gap;
}

TEST_F(TLSCheck, ChainsAreValidatedWithRevocationByOcsp) {
  EXPECT_EQ(Check("localhost", Chain(Good, *CA)), std::nullopt);
  for (const char* address : {"127.0.0.1", "::1"})
    EXPECT_EQ(Check(address, Chain(Good, *CA)), std::nullopt) << address << " matches its IP address";
  struct TCase {
    const char* Host;
    std::vector<qzt_cert> Chain;
    const char* Reason;
  };
  for (const TCase& c : {TCase{"other.example", Chain(Good, *CA), "Certificate does not match provided name"},
                         TCase{"127.0.0.2", Chain(Good, *CA), "Certificate does not match provided name"},
                         TCase{"::2", Chain(Good, *CA), "Certificate does not match provided name"},
                         TCase{"localhost", Chain(Revoked, *CA), "Certificate is revoked"},
                         TCase{"localhost", Chain(Expired, *CA), "Certificate has expired"},
                         TCase{"localhost", Chain(Untrusted, *Other), "Certificate issuer not found"}})
    EXPECT_EQ(Check(c.Host, c.Chain), std::string("certificate validation failure: ") + c.Reason) << c.Host;
}

// Botan treats a responder that cannot be reached as no answer, not as a
// revocation: the chain is accepted after the time-out.
TEST_F(TLSCheck, AnUnreachableResponderDoesNotRefuseTheChain) {
  TTestCA silent("Silent");
  const TTestCert leaf = silent.IssueLeaf("leaf", "localhost", "DNS:localhost");
  QztTLSSetTrustFolder(silent.TrustDir().c_str());
  const auto r = Check("localhost", Chain(leaf, silent));
  QztTLSSetTrustFolder(CA->TrustDir().c_str());
  EXPECT_EQ(r, std::nullopt);
}

// Responders that misbehave, each checked 50 times over parallel checks: a
// responder that gives no usable answer within the time-out (silent, closing
// at once, sending too much, too slow, sending the request elsewhere) is no
// revocation, and every check ends within the time-out.
TEST_F(TLSCheck, MisbehavingRespondersEndEachCheckWithinTheTimeOut) {
  THttpAnswer silent(200, "OK", {{"Content-Type", "application/ocsp-response"}}, "x");
  silent.DelayMs = 60000;
  THttpAnswer closing;
  closing.CloseBeforeHeaders = true;
  THttpAnswer huge(200, "OK", {{"Content-Type", "application/ocsp-response"}}, std::string(10 << 20, 'x'));
  THttpAnswer slow(200, "OK", {{"Content-Type", "application/ocsp-response"}}, std::string(800, 'x'));
  slow.TrickleMs = 400;  // eight pieces: past the time-out
  THttpFixture elsewhere;
  elsewhere.SetLenient(true);
  const THttpAnswer away(302, "Found", {{"Location", elsewhere.Url("/")}});
  struct TResponder {
    TResponder(const char* AName, THttpAnswer AAnswer) : Name(AName), Answer(std::move(AAnswer)) {}
    const char* Name;
    THttpAnswer Answer;
    std::unique_ptr<THttpFixture> Server = std::make_unique<THttpFixture>();
    TTestCert Leaf;
  };
  TResponder responders[] = {
      {"silent", silent}, {"closing", closing}, {"huge", huge}, {"slow", slow}, {"redirected away", away}};
  for (TResponder& r : responders) {
    r.Server->Route("POST", "/", {r.Answer});
    test::TLeafOptions options;
    options.OcspUrl = r.Server->Url("/");
    r.Leaf = CA->IssueLeaf(std::string("responder-") + std::to_string(&r - responders), "localhost",
                           "DNS:localhost", options);
    ASSERT_FALSE(r.Leaf.Der.empty()) << r.Name;
  }
  constexpr int kThreads = 25, kRounds = 2;
  constexpr auto kBound = std::chrono::seconds(3);  // the 1 s time-out and room for a busy machine
  std::mutex lock;
  std::vector<std::string> failures;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRounds * 5; ++i) {
        const TResponder& r = responders[(t + i) % 5];
        const auto start = std::chrono::steady_clock::now();
        const auto answer = Check("localhost", Chain(r.Leaf, *CA));
        const auto took = std::chrono::steady_clock::now() - start;
        if (answer || took > kBound) {
          std::lock_guard g(lock);
          failures.push_back(
              std::string(r.Name) + ": " + answer.value_or("accepted") + " after " +
              std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()) + " ms");
        }
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_TRUE(failures.empty()) << failures.size() << " checks, the first: " << failures.front();
  for (TResponder& r : responders)
    EXPECT_EQ(r.Server->Requests().size(), size_t{kThreads * kRounds}) << r.Name;
  EXPECT_TRUE(elsewhere.Requests().empty());
}

TEST_F(TLSCheck, WrapperHandsOnTheMessage) {
  const std::vector<qzt_cert> chain = Chain(Revoked, *CA);
  std::string error = "stale";
  EXPECT_FALSE(CheckTLSCertificates("localhost", chain.data(), static_cast<int32_t>(chain.size()), error));
  EXPECT_EQ(error.rfind("certificate validation failure: ", 0), 0u);
  const std::vector<qzt_cert> good = Chain(Good, *CA);
  EXPECT_TRUE(CheckTLSCertificates("localhost", good.data(), static_cast<int32_t>(good.size()), error));
  EXPECT_EQ(error, "");
}

}  // namespace q3x::tls_check_test
