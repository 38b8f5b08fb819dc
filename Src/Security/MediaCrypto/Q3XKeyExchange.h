// The media key exchange between sites. A site's server key owns its
// 32-byte media key; a site that wants it creates a client key, which
// sends its Diffie-Hellman public key to the server key; the server key
// answers with its own public key and its media key encrypted (AES-256-GCM,
// 56 bytes) under SHA-256 of the shared secret's text. Both objects are
// called through the message framework, with high priority, on pool
// threads. The exchange is unauthenticated, as the peers speak it.
#pragma once

#include <mutex>

#include "Packages/Comm/Q3XRemotableObject.h"
#include "Packages/Network/Security/Q3XRandomDataGenerator.h"
#include "Packages/RemoteInterfaceCall/Q3XRemoteInterface.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XSecureString.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "Security/MediaCrypto/Q3XDH.h"

namespace q3x {

inline constexpr size_t cMediaKeySize = 32;
// 12 bytes vector, 32 bytes cipher text, 12 bytes tag.
inline constexpr size_t cKeyTransferMessageSize = 56;

// The answer of a server key: its public key text and the key-transfer
// message.
#define Q3X_IQ3XClientKey_METHODS(M) \
  M(ReceiveKeys, Q3X_PARAM(RawByteString, ADHPublicKey) Q3X_PARAM(RawByteString, AEncryptedKey))
Q3X_REMOTE_INTERFACE(IQ3XClientKey, "{E7C1A4F2-5B38-4D96-8F0E-2A6C9D3B7E15}", Q3X_IQ3XClientKey_METHODS)

// A request for the site's key: the requester's client key (reached back
// through the framework) and its public key text.
#define Q3X_IQ3XServerKey_METHODS(M) \
  M(AskKey, Q3X_PARAM(Ptr<IQ3XClientKey>, AClientKey) Q3X_PARAM(RawByteString, ADHPublicKey))
Q3X_REMOTE_INTERFACE(IQ3XServerKey, "{4D92B6E8-1F7A-4C35-9E0B-8A3D5C7F1B64}", Q3X_IQ3XServerKey_METHODS)

// One per meeting connection: the site's key and key pair, both fixed for
// its life; requests are answered one after another.
class TQ3XServerKey final : public TQ3XUserRemotableObject, public IQ3XServerKey {
 public:
  Q3X_IMPLEMENTS(TQ3XUserRemotableObject, IQ3XServerKey)
  explicit TQ3XServerKey(Ptr<IQ3XRandomDataGenerator> ARandomDataGenerator);
  // Answers only a client key that lives on the calling site.
  void AskKey(const Ptr<IQ3XClientKey>& AClientKey, const RawByteString& ADHPublicKey) override;
  // The site's own key.
  TQ3XSecureString GetKey();

 private:
  std::mutex FLock;
  TQ3XSecureString FKey;
  Ptr<IQ3XDH> FDH;
  RawByteString FDHPublicKey;
  Ptr<IQ3XRandomDataGenerator> FRandomDataGenerator;
};

// One per exchange: idle until AskServerKey, waiting until the answer,
// done once the key has arrived and the observer was told.
class TQ3XClientKey final : public TQ3XUserRemotableObject, public IQ3XClientKey {
 public:
  Q3X_IMPLEMENTS(TQ3XUserRemotableObject, IQ3XClientKey)
  explicit TQ3XClientKey(Ptr<IQ3XRandomDataGenerator> ARandomDataGenerator);
  // AServerKey is the proxy of another site's server key: only that site's
  // answer is taken.
  void AskServerKey(const Ptr<IQ3XServerKey>& AServerKey);
  // Takes the first answer from the asked site that authenticates and
  // carries a 32-byte key; any other is refused.
  void ReceiveKeys(const RawByteString& ADHPublicKey, const RawByteString& AEncryptedKey) override;
  // The remote key (32 bytes), empty before it arrived.
  RawByteString GetKey();
  // The one observer told (Update with this client key) when the key has
  // arrived; held weakly, replacing an earlier one.
  void AddObserver(const Ptr<IQ3XObserver>& AObserver);

 private:
  void NotifyObserver();

  std::mutex FLock;
  TQ3XSecureString FReceivedKey;
  Ptr<IQ3XDH> FDH;
  Ptr<IQ3XWeakRef> FObserver;
  Ptr<IQ3XRandomDataGenerator> FRandomDataGenerator;
  // The site whose server key was asked; -1 before.
  int64_t FServerSite = -1;
};

// The AES key both sides derive: SHA-256 over the bytes of the shared
// secret's text.
TQ3XSecureString DeriveKeyTransferKey(const RawByteString& ASharedSecret);

// Enters both interfaces in the invoke registry (at start-up).
void InitializeKeyExchangeUnit();

}  // namespace q3x
