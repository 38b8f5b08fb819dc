// The keys provider and the encryption filters on several threads at once:
// the modifier changes in a loop while samples flow through an encryption
// and a decryption filter and other decryption filters are made and
// finalized. Every sample comes out of one of the two outputs, nothing
// deadlocks (the provider's lock always before a filter's), and under
// ThreadSanitizer nothing races.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Common/Media/MediaGraphEngine/MediaFilters/Decryption/Q3XDecryptionMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Encryption/Q3XEncryptionMediaFilterImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Packages/Comm/impl/Q3XCommScramblingImpl.h"
#include "Packages/MediaGraph/Q3XStreamClientLists.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x::encrypted_media_threads_test {

// SHA-256 of the text: a quick stand-in for scrypt, the locking is the
// same.
class TQuickHasher : public TInterfacedObject, public IQ3XSCrypt {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSCrypt)
  std::vector<uint8_t> HashBytes(const std::string& APassword, const std::string&, int, int, int) override {
    std::vector<uint8_t> out(32);
    unsigned int n = 0;
    EVP_Digest(APassword.data(), APassword.size(), out.data(), &n, EVP_sha256(), nullptr);
    return out;
  }
  std::string HashString(const std::string&, const std::string&, int, int, int) override { return {}; }
};

// Hands each sample to a filter's input, or counts it.
class TForward : public TInterfacedObject, public IQ3XStreamClient {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XStreamClient)
  explicit TForward(Ptr<IQ3XMediaStreamsReceiver> ATo = nullptr) : FTo(std::move(ATo)) {}
  void Receive(const Ptr<IQ3XMediaSample>& S) override {
    ++Count;
    if (FTo) FTo->Receive(0, S);
  }
  void ChangeMedia(const Ptr<IQ3XProperties>& D, const Ptr<IQ3XMediaSampleQueue>& Q) override {
    if (FTo) FTo->ChangeMedia(0, D, Q);
  }
  std::atomic<int> Count{0};

 private:
  Ptr<IQ3XMediaStreamsReceiver> FTo;
};

TEST(EncryptedMediaThreads, ModifierChangesWhileSamplesFlowAndAFilterIsFinalized) {
  const int32_t site = 3;
  auto context = Make<TQ3XApplicationContext>();
  auto random = MakeAs<IQ3XRandomDataGenerator, TQ3XRandomDataGenerator>();
  auto keys = Make<TQ3XKeysProvider>(nullptr, random, MakeAs<IQ3XEncrypt, TQ3XXorEncrypter>(),
                                     MakeAs<IQ3XSCrypt, TQuickHasher>());
  keys->AddKey(site, TQ3XSecureString(std::string(32, 'k')));
  context->SetLocalSessionID(site);
  context->AddContextObject(cCtxRandomDataGenerator, IInterfacePtr(random));
  context->AddContextObject(cCtxKeysProvider, IInterfacePtr(Ptr<IQ3XKeysProvider>(keys)));
  context->AddContextObject(cCtxInternalAppBus, IInterfacePtr(MakeAs<IQ3XBus, TQ3XBusSimpleImpl>()));
  auto ssf = MakeAs<IQ3XStreamServerFactory, TQ3XLocalStreamServerFactory>();
  TQ3XEncryptionMediaFilterFactory encryptions(ssf, Ptr<IQ3XApplicationContext>(context));
  TQ3XDecryptionMediaFilterFactory decryptions(ssf, Ptr<IQ3XApplicationContext>(context));
  auto params = [] {
    auto p = MakeAs<IQ3XProperties, TQ3XProperties>();
    p->SetParam(RawByteString("SiteID"), TQ3XVariant(3));
    return p;
  };

  IQ3XMediaFilterPtr dec = decryptions.CreateFilter(params());
  auto plain = Make<TForward>(), still = Make<TForward>();
  As<IQ3XMediaStreamsSource>(dec)->SetOutput(0, Ptr<IQ3XStreamClient>(plain));
  As<IQ3XMediaStreamsSource>(dec)->SetOutput(1, Ptr<IQ3XStreamClient>(still));
  IQ3XMediaFilterPtr enc = encryptions.CreateFilter(params());
  As<IQ3XMediaStreamsSource>(enc)->SetOutput(
      0, Ptr<IQ3XStreamClient>(Make<TForward>(As<IQ3XMediaStreamsReceiver>(dec))));

  std::atomic<bool> done{false};
  std::atomic<int64_t> textLengths{0};
  const int samples = 2000;
  std::thread modifier([&] {
    for (int i = 0; !done; ++i)
      keys->AlterKeys(i % 3 == 0 ? TQ3XSecureString() : TQ3XSecureString("t" + std::to_string(i)));
  });
  std::thread churn([&] {
    while (!done) {
      IQ3XMediaFilterPtr other = decryptions.CreateFilter(params());
      // The modifier's text is read while another thread sets it.
      textLengths += keys->GetKeyModifier().GetLength();
      As<IQ3XFinalizable>(other)->Finalize();
    }
  });
  std::thread sender([&] {
    TQ3XMediaSampleFactory factory;
    for (int i = 0; i < samples; ++i) {
      Ptr<IQ3XMediaSample> s = factory.CreateMediaSample(160, i, i + 1, 0);
      std::fill_n(s->Buffer(), 160, uint8_t(i));
      As<IQ3XMediaStreamsReceiver>(enc)->Receive(0, s);
      // The filter in the middle is finalized while samples still come.
      if (i == samples / 2) As<IQ3XFinalizable>(dec)->Finalize();
    }
    done = true;
  });
  sender.join();
  modifier.join();
  churn.join();
  EXPECT_EQ(plain->Count + still->Count, samples);
  EXPECT_GT(plain->Count.load(), 0);
}

}  // namespace q3x::encrypted_media_threads_test
