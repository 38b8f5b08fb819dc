// The encryption and decryption filters of one site, made by their
// factories over a context with a keys provider: the encrypted sample (24
// bytes longer, same times and flags), the "Crypted" descriptions, the
// unreliable marking, output 1 for what does not decrypt and the encrypted
// state on the bus, told on transitions only.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Common/Media/MediaGraphEngine/MediaFilters/Decryption/Q3XDecryptionMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Encryption/Q3XEncryptionMediaFilterImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Packages/Comm/Q3XCommTestSupport.h"
#include "Packages/Comm/impl/Q3XCommScramblingImpl.h"
#include "Packages/MediaGraph/Q3XStreamClientLists.h"
#include "Packages/RemoteInterfaceCall/Q3XInterfaceProxyCommClient.h"
#include "Packages/Utils/Q3XException.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::encryption_filters_test {

const int32_t cSender = 5;
const int32_t cReceiver = 9;

struct TGot {
  int64_t Time, End;
  uint8_t Flags;
  std::string Bytes;
  bool MarkedUnreliable;
};

// An output: records samples and descriptions, and whether the sample came
// right after a mark of the network-layer control (TControlledOutput).
class TRecordingOutput : public TInterfacedObject, public IQ3XStreamClient {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XStreamClient)
  void Receive(const Ptr<IQ3XMediaSample>& S) override {
    std::lock_guard g(FLock);
    Got.push_back({S->SampleTime(), S->EndTime(), S->Flags(),
                   std::string(reinterpret_cast<const char*>(S->Buffer()), size_t(S->Length())), FMarked});
    Samples.push_back(S);
    FMarked = false;
  }
  void ChangeMedia(const Ptr<IQ3XProperties>& D, const Ptr<IQ3XMediaSampleQueue>& Q) override {
    std::lock_guard g(FLock);
    Descriptions.push_back(CloneMediaDescription(D));
    EXPECT_TRUE(Q != nullptr && Q->Count() == 0);
  }
  // The last description's "Crypted" as text ("" when absent).
  std::string Crypted() {
    std::lock_guard g(FLock);
    if (Descriptions.empty() || !Descriptions.back()->ContainsParam(RawByteString(cCryptedParam))) return "";
    return Descriptions.back()->GetParam(RawByteString(cCryptedParam)).ToBoolean() ? "true" : "false";
  }
  std::mutex FLock;
  std::vector<TGot> Got;
  std::vector<Ptr<IQ3XMediaSample>> Samples;
  std::vector<Ptr<IQ3XProperties>> Descriptions;

 protected:
  bool FMarked = false;
};

class TControlledOutput : public TRecordingOutput, public IQ3XNetworkLayerControl {
 public:
  Q3X_IMPLEMENTS(TRecordingOutput, IQ3XNetworkLayerControl)
  void NextCallIsUnreliable() override { FMarked = true; }
};

class TStateListener : public TInterfacedObject, public IQ3XBusReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBusReceiver)
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string& AChannel) override {
    Ptr<IQ3XBoolean> b = Query<IQ3XBoolean>(APayLoad);
    States.push_back(AChannel + "=" + (b ? (b->GetValue() ? "true" : "false") : "?"));
  }
  std::vector<std::string> States;
};

// One site: a context with its own keys provider, random generator and bus.
struct TSite {
  explicit TSite(int32_t ASite, const std::string& AKey) : Site(ASite) {
    Context->SetLocalSessionID(ASite);
    Context->AddContextObject(cCtxRandomDataGenerator, IInterfacePtr(Random));
    Context->AddContextObject(cCtxKeysProvider, IInterfacePtr(Ptr<IQ3XKeysProvider>(Keys)));
    Context->AddContextObject(cCtxInternalAppBus, IInterfacePtr(Bus));
    Keys->AddKey(ASite, TQ3XSecureString(AKey));
  }
  int32_t Site;
  Ptr<TQ3XApplicationContext> Context = Make<TQ3XApplicationContext>();
  Ptr<IQ3XRandomDataGenerator> Random = MakeAs<IQ3XRandomDataGenerator, TQ3XRandomDataGenerator>();
  Ptr<TQ3XKeysProvider> Keys =
      Make<TQ3XKeysProvider>(nullptr, Random, MakeAs<IQ3XEncrypt, TQ3XXorEncrypter>());
  Ptr<IQ3XBus> Bus = MakeAs<IQ3XBus, TQ3XBusSimpleImpl>();
};

Ptr<IQ3XProperties> Params(std::initializer_list<std::pair<const char*, TQ3XVariant>> AValues) {
  auto p = MakeAs<IQ3XProperties, TQ3XProperties>();
  for (const auto& [k, v] : AValues) p->SetParam(RawByteString(k), v);
  return p;
}

Ptr<IQ3XMediaSample> Sample(const std::string& ABytes, int64_t ATime = 120000, uint8_t AFlags = 5) {
  Ptr<IQ3XMediaSample> s = TQ3XMediaSampleFactory().CreateMediaSample(
      int32_t(std::max<size_t>(ABytes.size(), 1)), ATime, ATime + 400000, AFlags);
  std::copy(ABytes.begin(), ABytes.end(), s->Buffer());
  s->GetMediaSample()->Infos.Length = int32_t(ABytes.size());
  return s;
}

struct EncryptionFilters : ::testing::Test {
  IQ3XMediaFilterPtr Encryption(TSite& ASite, const Ptr<IQ3XProperties>& AParams) {
    return TQ3XEncryptionMediaFilterFactory(Ssf(), Ptr<IQ3XApplicationContext>(ASite.Context))
        .CreateFilter(AParams);
  }
  IQ3XMediaFilterPtr Decryption(TSite& ASite, int32_t AFrom) {
    return TQ3XDecryptionMediaFilterFactory(Ssf(), Ptr<IQ3XApplicationContext>(ASite.Context))
        .CreateFilter(Params({{"SiteID", AFrom}, {"Format", 10}}));
  }
  static Ptr<IQ3XStreamServerFactory> Ssf() {
    return MakeAs<IQ3XStreamServerFactory, TQ3XLocalStreamServerFactory>();
  }
  // The filter's outputs replaced by recorders.
  std::vector<Ptr<TRecordingOutput>> Record(const IQ3XMediaFilterPtr& AFilter, bool AControl = false) {
    auto source = As<IQ3XMediaStreamsSource>(AFilter);
    std::vector<Ptr<TRecordingOutput>> outs;
    for (int32_t i = 0; i < source->GetOutputCount(); ++i) {
      outs.push_back(AControl ? Ptr<TRecordingOutput>(Make<TControlledOutput>()) : Make<TRecordingOutput>());
      source->SetOutput(i, Ptr<IQ3XStreamClient>(outs.back()));
    }
    return outs;
  }
  // The receiver learns the sender's key as the exchange would give it.
  void GiveKey() {
    TQ3XSecureString key;
    ASSERT_TRUE(sender.Keys->GetKey(cSender, key));
    receiver.Keys->AddKey(cSender, key);
    // AddKey tells nobody; an empty modifier tells every site.
    receiver.Keys->AlterKeys(TQ3XSecureString());
  }
  std::vector<std::string> States() { return listener->States; }
  void SetUp() override {
    receiver.Bus->Subscribe(Ptr<IQ3XBusReceiver>(listener), EncryptedStateChannel(cSender), false);
  }
  TSite sender{cSender, std::string(32, 'S')};
  TSite receiver{cReceiver, std::string(32, 'R')};
  Ptr<TStateListener> listener = Make<TStateListener>();
};

TEST_F(EncryptionFilters, SamplesOfEverySizeComeBackWithTheirTimesAndFlags) {
  IQ3XMediaFilterPtr enc = Encryption(sender, Params({}));
  auto encOut = Record(enc);
  GiveKey();
  IQ3XMediaFilterPtr dec = Decryption(receiver, cSender);
  auto decOut = Record(dec);
  const std::string payloads[] = {"", "a", std::string(1200, 'v'), std::string(70000, '\x01')};
  uint8_t flags = 0;
  for (const std::string& p : payloads) {
    SCOPED_TRACE(p.size());
    As<IQ3XMediaStreamsReceiver>(enc)->Receive(0, Sample(p, 1000 + flags, flags));
    ASSERT_FALSE(encOut[0]->Got.empty());
    const TGot& e = encOut[0]->Got.back();
    EXPECT_EQ(e.Bytes.size(), p.size() + 24);
    EXPECT_EQ(e.Time, 1000 + flags);
    EXPECT_EQ(e.End, 1000 + flags + 400000);
    EXPECT_EQ(e.Flags, flags);
    if (p.size() > 1) EXPECT_EQ(e.Bytes.find(p.substr(0, 16)), std::string::npos);
    As<IQ3XMediaStreamsReceiver>(dec)->Receive(0, encOut[0]->Samples.back());
    ASSERT_FALSE(decOut[0]->Got.empty());
    const TGot& d = decOut[0]->Got.back();
    EXPECT_EQ(d.Bytes, p);
    EXPECT_EQ(d.Time, e.Time);
    EXPECT_EQ(d.End, e.End);
    EXPECT_EQ(d.Flags, flags);
    flags = uint8_t((flags + 3) & 7);
  }
  EXPECT_TRUE(decOut[1]->Got.empty());
  // Every sample of the same plain bytes differs on the wire (a new vector).
  As<IQ3XMediaStreamsReceiver>(enc)->Receive(0, Sample("same"));
  As<IQ3XMediaStreamsReceiver>(enc)->Receive(0, Sample("same"));
  const auto& got = encOut[0]->Got;
  EXPECT_NE(got[got.size() - 1].Bytes, got[got.size() - 2].Bytes);
}

TEST_F(EncryptionFilters, ReliableZeroMarksEverySampleOnAControllableOutput) {
  struct TCase {
    const char* Name;
    Ptr<IQ3XProperties> Params;
    bool Marked;
  };
  const TCase cases[] = {
      {"absent", Params({}), false},
      {"0", Params({{"Reliable", 0}}), true},
      {"false", Params({{"Reliable", false}}), true},
      {"text 0 (from another site)", Params({{"Reliable", RawByteString("0")}}), true},
      {"1", Params({{"Reliable", 1}}), false},
      {"true", Params({{"Reliable", true}}), false},
      {"7", Params({{"Reliable", 7}}), false},
      {"not a number", Params({{"Reliable", RawByteString("often")}}), false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    IQ3XMediaFilterPtr enc = Encryption(sender, c.Params);
    auto out = Record(enc, true);
    for (int i = 0; i < 3; ++i) As<IQ3XMediaStreamsReceiver>(enc)->Receive(0, Sample("x"));
    ASSERT_EQ(out[0]->Got.size(), 3u);
    for (const TGot& g : out[0]->Got) EXPECT_EQ(g.MarkedUnreliable, c.Marked);
    // An output without the control takes the samples all the same.
    auto plain = Record(enc, false);
    EXPECT_NO_THROW(As<IQ3XMediaStreamsReceiver>(enc)->Receive(0, Sample("y")));
    EXPECT_EQ(plain[0]->Got.size(), 1u);
  }
}

TEST_F(EncryptionFilters, DescriptionsSayCryptedTrueFalseTrueAndKeepTheRest) {
  IQ3XMediaFilterPtr enc = Encryption(sender, Params({}));
  auto encOut = Record(enc);
  IQ3XMediaFilterPtr dec = Decryption(receiver, cSender);
  auto decOut = Record(dec);
  As<IQ3XMediaStreamsReceiver>(enc)->ChangeMedia(0, Params({{"Format", 9}, {"Width", 640}}),
                                                 TQ3XMediaSampleQueueFactory().CreateMediaSampleQueue());
  EXPECT_EQ(encOut[0]->Crypted(), "true");
  EXPECT_EQ(encOut[0]->Descriptions.back()->GetParam(RawByteString("Width")).ToInteger(), 640);
  // What the encryption output announced is what the decryption input gets.
  EXPECT_TRUE(As<IQ3XMediaStreamsReceiver>(dec)->ChangeMedia(
      0, encOut[0]->Descriptions.back(), TQ3XMediaSampleQueueFactory().CreateMediaSampleQueue()));
  EXPECT_EQ(decOut[0]->Crypted(), "false");
  EXPECT_EQ(decOut[1]->Crypted(), "true");
  for (auto& o : decOut) EXPECT_EQ(o->Descriptions.back()->GetParam(RawByteString("Format")).ToInteger(), 9);

  // A stream that does not say it is encrypted is refused.
  test::TLogCapture log;
  for (auto d : {Params({{"Format", 9}}), Params({{"Crypted", false}})})
    EXPECT_ANY_THROW(As<IQ3XMediaStreamsReceiver>(dec)->ChangeMedia(
        0, d, TQ3XMediaSampleQueueFactory().CreateMediaSampleQueue()));
  EXPECT_TRUE(test::LoggedAssert(log, "Input must be encrypted"));
  EXPECT_EQ(As<IQ3XMediaStreamsSource>(enc)->GetOutputCount(), 1);
  EXPECT_EQ(As<IQ3XMediaStreamsSource>(dec)->GetOutputCount(), 2);
}

TEST_F(EncryptionFilters, TheEncryptedStateIsToldOnTransitionsOnly) {
  IQ3XMediaFilterPtr enc = Encryption(sender, Params({}));
  auto encOut = Record(enc);
  auto send = [&](const std::string& ABytes) {
    As<IQ3XMediaStreamsReceiver>(enc)->Receive(0, Sample(ABytes));
    return encOut[0]->Samples.back();
  };
  // Made before the sender's key is known.
  IQ3XMediaFilterPtr dec = Decryption(receiver, cSender);
  auto decOut = Record(dec);
  auto receive = [&](const Ptr<IQ3XMediaSample>& S) { As<IQ3XMediaStreamsReceiver>(dec)->Receive(0, S); };
  const std::string channel = EncryptedStateChannel(cSender);
  EXPECT_EQ(channel, "EncryptedMedia.IsEncrypted.For_5");

  Ptr<IQ3XMediaSample> early = send("early");
  receive(early);
  receive(send("early too"));
  EXPECT_TRUE(decOut[0]->Got.empty());
  ASSERT_EQ(decOut[1]->Samples.size(), 2u);
  // Unchanged: the very sample that came.
  EXPECT_EQ(Identity(decOut[1]->Samples[0]), Identity(early));
  EXPECT_TRUE(States().empty());

  GiveKey();
  receive(send("good"));
  EXPECT_EQ(States(), std::vector<std::string>{channel + "=false"});
  receive(send("good again"));
  EXPECT_EQ(States().size(), 1u);

  // Tampered, then too short: true once.
  Ptr<IQ3XMediaSample> bad = send("tampered");
  bad->Buffer()[14] ^= 1;
  receive(bad);
  receive(Sample(std::string(23, 'z')));
  EXPECT_EQ(States(), (std::vector<std::string>{channel + "=false", channel + "=true"}));
  receive(send("recovered"));
  EXPECT_EQ(States().back(), channel + "=false");
  EXPECT_EQ(States().size(), 3u);
  std::vector<std::string> plain;
  for (const TGot& g : decOut[0]->Got) plain.push_back(g.Bytes);
  EXPECT_EQ(plain, (std::vector<std::string>{"good", "good again", "recovered"}));
  EXPECT_EQ(decOut[1]->Got.size(), 4u);
}

// A receiver of plain samples that raises (a malformed message from the
// peer, say) is not taken for a failed decryption: the sample does not go
// on encrypted, and the stream is not told encrypted.
TEST_F(EncryptionFilters, WhatThePlainReceiverRaisesIsNotADecryptionFailure) {
  class TRaisingOutput : public TRecordingOutput {
   public:
    void Receive(const Ptr<IQ3XMediaSample>& S) override {
      TRecordingOutput::Receive(S);
      throw EQ3XException("malformed message");
    }
  };
  IQ3XMediaFilterPtr enc = Encryption(sender, Params({}));
  auto encOut = Record(enc);
  GiveKey();
  IQ3XMediaFilterPtr dec = Decryption(receiver, cSender);
  auto decOut = Record(dec);
  auto raising = Make<TRaisingOutput>();
  As<IQ3XMediaStreamsSource>(dec)->SetOutput(0, Ptr<IQ3XStreamClient>(raising));
  As<IQ3XMediaStreamsReceiver>(enc)->Receive(0, Sample("message"));
  EXPECT_THROW(As<IQ3XMediaStreamsReceiver>(dec)->Receive(0, encOut[0]->Samples.back()), EQ3XException);
  ASSERT_EQ(raising->Got.size(), 1u);
  EXPECT_EQ(raising->Got[0].Bytes, "message");
  EXPECT_TRUE(decOut[1]->Got.empty());
  EXPECT_EQ(States(), std::vector<std::string>{EncryptedStateChannel(cSender) + "=false"});
}

// An output that a new input joins sends to it twice for a while: the copy
// of a sample that decrypted goes nowhere, while a new sample of the same
// bytes (a key typed twice) and the copy of one that did not decrypt go on.
TEST_F(EncryptionFilters, TheCopyOfADecryptedSampleIsDroppedAndARepeatedTextIsNot) {
  IQ3XMediaFilterPtr enc = Encryption(sender, Params({}));
  auto encOut = Record(enc);
  IQ3XMediaFilterPtr dec = Decryption(receiver, cSender);
  auto decOut = Record(dec);
  auto receive = [&](const Ptr<IQ3XMediaSample>& S) { As<IQ3XMediaStreamsReceiver>(dec)->Receive(0, S); };
  // No key yet: both arrivals go on, encrypted.
  As<IQ3XMediaStreamsReceiver>(enc)->Receive(0, Sample("early", 1));
  receive(encOut[0]->Samples.back());
  receive(encOut[0]->Samples.back());
  EXPECT_EQ(decOut[1]->Got.size(), 2u);
  GiveKey();
  for (const char* text : {"a", "a", "b"}) {
    As<IQ3XMediaStreamsReceiver>(enc)->Receive(0, Sample(text, 0));
    receive(encOut[0]->Samples.back());
    receive(encOut[0]->Samples.back());
  }
  // Late copies, after other samples: still known.
  receive(encOut[0]->Samples[1]);
  receive(encOut[0]->Samples[2]);
  std::vector<std::string> plain;
  for (const TGot& g : decOut[0]->Got) plain.push_back(g.Bytes);
  EXPECT_EQ(plain, (std::vector<std::string>{"a", "a", "b"}));
  // The early sample decrypts now, once.
  receive(encOut[0]->Samples[0]);
  receive(encOut[0]->Samples[0]);
  ASSERT_EQ(decOut[0]->Got.size(), 4u);
  EXPECT_EQ(decOut[0]->Got.back().Bytes, "early");
  EXPECT_EQ(decOut[1]->Got.size(), 2u);
}

TEST_F(EncryptionFilters, AModifierOnOneSiteOnlyMakesItsStreamEncryptedUntilBothMatch) {
  IQ3XMediaFilterPtr enc = Encryption(sender, Params({}));
  auto encOut = Record(enc);
  GiveKey();
  IQ3XMediaFilterPtr dec = Decryption(receiver, cSender);
  auto decOut = Record(dec);
  auto pass = [&](const std::string& ABytes) {
    As<IQ3XMediaStreamsReceiver>(enc)->Receive(0, Sample(ABytes));
    As<IQ3XMediaStreamsReceiver>(dec)->Receive(0, encOut[0]->Samples.back());
  };
  pass("one");
  sender.Keys->AlterKeys("x");
  pass("two");
  receiver.Keys->AlterKeys("x");
  pass("three");
  std::vector<std::string> plain;
  for (const TGot& g : decOut[0]->Got) plain.push_back(g.Bytes);
  EXPECT_EQ(plain, (std::vector<std::string>{"one", "three"}));
  ASSERT_EQ(decOut[1]->Got.size(), 1u);
  const std::string c = EncryptedStateChannel(cSender);
  EXPECT_EQ(States(), (std::vector<std::string>{c + "=false", c + "=true", c + "=false"}));
}

TEST_F(EncryptionFilters, AFinalizedDecryptionFilterIsNoLongerReKeyed) {
  IQ3XMediaFilterPtr enc = Encryption(sender, Params({}));
  auto encOut = Record(enc);
  GiveKey();
  IQ3XMediaFilterPtr dec = Decryption(receiver, cSender);
  auto decOut = Record(dec);
  As<IQ3XFinalizable>(dec)->Finalize();
  sender.Keys->AlterKeys("x");
  receiver.Keys->AlterKeys("x");
  As<IQ3XMediaStreamsReceiver>(enc)->Receive(0, Sample("after"));
  As<IQ3XMediaStreamsReceiver>(dec)->Receive(0, encOut[0]->Samples.back());
  EXPECT_TRUE(decOut[0]->Got.empty());
  EXPECT_EQ(decOut[1]->Got.size(), 1u);
}

TEST_F(EncryptionFilters, MissingPartsAreAssertedByTheirTags) {
  test::TLogCapture log;
  struct TCase {
    const char* Tag;
    std::function<void()> Make;
  };
  TSite bare{7, std::string(32, 'B')};
  bare.Context->RemoveContextObject(cCtxKeysProvider);
  TSite noKey{6, std::string(32, 'N')};
  noKey.Context->SetLocalSessionID(66);
  TSite noRandom{4, std::string(32, 'M')};
  noRandom.Context->RemoveContextObject(cCtxRandomDataGenerator);
  const TCase cases[] = {
      {"Assigned(AKeysProvider)", [&] { Encryption(bare, Params({})); }},
      {"Local key not found", [&] { Encryption(noKey, Params({})); }},
      {"Assigned(LRandomDataGenerator)", [&] { Encryption(noRandom, Params({})); }},
      {"ContainsParam(cSiteID)",
       [&] {
         TQ3XDecryptionMediaFilterFactory(Ssf(), Ptr<IQ3XApplicationContext>(receiver.Context))
             .CreateFilter(Params({{"Format", 10}}));
       }},
      {"kprov", [&] { Decryption(bare, cSender); }},
      {"ssf",
       [&] { TQ3XEncryptionMediaFilterFactory(nullptr, Ptr<IQ3XApplicationContext>(sender.Context)); }},
      {"fap", [&] { TQ3XDecryptionMediaFilterFactory(Ssf(), nullptr); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Tag);
    log->Reset();
    EXPECT_ANY_THROW(c.Make());
    EXPECT_TRUE(test::LoggedAssert(log, c.Tag));
  }
  // Without a keys provider the factory warns first.
  log->Reset();
  EXPECT_ANY_THROW(Decryption(bare, cSender));
  EXPECT_EQ(
      test::CountLogLines(log, "TQ3XDecryptionMediaFilterFactory.CreateFilter LKeysProvider not assigned"),
      1);
}

}  // namespace q3x::encryption_filters_test
