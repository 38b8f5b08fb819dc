// The file-backed storage of guests' join requests: one list, most recently
// used first, at most KMaxAnonymousRequests entries, kept in
// "anonymousRequestStorage.json" in the configuration folder and rewritten
// after every change.
//
// The file is one JSON object written without white space after a UTF-8
// byte-order mark, every character outside printable ASCII as a \u escape:
//   {"items":[{"QMDSAddress":"..","meetingUID":"..","isAnonymous":true,
//     "fullname":"..","requestUID":"..","userToken":{"sessionToken":"..",
//     "sessionTokenExpiryDelay":0,"refreshToken":"..",
//     "refreshTokenExpiryDelay":0,"rememberMeToken":""}|null}]}
// The session, refresh and remember-me tokens are kept in the desktop
// keyring and the file holds their keyring references ("wc:..."); only
// when the keyring refuses are they written as they are (the file is always
// private to the user, mode 0600). Files that hold the tokens themselves
// are read too. A request that leaves the list takes its keyring items
// with it.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Packages/Network/Security/Q3XSecurePasswordStore.h"
#include "UI/Q3XAnonymousRequestStorage.h"
#include "UI/Q3XJsonMeetingConnectInfos.h"

namespace q3x {

inline constexpr const char* KAnonymousRequestStorageFileName = "anonymousRequestStorage.json";
inline constexpr size_t KMaxAnonymousRequests = 100;
// A larger file is refused unread (100 requests take a few tens of KB).
inline constexpr size_t KMaxAnonymousRequestFileSize = 4 * 1024 * 1024;

// The keyring account of one token of a stored request (AWhich: "session",
// "refresh" or "rememberMe"): the SHA-256 of its address, meeting id and
// request id, each preceded by its length.
std::string AnonymousRequestKeyringAccount(const Ptr<IQ3XMeetingConnectInfos>& AInfos,
                                           const std::string& AWhich);

class TQ3XAnonymousRequestStorage final : public TInterfacedObject, public IQ3XAnonymousRequestStorage {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAnonymousRequestStorage)
  // An empty storage saved to AFileName (nothing is saved when it is empty);
  // the tokens go to APasswordStore (nil: they are written as they are).
  TQ3XAnonymousRequestStorage(std::string AFileName, Ptr<IQ3XSecurePasswordStore> APasswordStore);

  // A storage read from AFileName: missing or empty gives an empty one; a
  // file that cannot be read in the format is moved aside as
  // AFileName + ".bad" (warned) and gives an empty one.
  static Ptr<TQ3XAnonymousRequestStorage> Load(const std::string& AFileName,
                                               const Ptr<IQ3XSecurePasswordStore>& APasswordStore);
  // Replaces the list with the one of the JSON text; raises EQ3XJsonDecodeError
  // when the text cannot be read in the format (the list is then unchanged).
  void Deserialize(const std::string& AJSON);
  // The file's bytes for the current list (byte-order mark included); the
  // tokens are stored in the keyring on the way.
  std::string Serialize();

  Ptr<IQ3XMeetingConnectInfos> GetMeetingConnectInfos(const std::string& AQMDSAddress,
                                                      const std::string& AMeetingUID) override;
  void AddMeetingConnectInfos(const std::string& AQMDSAddress,
                              const Ptr<IQ3XMeetingConnectInfos>& Value) override;

  const std::vector<Ptr<IQ3XMeetingConnectInfos>>& Items() const { return FItems; }

 private:
  size_t Find(const std::string& AQMDSAddress, const std::string& AMeetingUID) const;
  void Save();
  // The value written for a token: its keyring reference, or the token
  // itself when the keyring refuses (AInClear is then set).
  std::string StoreSecret(const std::string& AAccount, const std::string& ASecret, bool& AInClear);
  // The token a value of the file stands for (AWhich: "session", "refresh"
  // or "rememberMe").
  std::string ReadSecret(const Ptr<IQ3XMeetingConnectInfos>& AInfos, const char* AWhich,
                         const std::string& AValue);
  // Marks the keyring items of a request that leaves the list for removal.
  void DropSecrets(const Ptr<IQ3XMeetingConnectInfos>& AInfos);

  std::string FFileName;
  Ptr<IQ3XSecurePasswordStore> FPasswordStore;
  std::vector<Ptr<IQ3XMeetingConnectInfos>> FItems;
  // Account name -> (secret, its keyring reference), so that unchanged
  // tokens are not stored in the keyring again on every save.
  std::map<std::string, std::pair<std::string, std::string>> FReferences;
  // Keyring accounts the file no longer refers to, removed after the next
  // successful write.
  std::set<std::string> FUnusedAccounts;
};

}  // namespace q3x
