/*
 * Passes a site's media key to another site through remote calls, encrypted under a key that both
 * derive from a Diffie-Hellman exchange. The client key sends a fresh public key with AskKey; the
 * server key computes the shared secret, encrypts its media key and calls ReceiveKeys with its own
 * public key; the client derives the same cipher key, decrypts, stores the result and tells its
 * observer. The server key makes its Diffie-Hellman pair once in the constructor, the client key
 * makes one for each AskServerKey. Both ends compare the calling site with the one they expect.
 */
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include "Packages/RemoteInterfaceCall/Q3XInterfaceProxyCommClient.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Security/MediaCrypto/Q3XCrypto.h"
#include "Security/MediaCrypto/Q3XKeyExchange.h"

namespace q3x {

namespace {

// A plain copy that is wiped when it goes.
struct TWipedBytes {
  RawByteString Bytes;
  // Runs on every way out of the scope, also when Decrypt throws.
  ~TWipedBytes() { OPENSSL_cleanse(Bytes.data(), Bytes.size()); }
};

Ptr<IQ3XCrypto> KeyTransferCipher(const Ptr<IQ3XRandomDataGenerator>& AGenerator,
                                  const RawByteString& ASecret) {
  auto crypto = MakeAs<IQ3XCrypto, TQ3XCryptoOpenSSL>(AGenerator);
  // The SHA-256 digest has the 32 bytes that Init demands.
  crypto->Init(DeriveKeyTransferKey(ASecret));
  return crypto;
}

}  // namespace

// Hashes the hexadecimal text of the secret as it stands, not the number's bytes.
TQ3XSecureString DeriveKeyTransferKey(const RawByteString& ASharedSecret) {
  std::vector<uint8_t> digest(EVP_MAX_MD_SIZE);
  unsigned int length = 0;
  Q3X_ASSERT(EVP_Digest(ASharedSecret.data(), ASharedSecret.size(), digest.data(), &length, EVP_sha256(),
                        nullptr) == 1,
             "SHA-256");
  digest.resize(length);
  return TQ3XSecureString(std::move(digest));
}

TQ3XServerKey::TQ3XServerKey(Ptr<IQ3XRandomDataGenerator> ARandomDataGenerator)
    : FRandomDataGenerator(std::move(ARandomDataGenerator)) {
  Q3X_ASSERT(FRandomDataGenerator != nullptr, "rdg");
  SetRemoteCallPriority(TQ3XMsgPriority::mpHigh);
  // Drawn once; no method here replaces it, so each site that asks gets the same key.
  FKey = TQ3XSecureString(FRandomDataGenerator->RandomBytes(cMediaKeySize));
  FDH = MakeAs<IQ3XDH, TQ3XDH>();
  FDHPublicKey = FDH->GeneratePubKey();
}

TQ3XSecureString TQ3XServerKey::GetKey() { return FKey; }

void TQ3XServerKey::AskKey(const Ptr<IQ3XClientKey>& AClientKey, const RawByteString& ADHPublicKey) {
  std::lock_guard lock(FLock);
  // Set by the proxy server for this call, under its own lock.
  const int32_t caller = GetLastRemoteCallerAddress().SiteId();
  Q3X_ASSERT(AClientKey != nullptr, "Assigned(AClientKey)");
  Q3X_ASSERT(!ADHPublicKey.empty(), "ADHPublicKey not empty");
  // A site may only ask for itself: the answer goes to a client key of the
  // calling site, never to one of a third site it names.
  const int64_t target = ProxiedSite(IInterfacePtr(AClientKey));
  if (target != caller) {
    LogHook()->LogWarning(this, "Key request of site %d dropped: its client key is not on that site",
                          {caller});
    return;
  }
  TWipedBytes secret{FDH->ComputeSharedSecret(ADHPublicKey)};
  Ptr<IQ3XCrypto> crypto = KeyTransferCipher(FRandomDataGenerator, secret.Bytes);
  TWipedBytes key{static_cast<RawByteString>(FKey)};
  RawByteString message;
  crypto->Encrypt(key.Bytes, message);
  // The client has not seen this public key before, so it must travel with the message. The call
  // is made with FLock held: requests are answered one at a time.
  AClientKey->ReceiveKeys(FDHPublicKey, message);
  LogHook()->LogDebug(this, "Key sent to site %d", {caller});
}

TQ3XClientKey::TQ3XClientKey(Ptr<IQ3XRandomDataGenerator> ARandomDataGenerator)
    : FRandomDataGenerator(std::move(ARandomDataGenerator)) {
  Q3X_ASSERT(FRandomDataGenerator != nullptr, "rdg");
  SetRemoteCallPriority(TQ3XMsgPriority::mpHigh);
  FDH = MakeAs<IQ3XDH, TQ3XDH>();
}

void TQ3XClientKey::AskServerKey(const Ptr<IQ3XServerKey>& AServerKey) {
  Q3X_ASSERT(AServerKey != nullptr, "AServerKey");
  const int64_t site = ProxiedSite(IInterfacePtr(AServerKey));
  Q3X_ASSERT(site >= 0, "AServerKey is a proxy");
  RawByteString publicKey;
  {
    // The key pair and the expected site are in place before the request leaves, so even an
    // immediate answer finds them. The lock is released first, because ReceiveKeys takes it too.
    std::lock_guard lock(FLock);
    publicKey = FDH->GeneratePubKey();
    FServerSite = site;
  }
  LogHook()->LogDebug(this, "Key asked of site %d", {site});
  AServerKey->AskKey(Ptr<IQ3XClientKey>(this), publicKey);
}

void TQ3XClientKey::ReceiveKeys(const RawByteString& ADHPublicKey, const RawByteString& AEncryptedKey) {
  Q3X_ASSERT(!ADHPublicKey.empty(), "ADHPublicKey not empty");
  Q3X_ASSERT(!AEncryptedKey.empty(), "AEncryptedKey not empty");
  {
    std::lock_guard lock(FLock);
    const int32_t caller = GetLastRemoteCallerAddress().SiteId();
    // A negative FServerSite counts as nothing asked yet.
    if (FServerSite < 0 || caller != FServerSite) {
      LogHook()->LogWarning(this, "Key answer of site %d refused: the key was asked of site %d",
                            {caller, FServerSite});
      return;
    }
    // The first key stays. A second one would tell the observer again, and the keys provider
    // asserts on a client key that is no longer pending.
    if (!FReceivedKey.IsEmpty()) {
      LogHook()->LogWarning(this, "Key answer of site %d ignored: the key has arrived", {caller});
      return;
    }
    // Checked before the costly modular exponentiation.
    if (AEncryptedKey.size() != cKeyTransferMessageSize) {
      LogHook()->LogWarning(this, "Key answer of site %d refused: %d bytes",
                            {caller, static_cast<int64_t>(AEncryptedKey.size())});
      return;
    }
    TWipedBytes secret{FDH->ComputeSharedSecret(ADHPublicKey)};
    Ptr<IQ3XCrypto> crypto = KeyTransferCipher(FRandomDataGenerator, secret.Bytes);
    TWipedBytes key;
    // A damaged or forged message fails the tag check here, and the next
    // answer may still bring the key.
    crypto->Decrypt(AEncryptedKey, key.Bytes);
    if (key.Bytes.size() != cMediaKeySize) {
      LogHook()->LogWarning(this, "Key answer of site %d refused: a key of %d bytes",
                            {caller, static_cast<int64_t>(key.Bytes.size())});
      return;
    }
    FReceivedKey = TQ3XSecureString(key.Bytes);
    LogHook()->LogDebug(this, "Key of site %d received", {caller});
  }
  // Reached only when a key was stored, and after FLock is released. The keys provider holds its
  // own lock when it calls AskServerKey, which takes FLock; notifying under FLock would take the
  // two in the opposite order and could deadlock.
  NotifyObserver();
}

// Empty until a key has arrived. The result is an ordinary string that the caller has to wipe.
RawByteString TQ3XClientKey::GetKey() {
  std::lock_guard lock(FLock);
  return static_cast<RawByteString>(FReceivedKey);
}

// Holds one observer, a later one replacing it. It is not told of a key that has already arrived,
// so it must be set before AskServerKey. The reference is weak because the keys provider owns its
// pending client keys: a strong one would form a cycle.
void TQ3XClientKey::AddObserver(const Ptr<IQ3XObserver>& AObserver) {
  Q3X_ASSERT(AObserver != nullptr, "obs");
  Ptr<IQ3XWeakRef> observer = WeakRef(AObserver);
  std::lock_guard lock(FLock);
  FObserver = std::move(observer);
}

void TQ3XClientKey::NotifyObserver() {
  Ptr<IQ3XWeakRef> ref;
  {
    std::lock_guard lock(FLock);
    ref = FObserver;
  }
  Ptr<IQ3XObserver> observer;
  // An observer that is gone is skipped.
  if (WeakRefGetAs(ref, observer)) observer->Update(IInterfacePtr(Ptr<IQ3XClientKey>(this)));
}

void InitializeKeyExchangeUnit() {
  RegisterRemoteInterface<IQ3XClientKey>("Q3XKeyExchange");
  RegisterRemoteInterface<IQ3XServerKey>("Q3XKeyExchange");
}

}  // namespace q3x
