// What the key-exchange tests share, whichever road carries the calls:
// an observer of the arrived key, a server key that only records the
// request, the reading of AskKey and ReceiveKeys calls from their wire
// content, and the check that nothing secret reached the log.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <mutex>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "Packages/Utils/Q3XBase64.h"
#include "Packages/Utils/Q3XMisc.h"
#include "Security/MediaCrypto/Q3XKeyExchange.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::test {

class TKeyObserver : public TQ3XWeakInterfacedObject, public IQ3XObserver {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XObserver)
  void Update(const IInterfacePtr& AObservable) override {
    std::lock_guard g(FLock);
    ++FCount;
    FLast = AObservable;
  }
  int Count() {
    std::lock_guard g(FLock);
    return FCount;
  }
  IInterfacePtr Last() {
    std::lock_guard g(FLock);
    return FLast;
  }

 private:
  std::mutex FLock;
  int FCount = 0;
  IInterfacePtr FLast;
};

// A server key that only records the request, so that a test can answer
// it from any site with any message.
class TSilentServerKey : public TQ3XRemotableObject, public IQ3XServerKey {
 public:
  Q3X_IMPLEMENTS(TQ3XRemotableObject, IQ3XServerKey)
  void AskKey(const Ptr<IQ3XClientKey>& AClientKey, const RawByteString& ADHPublicKey) override {
    std::lock_guard g(FLock);
    FClient = AClientKey;
    FPublicKey = ADHPublicKey;
  }
  bool Asked() {
    std::lock_guard g(FLock);
    return FClient != nullptr;
  }
  std::mutex FLock;
  Ptr<IQ3XClientKey> FClient;
  RawByteString FPublicKey;
};

// The answer a server key sends: its public key text and the key-transfer
// message, with where it went.
struct TReceiveKeysMsg {
  int32_t TargetSite;
  TQ3XMsgPriority Priority;
  std::string PublicKey, EncryptedKey;
};

// Two answers of one server key: 56 bytes each, different messages with
// different IVs, one public key, sent with high priority to the two asking
// sites.
inline void ExpectTwoAnswersOfOneKeyPair(const std::vector<TReceiveKeysMsg>& AAnswers,
                                         const std::set<int32_t>& ATargets) {
  ASSERT_EQ(AAnswers.size(), 2u);
  EXPECT_EQ(AAnswers[0].EncryptedKey.size(), 56u);
  EXPECT_EQ(AAnswers[1].EncryptedKey.size(), 56u);
  EXPECT_NE(AAnswers[0].EncryptedKey, AAnswers[1].EncryptedKey);
  EXPECT_NE(AAnswers[0].EncryptedKey.substr(0, 12), AAnswers[1].EncryptedKey.substr(0, 12));
  EXPECT_EQ(AAnswers[0].PublicKey, AAnswers[1].PublicKey) << "one key pair per server key";
  std::set<int32_t> targets;
  for (const TReceiveKeysMsg& m : AAnswers) {
    targets.insert(m.TargetSite);
    EXPECT_EQ(m.Priority, mpHigh) << "the answer goes with high priority";
  }
  EXPECT_EQ(targets, ATargets);
}

inline std::string Unhex(const std::string& AHex) {
  std::string out;
  for (size_t i = 0; i + 1 < AHex.size(); i += 2)
    out += static_cast<char>(std::stoi(AHex.substr(i, 2), nullptr, 16));
  return out;
}

inline uint32_t ReadLE(const std::string& AData, size_t APos) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(AData.at(APos + i));
  return v;
}

inline std::string Lower(std::string AText) {
  for (char& c : AText) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return AText;
}

// Both key calls are method 3: AskKey starts with an interface argument
// (tag 0x19, 25 bytes of address and type), ReceiveKeys with a byte string.
inline bool IsAskKeyCall(const std::string& ABytes) {
  return ABytes.size() >= 37 && ReadLE(ABytes, 0) == 3 && ABytes[4] == 0x19;
}

// The two byte strings of a ReceiveKeys call's content; false for any
// other call.
inline bool ParseReceiveKeys(const std::string& ABytes, std::string& APublicKey, std::string& AEncryptedKey) {
  if (ABytes.size() < 12 || ReadLE(ABytes, 0) != 3 || ABytes[4] == 0x19) return false;
  const uint32_t n1 = ReadLE(ABytes, 4);
  if (ABytes.size() < 12 + size_t(n1)) return false;
  const uint32_t n2 = ReadLE(ABytes, 8 + n1);
  if (ABytes.size() != 12 + size_t(n1) + n2) return false;
  APublicKey = ABytes.substr(8, n1);
  AEncryptedKey = ABytes.substr(12 + n1, n2);
  return true;
}

// The requester's public key text of an AskKey call.
inline std::string AskKeyPublicKey(const std::string& ABytes) { return ABytes.substr(4 + 29 + 4); }

// Neither the key (raw, hex or Base64) nor any long number that did not
// travel on the wire (a private key, a secret or its hash) is logged;
// AWire holds, lower-case, everything that did travel. The exchange
// itself is traced at DEBUG.
inline void ExpectNoKeyOrSecretLogged(TLogCapture& ALog, const RawByteString& AKey,
                                      const std::string& AWire) {
  const std::string keyHex =
      Lower(BytesToHex({reinterpret_cast<const uint8_t*>(AKey.data()), AKey.size()}, 31));
  const std::string keyBase64 = EncodeBase64(AKey.view(), 0);
  const std::regex longHex("[0-9A-Fa-f]{40,}");
  int debugLines = 0;
  for (const TLoggedLine& l : ALog->Lines()) {
    debugLines += l.Level == lvDebug;
    EXPECT_EQ(l.Text.find(AKey.str()), std::string::npos);
    EXPECT_EQ(Lower(l.Text).find(keyHex), std::string::npos) << l.Text;
    EXPECT_EQ(l.Text.find(keyBase64), std::string::npos) << l.Text;
    for (std::sregex_iterator it(l.Text.begin(), l.Text.end(), longHex), end; it != end; ++it)
      EXPECT_NE(AWire.find(Lower(it->str())), std::string::npos) << "not on the wire: " << l.Text;
  }
  EXPECT_GT(debugLines, 0) << "the exchange is traced";
}

}  // namespace q3x::test
