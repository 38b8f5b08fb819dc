// Encrypted media between two client stacks of one meeting of the loopback
// meeting server: S encrypts with its own key, R fetches that key through
// the key exchange with S's published server key (the test plays the
// content manager) and decrypts; a key modifier on one site only sends R's
// samples to the still-encrypted output until both sites use it.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "Common/Media/MediaGraphEngine/MediaFilters/Decryption/Q3XDecryptionMediaFilterImpl.h"
#include "Fixtures/Q3XMediaSites.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "Security/MediaCrypto/Q3XKeyExchangeTestSupport.h"

namespace q3x::encrypted_media_sites_test {

using test::MediaSiteSample;
using test::TMediaSites;
using test::TMeetingSinkFilter;

class TStateRecorder : public TInterfacedObject, public IQ3XBusReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBusReceiver)
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string&) override {
    Ptr<IQ3XBoolean> b = Query<IQ3XBoolean>(APayLoad);
    std::lock_guard g(FLock);
    FStates.push_back(b && b->GetValue());
  }
  std::vector<bool> States() {
    std::lock_guard g(FLock);
    return FStates;
  }

 private:
  std::mutex FLock;
  std::vector<bool> FStates;
};

Ptr<IQ3XProperties> Bag(std::initializer_list<std::pair<const char*, TQ3XVariant>> AValues) {
  auto p = MakeAs<IQ3XProperties, TQ3XProperties>();
  for (const auto& [k, v] : AValues) p->SetParam(RawByteString(k), v);
  return p;
}

struct EncryptedMediaSites : ::testing::Test {
  void SetUp() override {
    S = &sites.Add(1);
    R = &sites.Add(2);
    encryption = S->Engine->CreateRemoteFilter("MfEncryptionFilter", Bag({{"Reliable", false}}), mpHigh);
    ASSERT_TRUE(encryption);
    decryption = R->Engine->CreateFilter("MfDecryptionFilter", Bag({{"SiteID", S->Site()}}));
    ASSERT_TRUE(decryption);
    R->Engine->Connect(decryption, 0, IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsReceiver>(plain)), 0);
    R->Engine->Connect(decryption, 1, IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsReceiver>(still)), 0);
    R->Bus->Subscribe(Ptr<IQ3XBusReceiver>(states), EncryptedStateChannel(S->Site()), false);
    // The content manager's part: S's server key is published, R asks it.
    ASSERT_TRUE(R->FetchKeyOf(*S));
    const std::string name = S->Publish(encryption, 0, "EncryptedVideo");
    R->ConnectByName(name, decryption, 0);
    // The first samples open the stream (each is a sync point).
    ASSERT_TRUE(TMediaSites::PumpUntil([&] {
      Send("hello");
      return plain->Received.load() > 0;
    }));
  }
  void TearDown() override { As<IQ3XFinalizable>(decryption)->Finalize(); }
  void Send(const std::string& ABytes) {
    As<IQ3XMediaStreamsReceiver>(encryption)
        ->Receive(0, MediaSiteSample(time += 400000, msfSyncPoint, ABytes));
  }
  // Sends until a sample with these plain bytes reached output 0.
  bool Decrypted(const std::string& ABytes) {
    return TMediaSites::PumpUntil([&] {
      Send(ABytes);
      for (const auto& s : plain->Samples())
        if (s.Bytes == ABytes) return true;
      return false;
    });
  }
  // Sends until a new sample reached output 1.
  bool StillEncrypted(const std::string& ABytes) {
    const int before = still->Received.load();
    return TMediaSites::PumpUntil([&] {
      Send(ABytes);
      return still->Received.load() > before;
    });
  }
  TMediaSites sites;
  test::TMediaSite* S = nullptr;
  test::TMediaSite* R = nullptr;
  IQ3XMediaFilterPtr encryption, decryption;
  Ptr<TMeetingSinkFilter> plain = Make<TMeetingSinkFilter>(), still = Make<TMeetingSinkFilter>();
  Ptr<TStateRecorder> states = Make<TStateRecorder>();
  int64_t time = 0;
};

TEST_F(EncryptedMediaSites, RDecryptsSThenAModifierOnOneSiteHidesItUntilBothUseIt) {
  // S's plain bytes on output 0, with S's times and flags; R's bus says
  // the stream is not encrypted.
  ASSERT_FALSE(plain->Samples().empty());
  const auto first = plain->Samples().front();
  EXPECT_EQ(first.Bytes, "hello");
  EXPECT_EQ(first.Flags, msfSyncPoint);
  EXPECT_EQ(first.EndTime - first.SampleTime, 400000);
  EXPECT_TRUE(still->Samples().empty());
  EXPECT_EQ(states->States(), std::vector<bool>{false});

  S->KeysProvider->AlterKeys("x");
  ASSERT_TRUE(StillEncrypted("after S"));
  // Still encrypted: 24 bytes longer and not readable as plain text.
  const auto hidden = still->Samples().back();
  EXPECT_EQ(hidden.Bytes.size(), std::string("after S").size() + 24);
  EXPECT_EQ(states->States(), (std::vector<bool>{false, true}));

  R->KeysProvider->AlterKeys("x");
  ASSERT_TRUE(Decrypted("after both"));
  EXPECT_EQ(plain->Samples().back().Bytes, "after both");
  EXPECT_EQ(states->States(), (std::vector<bool>{false, true, false}));
}

TEST_F(EncryptedMediaSites, ASecondExchangeReplacesTheKeyAndAnUnansweredOneStaysPending) {
  // Another key for S (as if it had been planted), then a new exchange:
  // its answer puts S's real key back.
  R->KeysProvider->AddKey(S->Site(), TQ3XSecureString(std::string(32, 'W')));
  R->KeysProvider->AlterKeys(TQ3XSecureString());
  ASSERT_TRUE(StillEncrypted("wrong key"));
  ASSERT_TRUE(R->FetchKeyOf(*S));
  TQ3XSecureString key;
  ASSERT_TRUE(TMediaSites::PumpUntil(
      [&] { return R->KeysProvider->GetKey(S->Site(), key) && SameSecret(key, S->ServerKey->GetKey()); }));
  ASSERT_TRUE(Decrypted("right key"));
  EXPECT_EQ(R->KeysProvider->PendingCount(), 0u);

  // A server key that never answers: the request stays.
  auto silent = Make<test::TSilentServerKey>();
  Ptr<IQ3XCommFramework> framework(S->Client->framework);
  Ptr<IQ3XInterfaceProxyCommServer> published = framework->GetProxyServerFactory()->CreateProxyServer(
      IInterfacePtr(Ptr<IQ3XServerKey>(silent)), IQ3XServerKey::IID, TQ3XCommAddress());
  R->KeysProvider->AddServerKey(published->GetCommAddress());
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return silent->Asked(); }));
  EXPECT_EQ(R->KeysProvider->PendingCount(), 1u);
}

}  // namespace q3x::encrypted_media_sites_test
