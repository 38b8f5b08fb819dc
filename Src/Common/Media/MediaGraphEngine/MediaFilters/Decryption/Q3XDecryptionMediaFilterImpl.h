// "MfDecryptionFilter": decrypts the samples of one remote site ("SiteID")
// with that site's effective key. Output 0 carries the plain samples (same
// times and flags, described "Crypted" = false), output 1 the received
// samples that did not decrypt, unchanged ("Crypted" = true). On the bus
// channel "EncryptedMedia.IsEncrypted.For_<site>" it tells, on each
// transition only, false when decryption starts to succeed and true when
// it stops; nothing before the first success. A copy of a sample that
// already decrypted (the same initialisation vector) is dropped.
#pragma once

#include <array>
#include <deque>
#include <mutex>
#include <set>
#include <string>

#include "Common/Media/MediaGraphEngine/MediaFilters/Encryption/Q3XEncryptionMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Q3XStreamFilter.h"
#include "Common/Q3XApplicationContext.h"
#include "Packages/MediaGraph/Q3XMediaFilterFactory.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Security/MediaCrypto/Q3XCrypto.h"
#include "Security/MediaCrypto/Q3XKeysProvider.h"

namespace q3x {

inline constexpr char cSiteIDParam[] = "SiteID";
inline constexpr char cEncryptedStateChannelPrefix[] = "EncryptedMedia.IsEncrypted.For_";

// "EncryptedMedia.IsEncrypted.For_" and the decimal site id.
std::string EncryptedStateChannel(int32_t ASiteID);

// The initialisation vectors of the last samples that decrypted. Every
// encrypted sample has a fresh random vector, so one seen again is a copy:
// for 200 ms after an input joins an output's sending group the output
// also sends to it directly, and the input gets those samples twice.
class TQ3XRecentIVs {
 public:
  static constexpr size_t cKept = 1024;
  // True when AIV (cGcmIVSize bytes) is among the kept ones; else it is
  // kept, the oldest forgotten past cKept.
  bool SeenBefore(const uint8_t* AIV);

 private:
  using TIV = std::array<uint8_t, cGcmIVSize>;
  std::set<TIV> FSet;
  std::deque<TIV> FOrder;
};

// Output 0 the plain samples, output 1 those that did not decrypt.
using TQ3XDecryptionStreamFilter = TQ3XStreamFilter<TQ3XFinalizableWeakInterfacedObject, 2>;

class TQ3XDecryptionMediaFilter final : public TQ3XDecryptionStreamFilter, public IQ3XKeyChangeAware {
 public:
  Q3X_IMPLEMENTS(TQ3XDecryptionStreamFilter, IQ3XKeyChangeAware)
  // The factories, the cipher, the parameters and the keys provider are
  // required (assertions "qf", "msf", "img", "namp", "kprov"). Registers
  // with the keys provider for ASiteID, which keys the cipher at once when
  // the site's key is known. ABus may be nil (no state is told).
  TQ3XDecryptionMediaFilter(Ptr<IQ3XMediaSampleQueueFactory> AQueueFactory,
                            Ptr<IQ3XMediaSampleFactory> ASampleFactory,
                            const Ptr<IQ3XProperties>& AFilterProperties, Ptr<IQ3XCrypto> ACrypto,
                            int32_t ASiteID, Ptr<IQ3XKeysProvider> AKeysProvider, Ptr<IQ3XBus> ABus);

  // Unregisters from the keys provider (outside the filter's lock).
  void Finalize() override;
  // The state last told on the bus (true before the first success).
  bool Encrypted();

  void OnChange(int32_t ASiteID, const TQ3XSecureString& AKey) override;
  // (AskSyncPoint asks nothing: the sender's encoder is on another site.)

  // The description must say "Crypted" = true (assertion "Input must be
  // encrypted").
  bool ChangeMedia(int32_t AInputID, const Ptr<IQ3XProperties>& AMediaDescription,
                   const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) override;
  // Never raises for a sample that does not decrypt: it goes to output 1.
  // A copy of one that decrypted goes nowhere.
  void Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) override;

 private:
  void Announce() override;
  // Under FLock.
  void TellState(bool AEncrypted);

  Ptr<IQ3XProperties> FMediaDescription;
  Ptr<IQ3XProperties> FEncryptedOutputDescription;
  Ptr<IQ3XCrypto> FCrypto;
  Ptr<IQ3XMediaSampleQueueFactory> FQueueFactory;
  Ptr<IQ3XMediaSampleFactory> FSampleFactory;
  // Weakly: the provider holds the filter until it is finalized.
  Ptr<IQ3XWeakRef> FKeysProvider;
  Ptr<IQ3XBus> FBus;
  const std::string FChannel;
  int32_t FSiteID;
  bool FEncrypted = true;
  TQ3XRecentIVs FDecrypted;
};

class TQ3XDecryptionMediaFilterFactory : public TQ3XCryptoMediaFilterFactory {
 public:
  TQ3XDecryptionMediaFilterFactory(Ptr<IQ3XStreamServerFactory> AStreamServerFactory,
                                   Ptr<IQ3XApplicationContext> AAppCtx)
      : TQ3XCryptoMediaFilterFactory(std::move(AStreamServerFactory), std::move(AAppCtx)) {}
  // "SiteID" is required; takes "RandomDataGeneratorCtxObj", "KeysProvider"
  // and the bus "InternalAppBus" (else the process's bus) of the context.
  IQ3XMediaFilterPtr CreateFilter(const Ptr<IQ3XProperties>& AFilterProperties) override;
};

}  // namespace q3x
