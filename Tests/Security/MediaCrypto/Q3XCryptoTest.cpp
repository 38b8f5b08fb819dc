#include "Security/MediaCrypto/Q3XCrypto.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Packages/Utils/Q3XMisc.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::gcm_test {

// Hands out fixed initialisation vectors, then the generator's own: a draw
// begins with the queued vectors that fit into it.
class TFixedIVs : public TInterfacedObject, public IQ3XRandomDataGenerator {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XRandomDataGenerator)
  explicit TFixedIVs(std::vector<std::vector<uint8_t>> AIVs = {}) : FIVs(std::move(AIVs)) {}
  void GetRandomBytes(uint8_t* ABuffer, size_t ACount) override {
    const std::vector<uint8_t> bytes = RandomBytes(ACount);
    std::copy(bytes.begin(), bytes.end(), ABuffer);
  }
  std::vector<uint8_t> RandomBytes(size_t ACount) override {
    std::vector<uint8_t> bytes;
    while (!FIVs.empty() && bytes.size() + FIVs.front().size() <= ACount) {
      bytes.insert(bytes.end(), FIVs.front().begin(), FIVs.front().end());
      FIVs.erase(FIVs.begin());
    }
    if (bytes.size() < ACount) {
      const std::vector<uint8_t> rest = TQ3XRandomDataGenerator().RandomBytes(ACount - bytes.size());
      bytes.insert(bytes.end(), rest.begin(), rest.end());
    }
    return bytes;
  }

 private:
  std::vector<std::vector<uint8_t>> FIVs;
};

// The real generator, counting the draws and their bytes.
class TCountingGenerator : public TQ3XRandomDataGenerator {
 public:
  void GetRandomBytes(uint8_t* ABuffer, size_t ACount) override {
    ++Draws;
    Bytes += ACount;
    TQ3XRandomDataGenerator::GetRandomBytes(ABuffer, ACount);
  }
  std::vector<uint8_t> RandomBytes(size_t ACount) override {
    ++Draws;
    Bytes += ACount;
    return TQ3XRandomDataGenerator::RandomBytes(ACount);
  }
  size_t Draws = 0;
  size_t Bytes = 0;
};

std::string Unhex(std::string_view AHex) {
  std::string out;
  for (size_t i = 0; i + 1 < AHex.size(); i += 2)
    out += static_cast<char>(std::stoi(std::string(AHex.substr(i, 2)), nullptr, 16));
  return out;
}

std::vector<uint8_t> UnhexBytes(std::string_view AHex) {
  const std::string s = Unhex(AHex);
  return {s.begin(), s.end()};
}

// Lower-case hexadecimal of the bytes.
std::string Hex(std::string_view ABytes) {
  std::string out = BytesToHex({reinterpret_cast<const uint8_t*>(ABytes.data()), ABytes.size()},
                               static_cast<int>(ABytes.size()) - 1);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string Sha256Hex(const RawByteString& ABytes) {
  unsigned char digest[32];
  unsigned int n = 0;
  EVP_Digest(ABytes.data(), ABytes.size(), digest, &n, EVP_sha256(), nullptr);
  return Hex(std::string_view(reinterpret_cast<char*>(digest), n));
}

std::string KeyOfBytes0To31() {
  std::string key;
  for (int i = 0; i < 32; ++i) key += static_cast<char>(i);
  return key;
}

Ptr<IQ3XCrypto> Cipher(const std::string& AKey, std::vector<std::vector<uint8_t>> AIVs = {}) {
  auto crypto =
      MakeAs<IQ3XCrypto, TQ3XCryptoOpenSSL>(MakeAs<IQ3XRandomDataGenerator, TFixedIVs>(std::move(AIVs)));
  crypto->Init(TQ3XSecureString(std::string_view(AKey)));
  return crypto;
}

std::string ErrorOf(const std::function<void()>& ACall) {
  try {
    ACall();
  } catch (const EQ3XCryptoError& e) {
    return e.what();
  }
  return "(no error)";
}

// The expected buffers are python3-cryptography's AESGCM output (vector,
// cipher text, first 12 tag bytes) and the 256-bit GCM test case 15 of the
// GCM submission (key feffe992..., IV cafebabefacedbaddecaf888).
TEST(GcmCipherTest, BuffersEqualAReferenceImplementationAndThePublishedVector) {
  const std::vector<uint8_t> iv = UnhexBytes("6465666768696a6b6c6d6e6f");
  struct TCase {
    std::string Key;
    std::vector<uint8_t> IV;
    std::string Plain;
    std::string Expected;  // hex of the buffer, or of its SHA-256 for long ones
  };
  std::string long1200;
  for (int i = 0; i < 1200; ++i) long1200 += static_cast<char>((i * 7) & 255);
  const TCase cases[] = {
      {KeyOfBytes0To31(), iv, "", "6465666768696a6b6c6d6e6f609bd50f6ad76df665f048ba"},
      {KeyOfBytes0To31(), iv, "vexlo media sample",
       "6465666768696a6b6c6d6e6f3e7ea60a16c93bfb5a0b3ec8a904078d2ea7762e614e708cd8979f9a02cd"},
      {KeyOfBytes0To31(), iv, long1200, "cd638293d722101ee626453c0adc3492a1483b0f087f825d9a223a843002fb9b"},
      {Unhex("feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308"),
       UnhexBytes("cafebabefacedbaddecaf888"),
       Unhex(
           "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b"
           "16aedf5aa0de657ba637b391aafd255"),
       "cafebabefacedbaddecaf888522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590d"
       "bb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015adb094dac5d93471bdec1a5022"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Plain.size());
    Ptr<IQ3XCrypto> crypto = Cipher(c.Key, {c.IV, c.IV});
    RawByteString out;
    crypto->Encrypt(RawByteString(c.Plain), out);
    ASSERT_EQ(out.size(), c.Plain.size() + 24);
    EXPECT_EQ(c.Expected.size() == 64 && c.Plain.size() > 64 ? Sha256Hex(out) : Hex(out.view()), c.Expected);
    // The buffer form writes the same bytes.
    std::string buffer(c.Plain.size() + 24, '\0');
    crypto->Encrypt(c.Plain.data(), static_cast<uint32_t>(c.Plain.size()), buffer.data(),
                    static_cast<uint32_t>(buffer.size()));
    EXPECT_EQ(buffer, out.str());
    RawByteString plain("stale");
    crypto->Decrypt(out, plain);
    EXPECT_EQ(plain.str(), c.Plain);
  }
}

TEST(GcmCipherTest, FreshVectorsAndTheMaxLengths) {
  auto crypto =
      MakeAs<IQ3XCrypto, TQ3XCryptoOpenSSL>(MakeAs<IQ3XRandomDataGenerator, TQ3XRandomDataGenerator>());
  crypto->Init(TQ3XSecureString(std::string_view(KeyOfBytes0To31())));
  RawByteString a, b, plain;
  crypto->Encrypt(RawByteString("same text"), a);
  crypto->Encrypt(RawByteString("same text"), b);
  EXPECT_NE(a, b);
  EXPECT_NE(a.str().substr(0, 12), b.str().substr(0, 12));
  crypto->Decrypt(b, plain);
  EXPECT_EQ(plain.str(), "same text");
  crypto->Decrypt(a, plain);
  EXPECT_EQ(plain.str(), "same text");
  EXPECT_EQ(crypto->EncryptMaxLength(0), 24u);
  EXPECT_EQ(crypto->EncryptMaxLength(1200), 1224u);
  EXPECT_EQ(crypto->DecryptMaxLength(1224), 1200u);
  EXPECT_EQ(crypto->DecryptMaxLength(24), 0u);
  // A larger decryption buffer is taken; the count says what was written.
  std::string big(100, 'x');
  EXPECT_EQ(crypto->Decrypt(a.data(), static_cast<uint32_t>(a.size()), big.data(), 100), 9u);
  EXPECT_EQ(big.substr(0, 9), "same text");
  // A new key: what the old one encrypted no longer decrypts.
  std::string other = KeyOfBytes0To31();
  other[0] = 'k';
  crypto->Init(TQ3XSecureString(std::string_view(other)));
  EXPECT_EQ(ErrorOf([&] { crypto->Decrypt(a, plain); }), "Failed to decrypt: EVP_DecryptFinal_ex");
}

TEST(GcmCipherTest, EveryBitFlipFailsAndLeavesNoOutput) {
  for (size_t length : {0u, 1u, 32u}) {
    SCOPED_TRACE(length);
    Ptr<IQ3XCrypto> crypto = Cipher(KeyOfBytes0To31());
    RawByteString sealed;
    crypto->Encrypt(RawByteString(std::string(length, 'p')), sealed);
    for (size_t bit = 0; bit < sealed.size() * 8; ++bit) {
      RawByteString damaged = sealed;
      damaged[bit / 8] = static_cast<char>(damaged[bit / 8] ^ (1 << (bit % 8)));
      RawByteString out("untouched");
      EXPECT_EQ(ErrorOf([&] { crypto->Decrypt(damaged, out); }), "Failed to decrypt: EVP_DecryptFinal_ex")
          << bit;
      EXPECT_EQ(out.str(), "untouched");
      std::string buffer(length, '\x55');
      EXPECT_EQ(ErrorOf([&] {
                  crypto->Decrypt(damaged.data(), static_cast<uint32_t>(damaged.size()), buffer.data(),
                                  static_cast<uint32_t>(buffer.size()));
                }),
                "Failed to decrypt: EVP_DecryptFinal_ex");
      // The unauthenticated plain text is wiped from the buffer.
      EXPECT_EQ(buffer, std::string(length, '\0'));
    }
  }
}

TEST(GcmCipherTest, WrongSizesAndUseBeforeInit) {
  Ptr<IQ3XCrypto> crypto = Cipher(KeyOfBytes0To31());
  auto fresh = MakeAs<IQ3XCrypto, TQ3XCryptoOpenSSL>(MakeAs<IQ3XRandomDataGenerator, TFixedIVs>());
  std::string in(40, 'a'), out(100, '\0');
  RawByteString result;
  struct TCase {
    const char* Name;
    std::function<void()> Call;
    const char* Error;
  };
  const TCase cases[] = {
      {"23 bytes", [&] { crypto->Decrypt(RawByteString(std::string(23, 'x')), result); },
       "AES Invalid content"},
      {"23-byte buffer", [&] { crypto->Decrypt(in.data(), 23, out.data(), 100); }, "AES Invalid content"},
      {"short output", [&] { crypto->Decrypt(in.data(), 40, out.data(), 15); },
       "Decrypt wrong output buffer size"},
      {"output one short", [&] { crypto->Encrypt(in.data(), 40, out.data(), 63); },
       "Encrypt wrong output buffer size"},
      {"output one long", [&] { crypto->Encrypt(in.data(), 40, out.data(), 65); },
       "Encrypt wrong output buffer size"},
      {"encrypt before init", [&] { fresh->Encrypt(RawByteString("x"), result); },
       "AES not initialized at encryption"},
      {"decrypt before init", [&] { fresh->Decrypt(RawByteString(std::string(30, 'x')), result); },
       "AES not initialized at decryption"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ErrorOf(c.Call), c.Error);
    EXPECT_TRUE(result.empty());
  }
  // The object stays usable after each error.
  crypto->Encrypt(RawByteString("ok"), result);
  EXPECT_EQ(result.size(), 26u);
  for (size_t size : {16u, 31u, 33u}) {
    test::TLogCapture log;
    EXPECT_ANY_THROW(crypto->Init(TQ3XSecureString(std::string(size, 'k'))));
    EXPECT_TRUE(test::LoggedAssert(log, "wrong AES key size")) << size;
  }
  // The key in force is kept.
  RawByteString plain;
  crypto->Decrypt(result, plain);
  EXPECT_EQ(plain.str(), "ok");
}

// Vectors come from the generator in blocks, not one draw per message, and
// none is handed out twice: not by one cipher, not by two ciphers sharing
// a generator, not by a forked child and its parent.
TEST(GcmCipherTest, VectorsAreDrawnInBlocksAndNeverHandedOutTwice) {
  auto generator = Make<TCountingGenerator>();
  Ptr<IQ3XCrypto> ciphers[2] = {
      MakeAs<IQ3XCrypto, TQ3XCryptoOpenSSL>(Ptr<IQ3XRandomDataGenerator>(generator)),
      MakeAs<IQ3XCrypto, TQ3XCryptoOpenSSL>(Ptr<IQ3XRandomDataGenerator>(generator))};
  for (const Ptr<IQ3XCrypto>& c : ciphers) c->Init(TQ3XSecureString(std::string_view(KeyOfBytes0To31())));
  auto iv = [](const Ptr<IQ3XCrypto>& ACipher) {
    RawByteString sealed;
    ACipher->Encrypt(RawByteString("sample"), sealed);
    return sealed.str().substr(0, 12);
  };
  std::set<std::string> seen;
  const int messages = 1000;
  for (int i = 0; i < messages; ++i)
    for (const Ptr<IQ3XCrypto>& c : ciphers) EXPECT_TRUE(seen.insert(iv(c)).second) << i;
  EXPECT_EQ(seen.size(), size_t(2 * messages));
  // Each draw serves many messages, and no byte drawn is wasted on more
  // than the vectors handed out and those still waiting.
  EXPECT_LE(generator->Draws, size_t(2 * messages / 50));
  EXPECT_LE(generator->Bytes, size_t(2 * messages * 12) + 2 * 128 * 12);

  // A forked child encrypts with the vectors its parent still holds: it
  // must draw anew.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    std::string ivs;
    for (int i = 0; i < 3; ++i) ivs += iv(ciphers[0]);
    const ssize_t written = write(fds[1], ivs.data(), ivs.size());
    _exit(written == ssize_t(ivs.size()) ? 0 : 1);
  }
  close(fds[1]);
  std::string fromChild(36, '\0');
  size_t got = 0;
  for (ssize_t n;
       got < fromChild.size() && (n = read(fds[0], fromChild.data() + got, fromChild.size() - got)) > 0;)
    got += size_t(n);
  close(fds[0]);
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(got, fromChild.size());
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(seen.insert(fromChild.substr(size_t(i) * 12, 12)).second) << "child's vector " << i;
    EXPECT_TRUE(seen.insert(iv(ciphers[0])).second) << "parent's vector " << i;
  }
}

TEST(GcmCipherTest, TheGeneratorRefusesAZeroLength) {
  test::TLogCapture log;
  TQ3XRandomDataGenerator generator;
  EXPECT_ANY_THROW(generator.RandomBytes(0));
  EXPECT_TRUE(test::LoggedAssert(log, "l"));
  EXPECT_EQ(generator.RandomBytes(12).size(), 12u);
}

}  // namespace q3x::gcm_test
