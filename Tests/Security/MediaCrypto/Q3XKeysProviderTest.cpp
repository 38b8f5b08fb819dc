// The meeting's keys provider: raw and effective keys, the modifier of
// scrypt(text, "KRAMP") XORed over every key (checked against OpenSSL's own
// scrypt), the observers told from the last to the first, and a modifier
// that cannot be derived, which changes nothing and reaches the caller.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <functional>
#include <string>
#include <vector>

#include "Packages/Comm/impl/Q3XCommScramblingImpl.h"
#include "Security/MediaCrypto/Q3XKeysProvider.h"

namespace q3x::keys_provider_test {

const std::string cLocalKey(32, '\x11');
const std::string cRemoteKey = std::string(16, '\x5a') + std::string(16, '\xa5');

// scrypt(text, "KRAMP", 2^14, 8, 1), 32 bytes, by OpenSSL.
std::string OpenSSLModifier(const std::string& AText) {
  std::string out(32, '\0');
  EXPECT_EQ(EVP_PBE_scrypt(AText.data(), AText.size(), reinterpret_cast<const unsigned char*>("KRAMP"), 5,
                           16384, 8, 1, 64 * 1024 * 1024, reinterpret_cast<unsigned char*>(out.data()), 32),
            1);
  return out;
}

std::string Xor(const std::string& AKey, const std::string& AModifier) {
  std::string r = AKey;
  for (size_t i = 0; i < r.size(); ++i) r[i] = char(r[i] ^ AModifier[i % AModifier.size()]);
  return r;
}

// Every call of every observer, in order: "<name> <site> <key bytes>".
struct TCallList {
  std::vector<std::string> Calls;
  std::vector<std::string> Names() const {
    std::vector<std::string> r;
    for (const std::string& c : Calls) r.push_back(c.substr(0, c.find(' ', c.find(' ') + 1)));
    return r;
  }
};

class TRecordingObserver : public TInterfacedObject, public IQ3XKeyChangeAware {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XKeyChangeAware)
  TRecordingObserver(std::string AName, TCallList& AList) : FName(std::move(AName)), FList(AList) {}
  void OnChange(int32_t ASiteID, const TQ3XSecureString& AKey) override {
    FList.Calls.push_back(FName + " " + std::to_string(ASiteID) + " " + static_cast<std::string>(AKey));
  }

 private:
  std::string FName;
  TCallList& FList;
};

// The real hasher until told to fail, then one way of failing.
class TSwitchableHasher : public TInterfacedObject, public IQ3XSCrypt {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSCrypt)
  enum TMode { Real, Raise, NoBytes, Zeros };
  TMode Mode = Real;
  std::vector<uint8_t> HashBytes(const std::string& APassword, const std::string& ASalt, int ALogN, int AR,
                                 int AP) override {
    switch (Mode) {
      case Raise:
        throw EQ3XSCryptError("libscrypt.so not found");
      case NoBytes:
        return {};
      case Zeros:
        return std::vector<uint8_t>(32, 0);
      case Real:
        break;
    }
    return FReal.HashBytes(APassword, ASalt, ALogN, AR, AP);
  }
  std::string HashString(const std::string&, const std::string&, int, int, int) override { return {}; }

 private:
  TQ3XSCrypt FReal;
};

struct KeysProvider : ::testing::Test {
  Ptr<TQ3XKeysProvider> NewProvider() {
    return Make<TQ3XKeysProvider>(nullptr, MakeAs<IQ3XRandomDataGenerator, TQ3XRandomDataGenerator>(),
                                  MakeAs<IQ3XEncrypt, TQ3XXorEncrypter>(), Ptr<IQ3XSCrypt>(hasher));
  }
  void SetUp() override {
    provider = NewProvider();
    provider->AddKey(3, TQ3XSecureString(cLocalKey));
    provider->AddKey(8, TQ3XSecureString(cRemoteKey));
  }
  Ptr<IQ3XKeyChangeAware> Observer(const std::string& AName) {
    return Ptr<IQ3XKeyChangeAware>(Make<TRecordingObserver>(AName, calls));
  }
  std::string Key(int32_t ASite) {
    TQ3XSecureString key;
    EXPECT_TRUE(provider->GetKey(ASite, key)) << ASite;
    return static_cast<std::string>(key);
  }
  Ptr<TSwitchableHasher> hasher = Make<TSwitchableHasher>();
  Ptr<TQ3XKeysProvider> provider;
  TCallList calls;
};

TEST_F(KeysProvider, EdgeCasesOfTheTable) {
  const std::string x = OpenSSLModifier("x");
  struct TCase {
    const char* Name;
    std::function<void(KeysProvider&)> Act;
    std::vector<std::string> Calls;  // "<observer> <site>" in order
    std::string Local, Remote;       // effective keys afterwards
  };
  const TCase cases[] = {
      {"only the keys added: unchanged, nobody told; an unknown site has none",
       [](KeysProvider& t) {
         t.provider->AddObserver(t.Observer("a"), 99);
         TQ3XSecureString none = "stale";
         EXPECT_FALSE(t.provider->GetKey(5, none));
         EXPECT_TRUE(none.IsEmpty());
       },
       {},
       cLocalKey,
       cRemoteKey},
      {"AddKey replaces a raw key and tells nobody",
       [](KeysProvider& t) {
         t.provider->AddObserver(t.Observer("a"), 99);
         t.provider->AddKey(8, TQ3XSecureString(cLocalKey));
       },
       {},
       cLocalKey,
       cLocalKey},
      {"an observer added for a known site hears that site at once, only that one",
       [](KeysProvider& t) { t.provider->AddObserver(t.Observer("a"), 8); },
       {"a 8"},
       cLocalKey,
       cRemoteKey},
      {"a modifier changes every key and tells every observer of every site, last observer first",
       [](KeysProvider& t) {
         t.provider->AddObserver(t.Observer("a"), 99);
         t.provider->AddObserver(t.Observer("b"), 99);
         t.provider->AlterKeys("x");
         EXPECT_TRUE(t.provider->GetKeyModifier() == "x");
       },
       {"b 3", "a 3", "b 8", "a 8"},
       Xor(cLocalKey, x),
       Xor(cRemoteKey, x)},
      {"a key added under a modifier is modified too",
       [](KeysProvider& t) {
         t.provider->AlterKeys("x");
         t.provider->AddKey(8, TQ3XSecureString(cLocalKey));
       },
       {},
       Xor(cLocalKey, x),
       Xor(cLocalKey, x)},
      {"an empty modifier restores the raw keys and tells every site again",
       [](KeysProvider& t) {
         t.provider->AlterKeys("x");
         t.provider->AddObserver(t.Observer("a"), 99);
         t.provider->AlterKeys(TQ3XSecureString());
         EXPECT_TRUE(t.provider->GetKeyModifier().IsEmpty());
       },
       {"a 3", "a 8"},
       cLocalKey,
       cRemoteKey},
      {"a removed observer hears nothing more",
       [](KeysProvider& t) {
         Ptr<IQ3XKeyChangeAware> a = t.Observer("a");
         t.provider->AddObserver(a, 99);
         t.provider->AddObserver(t.Observer("b"), 99);
         t.provider->RemoveObserver(a);
         t.provider->AlterKeys(TQ3XSecureString());
       },
       {"b 3", "b 8"},
       cLocalKey,
       cRemoteKey},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetUp();
    calls.Calls.clear();
    c.Act(*this);
    EXPECT_EQ(calls.Names(), c.Calls);
    EXPECT_EQ(Key(3), c.Local);
    EXPECT_EQ(Key(8), c.Remote);
  }
}

TEST_F(KeysProvider, ObserversAreToldTheEffectiveKey) {
  provider->AlterKeys("x");
  provider->AddObserver(Observer("a"), 8);
  ASSERT_EQ(calls.Calls.size(), 1u);
  EXPECT_EQ(calls.Calls[0], "a 8 " + Xor(cRemoteKey, OpenSSLModifier("x")));
}

TEST_F(KeysProvider, SameRawKeyAndTextGiveTheSameKeyAnotherTextAnother) {
  Ptr<TQ3XKeysProvider> other = NewProvider();
  other->AddKey(4, TQ3XSecureString(cRemoteKey));
  provider->AlterKeys("shared words");
  other->AlterKeys("shared words");
  TQ3XSecureString a, b;
  ASSERT_TRUE(other->GetKey(4, b));
  EXPECT_EQ(Key(8), static_cast<std::string>(b));
  other->AlterKeys("other words");
  ASSERT_TRUE(other->GetKey(4, b));
  EXPECT_NE(Key(8), static_cast<std::string>(b));
  EXPECT_NE(static_cast<std::string>(b), cRemoteKey);
}

TEST_F(KeysProvider, AModifierThatCannotBeDerivedRaisesAndChangesNothing) {
  const std::string x = OpenSSLModifier("x");
  provider->AlterKeys("x");
  provider->AddObserver(Observer("a"), 99);
  for (auto mode : {TSwitchableHasher::Raise, TSwitchableHasher::NoBytes, TSwitchableHasher::Zeros}) {
    SCOPED_TRACE(int(mode));
    hasher->Mode = mode;
    EXPECT_THROW(provider->AlterKeys("y"), EQ3XKeyModifierError);
    EXPECT_TRUE(provider->GetKeyModifier() == "x");
    EXPECT_EQ(Key(3), Xor(cLocalKey, x));
    EXPECT_EQ(Key(8), Xor(cRemoteKey, x));
    // The modifier applied to new keys is still the one of "x".
    provider->AddKey(8, TQ3XSecureString(cRemoteKey));
    EXPECT_EQ(Key(8), Xor(cRemoteKey, x));
    EXPECT_TRUE(calls.Calls.empty());
  }
  // The text itself never reaches the message.
  hasher->Mode = TSwitchableHasher::Raise;
  try {
    provider->AlterKeys("secret words");
    ADD_FAILURE() << "no error";
  } catch (const EQ3XKeyModifierError& e) {
    EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos) << e.what();
  }
}

TEST_F(KeysProvider, WithoutAFrameworkAServerKeyStartsNoExchange) {
  provider->AddServerKey(TQ3XCommAddress(TQ3XCommAddress::Make(8, 40)));
  EXPECT_EQ(provider->PendingCount(), 0u);
}

TEST_F(KeysProvider, RequiredCollaboratorsAreAsserted) {
  auto random = MakeAs<IQ3XRandomDataGenerator, TQ3XRandomDataGenerator>();
  EXPECT_ANY_THROW(Make<TQ3XKeysProvider>(nullptr, nullptr, MakeAs<IQ3XEncrypt, TQ3XXorEncrypter>()));
  EXPECT_ANY_THROW(Make<TQ3XKeysProvider>(nullptr, random, nullptr));
  // The encrypter's key is cleared: a key added first stays as it is.
  auto encrypter = MakeAs<IQ3XEncrypt, TQ3XXorEncrypter>();
  encrypter->SetKey(TBytes{1, 2, 3});
  auto p = Make<TQ3XKeysProvider>(nullptr, random, encrypter);
  p->AddKey(1, TQ3XSecureString(cLocalKey));
  TQ3XSecureString key;
  ASSERT_TRUE(p->GetKey(1, key));
  EXPECT_EQ(static_cast<std::string>(key), cLocalKey);
}

}  // namespace q3x::keys_provider_test
