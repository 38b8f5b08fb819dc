#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <string>

#include "Packages/Utils/Q3XAssertions.h"
#include "Security/MediaCrypto/Q3XCrypto.h"

namespace q3x {

namespace {

constexpr size_t cAesKeySize = 32;
// EVP takes int lengths: longer inputs go through in pieces of this size.
constexpr uint32_t cEvpChunk = 1u << 30;

// "<step> rc: <rc>, err: " and every pending OpenSSL error text followed by
// ", "; the error queue is drained.
[[noreturn]] void RaiseOpenSSL(const char* AStep, int ARc) {
  std::string text = std::string(AStep) + " rc: " + std::to_string(ARc) + ", err: ";
  while (const unsigned long code = ERR_get_error()) {
    char line[256] = "";
    ERR_error_string_n(code, line, sizeof line);
    text += line;
    text += ", ";
  }
  throw EQ3XCryptoError(text);
}

void Check(int ARc, const char* AStep) {
  if (ARc != 1) RaiseOpenSSL(AStep, ARc);
}

const unsigned char* KeyBytes(const TQ3XSecureString& AKey) {
  return reinterpret_cast<const unsigned char*>(static_cast<const char*>(AKey));
}

// Initialisation vectors are drawn from the generator this many at a time:
// one draw costs as much as encrypting a small message.
constexpr size_t cIVsPerDraw = 128;

// Counts the forks of the process: a forked child holds a copy of every
// cipher's drawn vectors, which the parent hands out as well, so the child
// drops them (the generator itself reseeds after a fork).
std::atomic<uint64_t> GForkCount{0};

void WatchForks() {
  static const int registered =
      pthread_atfork(nullptr, nullptr, [] { GForkCount.fetch_add(1, std::memory_order_relaxed); });
  (void)registered;
}

}  // namespace

struct TQ3XCryptoOpenSSL::TContexts {
  EVP_CIPHER_CTX* Encryption = nullptr;
  EVP_CIPHER_CTX* Decryption = nullptr;
  // Vectors drawn and not yet handed out: the last IVsLeft bytes of IVs,
  // valid in the process that drew them (ForkCount).
  uint8_t IVs[cIVsPerDraw * cGcmIVSize];
  size_t IVsLeft = 0;
  uint64_t ForkCount = 0;
};

TQ3XCryptoOpenSSL::TQ3XCryptoOpenSSL(Ptr<IQ3XRandomDataGenerator> ARandomDataGenerator)
    : FContexts(new TContexts), FRandomDataGenerator(std::move(ARandomDataGenerator)) {
  Q3X_ASSERT(FRandomDataGenerator != nullptr, "Assertion failure");
  WatchForks();
}

void TQ3XCryptoOpenSSL::NextIV(uint8_t* AIV) {
  TContexts& c = *FContexts;
  const uint64_t forks = GForkCount.load(std::memory_order_relaxed);
  if (c.IVsLeft < cGcmIVSize || c.ForkCount != forks) {
    // Nothing is handed out of a draw that failed.
    c.IVsLeft = 0;
    FRandomDataGenerator->GetRandomBytes(c.IVs, sizeof c.IVs);
    c.IVsLeft = sizeof c.IVs;
    c.ForkCount = forks;
  }
  uint8_t* iv = c.IVs + sizeof c.IVs - c.IVsLeft;
  std::memcpy(AIV, iv, cGcmIVSize);
  std::memset(iv, 0, cGcmIVSize);
  c.IVsLeft -= cGcmIVSize;
}

TQ3XCryptoOpenSSL::~TQ3XCryptoOpenSSL() {
  EVP_CIPHER_CTX_free(FContexts->Encryption);
  EVP_CIPHER_CTX_free(FContexts->Decryption);
  delete FContexts;
}

void TQ3XCryptoOpenSSL::Init(const TQ3XSecureString& AKey) {
  Q3X_ASSERT(static_cast<size_t>(AKey.GetLength()) == cAesKeySize, "wrong AES key size");
  FKey = AKey;
  // One context per direction: only the key and the vector are set again
  // for each message.
  auto prepare = [this](EVP_CIPHER_CTX*& AContext, int AEncrypt) {
    EVP_CIPHER_CTX_free(AContext);
    AContext = EVP_CIPHER_CTX_new();
    Q3X_ASSERT(AContext != nullptr, "EVP_CIPHER_CTX_new");
    try {
      Check(EVP_CipherInit_ex(AContext, EVP_aes_256_gcm(), nullptr, nullptr, nullptr, AEncrypt),
            "EVP_CipherInit_ex");
      Check(EVP_CIPHER_CTX_ctrl(AContext, EVP_CTRL_GCM_SET_IVLEN, cGcmIVSize, nullptr),
            "EVP_CTRL_GCM_SET_IVLEN");
      Check(EVP_CIPHER_CTX_set_key_length(AContext, FKey.GetLength()), "EVP_CIPHER_CTX_set_key_length");
    } catch (const EQ3XCryptoError&) {
      EVP_CIPHER_CTX_free(AContext);
      AContext = nullptr;
    }
  };
  prepare(FContexts->Encryption, 1);
  prepare(FContexts->Decryption, 0);
}

void TQ3XCryptoOpenSSL::CheckReady(const char* AWhere) const {
  if (FKey.IsEmpty() || !FContexts->Encryption || !FContexts->Decryption)
    throw EQ3XCryptoError(std::string("AES not initialized") + AWhere);
}

uint32_t TQ3XCryptoOpenSSL::EncryptMaxLength(uint32_t AInLen) { return AInLen + cGcmOverhead; }

uint32_t TQ3XCryptoOpenSSL::DecryptMaxLength(uint32_t AInLen) {
  return AInLen >= cGcmOverhead ? AInLen - cGcmOverhead : 0;
}

void TQ3XCryptoOpenSSL::Encrypt(const RawByteString& AIn, RawByteString& AOut) {
  // A plain text whose buffer length would not fit the 32-bit length.
  if (AIn.size() > UINT32_MAX - cGcmOverhead) throw EQ3XCryptoError("Encrypt wrong output buffer size");
  const auto inLen = static_cast<uint32_t>(AIn.size());
  RawByteString out(EncryptMaxLength(inLen), '\0');
  Encrypt(AIn.data(), inLen, out.data(), static_cast<uint32_t>(out.size()));
  AOut = std::move(out);
}

void TQ3XCryptoOpenSSL::Encrypt(const void* AIn, uint32_t AInLen, void* AOut, uint32_t AOutLen) {
  CheckReady(" at encryption");
  if (AInLen > UINT32_MAX - cGcmOverhead || AOutLen != AInLen + cGcmOverhead)
    throw EQ3XCryptoError("Encrypt wrong output buffer size");
  EVP_CIPHER_CTX* ctx = FContexts->Encryption;
  auto* out = static_cast<unsigned char*>(AOut);
  // The vector goes straight to the head of the output.
  NextIV(out);
  Check(EVP_EncryptInit_ex(ctx, nullptr, nullptr, KeyBytes(FKey), out), "EVP_EncryptInit_ex IV");
  const auto* in = static_cast<const unsigned char*>(AIn);
  size_t written = 0;
  for (uint32_t done = 0; done < AInLen;) {
    const uint32_t chunk = std::min(AInLen - done, cEvpChunk);
    int n = 0;
    Check(EVP_EncryptUpdate(ctx, out + cGcmIVSize + written, &n, in + done, static_cast<int>(chunk)),
          "EVP_EncryptUpdate");
    written += static_cast<size_t>(n);
    done += chunk;
  }
  int n = 0;
  Check(EVP_EncryptFinal_ex(ctx, out + cGcmIVSize + written, &n), "EVP_EncryptFinal_ex");
  written += static_cast<size_t>(n);
  Check(EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, cGcmTagSize, out + cGcmIVSize + written),
        "EVP_CIPHER_CTX_ctrl get tag failed");
  if (cGcmIVSize + written + cGcmTagSize != AOutLen)
    throw EQ3XCryptoError("Encrypt wrong output buffer size");
}

void TQ3XCryptoOpenSSL::Decrypt(const RawByteString& AIn, RawByteString& AOut) {
  if (AIn.size() < cGcmOverhead) throw EQ3XCryptoError("AES Invalid content");
  if (AIn.size() > UINT32_MAX) throw EQ3XCryptoError("AES Invalid content");
  const auto inLen = static_cast<uint32_t>(AIn.size());
  RawByteString out(DecryptMaxLength(inLen), '\0');
  const uint32_t n = Decrypt(AIn.data(), inLen, out.data(), static_cast<uint32_t>(out.size()));
  out.resize(n);
  AOut = std::move(out);
}

uint32_t TQ3XCryptoOpenSSL::Decrypt(const void* AIn, uint32_t AInLen, void* AOut, uint32_t AOutLen) {
  CheckReady(" at decryption");
  if (AInLen < cGcmOverhead) throw EQ3XCryptoError("AES Invalid content");
  const uint32_t cipherLen = AInLen - cGcmOverhead;
  if (AOutLen < cipherLen) throw EQ3XCryptoError("Decrypt wrong output buffer size");
  EVP_CIPHER_CTX* ctx = FContexts->Decryption;
  const auto* in = static_cast<const unsigned char*>(AIn);
  auto* out = static_cast<unsigned char*>(AOut);
  Check(EVP_DecryptInit_ex(ctx, nullptr, nullptr, KeyBytes(FKey), in), "EVP_DecryptInit_ex IV");
  size_t written = 0;
  for (uint32_t done = 0; done < cipherLen;) {
    const uint32_t chunk = std::min(cipherLen - done, cEvpChunk);
    int n = 0;
    Check(EVP_DecryptUpdate(ctx, out + written, &n, in + cGcmIVSize + done, static_cast<int>(chunk)),
          "EVP_DecryptUpdate");
    written += static_cast<size_t>(n);
    done += chunk;
  }
  unsigned char tag[cGcmTagSize];
  std::memcpy(tag, in + cGcmIVSize + cipherLen, cGcmTagSize);
  Check(EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, cGcmTagSize, tag), "EVP_CTRL_GCM_SET_TAG");
  int n = 0;
  if (EVP_DecryptFinal_ex(ctx, out + written, &n) != 1) {
    ERR_clear_error();
    // What was written is not authentic: nobody may use it.
    OPENSSL_cleanse(out, written);
    throw EQ3XCryptoError("Failed to decrypt: EVP_DecryptFinal_ex");
  }
  written += static_cast<size_t>(n);
  return static_cast<uint32_t>(written);
}

}  // namespace q3x
