/*
 * Runs the key exchange between four call sites joined by a loopback relay, with no server or
 * login involved. A client key asks the server key exposed at site 5 through a proxy, the answer
 * comes back as a ReceiveKeys call, and the relay's record of sent messages shows what travelled.
 * Some tests use the real server key; another puts a silent one in its place and computes the
 * answers itself, so that it can forge or damage them. Calls complete only while WaitPumping runs,
 * so results are checked after such a wait.
 */
#include "Security/MediaCrypto/Q3XKeyExchange.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "Packages/Comm/Q3XCommTestSupport.h"
#include "Packages/RemoteInterfaceCall/Q3XRemoteCallTestSupport.h"
#include "Packages/Utils/Q3XBase64.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XMisc.h"
#include "Security/MediaCrypto/Q3XCrypto.h"
#include "Security/MediaCrypto/Q3XKeyExchangeTestSupport.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::key_exchange_test {

using test::TLoopbackRelay;
using test::TRemoteCallSite;

using test::AskKeyPublicKey;
using test::IsAskKeyCall;
using test::Lower;
using test::ParseReceiveKeys;
using test::TKeyObserver;
using test::TReceiveKeysMsg;
using test::TSilentServerKey;
using test::Unhex;

// The ReceiveKeys calls on the wire.
std::vector<TReceiveKeysMsg> ReceiveKeysCalls(TLoopbackRelay& ARelay) {
  std::vector<TReceiveKeysMsg> out;
  for (const test::TRelayedMsg& m : ARelay.Sent()) {
    // The two texts start empty and are filled by ParseReceiveKeys, which writes them only when
    // the message is a ReceiveKeys call. A message without a target would throw here.
    TReceiveKeysMsg call{m.Targets.at(0).SiteId(), m.Priority, {}, {}};
    if (ParseReceiveKeys(Unhex(m.ContentHex), call.PublicKey, call.EncryptedKey)) out.push_back(call);
  }
  return out;
}

// S = site 5 owns the key; R = 3 and R2 = 7 ask for it; T = 9 is a third
// participant.
struct KeyExchangeSites : ::testing::Test {
  // Runs before the members are destroyed, so the relay is emptied while the four sites still
  // exist.
  void TearDown() override { relay->Clear(); }
  TQ3XCommAddress ClientKeyAddress(const Ptr<IQ3XClientKey>& AProxy) {
    return Query<IQ3XInterfaceProxyCommClient>(AProxy)->GetProxyServerAddress();
  }
  // Must stay above the sites: members are built in the order of declaration, and each site takes
  // the relay in its constructor.
  Ptr<TLoopbackRelay> relay = Make<TLoopbackRelay>();
  TRemoteCallSite s{5, relay}, r{3, relay}, r2{7, relay}, t{9, relay};
  Ptr<IQ3XRandomDataGenerator> random = MakeAs<IQ3XRandomDataGenerator, TQ3XRandomDataGenerator>();
};

TEST_F(KeyExchangeSites, TwoRequestersGetTheServerKeyInDifferentMessagesAndNoSecretIsLogged) {
  test::TLogCapture log;
  auto serverKey = Make<TQ3XServerKey>(random);
  Ptr<IQ3XInterfaceProxyCommServer> exposed = s.Expose(Ptr<IQ3XServerKey>(serverKey));
  auto key1 = Make<TQ3XClientKey>(random), key2 = Make<TQ3XClientKey>(random);
  auto seen1 = Make<TKeyObserver>(), seen2 = Make<TKeyObserver>();
  key1->AddObserver(Ptr<IQ3XObserver>(seen1));
  key2->AddObserver(Ptr<IQ3XObserver>(seen2));
  key1->AskServerKey(r.ProxyOf<IQ3XServerKey>(exposed->GetCommAddress(), mpHigh));
  key2->AskServerKey(r2.ProxyOf<IQ3XServerKey>(exposed->GetCommAddress(), mpHigh));
  ASSERT_TRUE(WaitPumping([&] { return seen1->Count() == 1 && seen2->Count() == 1; }, 20000));

  const RawByteString key = static_cast<RawByteString>(serverKey->GetKey());
  ASSERT_EQ(key.size(), 32u);
  EXPECT_EQ(key1->GetKey(), key);
  EXPECT_EQ(key2->GetKey(), key);
  EXPECT_EQ(Identity(seen1->Last()), Identity(Ptr<IQ3XClientKey>(key1)));

  const std::vector<TReceiveKeysMsg> answers = ReceiveKeysCalls(*relay);
  // Stops the test if the helper finds other than two answers; its own ASSERT would only return
  // from the helper.
  ASSERT_NO_FATAL_FAILURE(test::ExpectTwoAnswersOfOneKeyPair(answers, {3, 7}));

  // The relayed contents hold the public keys as hex of hex text, so their decoded form is added
  // from both directions: the answers first, then the AskKey requests. Without them a public key
  // in the log would be reported as a number that never travelled.
  std::string wire;
  for (const std::string& c : relay->Contents()) wire += Lower(c) + "|";
  for (const TReceiveKeysMsg& m : answers) wire += Lower(m.PublicKey) + "|";
  for (const test::TRelayedMsg& m : relay->Sent()) {
    const std::string bytes = Unhex(m.ContentHex);
    if (IsAskKeyCall(bytes)) wire += Lower(AskKeyPublicKey(bytes)) + "|";
  }
  test::ExpectNoKeyOrSecretLogged(log, key, wire);
}

TEST_F(KeyExchangeSites, OnlyTheFirstAuthenticAnswerOfTheAskedSiteIsTaken) {
  auto silent = Make<TSilentServerKey>();
  Ptr<IQ3XInterfaceProxyCommServer> exposed = s.Expose(Ptr<IQ3XServerKey>(silent));
  auto clientKey = Make<TQ3XClientKey>(random);
  auto seen = Make<TKeyObserver>();
  clientKey->AddObserver(Ptr<IQ3XObserver>(seen));
  clientKey->AskServerKey(r.ProxyOf<IQ3XServerKey>(exposed->GetCommAddress(), mpHigh));
  ASSERT_TRUE(WaitPumping([&] { return silent->Asked(); }, 20000));

  // A correct answer, as site S's server key would compute it.
  TQ3XDH dh;
  const RawByteString publicKey = dh.GeneratePubKey();
  TQ3XCryptoOpenSSL cipher(random);
  // The requester's public key is available only after the wait above. The same cipher serves the
  // valid answers and the bad ones, so a refusal never comes from a wrong transfer key.
  cipher.Init(DeriveKeyTransferKey(dh.ComputeSharedSecret(silent->FPublicKey)));
  auto answer = [&](const std::string& AKey) {
    RawByteString message;
    cipher.Encrypt(RawByteString(AKey), message);
    return message;
  };
  const std::string theKey(32, 'K');
  RawByteString tampered = answer(theKey);
  // Byte 20 lies behind the 12-byte IV, and the length stays 56. The message therefore passes the
  // length check and fails only when it is decrypted.
  tampered[20] = static_cast<char>(tampered[20] ^ 1);

  test::TLogCapture log;
  Ptr<IQ3XClientKey> fromT = t.ProxyOf<IQ3XClientKey>(ClientKeyAddress(silent->FClient), mpHigh);
  struct TStep {
    const char* Name;
    std::function<void()> Send;
    const char* Logged;
  };
  // The steps reach three different checks: the sending site, then the message length, then the
  // authentication tag. None of them may use up the request, or the valid answer after the loop
  // would be ignored.
  const TStep refused[] = {
      {"a correct answer forged by a third site", [&] { fromT->ReceiveKeys(publicKey, answer(theKey)); },
       "Key answer of site 9 refused: the key was asked of site 5"},
      {"a 40-byte message", [&] { silent->FClient->ReceiveKeys(publicKey, answer(std::string(16, 'k'))); },
       "Key answer of site 5 refused: 40 bytes"},
      {"a message that fails its tag", [&] { silent->FClient->ReceiveKeys(publicKey, tampered); },
       "Failed to decrypt: EVP_DecryptFinal_ex"},
  };
  for (const TStep& step : refused) {
    SCOPED_TRACE(step.Name);
    step.Send();
    // Waits for the refusal to be logged, since an empty key and a silent observer prove nothing
    // before the answer has been handled.
    ASSERT_TRUE(WaitPumping([&] { return test::CountLogLines(log, step.Logged) >= 1; }, 20000));
    EXPECT_TRUE(clientKey->GetKey().empty());
    EXPECT_EQ(seen->Count(), 0);
  }
  silent->FClient->ReceiveKeys(publicKey, answer(theKey));
  ASSERT_TRUE(WaitPumping([&] { return seen->Count() == 1; }, 20000));
  EXPECT_EQ(clientKey->GetKey().str(), theKey);
  // A later answer, even an authentic one, changes nothing.
  silent->FClient->ReceiveKeys(publicKey, answer(std::string(32, 'L')));
  // An ignored answer changes no state a test could wait for, so its log line marks the moment
  // when the old key can be checked.
  ASSERT_TRUE(
      WaitPumping([&] { return test::CountLogLines(log, "Key answer of site 5 ignored") == 1; }, 20000));
  EXPECT_EQ(clientKey->GetKey().str(), theKey);
  EXPECT_EQ(seen->Count(), 1);
}

// A request from site T (9), as it arrives at S: the client key it names
// travels as an address, which may be on any site.
TEST_F(KeyExchangeSites, AServerKeyAnswersOnlyAClientKeyOfTheCallingSite) {
  test::TLogCapture log;
  auto serverKey = Make<TQ3XServerKey>(random);
  Ptr<IQ3XInterfaceProxyCommServer> exposed = s.Expose(Ptr<IQ3XServerKey>(serverKey));
  // Takes the receiver behind the exposed address, so that a request can be handed to it directly
  // with a sender address chosen by the test.
  Ptr<IQ3XCommReceiver> entry = s.receivers->Find(exposed->GetCommAddress());
  ASSERT_TRUE(entry);
  TQ3XDH dh;
  const RawByteString publicKey = dh.GeneratePubKey();
  auto request = [&](TQ3XCommAddress AClientKey, const RawByteString& APublicKey) {
    // Builds an AskKey call by hand: method number 3 in 4 bytes, the argument size 25 in 4 bytes,
    // then 'a', 8 bytes of address and 16 bytes of interface ID, where 1 + 8 + 16 = 25. The
    // address therefore starts at offset 9 and the ID at 17, and the public key follows at 37
    // after its own length.
    uint8_t head[4 + 4 + 1 + 8 + 16] = {3, 0, 0, 0, 25, 0, 0, 0, 'a'};
    AClientKey.WriteTo(head + 9);
    IQ3XClientKey::IID.ToBytes(head + 17);
    const uint32_t n = static_cast<uint32_t>(APublicKey.size());
    // Low byte first: a key text of 512 characters gives 0, 2, 0, 0.
    const uint8_t length[4] = {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
    RawByteString content(head, sizeof head);
    content.append(length, 4);
    content += APublicKey;
    entry->Receive(
        MakeAs<IQ3XCommReceivedMsg, TQ3XCommReceivedMsg>(MakeCommAddress(9, 40), TQ3XCommMsg(content)));
  };
  struct TCase {
    const char* Name;
    TQ3XCommAddress ClientKey;
    RawByteString PublicKey;
    const char* Logged;  // nullptr: answered
  };
  // The sender is site 9 in all three cases. The first differs from the last only in the client
  // key's site, the second only in the empty public key, so each refusal has a single cause.
  const TCase cases[] = {
      {"a client key of site R", MakeCommAddress(3, 77), publicKey,
       "Key request of site 9 dropped: its client key is not on that site"},
      {"no public key", MakeCommAddress(9, 77), RawByteString(), "[ASSERT] ADHPublicKey not empty"},
      {"a client key of its own", MakeCommAddress(9, 77), publicKey, nullptr},
  };
  size_t answered = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    request(c.ClientKey, c.PublicKey);
    if (c.Logged) {
      ASSERT_TRUE(WaitPumping([&] { return test::CountLogLines(log, c.Logged) == 1; }, 20000));
    } else {
      ++answered;
      ASSERT_TRUE(WaitPumping([&] { return ReceiveKeysCalls(*relay).size() == answered; }, 20000));
      EXPECT_EQ(ReceiveKeysCalls(*relay).back().TargetSite, 9);
    }
    // After a refused request the count must stand still; after the accepted one it has grown by
    // exactly one.
    EXPECT_EQ(ReceiveKeysCalls(*relay).size(), answered);
  }
}

TEST_F(KeyExchangeSites, AReleasedObserverIsNotToldAndTheKeyStillArrives) {
  auto serverKey = Make<TQ3XServerKey>(random);
  Ptr<IQ3XInterfaceProxyCommServer> exposed = s.Expose(Ptr<IQ3XServerKey>(serverKey));
  auto clientKey = Make<TQ3XClientKey>(random);
  auto gone = Make<TKeyObserver>();
  clientKey->AddObserver(Ptr<IQ3XObserver>(gone));
  // Drops the test's only pointer to the observer before the key is asked for. Its count can no
  // longer be read, so the test waits on the client key itself.
  gone = nullptr;
  clientKey->AskServerKey(r.ProxyOf<IQ3XServerKey>(exposed->GetCommAddress(), mpHigh));
  ASSERT_TRUE(WaitPumping([&] { return clientKey->GetKey().size() == 32; }, 20000));
  EXPECT_EQ(clientKey->GetKey(), static_cast<RawByteString>(serverKey->GetKey()));
}

}  // namespace q3x::key_exchange_test
