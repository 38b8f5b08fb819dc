#include "Packages/Network/Security/Q3XSCrypt.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>

#include <string>

#include "Support/Q3XTestLogHook.h"

namespace q3x::scrypt_test {

// The expected texts come from Python's hashlib.scrypt (n=16384, r=8, p=1,
// dklen=32) over the lower-case hex SHA-1 of the password, salted with the
// first 20 characters of the lower-cased login.
TEST(SCryptCredentialTest, ThreeLoginsGiveTheTextsOfAReferenceScrypt) {
  struct TCase {
    const char* Login;
    const char* Password;
    const char* Credential;
  } cases[] = {
      {"demo@vexlo.invalid", "demo",
       "scryptsha1:$s0$e0801$ZGVtb0B2ZXhsby5pbnZhbGlk$tJU3pJrYJdBGfAsHMk+8MjrsFeszMIQ3YNKusMNkgJI="},
      // Upper-case ASCII letters are lowered.
      {"Alice.Martin@Example.ORG", "correct horse battery staple",
       "scryptsha1:$s0$e0801$YWxpY2UubWFydGluQGV4YW1wbGU=$uz2e0/6ip/xnL5TSwv+BR0zc0FI5P1x8Wg/rhTlEGT0="},
      // A salt beyond 20 characters is cut; a non-ASCII password enters
      // SHA-1 as its UTF-8 bytes.
      {"a-very-long-login-name-beyond@twenty.example", "p\xC3\xA4ssw\xC3\xB6rd",
       "scryptsha1:$s0$e0801$YS12ZXJ5LWxvbmctbG9naW4tbmE=$p4zM1DaoE6f9rz+zGW/YeuQAlTGiBxsLoLJmZpUlag8="},
      // A non-ASCII letter keeps its case, and only as many UTF-8 bytes of
      // the salt as it has characters enter the hash.
      {"\xC3\x89mile@X.fr", "pw",
       "scryptsha1:$s0$e0801$w4ltaWxlQHguZnI=$Q7fxkYSNCBBa3SOvPAoGlk1iJet/yJasZ8QCPU0Ij88="},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Login);
    EXPECT_EQ(HashPasswordScryptSha1(c.Login, TQ3XSecureString(std::string_view(c.Password))),
              std::string_view(c.Credential));
  }
}

std::string HexOf(const std::vector<uint8_t>& ABytes) {
  static const char* kDigits = "0123456789abcdef";
  std::string out;
  for (uint8_t b : ABytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// Expected: Python's hashlib.scrypt(n=16384, r=8, p=1, dklen=32) over the
// leading bytes the library is given (as many UTF-8 bytes as the text has
// UTF-16 units), and OpenSSL's EVP_PBE_scrypt over the same bytes.
TEST(SCryptCredentialTest, HashBytesEqualsReferenceScryptsOverUtf16CountsOfUtf8Bytes) {
  struct TCase {
    const char* Password;
    size_t BytesHashed;
    const char* Hash;
  } cases[] = {
      {"secret", 6, "05ffaebcca41770af425d4ba9b4e7bcdff532237dca931c192a36d94db7307d4"},
      // 8 characters, 10 UTF-8 bytes.
      {"p\xC3\xA4ssw\xC3\xB6rd", 8, "c11119b409165d16fbe41bf5cf4639546d5e385b1583aa57dd81eb01f5fb8ae9"},
      // A character beyond the basic plane counts two units: 3 of 5 bytes.
      {"a\xF0\x9F\x98\x80", 3, "3cfe8864c9bda1c4dda178323133066510c7caa17318cdb35793aa1196fae8a0"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Hash);
    const std::vector<uint8_t> hash = TQ3XSCrypt().HashBytes(c.Password, "salt", 14, 8, 1);
    EXPECT_EQ(HexOf(hash), c.Hash);
    std::vector<uint8_t> reference(32);
    ASSERT_EQ(EVP_PBE_scrypt(c.Password, c.BytesHashed, reinterpret_cast<const unsigned char*>("salt"), 4,
                             16384, 8, 1, 0, reference.data(), reference.size()),
              1);
    EXPECT_EQ(hash, reference);
  }
}

TEST(SCryptCredentialTest, TheCredentialOfAKnownLoginAndTheLineBreakOfALongSalt) {
  EXPECT_EQ(
      HashPasswordScryptSha1("User@Example.com", TQ3XSecureString("secret")),
      std::string_view(
          "scryptsha1:$s0$e0801$dXNlckBleGFtcGxlLmNvbQ==$ftFhOmc2YoYE9fAsG1tWAa2EbpKgj6oY1+9H1k4D8J8="));
  // 25 euro signs: cut to 20 characters (60 UTF-8 bytes, 80 Base64
  // characters, broken after 76), of which 20 bytes enter the hash.
  std::string euros;
  for (int i = 0; i < 25; ++i) euros += "\xE2\x82\xAC";
  EXPECT_EQ(TQ3XSCrypt().HashString("secret", euros, 14, 8, 1),
            "$s0$e0801$4oKs4oKs4oKs4oKs4oKs4oKs4oKs4oKs4oKs4oKs4oKs4oKs4oKs4oKs4oKs4oKs4oKs4oKs4oKs\r\n4oKs$"
            "DAiJdcW3ZEr0Ec1HUZ7RyJ3OZ0VWYse3aRBQvC1Bp70=");
}

TEST(SCryptCredentialTest, TheHashTextNamesItsParametersAndASaltOf25CharactersHashesAsItsFirst20) {
  TQ3XSCrypt scrypt;
  const std::string text = scrypt.HashString("secret", "abcdefghijklmnopqrstuvwxy", 14, 8, 1);
  EXPECT_EQ(text, scrypt.HashString("secret", "abcdefghijklmnopqrst", 14, 8, 1));
  ASSERT_TRUE(text.starts_with("$s0$e0801$"));
  EXPECT_EQ(text.size() - text.rfind('$') - 1, 44u);
  EXPECT_EQ(scrypt.HashBytes("secret", "salt", 10, 1, 1).size(), 32u);
  EXPECT_TRUE(scrypt.HashString("secret", "salt", 10, 1, 1).starts_with("$s0$a0101$"));
}

TEST(SCryptCredentialTest, WithoutTheLibraryOrItsFunctionNoCredentialIsMade) {
  struct TCase {
    const char* Library;
    const char* Logged;
  } cases[] = {
      {"/nonexistent/libscrypt.so", "Unable to load scrypt lib"},
      // A library without the function.
      {"libz.so.1", "Unable to load libscrypt_scrypt func (substitute of crypto_scrypt)"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Library);
    test::TLogCapture log;
    ResetSCryptLibrary();
    SetSCryptLibraryCandidates({c.Library});
    EXPECT_THROW(HashPasswordScryptSha1("demo", TQ3XSecureString("one")), EQ3XSCryptError);
    EXPECT_THROW(TQ3XSCrypt().HashBytes("two", "demo", 14, 8, 1), EQ3XSCryptError);
    int errors = 0;
    for (const test::TLoggedLine& l : log->Lines()) errors += l.Level == lvError && l.Text == c.Logged;
    EXPECT_EQ(errors, 2) << "one line per call";
  }
  ResetSCryptLibrary();
  SetSCryptLibraryCandidates({});
  EXPECT_EQ(TQ3XSCrypt().HashBytes("two", "demo", 10, 8, 1).size(), 32u) << "loaded again once it is there";
}

TEST(SCryptCredentialTest, AFailingHashCallRaises) {
  // N = 1 is refused by the library.
  EXPECT_THROW(TQ3XSCrypt().HashBytes("x", "y", 0, 8, 1), EQ3XSCryptError);
}

}  // namespace q3x::scrypt_test
