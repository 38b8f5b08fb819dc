/*
 * Encrypts one stream, sample by sample, between input 0 and output 0. The factory takes the local
 * session's key and a random source from the application context, keys a cipher and joins the
 * filter to an input client and an output stream server. After that, ChangeMedia hands each new
 * description on with the crypted flag set, and Receive turns each plain sample into a longer
 * encrypted one. A changed key arrives through OnChange; FLock keeps it from falling into the
 * middle of a sample.
 */
#include "Common/Media/MediaGraphEngine/MediaFilters/Encryption/Q3XEncryptionMediaFilterImpl.h"

#include <climits>

#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/MediaGraph/Q3XStreamServer.h"
#include "Packages/RemoteInterfaceCall/Q3XInterfaceProxyCommClient.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XInterfaceList.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x {

// The clone lets callers write into the result, as Announce does with the crypted flag, without
// altering the sender's bag.
Ptr<IQ3XProperties> CloneMediaDescription(const Ptr<IQ3XProperties>& ADescription) {
  if (!ADescription) return MakeAs<IQ3XProperties, TQ3XProperties>();
  return As<IQ3XProperties>(CloneInterface(IInterfacePtr(ADescription)));
}

// A value that ToBoolean throws on reads like an absent one, so a malformed description raises
// nothing here.
bool MediaParamIsTrue(const Ptr<IQ3XProperties>& ADescription, const char* AName) {
  if (!ADescription || !ADescription->ContainsParam(RawByteString(AName))) return false;
  try {
    return ADescription->GetParam(RawByteString(AName)).ToBoolean();
  } catch (const std::exception&) {
    return false;
  }
}

namespace {

// "Reliable" present and reading as 0 (an integer 0 or a false truth
// value); anything else keeps the samples reliable.
bool ReliableOfParams(const Ptr<IQ3XProperties>& AParams) {
  if (!AParams || !AParams->ContainsParam(RawByteString(cReliableParam))) return true;
  try {
    return AParams->GetParam(RawByteString(cReliableParam)).ToInteger() != 0;
  } catch (const std::exception&) {
    return true;
  }
}

}  // namespace

TQ3XEncryptionMediaFilter::TQ3XEncryptionMediaFilter(Ptr<IQ3XMediaSampleQueueFactory> AQueueFactory,
                                                     Ptr<IQ3XMediaSampleFactory> ASampleFactory,
                                                     const Ptr<IQ3XProperties>& AFilterProperties,
                                                     Ptr<IQ3XCrypto> ACrypto, int32_t ASiteID)
    : TQ3XStreamFilter<TQ3XWeakInterfacedObject>({"inPin", "outPin", "id"}),
      FCrypto(std::move(ACrypto)),
      FQueueFactory(std::move(AQueueFactory)),
      FSampleFactory(std::move(ASampleFactory)),
      FSiteID(ASiteID) {
  // The assertions read the members because the parameters have been moved from by now.
  Q3X_ASSERT(FQueueFactory != nullptr, "qf");
  Q3X_ASSERT(FSampleFactory != nullptr, "msf");
  Q3X_ASSERT(FCrypto != nullptr, "crypt");
  // Announce writes into this bag without a null check, so it has to exist from construction on,
  // even when no properties were given.
  FMediaDescription = CloneMediaDescription(AFilterProperties);
  FReliable = ReliableOfParams(AFilterProperties);
}

// FSiteID is set only in the constructor, so it can be compared before FLock is taken.
void TQ3XEncryptionMediaFilter::OnChange(int32_t ASiteID, const TQ3XSecureString& AKey) {
  if (ASiteID != FSiteID) return;
  // Receive holds the same lock while it encrypts, so each sample is encrypted wholly under the
  // old key or wholly under the new one.
  std::lock_guard g(FLock);
  FCrypto->Init(AKey);
}

void TQ3XEncryptionMediaFilter::SetPreviousMediaFilter(const IQ3XMediaFilterPtr& APreviousFilter) {
  FPreviousFilter.Set(APreviousFilter);
}

// This filter cannot produce a sync point itself, as it only encrypts what it is given; the
// request goes on to the filter in front with its output ID unchanged.
void TQ3XEncryptionMediaFilter::AskSyncPoint(int32_t AOutputId) { FPreviousFilter.AskSyncPoint(AOutputId); }

// ChangeMedia calls this with FLock held. Without an output nothing is sent, and the description
// waits in FMediaDescription for a later call.
void TQ3XEncryptionMediaFilter::Announce() {
  if (!FOutputs[0]) return;
  // Set on each call, since ChangeMedia replaces the bag with a clone of the plain stream's
  // description.
  FMediaDescription->SetParam(RawByteString(cCryptedParam), TQ3XVariant(true));
  // The output gets a fresh queue. The one passed to ChangeMedia is ignored, so samples in it do
  // not get past the cipher.
  FOutputs[0]->ChangeMedia(FMediaDescription, FQueueFactory->CreateMediaSampleQueue());
}

bool TQ3XEncryptionMediaFilter::ChangeMedia(int32_t AInputID, const Ptr<IQ3XProperties>& AMediaDescription,
                                            const Ptr<IQ3XMediaSampleQueue>&) {
  Q3X_ASSERT(AInputID == 0, "ngi");
  Q3X_ASSERT(AMediaDescription != nullptr, "md");
  std::lock_guard g(FLock);
  FMediaDescription = CloneMediaDescription(AMediaDescription);
  Announce();
  return true;
}

void TQ3XEncryptionMediaFilter::Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) {
  Q3X_ASSERT(AInputID == 0, "id");
  Q3X_ASSERT(AMediaSample != nullptr, "ms");
  const int32_t plainLength = AMediaSample->Length();
  // The upper bound keeps the sum below within int32_t: with 24 bytes of overhead the longest
  // plain sample is 2147483647 - 24 = 2147483623 bytes. An empty sample is allowed and becomes 24
  // bytes.
  Q3X_ASSERT(plainLength >= 0 && plainLength <= INT32_MAX - int32_t(cGcmOverhead), "ms");
  std::lock_guard g(FLock);
  const int32_t length = plainLength + int32_t(cGcmOverhead);
  // Sized for the payload with its overhead, so 1000 plain bytes need a sample of 1024. Times and
  // flags carry over in the open; only the payload is encrypted.
  Ptr<IQ3XMediaSample> out = FSampleFactory->CreateMediaSample(
      length, AMediaSample->SampleTime(), AMediaSample->EndTime(), AMediaSample->Flags());
  // Runs before the output is looked at, so a cipher error reaches the caller even when no output
  // is set, and nothing is sent after one.
  FCrypto->Encrypt(AMediaSample->Buffer(), uint32_t(plainLength), out->Buffer(), uint32_t(length));
  if (!FOutputs[0]) return;
  // The mark is for the next call only, so it is made anew for each sample, directly before the
  // Receive it belongs to. An output without this interface gets the sample unmarked.
  if (!FReliable)
    if (Ptr<IQ3XNetworkLayerControl> control = Query<IQ3XNetworkLayerControl>(FOutputs[0]))
      control->NextCallIsUnreliable();
  FOutputs[0]->Receive(out);
}

TQ3XCryptoMediaFilterFactory::TQ3XCryptoMediaFilterFactory(Ptr<IQ3XStreamServerFactory> AStreamServerFactory,
                                                           Ptr<IQ3XApplicationContext> AAppCtx)
    : FStreamServerFactory(std::move(AStreamServerFactory)), FAppCtx(std::move(AAppCtx)) {
  Q3X_ASSERT(FStreamServerFactory != nullptr, "ssf");
  Q3X_ASSERT(FAppCtx != nullptr, "fap");
}

// Each call gives a separate cipher that has no key yet; the caller has to run Init on it before
// the first sample.
Ptr<IQ3XCrypto> TQ3XCryptoMediaFilterFactory::NewCipher() {
  Ptr<IQ3XRandomDataGenerator> random =
      Query<IQ3XRandomDataGenerator>(FAppCtx->GetContextObjectIntf(cCtxRandomDataGenerator));
  Q3X_ASSERT(random != nullptr, "Assigned(LRandomDataGenerator)");
  return MakeAs<IQ3XCrypto, TQ3XCryptoOpenSSL>(random);
}

Ptr<IQ3XStreamClient> TQ3XCryptoMediaFilterFactory::NewOutput(int32_t AOutputID,
                                                              const Ptr<IQ3XMediaStreamsSource>& AFilter) {
  return As<IQ3XStreamClient>(FStreamServerFactory->CreateStreamServer(AOutputID, AFilter));
}

IQ3XMediaFilterPtr TQ3XEncryptionMediaFilterFactory::CreateFilter(
    const Ptr<IQ3XProperties>& AFilterProperties) {
  Ptr<IQ3XKeysProvider> keysProvider =
      Query<IQ3XKeysProvider>(FAppCtx->GetContextObjectIntf(cCtxKeysProvider));
  Q3X_ASSERT(keysProvider != nullptr, "Assigned(AKeysProvider)");
  Ptr<IQ3XCrypto> crypto = NewCipher();
  // One ID serves twice: it selects the key fetched here, and it is the site whose changes
  // OnChange accepts later.
  const int32_t site = FAppCtx->LocalSessionID();
  TQ3XSecureString key;
  // A missing key ends the creation before a filter exists, so none is handed out with an unkeyed
  // cipher.
  Q3X_ASSERT(keysProvider->GetKey(site, key), "Local key not found");
  crypto->Init(key);
  auto filter = Make<TQ3XEncryptionMediaFilter>(
      MakeAs<IQ3XMediaSampleQueueFactory, TQ3XMediaSampleQueueFactory>(),
      MakeAs<IQ3XMediaSampleFactory, TQ3XMediaSampleFactory>(), AFilterProperties, crypto, site);
  // The cipher is keyed already: the site given here only asks for an
  // immediate call, and the filter acts on its own site's changes alone.
  keysProvider->AddObserver(Ptr<IQ3XKeyChangeAware>(filter), 0);
  // Input and output are attached after construction because both need a pointer to the finished
  // filter. Their ID 0 is the one that ChangeMedia and Receive assert.
  filter->InitInput(Ptr<IQ3XStreamClient>(Make<TQ3XStreamClient>(0, Ptr<IQ3XMediaStreamsReceiver>(filter))));
  filter->SetOutput(0, NewOutput(0, Ptr<IQ3XMediaStreamsSource>(filter)));
  return IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsSource>(filter));
}

}  // namespace q3x
