// "MfEncryptionFilter": encrypts every sample with the local site's
// effective key (AES-256-GCM, payload IV | cipher text | tag, 24 bytes
// longer, same times and flags), announces its stream as "Crypted", marks
// each sample unreliable when made with "Reliable" = 0, and re-keys when the
// keys provider tells it its site's key changed. It stays registered with
// the keys provider for the provider's life.
#pragma once

#include <mutex>

#include "Common/Media/MediaGraphEngine/MediaFilters/Encryption/Q3XEncryptionMediaFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Q3XStreamFilter.h"
#include "Common/Q3XApplicationContext.h"
#include "Packages/MediaGraph/Q3XMediaFilterFactory.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "Security/MediaCrypto/Q3XCrypto.h"
#include "Security/MediaCrypto/Q3XKeysProvider.h"

namespace q3x {

// The description key of an encrypted stream and the creation parameters.
inline constexpr char cCryptedParam[] = "Crypted";
inline constexpr char cReliableParam[] = "Reliable";

class TQ3XEncryptionMediaFilter final : public TQ3XStreamFilter<TQ3XWeakInterfacedObject>,
                                        public IQ3XKeyChangeAware,
                                        public IQ3XEncryptionMediaFilter {
 public:
  Q3X_IMPLEMENTS(TQ3XStreamFilter<TQ3XWeakInterfacedObject>, IQ3XKeyChangeAware, IQ3XEncryptionMediaFilter)
  // The factories and the keyed cipher are required (assertions "qf",
  // "msf", "crypt"); AFilterProperties become the first description.
  TQ3XEncryptionMediaFilter(Ptr<IQ3XMediaSampleQueueFactory> AQueueFactory,
                            Ptr<IQ3XMediaSampleFactory> ASampleFactory,
                            const Ptr<IQ3XProperties>& AFilterProperties, Ptr<IQ3XCrypto> ACrypto,
                            int32_t ASiteID);

  bool Reliable() const { return FReliable; }

  void OnChange(int32_t ASiteID, const TQ3XSecureString& AKey) override;
  void SetPreviousMediaFilter(const IQ3XMediaFilterPtr& APreviousFilter) override;
  void AskSyncPoint(int32_t AOutputId) override;
  bool ChangeMedia(int32_t AInputID, const Ptr<IQ3XProperties>& AMediaDescription,
                   const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) override;
  // Cipher errors reach the caller.
  void Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) override;

 private:
  void Announce() override;

  Ptr<IQ3XProperties> FMediaDescription;
  Ptr<IQ3XCrypto> FCrypto;
  Ptr<IQ3XMediaSampleQueueFactory> FQueueFactory;
  Ptr<IQ3XMediaSampleFactory> FSampleFactory;
  TQ3XPreviousFilterLink FPreviousFilter;
  int32_t FSiteID;
  bool FReliable = true;
};

// What the two crypto filters' factories share: the stream server factory
// and the context, both required (assertions "ssf", "fap").
class TQ3XCryptoMediaFilterFactory : public TInterfacedObject, public IQ3XMediaFilterFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMediaFilterFactory)

 protected:
  TQ3XCryptoMediaFilterFactory(Ptr<IQ3XStreamServerFactory> AStreamServerFactory,
                               Ptr<IQ3XApplicationContext> AAppCtx);
  // A new cipher over the context's "RandomDataGeneratorCtxObj" (assertion
  // "Assigned(LRandomDataGenerator)").
  Ptr<IQ3XCrypto> NewCipher();
  // A stream server of the factory for output AOutputID of the filter.
  Ptr<IQ3XStreamClient> NewOutput(int32_t AOutputID, const Ptr<IQ3XMediaStreamsSource>& AFilter);

  Ptr<IQ3XStreamServerFactory> FStreamServerFactory;
  Ptr<IQ3XApplicationContext> FAppCtx;
};

class TQ3XEncryptionMediaFilterFactory : public TQ3XCryptoMediaFilterFactory {
 public:
  TQ3XEncryptionMediaFilterFactory(Ptr<IQ3XStreamServerFactory> AStreamServerFactory,
                                   Ptr<IQ3XApplicationContext> AAppCtx)
      : TQ3XCryptoMediaFilterFactory(std::move(AStreamServerFactory), std::move(AAppCtx)) {}
  // Needs "KeysProvider" with the local site's key and
  // "RandomDataGeneratorCtxObj" in the context; reads "Reliable".
  IQ3XMediaFilterPtr CreateFilter(const Ptr<IQ3XProperties>& AFilterProperties) override;
};

// A clone of the description (a new empty bag for none).
Ptr<IQ3XProperties> CloneMediaDescription(const Ptr<IQ3XProperties>& ADescription);
// Whether the bag's value under AName is true; false when absent or not a
// truth value.
bool MediaParamIsTrue(const Ptr<IQ3XProperties>& ADescription, const char* AName);

}  // namespace q3x
