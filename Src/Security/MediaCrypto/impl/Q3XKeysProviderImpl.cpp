/*
 * Keeps two tables in step: the raw keys, and the effective keys computed from them with whatever
 * key the encrypter holds at that moment. A key from another site starts in AddServerKey, waits as
 * a pending client key, and comes in through Update, which stores it, tells the observers and
 * drops the entry. AlterKeys changes the encrypter's key and recomputes every effective key from
 * its raw key, so modifiers never add up. The lock is recursive because Update calls AddKey and
 * GetKey while holding it. The encrypter must not be re-keyed by other code, or later effective
 * keys would no longer match the stored modifier.
 */
#include "Security/MediaCrypto/Q3XKeysProvider.h"

#include <algorithm>
#include <string>

#include "Packages/RemoteInterfaceCall/Q3XInterfaceProxyCommClient.h"
#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

TQ3XKeysProvider::TQ3XKeysProvider(const Ptr<IQ3XCommFramework>& ACommFramework,
                                   Ptr<IQ3XRandomDataGenerator> ARandomDataGenerator,
                                   Ptr<IQ3XEncrypt> AXorEncrypter, Ptr<IQ3XSCrypt> AHasher)
    : FRandomDataGenerator(std::move(ARandomDataGenerator)),
      FEncrypter(std::move(AXorEncrypter)),
      FHasher(std::move(AHasher)) {
  if (ACommFramework) FCommFramework = WeakRef(ACommFramework);
  Q3X_ASSERT(FRandomDataGenerator != nullptr);
  Q3X_ASSERT(FEncrypter != nullptr, "Encrypter not assigned");
  if (!FHasher) FHasher = MakeAs<IQ3XSCrypt, TQ3XSCrypt>();
  FEncrypter->SetKey(TBytes());
}

// Encrypts a copy, so the raw key stays usable for the next modifier. A raw byte 0x5A under a
// modifier byte 0x0F becomes 0x55.
TQ3XSecureString TQ3XKeysProvider::Effective(const TQ3XSecureString& ARawKey) {
  TBytes bytes = static_cast<TBytes>(ARawKey);
  FEncrypter->Encrypt(bytes);
  // The secure value takes the bytes and zeroes the array.
  return TQ3XSecureString(bytes);
}

void TQ3XKeysProvider::NotifyObservers(int32_t ASiteID, const TQ3XSecureString& AKey) {
  // A copy, so that an observer may add or remove observers while it is
  // told; from the last to the first.
  const std::vector<Ptr<IQ3XKeyChangeAware>> observers = FObservers;
  for (auto it = observers.rbegin(); it != observers.rend(); ++it) (*it)->OnChange(ASiteID, AKey);
}

void TQ3XKeysProvider::AddServerKey(const TQ3XCommAddress& ACommAddress) {
  std::lock_guard g(FLock);
  Ptr<IQ3XCommFramework> framework;
  // Without a framework, or when it is gone, the request is dropped silently.
  if (!WeakRefGetAs(FCommFramework, framework)) return;
  Ptr<IQ3XServerKey> serverKey = Query<IQ3XServerKey>(
      framework->GetProxyClientFactory()->CreateProxyClient(IQ3XServerKey::IID, ACommAddress, mpHigh));
  Q3X_ASSERT(serverKey != nullptr, "Assigned(LServerKey)");
  auto clientKey = Make<TQ3XClientKey>(FRandomDataGenerator);
  clientKey->AddObserver(Ptr<IQ3XObserver>(this));
  // Entered before the key is asked, since Update asserts that the client key is pending. The
  // entry also keeps the client key alive while it waits, and Identity makes the lookup
  // independent of the interface through which the object arrives.
  FPendingRequests[Identity(Ptr<IQ3XClientKey>(clientKey)).get()] = {clientKey, ACommAddress.SiteId()};
  clientKey->AskServerKey(serverKey);
}

void TQ3XKeysProvider::AddKey(int32_t ASiteID, const TQ3XSecureString& AKey) {
  std::lock_guard g(FLock);
  // Both tables are written together and so hold the same sites.
  FRawKeys[ASiteID] = AKey;
  FEffectiveKeys[ASiteID] = Effective(AKey);
}

bool TQ3XKeysProvider::GetKey(int32_t ASiteID, TQ3XSecureString& AKey) {
  std::lock_guard g(FLock);
  const auto it = FEffectiveKeys.find(ASiteID);
  if (it == FEffectiveKeys.end()) {
    AKey = TQ3XSecureString();
    return false;
  }
  AKey = it->second;
  return true;
}

void TQ3XKeysProvider::Update(const IInterfacePtr& AObservable) {
  std::lock_guard g(FLock);
  const auto it = FPendingRequests.find(Identity(AObservable).get());
  Q3X_ASSERT(it != FPendingRequests.end(), "clientkey exists");
  // The copy keeps the client key alive beyond the erase below.
  const TPending pending = it->second;
  RawByteString received = pending.ClientKey->GetKey();
  AddKey(pending.Site, TQ3XSecureString(received));
  NukeString(received);
  // Observers get the effective key, so it is read back from the table instead of passing on the
  // raw bytes.
  TQ3XSecureString key;
  GetKey(pending.Site, key);
  NotifyObservers(pending.Site, key);
  FPendingRequests.erase(Identity(AObservable).get());
}

void TQ3XKeysProvider::AlterKeys(const TQ3XSecureString& AKeyModifier) {
  std::lock_guard g(FLock);
  // Stays empty when the text is empty; SetKey below then removes the earlier modifier.
  TBytes modifier;
  if (!AKeyModifier.IsEmpty()) {
    std::string text = static_cast<std::string>(AKeyModifier);
    try {
      modifier = FHasher->HashBytes(text, cKeyModifierSalt, cKeyModifierLogN, cKeyModifierR, cKeyModifierP);
    } catch (const std::exception& e) {
      NukeString(text);
      throw EQ3XKeyModifierError(std::string("The key modifier could not be derived: ") + e.what());
    }
    NukeString(text);
    // No bytes, or bytes that change nothing, would leave the keys as they
    // are while the users believe them modified.
    const bool changesNothing =
        std::all_of(modifier.begin(), modifier.end(), [](uint8_t b) { return b == 0; });
    if (modifier.size() != cMediaKeySize || changesNothing) {
      ZeroBytes(modifier);
      throw EQ3XKeyModifierError("The key modifier could not be derived: the hash is empty");
    }
  }
  // The hash has been made and checked by now, and state changes only from here on. That order is
  // what leaves everything untouched when the derivation fails.
  FKeyModifier = AKeyModifier;
  FEncrypter->SetKey(modifier);
  ZeroBytes(modifier);
  // Sites follow in ascending order, each stored before it is told. While site 1 is being told,
  // the table still has the old effective key of site 2.
  for (const auto& [site, raw] : FRawKeys) {
    TQ3XSecureString effective = Effective(raw);
    FEffectiveKeys[site] = effective;
    NotifyObservers(site, effective);
  }
}

TQ3XSecureString TQ3XKeysProvider::GetKeyModifier() {
  std::lock_guard g(FLock);
  return FKeyModifier;
}

void TQ3XKeysProvider::AddObserver(const Ptr<IQ3XKeyChangeAware>& AObserver, int32_t ASiteID) {
  Q3X_ASSERT(AObserver != nullptr, "obs");
  std::lock_guard g(FLock);
  const auto it = FEffectiveKeys.find(ASiteID);
  // Told and registered under one lock, so no change can slip in between. ASiteID serves only this
  // first call and is not stored with the observer.
  if (it != FEffectiveKeys.end()) AObserver->OnChange(ASiteID, it->second);
  FObservers.push_back(AObserver);
}

void TQ3XKeysProvider::RemoveObserver(const Ptr<IQ3XKeyChangeAware>& AObserver) {
  std::lock_guard g(FLock);
  const IInterfacePtr identity = Identity(AObserver);
  // Compares identities, as one object can be held through different interface pointers. An
  // observer that was added twice is told twice, and one call here removes both entries.
  std::erase_if(FObservers, [&](const Ptr<IQ3XKeyChangeAware>& o) { return Identity(o) == identity; });
}

size_t TQ3XKeysProvider::PendingCount() {
  std::lock_guard g(FLock);
  return FPendingRequests.size();
}

}  // namespace q3x
