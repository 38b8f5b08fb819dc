// The meeting's table of media keys: one raw key per site (the local site's
// own key and the keys fetched from other sites through the key exchange)
// and the effective keys handed out, each the raw key XORed cyclically with
// the key modifier, 32 bytes of scrypt over a text that every site of the
// meeting enters alike. The encryption and decryption filters observe the
// table and re-key when an effective key becomes known or changes.
//
// Lock order: observers are told while the provider holds its lock, so an
// observer takes its own lock after the provider's and never calls the
// provider while holding its own.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "Comm/Q3XCommFramework.h"
#include "Packages/Comm/Q3XCommScrambling.h"
#include "Packages/Network/Security/Q3XRandomDataGenerator.h"
#include "Packages/Network/Security/Q3XSCrypt.h"
#include "Packages/Utils/Q3XException.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XSecureString.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "Security/MediaCrypto/Q3XKeyExchange.h"

namespace q3x {

// The modifier text could not be turned into key bytes; the keys, the
// modifier and its text stay as they were.
class EQ3XKeyModifierError : public EQ3XException {
 public:
  using EQ3XException::EQ3XException;
};

// The salt and the scrypt parameters of the key modifier; every site of a
// meeting must use the same ones.
inline constexpr char cKeyModifierSalt[] = "KRAMP";
inline constexpr int cKeyModifierLogN = 14;
inline constexpr int cKeyModifierR = 8;
inline constexpr int cKeyModifierP = 1;

struct IQ3XKeyChangeAware : virtual IInterface {
  Q3X_INTERFACE(IQ3XKeyChangeAware, IInterface, "{B3E61F27-8A4C-4D59-9C02-7F1D5E8A3B96}")
  // The effective key of ASiteID is now AKey.
  virtual void OnChange(int32_t ASiteID, const TQ3XSecureString& AKey) = 0;
};

struct IQ3XKeysProvider : virtual IInterface {
  Q3X_INTERFACE(IQ3XKeysProvider, IInterface, "{6A2C9E41-F537-4B08-A1D6-3E8B7C5F2D19}")
  // Starts a key exchange with the server key published at ACommAddress;
  // the answer replaces that site's key and is told to every observer.
  virtual void AddServerKey(const TQ3XCommAddress& ACommAddress) = 0;
  // Stores a raw key (replacing an earlier one) and its effective key;
  // tells no observer.
  virtual void AddKey(int32_t ASiteID, const TQ3XSecureString& AKey) = 0;
  // The effective key; false and an empty key for an unknown site.
  virtual bool GetKey(int32_t ASiteID, TQ3XSecureString& AKey) = 0;
  // Sets the modifier text (empty: none) and tells every observer the new
  // effective key of every site. EQ3XKeyModifierError when the hash cannot
  // be made: nothing changes then.
  virtual void AlterKeys(const TQ3XSecureString& AKeyModifier) = 0;
  virtual TQ3XSecureString GetKeyModifier() = 0;
  // Tells the observer ASiteID's key at once when it is known; later every
  // change of every site.
  virtual void AddObserver(const Ptr<IQ3XKeyChangeAware>& AObserver, int32_t ASiteID) = 0;
  virtual void RemoveObserver(const Ptr<IQ3XKeyChangeAware>& AObserver) = 0;
};

class TQ3XKeysProvider final : public TQ3XWeakInterfacedObject, public IQ3XKeysProvider, public IQ3XObserver {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XKeysProvider, IQ3XObserver)
  // The framework is held weakly (nil: no exchange is ever started). The
  // random data generator (assertion "Assertion failure") and the encrypter
  // (assertion "Encrypter not assigned") are required; the encrypter's key
  // is cleared. AHasher defaults to the libscrypt hasher.
  TQ3XKeysProvider(const Ptr<IQ3XCommFramework>& ACommFramework,
                   Ptr<IQ3XRandomDataGenerator> ARandomDataGenerator, Ptr<IQ3XEncrypt> AXorEncrypter,
                   Ptr<IQ3XSCrypt> AHasher = nullptr);

  void AddServerKey(const TQ3XCommAddress& ACommAddress) override;
  void AddKey(int32_t ASiteID, const TQ3XSecureString& AKey) override;
  bool GetKey(int32_t ASiteID, TQ3XSecureString& AKey) override;
  void AlterKeys(const TQ3XSecureString& AKeyModifier) override;
  TQ3XSecureString GetKeyModifier() override;
  void AddObserver(const Ptr<IQ3XKeyChangeAware>& AObserver, int32_t ASiteID) override;
  void RemoveObserver(const Ptr<IQ3XKeyChangeAware>& AObserver) override;

  // A client key whose exchange has completed (assertion "clientkey
  // exists" for one that is not pending).
  void Update(const IInterfacePtr& AObservable) override;

  // Exchanges still waiting for their answer.
  size_t PendingCount();

 private:
  struct TPending {
    Ptr<TQ3XClientKey> ClientKey;
    int32_t Site;
  };
  // Under FLock.
  TQ3XSecureString Effective(const TQ3XSecureString& ARawKey);
  void NotifyObservers(int32_t ASiteID, const TQ3XSecureString& AKey);

  std::recursive_mutex FLock;
  Ptr<IQ3XWeakRef> FCommFramework;
  Ptr<IQ3XRandomDataGenerator> FRandomDataGenerator;
  Ptr<IQ3XEncrypt> FEncrypter;
  Ptr<IQ3XSCrypt> FHasher;
  std::map<int32_t, TQ3XSecureString> FRawKeys;
  std::map<int32_t, TQ3XSecureString> FEffectiveKeys;
  std::map<const IInterface*, TPending> FPendingRequests;
  std::vector<Ptr<IQ3XKeyChangeAware>> FObservers;
  TQ3XSecureString FKeyModifier;
};

}  // namespace q3x
