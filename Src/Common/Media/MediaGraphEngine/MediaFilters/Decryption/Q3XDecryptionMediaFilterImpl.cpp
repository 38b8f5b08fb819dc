/*
 * Splits one site's encrypted stream in two by trying to decrypt each sample: Receive sends what
 * decrypts to output 0 and, when the cipher raises, passes the original to output 1. ChangeMedia
 * stores the description that Announce passes on in two variants, and OnChange rekeys the cipher
 * whenever the keys provider reports a key for the site. These paths share the cipher, the
 * descriptions and the last told state under FLock. The provider is called only outside that lock.
 */
#include "Common/Media/MediaGraphEngine/MediaFilters/Decryption/Q3XDecryptionMediaFilterImpl.h"

#include <algorithm>

#include "Common/Media/MediaGraphEngine/MediaFilters/Encryption/Q3XEncryptionMediaFilterImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/MediaGraph/Q3XStreamServer.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

// The sign of a negative id is kept: -5 gives "EncryptedMedia.IsEncrypted.For_-5".
std::string EncryptedStateChannel(int32_t ASiteID) {
  return cEncryptedStateChannelPrefix + std::to_string(ASiteID);
}

// FSet answers the lookup and FOrder remembers the age; both must hold the same vectors. A repeat
// returns early and does not renew its vector's age.
bool TQ3XRecentIVs::SeenBefore(const uint8_t* AIV) {
  TIV iv;
  std::copy_n(AIV, iv.size(), iv.begin());
  if (!FSet.insert(iv).second) return true;
  FOrder.push_back(iv);
  // The 1025th distinct vector brings the size to 1025, so the first one goes. It is erased from
  // the set while front() still refers to it, then popped.
  if (FOrder.size() > cKept) {
    FSet.erase(FOrder.front());
    FOrder.pop_front();
  }
  return false;
}

TQ3XDecryptionMediaFilter::TQ3XDecryptionMediaFilter(Ptr<IQ3XMediaSampleQueueFactory> AQueueFactory,
                                                     Ptr<IQ3XMediaSampleFactory> ASampleFactory,
                                                     const Ptr<IQ3XProperties>& AFilterProperties,
                                                     Ptr<IQ3XCrypto> ACrypto, int32_t ASiteID,
                                                     Ptr<IQ3XKeysProvider> AKeysProvider, Ptr<IQ3XBus> ABus)
    : TQ3XDecryptionStreamFilter({"inPin", "outPin", "id"}),
      FCrypto(std::move(ACrypto)),
      FQueueFactory(std::move(AQueueFactory)),
      FSampleFactory(std::move(ASampleFactory)),
      FBus(std::move(ABus)),
      FChannel(EncryptedStateChannel(ASiteID)),
      FSiteID(ASiteID) {
  Q3X_ASSERT(FQueueFactory != nullptr, "qf");
  Q3X_ASSERT(FSampleFactory != nullptr, "msf");
  Q3X_ASSERT(FCrypto != nullptr, "img");
  Q3X_ASSERT(AFilterProperties != nullptr, "namp");
  Q3X_ASSERT(AKeysProvider != nullptr, "kprov");
  // Two separate clones, because Announce gives them opposite "Crypted" values.
  FMediaDescription = CloneMediaDescription(AFilterProperties);
  FEncryptedOutputDescription = CloneMediaDescription(AFilterProperties);
  FKeysProvider = WeakRef(AKeysProvider);
  // Last: the provider may call OnChange at once.
  AKeysProvider->AddObserver(Ptr<IQ3XKeyChangeAware>(this), FSiteID);
}

void TQ3XDecryptionMediaFilter::Finalize() {
  TQ3XDecryptionStreamFilter::Finalize();
  // The provider's lock comes before the filter's: never call it under
  // FLock.
  Ptr<IQ3XKeysProvider> keysProvider;
  // OnChange takes FLock when the provider calls it, so calling the provider with FLock held would
  // take the two locks in opposite orders and could deadlock. If the provider is already gone, the
  // weak reference yields nothing and there is nothing to unregister from.
  if (WeakRefGetAs(FKeysProvider, keysProvider)) keysProvider->RemoveObserver(Ptr<IQ3XKeyChangeAware>(this));
}

bool TQ3XDecryptionMediaFilter::Encrypted() {
  std::lock_guard g(FLock);
  return FEncrypted;
}

// FSiteID is set only at construction, so it is compared before locking. The lock keeps the key
// from changing in the middle of a Decrypt. FEncrypted stays as it is: only the next sample shows
// whether the new key works.
void TQ3XDecryptionMediaFilter::OnChange(int32_t ASiteID, const TQ3XSecureString& AKey) {
  if (ASiteID != FSiteID) return;
  std::lock_guard g(FLock);
  FCrypto->Init(AKey);
}

void TQ3XDecryptionMediaFilter::Announce() {
  if (FOutputs[1]) {
    FEncryptedOutputDescription = CloneMediaDescription(FMediaDescription);
    // Set explicitly, since an earlier call may have left "Crypted" false in FMediaDescription,
    // the source of this clone.
    FEncryptedOutputDescription->SetParam(RawByteString(cCryptedParam), TQ3XVariant(true));
    FOutputs[1]->ChangeMedia(FEncryptedOutputDescription, FQueueFactory->CreateMediaSampleQueue());
  }
  if (FOutputs[0]) {
    if (FMediaDescription->ContainsParam(RawByteString(cCryptedParam)))
      FMediaDescription->SetParam(RawByteString(cCryptedParam), TQ3XVariant(false));
    FOutputs[0]->ChangeMedia(FMediaDescription, FQueueFactory->CreateMediaSampleQueue());
  }
}

bool TQ3XDecryptionMediaFilter::ChangeMedia(int32_t AInputID, const Ptr<IQ3XProperties>& AMediaDescription,
                                            const Ptr<IQ3XMediaSampleQueue>&) {
  Q3X_ASSERT(AInputID == 0, "ngi");
  Q3X_ASSERT(AMediaDescription != nullptr, "md");
  std::lock_guard g(FLock);
  Ptr<IQ3XProperties> description = CloneMediaDescription(AMediaDescription);
  // Checked on the local clone, so that a description failing the assertion does not replace the
  // current one or reach the outputs.
  Q3X_ASSERT(MediaParamIsTrue(description, cCryptedParam), "Input must be encrypted");
  FMediaDescription = description;
  Announce();
  return true;
}

void TQ3XDecryptionMediaFilter::TellState(bool AEncrypted) {
  // Kept even without a bus, because Receive compares against it to find the transitions.
  FEncrypted = AEncrypted;
  if (FBus) FBus->Send(FChannel, IInterfacePtr(MakeAs<IQ3XBoolean, TQ3XBoolean>(AEncrypted)));
}

// Holds FLock from decryption to delivery, so key changes and new descriptions fall between
// samples. For samples that fail, fail, decrypt, decrypt and fail, the bus gets false at the third
// and true at the fifth; the first two tell nothing because FEncrypted starts as true.
void TQ3XDecryptionMediaFilter::Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) {
  Q3X_ASSERT(AInputID == 0, "id");
  Q3X_ASSERT(AMediaSample != nullptr, "ms");
  std::lock_guard g(FLock);
  Ptr<IQ3XMediaSample> out;
  try {
    const int32_t length = std::max(AMediaSample->Length(), 0);
    // A sample needs one byte at least; the plain length is set below.
    out = FSampleFactory->CreateMediaSample(std::max(length, 1), AMediaSample->SampleTime(),
                                            AMediaSample->EndTime(), AMediaSample->Flags());
    const uint32_t plain = FCrypto->Decrypt(AMediaSample->Buffer(), uint32_t(length), out->Buffer(),
                                            uint32_t(std::max(length, 1)));
    // The buffer was made as long as the encrypted sample, which also carries its vector, so the
    // length is cut to the count Decrypt returned.
    out->GetMediaSample()->Infos.Length = int32_t(plain);
  } catch (const std::exception&) {
    // No key yet, too short, or the tag does not check: the stream is
    // encrypted for us. The sample goes on as it came, on output 1.
    if (!MediaParamIsTrue(FEncryptedOutputDescription, cCryptedParam)) {
      Q3X_ASSERT_NOTHROW(false, "Input must be encrypted");
      return;
    }
    if (!FEncrypted) TellState(true);
    if (FOutputs[1]) FOutputs[1]->Receive(AMediaSample);
    return;
  }
  // Only a sample that decrypted is remembered, so nobody without the key
  // can make a later sample look like a copy.
  if (FDecrypted.SeenBefore(AMediaSample->Buffer())) return;
  // What the plain sample's receivers raise is theirs: it says nothing of
  // the stream's encryption.
  if (FEncrypted) TellState(false);
  // Copies have returned above, so they neither reach this output nor change the told state.
  if (FOutputs[0]) FOutputs[0]->Receive(out);
}

IQ3XMediaFilterPtr TQ3XDecryptionMediaFilterFactory::CreateFilter(
    const Ptr<IQ3XProperties>& AFilterProperties) {
  Q3X_ASSERT(AFilterProperties != nullptr && AFilterProperties->ContainsParam(RawByteString(cSiteIDParam)),
             "ContainsParam(cSiteID)");
  const int32_t site = AFilterProperties->GetParam(RawByteString(cSiteIDParam)).ToInteger();
  Ptr<IQ3XCrypto> crypto = NewCipher();
  Ptr<IQ3XKeysProvider> keysProvider =
      Query<IQ3XKeysProvider>(FAppCtx->GetContextObjectIntf(cCtxKeysProvider));
  // The warning alone does not stop the creation; the constructor's assertion "kprov" does.
  if (!keysProvider)
    LogHook()->LogWarning(this, "TQ3XDecryptionMediaFilterFactory.CreateFilter LKeysProvider not assigned");
  Ptr<IQ3XBus> bus = Query<IQ3XBus>(FAppCtx->GetContextObjectIntf(cCtxInternalAppBus));
  if (!bus) {
    try {
      bus = GetBus();
    } catch (const std::exception&) {
      // No process bus either: the state is told to nobody.
    }
  }
  auto filter =
      Make<TQ3XDecryptionMediaFilter>(MakeAs<IQ3XMediaSampleQueueFactory, TQ3XMediaSampleQueueFactory>(),
                                      MakeAs<IQ3XMediaSampleFactory, TQ3XMediaSampleFactory>(),
                                      AFilterProperties, crypto, site, keysProvider, bus);
  // The pins are attached after construction because they hold references to the finished filter.
  filter->InitInput(Ptr<IQ3XStreamClient>(Make<TQ3XStreamClient>(0, Ptr<IQ3XMediaStreamsReceiver>(filter))));
  for (int32_t output : {0, 1})
    filter->SetOutput(output, NewOutput(output, Ptr<IQ3XMediaStreamsSource>(filter)));
  return IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsSource>(filter));
}

}  // namespace q3x
