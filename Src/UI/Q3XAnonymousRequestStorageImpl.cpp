/*
 * Keeps the list of join requests in step with a JSON file and the keyring. Load reads the file
 * through Deserialize, where ReadSecret turns keyring references back into tokens. A change to the
 * list ends in Save, where Serialize calls StoreSecret to swap tokens for references before the
 * bytes replace the file. FReferences carries known pairs of token and reference from reading to
 * writing, and FUnusedAccounts collects the accounts to remove. The order is fixed: new keyring
 * items first, then the file, then the removals.
 */
#include "UI/Q3XAnonymousRequestStorageImpl.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <limits>
#include <system_error>

#include "Packages/Utils/Q3XFiles.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "WebServices/Q3XJsonMapping.h"

namespace q3x {

namespace {

namespace arsfs = std::filesystem;

constexpr const char* KArsBom = "\xEF\xBB\xBF";

std::string ArsString(const TJson& AObject, const char* AKey) {
  auto it = AObject.find(AKey);
  return it != AObject.end() && it->is_string() ? it->get<std::string>() : std::string();
}

int32_t ArsRequiredInt32(const TJson& AObject, const char* AKey) {
  auto it = AObject.find(AKey);
  if (it == AObject.end() || !it->is_number_integer())
    throw EQ3XJsonDecodeError(std::string("Missing or invalid key ") + AKey);
  // An unsigned value above the int64 range is capped first, because converting it directly would
  // wrap: 18446744073709551615 would become -1 and pass the range check below. Capped, it fails
  // that check as it must.
  const int64_t v = it->is_number_unsigned() && it->get<uint64_t>() > uint64_t(INT64_MAX)
                        ? std::numeric_limits<int64_t>::max()
                        : it->get<int64_t>();
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    throw EQ3XJsonDecodeError(std::string("Out of range key ") + AKey);
  return static_cast<int32_t>(v);
}

std::string ArsRequiredString(const TJson& AObject, const char* AKey) {
  auto it = AObject.find(AKey);
  if (it == AObject.end() || !it->is_string()) throw EQ3XJsonDecodeError(std::string("Missing key ") + AKey);
  return it->get<std::string>();
}

// The keyring account of one token of a stored request: the SHA-256 of the
// address, meeting id and request id, each preceded by its length, in
// lower-case hexadecimal. Requests the storage keeps apart (exact address
// and meeting id) never share an account, whatever their letter case or
// the characters they hold, and the keyring's lower-casing changes nothing.
std::string ArsAccount(const Ptr<IQ3XMeetingConnectInfos>& AInfos, const char* AWhich) {
  // The lengths keep the borders between the parts. Address "a_b" with meeting "c" and request "d"
  // gives "3:a_b1:c1:d", while "a" with "b_c" and "d" gives "1:a3:b_c1:d"; joined by "_" alone,
  // both would read "a_b_c_d".
  std::string key;
  for (const std::string& part : {AInfos->GetQMDSAddress(), AInfos->GetMeetingUID(), AInfos->GetRequestUID()})
    key += std::to_string(part.size()) + ":" + part;
  gchar* digest =
      g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(key.data()), key.size());
  std::string account = std::string("anonymous-request_") + digest + "_" + AWhich;
  g_free(digest);
  return account;
}

// The account older runs stored a token under (the three values joined by
// "_"), read when the new one holds nothing.
std::string ArsLegacyAccount(const Ptr<IQ3XMeetingConnectInfos>& AInfos, const char* AWhich) {
  return std::string("anonymous-request_") + AInfos->GetQMDSAddress() + "_" + AInfos->GetMeetingUID() + "_" +
         AInfos->GetRequestUID() + "_" + AWhich;
}

constexpr const char* KArsTokens[] = {"session", "refresh", "rememberMe"};

// Writes ABytes beside APath in a file only the user may read, flushes it and
// renames it over APath (the file a link points at when APath is a link).
bool ArsWritePrivateFile(const std::string& APath, const std::string& ABytes) {
  std::error_code ec;
  std::string target = APath;
  // A rename over a link would replace the link itself, so the file it leads to becomes the
  // target. If the link cannot be resolved, the target stays APath.
  if (arsfs::is_symlink(APath, ec)) {
    const arsfs::path resolved = arsfs::weakly_canonical(APath, ec);
    if (!ec) target = resolved.string();
  }
  // An error here is not examined: if the folder is still missing, mkstemp fails and the function
  // returns false.
  arsfs::create_directories(arsfs::path(target).parent_path(), ec);
  // The temporary file lies in the target's own folder, hence normally on the same file system,
  // which rename needs to swap the files in one step. mkstemp overwrites the six X's in this
  // buffer.
  std::string temp = target + ".XXXXXX";
  const int fd = mkstemp(temp.data());  // created with mode 0600
  if (fd < 0) return false;
  bool ok = fchmod(fd, S_IRUSR | S_IWUSR) == 0;
  size_t done = 0;
  // One write may take only part of the bytes, so the loop goes on from the count done. An
  // interrupted call is repeated; a result of zero counts as failure, which keeps the loop from
  // running forever.
  while (ok && done < ABytes.size()) {
    const ssize_t n = write(fd, ABytes.data() + done, ABytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false;
    else
      done += static_cast<size_t>(n);
  }
  // The bytes must reach the disk before the rename; otherwise a crash could leave the final name
  // on an incomplete file.
  ok = ok && fsync(fd) == 0;
  // close stands first in the condition so that the descriptor is released even when an earlier
  // step failed.
  ok = (close(fd) == 0) && ok;
  ok = ok && rename(temp.c_str(), target.c_str()) == 0;
  // On failure only the temporary file goes; the earlier file keeps its content.
  if (!ok) unlink(temp.c_str());
  return ok;
}

}  // namespace

std::string AnonymousRequestKeyringAccount(const Ptr<IQ3XMeetingConnectInfos>& AInfos,
                                           const std::string& AWhich) {
  return ArsAccount(AInfos, AWhich.c_str());
}

TQ3XAnonymousRequestStorage::TQ3XAnonymousRequestStorage(std::string AFileName,
                                                         Ptr<IQ3XSecurePasswordStore> APasswordStore)
    : FFileName(std::move(AFileName)), FPasswordStore(std::move(APasswordStore)) {}

Ptr<TQ3XAnonymousRequestStorage> TQ3XAnonymousRequestStorage::Load(
    const std::string& AFileName, const Ptr<IQ3XSecurePasswordStore>& APasswordStore) {
  auto storage = Make<TQ3XAnonymousRequestStorage>(AFileName, APasswordStore);
  if (!FileExists(AFileName)) return storage;
  std::string reason;
  try {
    std::error_code ec;
    // The size is checked before reading to avoid loading a huge file, and again on the text read,
    // since the file may grow in between.
    const uintmax_t size = arsfs::file_size(AFileName, ec);
    if (ec) throw EQ3XJsonDecodeError(ec.message());
    if (size > KMaxAnonymousRequestFileSize) throw EQ3XJsonDecodeError("file too large");
    std::string text = ReadWholeFile(AFileName);
    if (text.size() > KMaxAnonymousRequestFileSize) throw EQ3XJsonDecodeError("file too large");
    if (text.compare(0, 3, KArsBom) == 0) text.erase(0, 3);
    if (text.empty()) return storage;
    storage->Deserialize(text);
    return storage;
  } catch (const Exception& E) {
    reason = E.what();
  } catch (const std::exception& E) {
    reason = E.what();
  }
  // Kept for whoever wants to look at it; the storage starts anew.
  std::error_code ec;
  arsfs::rename(AFileName, AFileName + ".bad", ec);
  LogHook()->LogWarning(storage.get(), "The join request storage " + AFileName + " cannot be read (" +
                                           reason + "); it is kept as " + AFileName +
                                           ".bad and counts as empty");
  return storage;
}

void TQ3XAnonymousRequestStorage::Deserialize(const std::string& AJSON) {
  TQ3XJsonDocument doc(AJSON);
  const TJson& root = doc.Root();
  if (!root.is_object()) throw EQ3XJsonDecodeError("The join request storage is not a JSON object");
  std::vector<Ptr<IQ3XMeetingConnectInfos>> items;
  // Older runs' accounts are queued for removal only when the whole text
  // reads: a file moved aside keeps the items it refers to.
  const std::set<std::string> unused = FUnusedAccounts;
  auto list = root.find("items");
  // A missing "items" key, or one that is not an array, gives an empty list without an error.
  // Elements that are not objects are skipped, but a token object lacking a required key fails the
  // whole text.
  if (list != root.end() && list->is_array()) {
    try {
      for (const TJson& e : *list) {
        if (!e.is_object()) continue;
        auto infos = Make<TQ3XJsonMeetingConnectInfos>();
        infos->SetQMDSAddress(ArsString(e, "QMDSAddress"));
        infos->SetMeetingUID(ArsString(e, "meetingUID"));
        auto anonymous = e.find("isAnonymous");
        infos->SetIsAnonymous(anonymous != e.end() && anonymous->is_boolean() && anonymous->get<bool>());
        infos->SetFullname(ArsString(e, "fullname"));
        infos->SetRequestUID(ArsString(e, "requestUID"));
        auto token = e.find("userToken");
        if (token != e.end() && token->is_object()) {
          // ReadSecret derives the keyring account from the address, meeting id and request id, so
          // these must already be set on the entry at this point.
          Ptr<IQ3XMeetingConnectInfos> asIntf(infos);
          const std::string session = ArsRequiredString(*token, "sessionToken");
          const int32_t sessionDelay = ArsRequiredInt32(*token, "sessionTokenExpiryDelay");
          const std::string refresh = ArsRequiredString(*token, "refreshToken");
          const int32_t refreshDelay = ArsRequiredInt32(*token, "refreshTokenExpiryDelay");
          auto userToken = Make<TQ3XJsonUserToken>(ReadSecret(asIntf, "refresh", refresh), refreshDelay,
                                                   ReadSecret(asIntf, "session", session), sessionDelay);
          userToken->SetRememberMeToken(
              ReadSecret(asIntf, "rememberMe", ArsString(*token, "rememberMeToken")));
          infos->SetUserToken(IQ3XUserTokenPtr(userToken));
        }
        items.push_back(Ptr<IQ3XMeetingConnectInfos>(infos));
      }
    } catch (...) {
      FUnusedAccounts = unused;
      throw;
    }
  }
  // The list is replaced only after every entry has been read, so an exception above leaves the
  // old one in place.
  FItems = std::move(items);
}

std::string TQ3XAnonymousRequestStorage::ReadSecret(const Ptr<IQ3XMeetingConnectInfos>& AInfos,
                                                    const char* AWhich, const std::string& AValue) {
  if (!IsKeyringReference(TQ3XSecureString(AValue))) return AValue;
  // Without a keyring a reference cannot be resolved. The token becomes empty, so that the
  // reference text itself is not taken for a token.
  if (!FPasswordStore) return std::string();
  const std::string account = ArsAccount(AInfos, AWhich);
  std::string secret =
      static_cast<std::string>(FPasswordStore->DecodePassword(account, TQ3XSecureString(AValue)));
  if (!secret.empty()) {
    // Remembering the pair lets the next save write the same reference again without another
    // keyring write.
    FReferences[account] = {secret, AValue};
    return secret;
  }
  // A file of an older run: its token is read under the old account once;
  // the next save stores it under the new one and removes the old item.
  const std::string legacy = ArsLegacyAccount(AInfos, AWhich);
  secret = static_cast<std::string>(FPasswordStore->DecodePassword(legacy, TQ3XSecureString(AValue)));
  // The secret is deliberately not entered in FReferences: StoreSecret then finds no known pair
  // and stores it under the new account. The old item is only queued here, because the file still
  // refers to it until that save succeeds.
  if (!secret.empty()) FUnusedAccounts.insert(legacy);
  return secret;
}

std::string TQ3XAnonymousRequestStorage::StoreSecret(const std::string& AAccount, const std::string& ASecret,
                                                     bool& AInClear) {
  if (ASecret.empty()) return ASecret;
  auto known = FReferences.find(AAccount);
  // A known reference is reused only while the secret is unchanged; a renewed token goes to the
  // keyring again under the same account.
  if (known != FReferences.end() && known->second.first == ASecret) return known->second.second;
  if (FPasswordStore) {
    const std::string value =
        static_cast<std::string>(FPasswordStore->EncodePassword(AAccount, TQ3XSecureString(ASecret)));
    // Anything but a keyring reference counts as a refusal, and the token itself is then written.
    if (IsKeyringReference(TQ3XSecureString(value))) {
      FReferences[AAccount] = {ASecret, value};
      return value;
    }
  }
  // The flag is set here and not reset, so Serialize can pass one variable through all tokens and
  // warn at most once per call.
  AInClear = true;
  return ASecret;
}

std::string TQ3XAnonymousRequestStorage::Serialize() {
  TJson items = TJson::array();
  bool inClear = false;
  for (const Ptr<IQ3XMeetingConnectInfos>& infos : FItems) {
    TJson e = TJson::object();
    e["QMDSAddress"] = infos->GetQMDSAddress();
    e["meetingUID"] = infos->GetMeetingUID();
    e["isAnonymous"] = infos->GetIsAnonymous();
    e["fullname"] = infos->GetFullname();
    e["requestUID"] = infos->GetRequestUID();
    // Only the storage's own token class is written; any other is no token.
    IQ3XUserTokenPtr token = infos->GetUserToken();
    if (token && dynamic_cast<TQ3XJsonUserToken*>(token.get())) {
      TJson t = TJson::object();
      t["sessionToken"] = StoreSecret(ArsAccount(infos, "session"), token->GetSessionToken(), inClear);
      t["sessionTokenExpiryDelay"] = token->GetSessionTokenExpiryDelay();
      t["refreshToken"] = StoreSecret(ArsAccount(infos, "refresh"), token->GetRefreshToken(), inClear);
      t["refreshTokenExpiryDelay"] = token->GetRefreshTokenExpiryDelay();
      t["rememberMeToken"] =
          StoreSecret(ArsAccount(infos, "rememberMe"), token->GetRememberMeToken(), inClear);
      e["userToken"] = std::move(t);
    } else {
      e["userToken"] = nullptr;
    }
    items.push_back(std::move(e));
  }
  if (inClear)
    LogHook()->LogWarning(this, "The keyring refused the join request tokens; they are kept in " + FFileName +
                                    ", readable by the user only");
  TJson root = TJson::object();
  root["items"] = std::move(items);
  // Indent -1 gives compact output, and the true argument escapes non-ASCII characters. With the
  // replace handler, invalid UTF-8 in a name becomes a replacement character; the default handler
  // would throw and the save would be lost.
  return std::string(KArsBom) + root.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

size_t TQ3XAnonymousRequestStorage::Find(const std::string& AQMDSAddress,
                                         const std::string& AMeetingUID) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i]->GetQMDSAddress() == AQMDSAddress && FItems[i]->GetMeetingUID() == AMeetingUID) return i;
  return FItems.size();
}

Ptr<IQ3XMeetingConnectInfos> TQ3XAnonymousRequestStorage::GetMeetingConnectInfos(
    const std::string& AQMDSAddress, const std::string& AMeetingUID) {
  const size_t at = Find(AQMDSAddress, AMeetingUID);
  if (at == FItems.size()) return nullptr;
  Ptr<IQ3XMeetingConnectInfos> found = FItems[at];
  // A hit moves to the front, which protects it from the cut at the end of the list. An entry
  // already in front changes nothing, so no file is written.
  if (at != 0) {
    FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(at));
    FItems.insert(FItems.begin(), found);
    Save();
  }
  return found;
}

void TQ3XAnonymousRequestStorage::AddMeetingConnectInfos(const std::string& AQMDSAddress,
                                                         const Ptr<IQ3XMeetingConnectInfos>& Value) {
  if (!Value) return;
  // The search uses AQMDSAddress, but later searches compare the address held in Value, so the two
  // must agree for the entry to be found again.
  const size_t at = Find(AQMDSAddress, Value->GetMeetingUID());
  if (at != FItems.size()) {
    // Adding the same object again only moves it, so its keyring items must not be queued. For a
    // different object they are queued, and Save takes back those whose account a kept request
    // still uses.
    if (FItems[at].get() != Value.get()) DropSecrets(FItems[at]);
    FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(at));
  }
  FItems.insert(FItems.begin(), Value);
  // A loop, since reading does not limit the count: a file with 105 entries makes 106 after the
  // insertion, and the last six are dropped.
  while (FItems.size() > KMaxAnonymousRequests) {
    DropSecrets(FItems.back());
    FItems.pop_back();
  }
  Save();
}

void TQ3XAnonymousRequestStorage::DropSecrets(const Ptr<IQ3XMeetingConnectInfos>& AInfos) {
  if (!AInfos->GetUserToken()) return;
  for (const char* which : KArsTokens) FUnusedAccounts.insert(ArsAccount(AInfos, which));
}

void TQ3XAnonymousRequestStorage::Save() {
  // Serialize runs first and stores new secrets in the keyring, so the file never names an item
  // before it was stored. If the write fails, the queued accounts stay for a later save, as the
  // old file may still refer to them.
  if (!ArsWritePrivateFile(FFileName, Serialize())) {
    LogHook()->LogWarning(this, "Unable to write the join request storage " + FFileName);
    return;
  }
  // The file no longer refers to the items of dropped or replaced requests
  // nor to those of older runs' accounts: they go, unless a request still
  // kept uses the same account.
  if (FUnusedAccounts.empty()) return;
  for (const Ptr<IQ3XMeetingConnectInfos>& infos : FItems)
    for (const char* which : KArsTokens) FUnusedAccounts.erase(ArsAccount(infos, which));
  for (const std::string& account : FUnusedAccounts) {
    // The remembered reference must go with the keyring item; otherwise the same token added later
    // would get a reference to an item that no longer exists.
    FReferences.erase(account);
    if (FPasswordStore) FPasswordStore->RemovePassword(account);
  }
  FUnusedAccounts.clear();
}

}  // namespace q3x
