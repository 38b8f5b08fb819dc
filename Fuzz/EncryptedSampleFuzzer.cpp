// Samples from another site, as arbitrary payloads, given to a decryption
// filter that holds the sender's key or not yet (first byte, bit 0); with
// bit 1 the payload is first encrypted under the key, so the decrypting
// path runs too. Every sample must come out on output 0 decrypted (24
// bytes shorter, the same times and flags) or on output 1 as it came, once,
// and on no other way.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Common/Media/MediaGraphEngine/MediaFilters/Decryption/Q3XDecryptionMediaFilterImpl.h"
#include "Packages/Comm/impl/Q3XCommScramblingImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "Packages/Utils/impl/Q3XWeakRefImpl.h"

namespace {

using namespace q3x;

class TCountingOutput : public TInterfacedObject, public IQ3XStreamClient {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XStreamClient)
  void Receive(const Ptr<IQ3XMediaSample>& S) override {
    ++Count;
    Last = S;
  }
  void ChangeMedia(const Ptr<IQ3XProperties>&, const Ptr<IQ3XMediaSampleQueue>&) override {}
  int Count = 0;
  Ptr<IQ3XMediaSample> Last;
};

const std::string cKey(32, 'K');

}  // namespace

// The filter holds the keys provider weakly, as in the program.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetLogHook(nullptr);
  InstallAssertionHandler();
  SetWeakRefFactory(Make<TQ3XWeakRefFactory>());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize == 0 || ASize > (1u << 20)) return 0;
  const bool withKey = (AData[0] & 1) != 0;
  const bool encryptFirst = (AData[0] & 2) != 0;
  const uint8_t* payload = AData + 1;
  const size_t length = ASize - 1;

  auto random = MakeAs<IQ3XRandomDataGenerator, TQ3XRandomDataGenerator>();
  auto keys = Make<TQ3XKeysProvider>(nullptr, random, MakeAs<IQ3XEncrypt, TQ3XXorEncrypter>());
  if (withKey) keys->AddKey(7, TQ3XSecureString(cKey));
  auto params = MakeAs<IQ3XProperties, TQ3XProperties>();
  params->SetParam(RawByteString("SiteID"), TQ3XVariant(7));
  auto filter = Make<TQ3XDecryptionMediaFilter>(
      MakeAs<IQ3XMediaSampleQueueFactory, TQ3XMediaSampleQueueFactory>(),
      MakeAs<IQ3XMediaSampleFactory, TQ3XMediaSampleFactory>(), params,
      MakeAs<IQ3XCrypto, TQ3XCryptoOpenSSL>(random), 7, Ptr<IQ3XKeysProvider>(keys), nullptr);
  auto plain = Make<TCountingOutput>(), still = Make<TCountingOutput>();
  filter->SetOutput(0, Ptr<IQ3XStreamClient>(plain));
  filter->SetOutput(1, Ptr<IQ3XStreamClient>(still));

  std::string bytes(reinterpret_cast<const char*>(payload), length);
  if (encryptFirst) {
    TQ3XCryptoOpenSSL cipher(random);
    cipher.Init(TQ3XSecureString(cKey));
    RawByteString out;
    cipher.Encrypt(RawByteString(bytes), out);
    bytes = out.str();
  }
  TQ3XMediaSampleFactory factory;
  Ptr<IQ3XMediaSample> sample =
      factory.CreateMediaSample(int32_t(bytes.empty() ? 1 : bytes.size()), 11, 22, uint8_t(AData[0] >> 5));
  if (!bytes.empty()) std::memcpy(sample->Buffer(), bytes.data(), bytes.size());
  sample->GetMediaSample()->Infos.Length = int32_t(bytes.size());

  filter->Receive(0, sample);
  if (plain->Count + still->Count != 1) std::abort();
  if (still->Count == 1 && still->Last.get() != sample.get()) std::abort();
  if (plain->Count == 1) {
    const Ptr<IQ3XMediaSample>& d = plain->Last;
    if (!withKey || size_t(d->Length()) + 24 != bytes.size()) std::abort();
    if (d->SampleTime() != 11 || d->EndTime() != 22 || d->Flags() != uint8_t(AData[0] >> 5)) std::abort();
    if (encryptFirst && std::memcmp(d->Buffer(), payload, length) != 0) std::abort();
  }
  // What was encrypted under the key always decrypts with it.
  if (withKey && encryptFirst && plain->Count != 1) std::abort();
  filter->Finalize();
  return 0;
}
