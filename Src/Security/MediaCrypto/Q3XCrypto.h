// AES-256-GCM over OpenSSL's EVP interface, the one symmetric cipher of the
// media keys and encrypted samples. Every encrypted buffer is the 12-byte
// initialisation vector, the cipher text (as long as the plain text) and
// the GCM tag cut to 12 bytes: n + 24 bytes, no associated data.
#pragma once

#include <cstdint>

#include "Packages/Network/Security/Q3XRandomDataGenerator.h"
#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XException.h"
#include "Packages/Utils/Q3XRawByteString.h"
#include "Packages/Utils/Q3XSecureString.h"

namespace q3x {

// A failed encryption or decryption; the message names the failing step.
class EQ3XCryptoError : public EQ3XException {
 public:
  using EQ3XException::EQ3XException;
};

inline constexpr uint32_t cGcmIVSize = 12;
inline constexpr uint32_t cGcmTagSize = 12;
inline constexpr uint32_t cGcmOverhead = cGcmIVSize + cGcmTagSize;

struct IQ3XCrypto : virtual IInterface {
  Q3X_INTERFACE(IQ3XCrypto, IInterface, "{8F4B2D61-3A7C-4E95-B0D8-6C1E9F5A2B47}")
  // AKey must be 32 bytes (assertion "wrong AES key size"); prepares both
  // directions. A failing OpenSSL step leaves the object unusable until the
  // next Init, without raising.
  virtual void Init(const TQ3XSecureString& AKey) = 0;
  virtual void Encrypt(const RawByteString& AIn, RawByteString& AOut) = 0;
  virtual uint32_t EncryptMaxLength(uint32_t AInLen) = 0;
  // AOutLen must be exactly AInLen + 24.
  virtual void Encrypt(const void* AIn, uint32_t AInLen, void* AOut, uint32_t AOutLen) = 0;
  // AOut is set only when the tag checks.
  virtual void Decrypt(const RawByteString& AIn, RawByteString& AOut) = 0;
  // AInLen - 24 (0 below 24).
  virtual uint32_t DecryptMaxLength(uint32_t AInLen) = 0;
  // The plain-text bytes written; AOutLen may be larger than AInLen - 24.
  // On a failed tag check the output is zeroed.
  virtual uint32_t Decrypt(const void* AIn, uint32_t AInLen, void* AOut, uint32_t AOutLen) = 0;
};

// Not safe for concurrent use: callers serialise their calls.
class TQ3XCryptoOpenSSL final : public TInterfacedObject, public IQ3XCrypto {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCrypto)
  explicit TQ3XCryptoOpenSSL(Ptr<IQ3XRandomDataGenerator> ARandomDataGenerator);
  ~TQ3XCryptoOpenSSL() override;

  void Init(const TQ3XSecureString& AKey) override;
  void Encrypt(const RawByteString& AIn, RawByteString& AOut) override;
  uint32_t EncryptMaxLength(uint32_t AInLen) override;
  void Encrypt(const void* AIn, uint32_t AInLen, void* AOut, uint32_t AOutLen) override;
  void Decrypt(const RawByteString& AIn, RawByteString& AOut) override;
  uint32_t DecryptMaxLength(uint32_t AInLen) override;
  uint32_t Decrypt(const void* AIn, uint32_t AInLen, void* AOut, uint32_t AOutLen) override;

 private:
  struct TContexts;
  void CheckReady(const char* AWhere) const;
  // A fresh initialisation vector into AIV (12 bytes): taken from vectors
  // drawn from the generator in blocks, each handed out once.
  void NextIV(uint8_t* AIV);

  TQ3XSecureString FKey;
  TContexts* FContexts;
  Ptr<IQ3XRandomDataGenerator> FRandomDataGenerator;
};

}  // namespace q3x
