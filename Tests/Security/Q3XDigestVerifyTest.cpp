// The signature check against signatures made by `openssl dgst -sha256
// -sign`: one table over the signature layouts, stream positions, keys that
// are not PEM or too long, and the byte and stream forms side by side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Packages/Utils/AnsiStringStream.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Security/impl/Q3XDigestVerifyImpl.h"
#include "Support/Q3XRunCommand.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::digest_verify_test {

using test::RunCommand;
using test::ShellQuote;

// A key pair made by openssl, its public key and signatures of given data.
struct TKeyPair {
  test::TTempDir Dir;
  std::string PublicKey;
  explicit TKeyPair(int ABits) {
    const std::string key = Dir.File("key.pem");
    int rc = -1;
    RunCommand("openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:" + std::to_string(ABits) + " -out " +
                   ShellQuote(key) + " 2>/dev/null && openssl pkey -in " + ShellQuote(key) +
                   " -pubout -out " + ShellQuote(Dir.File("pub.pem")),
               &rc);
    EXPECT_EQ(rc, 0);
    PublicKey = Dir.Read("pub.pem");
  }
  std::string Sign(const std::string& AData) const {
    Dir.Write("data", AData);
    int rc = -1;
    std::string sig = RunCommand(
        "openssl dgst -sha256 -sign " + ShellQuote(Dir.File("key.pem")) + " " + ShellQuote(Dir.File("data")),
        &rc);
    EXPECT_EQ(rc, 0);
    return sig;
  }
};

TKeyPair& Key2048() {
  static TKeyPair k(2048);
  return k;
}

// Both forms on the same bytes; the stream form with each stream left at
// its end, as a writer would leave it.
bool VerifyBoth(const std::string& AKey, const std::string& AData, const std::string& ASigs, bool* AAgree) {
  auto verifier = Make<TQ3XDigestVerify>();
  const bool bytes = verifier->Verify(RawByteString(AKey), RawByteString(AData), RawByteString(ASigs));
  TAnsiStringStream key{RawByteString(AKey)}, data{RawByteString(AData)}, sigs{RawByteString(ASigs)};
  key.Seek(0, soFromEnd);
  data.Seek(0, soFromEnd);
  sigs.Seek(0, soFromEnd);
  const bool streams = verifier->Verify(key, data, sigs);
  *AAgree = bytes == streams;
  return streams;
}

TEST(DigestVerifyTest, SignatureLayoutsKeysAndForms) {
  TKeyPair& k = Key2048();
  // Bytes that are no valid text: NUL, high bytes, a lone UTF-8 lead.
  const std::string data = std::string("theme\0\xff\xfe\xc3 archive", 17) + std::string(10000, '\x80');
  const std::string valid = k.Sign(data);
  ASSERT_EQ(valid.size(), 256u);
  const std::string wrong = k.Sign("another file");
  const std::string empty = k.Sign("");
  const std::string longKeyFile = k.PublicKey + std::string(70 * 1024, '\n');

  struct TCase {
    const char* name;
    std::string key, data, sigs;
    bool expected;
  } cases[] = {
      {"valid", k.PublicKey, data, valid, true},
      {"valid after two wrong", k.PublicKey, data, wrong + wrong + valid, true},
      {"wrong only", k.PublicKey, data, wrong + wrong, false},
      {"n + 1 bytes, valid first", k.PublicKey, data, valid + "x", true},
      {"0 data bytes", k.PublicKey, "", empty, true},
      {"0 data bytes, signature of other data", k.PublicKey, "", valid, false},
      {"a non-PEM key", "not a key at all", data, valid, false},
      {"a 70 KiB key file", longKeyFile, data, valid, false},
      {"empty key", "", data, valid, false},
  };
  for (const TCase& c : cases) {
    bool agree = false;
    EXPECT_EQ(VerifyBoth(c.key, c.data, c.sigs, &agree), c.expected) << c.name;
    EXPECT_TRUE(agree) << c.name;
  }
}

TEST(DigestVerifyTest, ShortTailsRaiseTheStreamReadError) {
  TKeyPair& k = Key2048();
  const std::string wrong = k.Sign("other");
  auto verifier = Make<TQ3XDigestVerify>();
  const RawByteString key(k.PublicKey), data("data");
  // A wrong signature first: the one byte after it is read as a signature.
  EXPECT_THROW(verifier->Verify(key, data, RawByteString(wrong + "x")), EReadError);
  EXPECT_THROW(verifier->Verify(key, data, RawByteString("")), EReadError);
  EXPECT_THROW(verifier->Verify(key, data, RawByteString(wrong.substr(0, 100))), EReadError);
}

TEST(DigestVerifyTest, LogsTheKeySizeAndOpenSSLErrors) {
  TKeyPair& k = Key2048();
  test::TLogCapture log;
  auto verifier = Make<TQ3XDigestVerify>();
  EXPECT_FALSE(verifier->Verify(RawByteString(k.PublicKey), RawByteString("x"), RawByteString(k.Sign("y"))));
  bool size = false, openssl = false;
  for (const auto& line : log->Lines()) {
    size = size ||
           (line.Level == lvDebug && line.Text == "TQ3XDigestVerify.Verify(): Public key size = 256 bytes");
    openssl = openssl || (line.Level == lvDebug && line.Text.starts_with("OpenSSL: error:"));
  }
  EXPECT_TRUE(size);
  EXPECT_TRUE(openssl);
}

TEST(DigestVerifyTest, FourThousandBitKey) {
  TKeyPair k(4096);
  const std::string sig = k.Sign("build archive");
  ASSERT_EQ(sig.size(), 512u);
  bool agree = false;
  EXPECT_TRUE(VerifyBoth(k.PublicKey, "build archive", k.Sign("nope") + sig, &agree));
  EXPECT_TRUE(agree);
  EXPECT_FALSE(VerifyBoth(k.PublicKey, "build archive!", sig, &agree));
}

}  // namespace q3x::digest_verify_test
