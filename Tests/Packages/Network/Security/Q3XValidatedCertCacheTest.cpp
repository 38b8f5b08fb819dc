/*
 * Checks the cache of validated certificates: a hit needs the same host name, the same DER bytes
 * and a certificate that has not expired. The leaves are issued once for the suite, while each
 * test makes its own cache, fills it through Store and asks it through Valid.
 */
#include "Packages/Network/Security/Q3XValidatedCertCache.h"

#include <gtest/gtest.h>

#include <memory>

#include "Support/Q3XTestCA.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::validated_cert_cache_test {

using test::TTestCert;

class ValidatedCertCache : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(Leaves.Make());
    Expired = Leaves.CA->IssueLeaf("old", "localhost", "DNS:localhost", true);
  }
  static void TearDownTestSuite() { Leaves.CA.reset(); }

  static bool Valid(IQ3XValidatedCertCache& c, const std::string& h, const std::vector<uint8_t>& der) {
    return c.IsCertValid(h, der.data(), static_cast<int32_t>(der.size()));
  }
  static void Store(IQ3XValidatedCertCache& c, const std::string& h, const std::vector<uint8_t>& der) {
    c.StoreCertValidated(h, der.data(), static_cast<int32_t>(der.size()));
  }

  static inline test::TTwoLeafCA Leaves;
  static inline TTestCert Expired;
  const TTestCert& A = Leaves.A;
  const TTestCert& B = Leaves.B;
};

TEST_F(ValidatedCertCache, AnswersOnlyForTheSameBytesOfTheSameHost) {
  test::TLogCapture log;
  auto cache = MakeAs<IQ3XValidatedCertCache, TQ3XValidatedCertCache>();
  // An empty cache answers false, so the later hit comes from Store.
  EXPECT_FALSE(Valid(*cache, "localhost", A.Der));
  Store(*cache, "localhost", A.Der);
  EXPECT_TRUE(Valid(*cache, "localhost", A.Der));
  EXPECT_FALSE(Valid(*cache, "LocalHost", A.Der)) << "host names differ by letter case";
  // Null data with a believable size, then good data with size 0: both are misses even though the
  // host has an entry.
  EXPECT_FALSE(cache->IsCertValid("localhost", nullptr, static_cast<int32_t>(A.Der.size())));
  EXPECT_FALSE(cache->IsCertValid("localhost", A.Der.data(), 0));

  // A renewed certificate of the same length, then one of another length.
  std::vector<uint8_t> sameSize = A.Der;
  // Flipping one bit keeps the length, so the comparison gets past the size and has to find the
  // difference in the bytes.
  sameSize.back() ^= 1;
  std::vector<uint8_t> longer = A.Der;
  longer.push_back(0);
  log->Reset();
  EXPECT_FALSE(Valid(*cache, "localhost", sameSize));
  EXPECT_FALSE(Valid(*cache, "localhost", longer));
  const auto lines = log->Texts();
  // One line for each miss: a different length is reported as such, and the content is not
  // reported as well.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            "IsCertValid: input certificate content differs from valid cached one: hostname : localhost");
  EXPECT_EQ(lines[1], "IsCertValid: input certificate size: " + std::to_string(longer.size()) +
                          " differs from valid cached one: " + std::to_string(A.Der.size()) + ".");
  // The stored entry stays after a mismatch.
  EXPECT_TRUE(Valid(*cache, "localhost", A.Der));
}

TEST_F(ValidatedCertCache, StoringAgainReplacesTheHostsEntry) {
  auto cache = MakeAs<IQ3XValidatedCertCache, TQ3XValidatedCertCache>();
  Store(*cache, "localhost", A.Der);
  Store(*cache, "localhost", B.Der);
  // A host has one entry, so the certificate stored first is forgotten.
  EXPECT_FALSE(Valid(*cache, "localhost", A.Der));
  EXPECT_TRUE(Valid(*cache, "localhost", B.Der));
}

TEST_F(ValidatedCertCache, ACachedCertificateThatHasExpiredIsNoLongerAccepted) {
  test::TLogCapture log;
  auto cache = MakeAs<IQ3XValidatedCertCache, TQ3XValidatedCertCache>();
  // Storing does not look at the dates; the expiry is found when the entry is asked for, so a
  // certificate can run out while it is cached.
  Store(*cache, "localhost", Expired.Der);
  EXPECT_FALSE(Valid(*cache, "localhost", Expired.Der));
  EXPECT_EQ(log->Texts().back(), "IsCertValid: cached certificate expired: hostname : localhost");
  // Bytes that are no certificate have no end of validity: never a hit.
  const std::vector<uint8_t> junk{1, 2, 3};
  Store(*cache, "junk", junk);
  // The bytes are identical to the stored ones, so what refuses them is the missing end of
  // validity.
  EXPECT_FALSE(Valid(*cache, "junk", junk));
}

}  // namespace q3x::validated_cert_cache_test
