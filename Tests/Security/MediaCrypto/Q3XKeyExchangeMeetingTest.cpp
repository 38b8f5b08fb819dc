// The media key exchange between client stacks that logged in to the
// loopback meeting server: each site its own framework client, every call
// scrambled on the wire and routed by the server.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>

#include "Comm/Q3XMeetingClientHarness.h"
#include "Packages/Comm/Q3XCommTestSupport.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Security/MediaCrypto/Q3XCrypto.h"
#include "Security/MediaCrypto/Q3XKeyExchange.h"
#include "Security/MediaCrypto/Q3XKeyExchangeTestSupport.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::key_exchange_meeting_test {

using meetingserver::TMeetingServer;
using test::TKeyObserver;
using test::TMeetingClient;
using test::TReceiveKeysMsg;
using test::TSilentServerKey;

// S = site 5 owns the key; R = 3 and R2 = 7 ask for it; T = 9 is a third
// participant of the same meeting.
struct KeyExchangeMeeting : ::testing::Test {
  void TearDown() override {
    for (auto& c : clients) c->Stop();
  }
  // Logs a client in under the given site number. The number is set on the server just before the
  // login that uses it, so logins must run one after another. The client is stored before LogIn so
  // that TearDown stops it even when the login fails.
  Ptr<TMeetingClient> LoggedIn(int32_t ASite) {
    server->SetNextSessionId(ASite);
    auto c = Make<TMeetingClient>(server, "abc@h");
    clients.push_back(c);
    EXPECT_TRUE(c->LogIn()) << "site " << ASite;
    return c;
  }
  // The address passed in is a default one; callers read the address to use from GetCommAddress()
  // of the result.
  Ptr<IQ3XInterfaceProxyCommServer> Expose(TMeetingClient& AClient, const Ptr<IQ3XServerKey>& AKey) {
    return AClient.framework->GetProxyServerFactory()->CreateProxyServer(
        IInterfacePtr(AKey), IQ3XServerKey::IID, TQ3XCommAddress());
  }
  template <class I>
  Ptr<I> ProxyOn(TMeetingClient& AClient, TQ3XCommAddress AAddress) {
    return As<I>(AClient.framework->GetProxyClientFactory()->CreateProxyClient(I::IID, AAddress, mpHigh));
  }
  // The blocks the server read: "<site> <kind> <seq> <src> > <dests> <hex>".
  struct TBlockLine {
    char Kind;
    std::string Dests, Content;
  };
  std::vector<TBlockLine> BlockLines() {
    std::vector<TBlockLine> out;
    for (const std::string& line : server->Blocks()) {
      std::istringstream in(line);
      std::string site, kind, seq, src, arrow;
      TBlockLine b;
      // A line with a missing field, or with a kind longer than one character, is skipped. The
      // arrow is read only to step over it.
      if (in >> site >> kind >> seq >> src >> arrow >> b.Dests >> b.Content && kind.size() == 1) {
        b.Kind = kind[0];
        out.push_back(b);
      }
    }
    return out;
  }
  std::vector<TReceiveKeysMsg> ReceiveKeysCalls() {
    std::vector<TReceiveKeysMsg> out;
    for (const TBlockLine& b : BlockLines()) {
      // The site is the number before the first dot, so "7.12" gives 7. With several destinations
      // only the first one counts.
      TReceiveKeysMsg call{std::stoi(b.Dests.substr(0, b.Dests.find('.'))),
                           meetingserver::IsHighKind(uint8_t(b.Kind)) ? mpHigh : mpNormal,
                           {},
                           {}};
      if (test::ParseReceiveKeys(test::Unhex(b.Content), call.PublicKey, call.EncryptedKey))
        out.push_back(call);
    }
    return out;
  }
  std::shared_ptr<TMeetingServer> server = std::make_shared<TMeetingServer>();
  std::vector<Ptr<TMeetingClient>> clients;
  Ptr<IQ3XRandomDataGenerator> random = MakeAs<IQ3XRandomDataGenerator, TQ3XRandomDataGenerator>();
};

TEST_F(KeyExchangeMeeting, TwoRequestersGetTheKeyInDifferentMessagesAndNoSecretIsLogged) {
  Ptr<TMeetingClient> s = LoggedIn(5), r = LoggedIn(3), r2 = LoggedIn(7);
  // The capture starts after the logins, so the lines checked at the end come from the exchange
  // and not from logging in.
  test::TLogCapture log;
  auto serverKey = Make<TQ3XServerKey>(random);
  Ptr<IQ3XInterfaceProxyCommServer> exposed = Expose(*s, Ptr<IQ3XServerKey>(serverKey));
  auto key1 = Make<TQ3XClientKey>(random), key2 = Make<TQ3XClientKey>(random);
  auto seen1 = Make<TKeyObserver>(), seen2 = Make<TKeyObserver>();
  key1->AddObserver(Ptr<IQ3XObserver>(seen1));
  key2->AddObserver(Ptr<IQ3XObserver>(seen2));
  key1->AskServerKey(ProxyOn<IQ3XServerKey>(*r, exposed->GetCommAddress()));
  key2->AskServerKey(ProxyOn<IQ3XServerKey>(*r2, exposed->GetCommAddress()));
  ASSERT_TRUE(WaitPumping([&] { return seen1->Count() == 1 && seen2->Count() == 1; }, 20000));

  const RawByteString key = static_cast<RawByteString>(serverKey->GetKey());
  ASSERT_EQ(key.size(), 32u);
  EXPECT_EQ(key1->GetKey(), key);
  EXPECT_EQ(key2->GetKey(), key);
  // The observer holds a plain interface pointer and the test an IQ3XClientKey, so the two are
  // compared by object identity rather than by pointer type.
  EXPECT_EQ(Identity(seen1->Last()), Identity(Ptr<IQ3XClientKey>(key1)));

  const std::vector<TReceiveKeysMsg> answers = ReceiveKeysCalls();
  // An ASSERT inside the helper leaves only the helper; this wrapper ends the test as well.
  ASSERT_NO_FATAL_FAILURE(test::ExpectTwoAnswersOfOneKeyPair(answers, {3, 7}));

  // Collects what travelled, in lower case. A public key is itself hex text, so inside a block it
  // appears encoded twice: "A1" shows as "4131". The decoded keys are therefore added too, or a
  // logged public key would look like a leaked secret. The "|" keeps the digits of neighbouring
  // entries from joining into a false match.
  std::string wire;
  for (const TBlockLine& b : BlockLines()) {
    wire += test::Lower(b.Content) + "|";
    const std::string bytes = test::Unhex(b.Content);
    if (test::IsAskKeyCall(bytes)) wire += test::Lower(test::AskKeyPublicKey(bytes)) + "|";
  }
  for (const TReceiveKeysMsg& m : answers) wire += test::Lower(m.PublicKey) + "|";
  test::ExpectNoKeyOrSecretLogged(log, key, wire);
}

TEST_F(KeyExchangeMeeting, AnAnswerForgedByAThirdSiteOrOf40BytesIsRefused) {
  Ptr<TMeetingClient> s = LoggedIn(5), r = LoggedIn(3), t = LoggedIn(9);
  auto silent = Make<TSilentServerKey>();
  Ptr<IQ3XInterfaceProxyCommServer> exposed = Expose(*s, Ptr<IQ3XServerKey>(silent));
  auto clientKey = Make<TQ3XClientKey>(random);
  auto seen = Make<TKeyObserver>();
  clientKey->AddObserver(Ptr<IQ3XObserver>(seen));
  clientKey->AskServerKey(ProxyOn<IQ3XServerKey>(*r, exposed->GetCommAddress()));
  // AskKey stores the client and the public key under one lock, so once Asked() is true both
  // fields are set and can be read below.
  ASSERT_TRUE(WaitPumping([&] { return silent->Asked(); }, 20000));
  // The client key reached S as a proxy, and this is the address of the real object at R. T uses
  // the same address for its forged answer.
  const TQ3XCommAddress clientKeyAddress =
      Query<IQ3XInterfaceProxyCommClient>(silent->FClient)->GetProxyServerAddress();
  EXPECT_EQ(clientKeyAddress.SiteId(), 3);

  // Answers as S's server key would compute them.
  TQ3XDH dh;
  const RawByteString publicKey = dh.GeneratePubKey();
  TQ3XCryptoOpenSSL cipher(random);
  // GeneratePubKey has to come first, as a secret needs the private key. The requester combines
  // the public key sent here with its own private key and so arrives at the same transfer key.
  cipher.Init(DeriveKeyTransferKey(dh.ComputeSharedSecret(silent->FPublicKey)));
  auto answer = [&](const std::string& AKey) {
    RawByteString message;
    cipher.Encrypt(RawByteString(AKey), message);
    return message;
  };
  const std::string theKey(32, 'K');

  test::TLogCapture log;
  Ptr<IQ3XClientKey> fromT = ProxyOn<IQ3XClientKey>(*t, clientKeyAddress);
  struct TStep {
    const char* Name;
    std::function<void()> Send;
    const char* Logged;
  };
  // Both steps must leave the request open, because the valid answer is sent after them. The
  // forged answer has correct contents, so only its sending site can give it away. The second
  // comes from the right site but carries a 16-byte key: the message adds 24 bytes to the key,
  // giving 40 where a 32-byte key gives 56.
  const TStep refused[] = {
      {"a correct answer forged by a third site", [&] { fromT->ReceiveKeys(publicKey, answer(theKey)); },
       "Key answer of site 9 refused: the key was asked of site 5"},
      {"a 40-byte message from the asked site",
       [&] { silent->FClient->ReceiveKeys(publicKey, answer(std::string(16, 'k'))); },
       "Key answer of site 5 refused: 40 bytes"},
  };
  for (const TStep& step : refused) {
    SCOPED_TRACE(step.Name);
    step.Send();
    // The log line is the sign that the answer was handled. Without this wait the two checks below
    // would pass simply because nothing had arrived yet.
    ASSERT_TRUE(WaitPumping([&] { return test::CountLogLines(log, step.Logged) >= 1; }, 20000));
    EXPECT_TRUE(clientKey->GetKey().empty());
    EXPECT_EQ(seen->Count(), 0);
  }
  // The asked site's authentic answer still gets through.
  silent->FClient->ReceiveKeys(publicKey, answer(theKey));
  ASSERT_TRUE(WaitPumping([&] { return seen->Count() == 1; }, 20000));
  EXPECT_EQ(clientKey->GetKey().str(), theKey);
}

}  // namespace q3x::key_exchange_meeting_test
