#include "Security/impl/Q3XDigestVerifyImpl.h"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <memory>

#include <algorithm>
#include <vector>

#include "Packages/Utils/AnsiStringStream.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {

// The size of a stream, its position left at the start.
int64_t RewoundSize(TStream& AStream) {
  const int64_t size = AStream.Seek(0, soFromEnd);
  AStream.Seek(0, soFromBeginning);
  return size;
}

int64_t StreamPosition(TStream& AStream) { return AStream.Seek(0, soFromCurrent); }

void LogOpenSSLErrors(const TObject* ASelf) {
  char text[256];
  while (const unsigned long code = ERR_get_error()) {
    ERR_error_string_n(code, text, sizeof text);
    LogHook()->LogDebug(ASelf, "OpenSSL: %s", {std::string(text)});
  }
}

}  // namespace

TQ3XDigestVerify::TQ3XDigestVerify(size_t AChunkSize) : FChunkSize(AChunkSize ? AChunkSize : KChunkSize) {
  Q3X_ASSERT(OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr) == 1,
             "TQ3XDigestVerify: ssl not loaded");
}

bool TQ3XDigestVerify::Verify(const RawByteString& APublicKey, const RawByteString& AData,
                              const RawByteString& ASignatures) {
  TAnsiStringStream key(APublicKey), data(AData), signatures(ASignatures);
  return Verify(key, data, signatures);
}

bool TQ3XDigestVerify::Verify(TStream& APublicKey, TStream& AData, TStream& ASignatures) {
  // Errors left over from other work of this thread would read as ours.
  ERR_clear_error();
  // The key text in a buffer of its own size, within a bound.
  const int64_t keySize = RewoundSize(APublicKey);
  if (keySize < 0 || static_cast<uint64_t>(keySize) > KMaxKeySize) {
    LogHook()->LogDebug(this, "%s.Verify(): public key text of %d bytes refused", {ClassName(), keySize});
    return false;
  }
  std::vector<unsigned char> keyText(static_cast<size_t>(keySize));
  APublicKey.ReadBuffer(keyText.data(), static_cast<int32_t>(keyText.size()));
  std::vector<unsigned char> buffer(std::max(FChunkSize, KMaxSignatureSize));

  bool result = false;
  // Freed on every way out, also when a signature read raises.
  const std::unique_ptr<BIO, decltype(&BIO_free)> bio(
      BIO_new_mem_buf(keyText.data(), static_cast<int>(keyText.size())), &BIO_free);
  EVP_PKEY* key = bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr;
  if (key) {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // Freed on every way out, also when a signature read raises.
    struct TRelease {
      EVP_MD_CTX* Ctx;
      EVP_PKEY* Key;
      ~TRelease() {
        EVP_MD_CTX_free(Ctx);
        EVP_PKEY_free(Key);
      }
    } release{ctx, key};
    bool ready = ctx && EVP_DigestVerifyInit(ctx, nullptr, EVP_sha256(), nullptr, key) == 1;
    if (ready) {
      const int64_t dataSize = RewoundSize(AData);
      // One read even of an empty stream, and one update of what it gave.
      do {
        const int32_t got = AData.Read(buffer.data(), static_cast<int32_t>(FChunkSize));
        if (got < 0 || EVP_DigestUpdate(ctx, buffer.data(), static_cast<size_t>(got)) != 1) {
          ready = false;
          break;
        }
        if (got == 0) break;
      } while (StreamPosition(AData) < dataSize);
    }
    if (ready) {
      const int size = EVP_PKEY_get_size(key);
      LogHook()->LogDebug(this, "%s.Verify(): Public key size = %d bytes", {ClassName(), size});
      if (size <= 0 || static_cast<size_t>(size) > KMaxSignatureSize) {
        ready = false;
      } else {
        const int64_t signaturesSize = RewoundSize(ASignatures);
        do {
          // A short remainder raises the stream read error.
          ASignatures.ReadBuffer(buffer.data(), size);
          if (EVP_DigestVerifyFinal(ctx, buffer.data(), static_cast<size_t>(size)) == 1) {
            result = true;
            break;
          }
          LogOpenSSLErrors(this);
        } while (StreamPosition(ASignatures) < signaturesSize);
      }
    }
  }
  if (!result) LogOpenSSLErrors(this);
  return result;
}

}  // namespace q3x
