/*
 * Checks how anonymous meeting requests are kept in a JSON file whose tokens live in a keyring.
 * Most tests add requests to a storage, open a second one on the same file and keyring, and
 * compare what comes back, along with the file's text and the secrets held. The fixture's keyring
 * is a map in memory that outlives the storages a test opens, so a reopened storage finds the
 * earlier secrets. The last tests cover the provider that hands out a storage per application
 * context, and a real keyring daemon on a private bus.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "Client/Src/impl/Q3XAnonymousRequestStorageProviderImpl.h"
#include "Common/CommandLine/Q3XLaunchParameters.h"
#include "Common/Q3XApplicationContext.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Packages/Network/Security/Q3XSecurePasswordStore.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestKeyring.h"
#include "Support/Q3XTestLogHook.h"
#include "UI/Q3XAnonymousRequestStorageImpl.h"
#include "UI/Q3XJsonMeetingConnectInfos.h"

namespace q3x::anonymous_request_storage_test {

// The UTF-8 byte order mark. The storage writes it at the start of the file and reads files with
// or without it.
const std::string KBom = "\xEF\xBB\xBF";

// A keyring in memory: references "wc:<n>", or a refusal (the secret comes
// back) when Refuse is set.
class TMemoryPasswordStore final : public TInterfacedObject, public IQ3XSecurePasswordStore {
 public:
  // Reference counting and interface look-up come from this macro, so the fixture and the storages
  // can share one store through Ptr.
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSecurePasswordStore)
  TQ3XSecureString EncodePassword(const std::string& AAccount, const TQ3XSecureString& APassword) override {
    // Counted before the refusal, so Stores is the number of attempts. It also numbers the
    // references: the first secret stored becomes "wc:1", the second "wc:2".
    ++Stores;
    if (Refuse) return APassword;
    // Keyed by the lower-cased account as in the real keyring, so two accounts that differ in case
    // alone would overwrite each other here too.
    Secrets[LowerAccountName(AAccount)] = static_cast<std::string>(APassword);
    return TQ3XSecureString("wc:" + std::to_string(Stores));
  }
  TQ3XSecureString DecodePassword(const std::string& AAccount, const TQ3XSecureString& APassword) override {
    // A value that is no reference is taken as the secret itself; this is how tokens written in
    // clear are read.
    if (!IsKeyringReference(APassword)) return APassword;
    // The account alone finds the secret and the number in the reference is ignored, so a test can
    // write "wc:x" in a file. A missing item decodes to an empty string.
    auto it = Secrets.find(LowerAccountName(AAccount));
    return TQ3XSecureString(it == Secrets.end() ? std::string() : it->second);
  }
  void RemovePassword(const std::string& AAccount) override { Secrets.erase(LowerAccountName(AAccount)); }
  TQ3XSecureString EncodeBase64(const TQ3XSecureString& A) override { return A; }
  bool Refuse = false;
  // Lets a test see whether a write stored tokens again that had not changed.
  int Stores = 0;
  std::map<std::string, std::string> Secrets;
};

// Builds a request whose values all derive from the meeting: M1 gets request "R-M1", refresh token
// "ref-M1" with delay 60 and session token "ses-M1" with delay 30. The token's constructor takes
// the refresh pair first.
Ptr<IQ3XMeetingConnectInfos> Request(const std::string& AAddress, const std::string& AMeeting,
                                     const std::string& AName = "Guest", bool AWithToken = true) {
  Ptr<IQ3XMeetingConnectInfos> r = TQ3XJsonMeetingConnectInfos::CreateAnonymous(AAddress);
  r->SetMeetingUID(AMeeting);
  r->SetFullname(AName);
  r->SetRequestUID("R-" + AMeeting);
  if (AWithToken)
    r->SetUserToken(IQ3XUserTokenPtr(Make<TQ3XJsonUserToken>("ref-" + AMeeting, 60, "ses-" + AMeeting, 30)));
  return r;
}

// The meetings in the storage's own order, the latest added or looked up first.
std::vector<std::string> Meetings(const TQ3XAnonymousRequestStorage& AStorage) {
  std::vector<std::string> out;
  for (const auto& i : AStorage.Items()) out.push_back(i->GetMeetingUID());
  return out;
}

class AnonymousRequestStorageTest : public ::testing::Test {
 protected:
  // Each call reads the file afresh but shares FStore, so a second storage sees what the first one
  // wrote and nothing it merely held in memory.
  Ptr<TQ3XAnonymousRequestStorage> Open() {
    return TQ3XAnonymousRequestStorage::Load(File(), Ptr<IQ3XSecurePasswordStore>(FStore));
  }
  std::string File() const { return FDir.File(KAnonymousRequestStorageFileName); }
  test::TTempDir FDir;
  Ptr<TMemoryPasswordStore> FStore = Make<TMemoryPasswordStore>();
};

TEST_F(AnonymousRequestStorageTest, WritesTheFormatByteForByte) {
  Ptr<TQ3XAnonymousRequestStorage> s = Open();
  // M0 goes in first and so comes second in the file. It has no token, which is written as null.
  s->AddMeetingConnectInfos("https://a", Request("https://a", "M0", "Plain", false));
  s->AddMeetingConnectInfos("https://a", Request("https://a", "M1", "Zo\xC3\xAB"));
  // The session token is stored before the refresh token, hence wc:1 and wc:2; the empty
  // remember-me token takes no reference. The name's bytes C3 AB are U+00EB, written as an escape.
  EXPECT_EQ(
      FDir.Read(KAnonymousRequestStorageFileName),
      KBom +
          R"({"items":[{"QMDSAddress":"https://a","meetingUID":"M1","isAnonymous":true,"fullname":"Zo\u00eb",)"
          R"("requestUID":"R-M1","userToken":{"sessionToken":"wc:1","sessionTokenExpiryDelay":30,)"
          R"("refreshToken":"wc:2","refreshTokenExpiryDelay":60,"rememberMeToken":""}},)"
          R"({"QMDSAddress":"https://a","meetingUID":"M0","isAnonymous":true,"fullname":"Plain",)"
          R"("requestUID":"R-M0","userToken":null}]})");
  struct stat st {};
  ASSERT_EQ(stat(File().c_str(), &st), 0);
  // Only the owner may read or write the file, which matters when a refusing keyring leaves tokens
  // in it.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Read back: the tokens come from the keyring, the request without token
  // stays without one; an unchanged token is not stored again.
  Ptr<TQ3XAnonymousRequestStorage> again = Open();
  ASSERT_EQ(Meetings(*again), (std::vector<std::string>{"M1", "M0"}));
  IQ3XUserTokenPtr t = again->Items()[0]->GetUserToken();
  ASSERT_TRUE(t);
  EXPECT_EQ(t->GetSessionToken(), "ses-M1");
  EXPECT_EQ(t->GetRefreshToken(), "ref-M1");
  EXPECT_EQ(t->GetSessionTokenExpiryDelay(), 30);
  EXPECT_EQ(t->GetRefreshTokenExpiryDelay(), 60);
  EXPECT_EQ(again->Items()[0]->GetFullname(), "Zo\xC3\xAB");
  EXPECT_FALSE(again->Items()[1]->GetUserToken());
  const int stores = FStore->Stores;
  // M2 has no token, yet adding it writes the whole list, M1 included. The count stays the same
  // because M1's tokens are known to be stored.
  again->AddMeetingConnectInfos("https://a", Request("https://a", "M2", "X", false));
  EXPECT_EQ(FStore->Stores, stores);
}

TEST_F(AnonymousRequestStorageTest, LookUpsAreExactAndMoveTheEntryFirst) {
  Ptr<TQ3XAnonymousRequestStorage> s = Open();
  // Each addition goes to the front, so the list reads M1, M2, M3.
  for (const char* m : {"M3", "M2", "M1"}) s->AddMeetingConnectInfos("https://a", Request("https://a", m));
  // The address and the meeting are both compared with their case.
  EXPECT_FALSE(s->GetMeetingConnectInfos("https://A", "M1"));
  EXPECT_FALSE(s->GetMeetingConnectInfos("https://a", "m1"));
  EXPECT_FALSE(s->GetMeetingConnectInfos("https://b", "M1"));

  // The first entry: found, and no write.
  FDir.Write(KAnonymousRequestStorageFileName, "marker");
  EXPECT_TRUE(s->GetMeetingConnectInfos("https://a", "M1"));
  EXPECT_EQ(FDir.Read(KAnonymousRequestStorageFileName), "marker");
  // The third: the same object, moved first and written.
  Ptr<IQ3XMeetingConnectInfos> third = s->Items()[2];
  EXPECT_EQ(s->GetMeetingConnectInfos("https://a", "M3").get(), third.get());
  // M3 moves from index 2 to 0 and the other two keep their order. Opening the file again shows
  // that the move was saved.
  EXPECT_EQ(Meetings(*s), (std::vector<std::string>{"M3", "M1", "M2"}));
  EXPECT_EQ(Meetings(*Open()), (std::vector<std::string>{"M3", "M1", "M2"}));
}

TEST_F(AnonymousRequestStorageTest, AddingReplacesTheSameRequestAndKeepsAHundred) {
  Ptr<TQ3XAnonymousRequestStorage> s = Open();
  for (const char* m : {"M3", "M2", "M1"}) s->AddMeetingConnectInfos("https://a", Request("https://a", m));
  // The same address, meeting and request as before: the entry is replaced and moves to the front,
  // so the list still has three.
  s->AddMeetingConnectInfos("https://a", Request("https://a", "M2", "New name"));
  EXPECT_EQ(Meetings(*s), (std::vector<std::string>{"M2", "M1", "M3"}));
  EXPECT_EQ(s->Items()[0]->GetFullname(), "New name");

  // 3 + 97 = 100 entries, exactly the limit, so nothing is dropped yet and M3, the oldest, is
  // last.
  for (int i = 0; i < 97; ++i)
    s->AddMeetingConnectInfos("https://a", Request("https://a", "F" + std::to_string(i)));
  ASSERT_EQ(s->Items().size(), 100u);
  EXPECT_EQ(s->Items().back()->GetMeetingUID(), "M3");
  // The 101st entry pushes M3 out, which leaves M1 last.
  s->AddMeetingConnectInfos("https://a", Request("https://a", "F97"));
  ASSERT_EQ(s->Items().size(), 100u);
  EXPECT_EQ(s->Items().back()->GetMeetingUID(), "M1");
}

// Requests the storage keeps apart keep their own tokens through a reload,
// although the keyring lower-cases its account names and the old account
// joined the values with "_".
TEST_F(AnonymousRequestStorageTest, RequestsKeptApartReadBackTheirOwnTokens) {
  struct TCase {
    const char* Meeting;
    const char* RequestUID;
  };
  // The first pair differs in case alone. The second pair gives the same text when meeting and
  // request are joined with "_": "m_x" with "r" and "m" with "x_r" both make "m_x_r".
  const TCase cases[] = {{"MeetingA", "r"}, {"meetinga", "r"}, {"m_x", "r"}, {"m", "x_r"}};
  Ptr<TQ3XAnonymousRequestStorage> s = Open();
  for (const TCase& c : cases) {
    Ptr<IQ3XMeetingConnectInfos> r = Request("https://a", c.Meeting);
    r->SetRequestUID(c.RequestUID);
    // Names the secrets after their request, so a token read from another's account would show.
    const std::string mine = std::string(c.Meeting) + "/" + c.RequestUID;
    auto token = Make<TQ3XJsonUserToken>("ref-" + mine, 60, "ses-" + mine, 30);
    token->SetRememberMeToken("rem-" + mine);
    r->SetUserToken(IQ3XUserTokenPtr(token));
    s->AddMeetingConnectInfos("https://a", r);
  }
  Ptr<TQ3XAnonymousRequestStorage> again = Open();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Meeting);
    Ptr<IQ3XMeetingConnectInfos> r = again->GetMeetingConnectInfos("https://a", c.Meeting);
    ASSERT_TRUE(r && r->GetUserToken());
    const std::string mine = std::string(c.Meeting) + "/" + c.RequestUID;
    EXPECT_EQ(r->GetRequestUID(), c.RequestUID);
    EXPECT_EQ(r->GetUserToken()->GetSessionToken(), "ses-" + mine);
    EXPECT_EQ(r->GetUserToken()->GetRefreshToken(), "ref-" + mine);
    EXPECT_EQ(r->GetUserToken()->GetRememberMeToken(), "rem-" + mine);
  }
  // 4 requests with 3 tokens each; a smaller number would mean that accounts had collided.
  EXPECT_EQ(FStore->Secrets.size(), 12u);
}

// A file of an older run refers to items under the old account names: they
// are read once, stored under the new names by the next write and removed.
TEST_F(AnonymousRequestStorageTest, AnOlderRunsKeyringItemsMoveToTheNewAccounts) {
  // Placed in the map directly, past EncodePassword, so the names have to be lower-case already
  // for a decode to find them.
  FStore->Secrets["anonymous-request_https://a_m1_r-m1_session"] = "old-s";
  FStore->Secrets["anonymous-request_https://a_m1_r-m1_refresh"] = "old-r";
  FDir.Write(KAnonymousRequestStorageFileName,
             KBom + R"({"items":[{"QMDSAddress":"https://a","meetingUID":"M1","requestUID":"R-M1",)"
                    R"("userToken":{"sessionToken":"wc:x","sessionTokenExpiryDelay":5,"refreshToken":"wc:y",)"
                    R"("refreshTokenExpiryDelay":9,"rememberMeToken":""}}]})");
  Ptr<TQ3XAnonymousRequestStorage> s = Open();
  ASSERT_EQ(s->Items().size(), 1u);
  ASSERT_TRUE(s->Items()[0]->GetUserToken());
  EXPECT_EQ(s->Items()[0]->GetUserToken()->GetSessionToken(), "old-s");
  // An unrelated addition is enough to trigger the move, since the write covers M1 as well.
  s->AddMeetingConnectInfos("https://a", Request("https://a", "M2", "X", false));
  EXPECT_FALSE(FStore->Secrets.contains("anonymous-request_https://a_m1_r-m1_session"));
  EXPECT_FALSE(FStore->Secrets.contains("anonymous-request_https://a_m1_r-m1_refresh"));
  // With the old accounts gone, these values can come only from the new ones.
  Ptr<TQ3XAnonymousRequestStorage> again = Open();
  Ptr<IQ3XMeetingConnectInfos> m1 = again->GetMeetingConnectInfos("https://a", "M1");
  ASSERT_TRUE(m1 && m1->GetUserToken());
  EXPECT_EQ(m1->GetUserToken()->GetSessionToken(), "old-s");
  EXPECT_EQ(m1->GetUserToken()->GetRefreshToken(), "old-r");

  // A file that does not read whole is moved aside with the items it
  // refers to left alone.
  FStore->Secrets["anonymous-request_https://a_m9_r-m9_session"] = "kept";
  // The first item is complete, but the second one's token lacks required keys, and that refuses
  // the whole file.
  FDir.Write(KAnonymousRequestStorageFileName,
             R"({"items":[{"QMDSAddress":"https://a","meetingUID":"M9","requestUID":"R-M9",)"
             R"("userToken":{"sessionToken":"wc:x","sessionTokenExpiryDelay":5,"refreshToken":"",)"
             R"("refreshTokenExpiryDelay":9}},{"userToken":{"sessionToken":"s"}}]})");
  Ptr<TQ3XAnonymousRequestStorage> bad = Open();
  EXPECT_TRUE(bad->Items().empty());
  // The next write starts from an empty list and must not take M9's secret for a leftover, because
  // the file moved aside still refers to it.
  bad->AddMeetingConnectInfos("https://a", Request("https://a", "M3", "X", false));
  EXPECT_TRUE(FStore->Secrets.contains("anonymous-request_https://a_m9_r-m9_session"));
}

// A request dropped at the 101st entry or replaced by another of the same
// meeting takes its keyring items along; the remember-me token is one of
// them, never written to the file.
TEST_F(AnonymousRequestStorageTest, DroppedAndReplacedRequestsLeaveNoSecretsBehind) {
  // Tokens are named after the request, not the meeting, so that two requests of one meeting can
  // be told apart.
  auto request = [](const std::string& AMeeting, const std::string& ARequestUID) {
    Ptr<IQ3XMeetingConnectInfos> r = Request("https://a", AMeeting);
    r->SetRequestUID(ARequestUID);
    auto token = Make<TQ3XJsonUserToken>("ref-" + ARequestUID, 60, "ses-" + ARequestUID, 30);
    token->SetRememberMeToken("rem-" + ARequestUID);
    r->SetUserToken(IQ3XUserTokenPtr(token));
    return r;
  };
  Ptr<TQ3XAnonymousRequestStorage> s = Open();
  // One more than the limit: M0, the oldest, is dropped by the last addition.
  for (int i = 0; i < 101; ++i)
    s->AddMeetingConnectInfos("https://a", request("M" + std::to_string(i), "R" + std::to_string(i)));
  // Searches by secret rather than by account, so the test does not depend on how accounts are
  // named.
  auto holds = [this](const std::string& ASecret) {
    for (const auto& [account, secret] : FStore->Secrets)
      if (secret == ASecret) return true;
    return false;
  };
  for (const char* gone : {"ses-R0", "ref-R0", "rem-R0"}) EXPECT_FALSE(holds(gone)) << gone;
  EXPECT_TRUE(holds("rem-R1"));
  // 100 requests with 3 tokens each.
  EXPECT_EQ(FStore->Secrets.size(), 300u);

  // Replaced by a new request of the same meeting, then by the same one
  // again with new tokens.
  s->AddMeetingConnectInfos("https://a", request("M50", "R50b"));
  for (const char* gone : {"ses-R50", "ref-R50", "rem-R50"}) EXPECT_FALSE(holds(gone)) << gone;
  // Here the entry replaced and the new one share their accounts, so clearing up after the old one
  // must not delete what was just stored for the new one.
  s->AddMeetingConnectInfos("https://a", request("M50", "R50b"));
  EXPECT_TRUE(holds("rem-R50b"));
  EXPECT_EQ(FStore->Secrets.size(), 300u);

  // The file may hold references alone, so none of the token prefixes may appear in it.
  const std::string text = FDir.Read(KAnonymousRequestStorageFileName);
  EXPECT_EQ(text.find("rem-"), std::string::npos);
  EXPECT_EQ(text.find("ses-"), std::string::npos);
  EXPECT_EQ(text.find("ref-"), std::string::npos);
  Ptr<IQ3XMeetingConnectInfos> back = Open()->GetMeetingConnectInfos("https://a", "M50");
  ASSERT_TRUE(back && back->GetUserToken());
  // The remember-me token still comes back after a reload, although the file does not contain it.
  EXPECT_EQ(back->GetUserToken()->GetRememberMeToken(), "rem-R50b");
}

TEST_F(AnonymousRequestStorageTest, AFileOfMoreThanAHundredIsCutOnlyByTheNextAddition) {
  std::string items;
  // An address and a meeting are enough for an item to be read; the other keys may be missing.
  for (int i = 0; i < 105; ++i)
    items +=
        std::string(i ? "," : "") + R"({"QMDSAddress":"a","meetingUID":"M)" + std::to_string(i) + R"("})";
  FDir.Write(KAnonymousRequestStorageFileName, R"({"items":[)" + items + "]}");
  Ptr<TQ3XAnonymousRequestStorage> s = Open();
  // Reading does not enforce the limit, so opening a long file loses nothing.
  EXPECT_EQ(s->Items().size(), 105u);
  s->AddMeetingConnectInfos("a", Request("a", "New"));
  EXPECT_EQ(s->Items().size(), 100u);
  // The new entry and the first 99 of the file, M0 to M98, make 100; M99 to M104 are dropped.
  EXPECT_EQ(s->Items().back()->GetMeetingUID(), "M98");
}

// What files of the format, of older runs and of other hands read as.
TEST_F(AnonymousRequestStorageTest, ReadsWhatTheFormatAllows) {
  // Kept also decides the log check: a file moved aside must give a warning, and one left in place
  // must not.
  struct TCase {
    const char* Name;
    std::string Text;
    std::vector<std::string> Meetings;
    bool Kept;  // still in place (not moved aside as unreadable)
  };
  // Elements that are not objects are skipped, but an object with a bad token refuses the whole
  // file. An empty file counts as an empty list. The delay 3000000000 exceeds 2147483647, the
  // largest signed 32-bit number, and the padding alone is as long as the size cap, which puts
  // that text over it.
  const std::vector<TCase> cases = {
      {"no items", "{}", {}, true},
      {"items not an array", R"({"items":{}})", {}, true},
      {"non-object elements skipped", R"({"items":[1,"x",null,{"meetingUID":"M1"},[]]})", {"M1"}, true},
      {"unknown keys ignored",
       R"({"other":1,"items":[{"meetingUID":"M1","extra":{"a":[1]}}]})",
       {"M1"},
       true},
      {"empty file", "", {}, true},
      {"bom only", KBom, {}, true},
      {"not JSON", KBom + "{\"items\":[", {}, false},
      {"not an object", "[]", {}, false},
      {"token without a required key",
       R"({"items":[{"meetingUID":"M1","userToken":{"sessionToken":"s"}}]})",
       {},
       false},
      {"delay out of range",
       R"({"items":[{"userToken":{"sessionToken":"s","sessionTokenExpiryDelay":3000000000,)"
       R"("refreshToken":"r","refreshTokenExpiryDelay":1}}]})",
       {},
       false},
      {"nested far too deep", std::string(100000, '[') + std::string(100000, ']'), {}, false},
      {"over the size cap",
       R"({"items":[],"pad":")" + std::string(KMaxAnonymousRequestFileSize, 'x') + "\"}",
       {},
       false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Clears what the case before left; a stale ".bad" file would fail the next case that keeps
    // its file. Removing a file that is not there is no error.
    std::filesystem::remove(File() + ".bad");
    FDir.Write(KAnonymousRequestStorageFileName, c.Text);
    // Set up before the storage is opened, so that it catches warnings given while loading.
    test::TLogCapture log;
    Ptr<TQ3XAnonymousRequestStorage> s = Open();
    EXPECT_EQ(Meetings(*s), c.Meetings);
    EXPECT_EQ(FDir.Exists(KAnonymousRequestStorageFileName), c.Kept);
    EXPECT_EQ(FDir.Exists(std::string(KAnonymousRequestStorageFileName) + ".bad"), !c.Kept);
    bool warned = false;
    for (const test::TLoggedLine& l : log->Lines()) warned = warned || l.Level == lvWarning;
    EXPECT_EQ(warned, !c.Kept);
  }
}

TEST_F(AnonymousRequestStorageTest, OldFilesWithClearTokensAndLooseValuesRead) {
  // Values of the wrong type are tolerated here: "yes" reads as false, the number 7 as an empty
  // name and the text "x" as no token. The token without a remember-me key is accepted as well.
  FDir.Write(
      KAnonymousRequestStorageFileName,
      KBom + R"({"items":[{"QMDSAddress":"a","meetingUID":"M1","isAnonymous":"yes","fullname":7,)"
             R"("userToken":{"sessionToken":"clear-s","sessionTokenExpiryDelay":5,"refreshToken":"clear-r",)"
             R"("refreshTokenExpiryDelay":9}},{"meetingUID":"M2","userToken":"x"}]})");
  Ptr<TQ3XAnonymousRequestStorage> s = Open();
  ASSERT_EQ(Meetings(*s), (std::vector<std::string>{"M1", "M2"}));
  Ptr<IQ3XMeetingConnectInfos> first = s->Items()[0];
  EXPECT_FALSE(first->GetIsAnonymous());
  EXPECT_EQ(first->GetFullname(), "");
  ASSERT_TRUE(first->GetUserToken());
  EXPECT_EQ(first->GetUserToken()->GetSessionToken(), "clear-s");
  EXPECT_EQ(first->GetUserToken()->GetRefreshToken(), "clear-r");
  EXPECT_EQ(first->GetUserToken()->GetRememberMeToken(), "");
  EXPECT_FALSE(s->Items()[1]->GetUserToken());
  // The next write moves the clear tokens into the keyring.
  s->AddMeetingConnectInfos("a", Request("a", "M3"));
  const std::string text = FDir.Read(KAnonymousRequestStorageFileName);
  EXPECT_EQ(text.find("clear-"), std::string::npos) << text;
  // Session and refresh tokens of M1 and of M3; the empty remember-me tokens are not stored.
  EXPECT_EQ(FStore->Secrets.size(), 4u);
}

TEST_F(AnonymousRequestStorageTest, ARefusingKeyringKeepsTheTokensInThePrivateFileWithAWarning) {
  // The store now hands each secret back instead of a reference, and the storage writes what it
  // gets, so the tokens land in the file in clear.
  FStore->Refuse = true;
  test::TLogCapture log;
  Ptr<TQ3XAnonymousRequestStorage> s = Open();
  s->AddMeetingConnectInfos("a", Request("a", "M1"));
  EXPECT_NE(FDir.Read(KAnonymousRequestStorageFileName).find(R"("sessionToken":"ses-M1")"),
            std::string::npos);
  struct stat st {};
  ASSERT_EQ(stat(File().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  int warnings = 0;
  for (const test::TLoggedLine& l : log->Lines()) {
    warnings += l.Level == lvWarning;
    // The warning must not carry the token into the log.
    EXPECT_EQ(l.Text.find("ses-M1"), std::string::npos);
  }
  // Both the session and the refresh token were refused, yet one write gives one warning.
  EXPECT_EQ(warnings, 1);
}

TEST_F(AnonymousRequestStorageTest, AFailedWriteWarnsAndKeepsTheList) {
  std::filesystem::create_directory(File());  // a folder where the file should be
  test::TLogCapture log;
  // Constructed directly rather than through Load, so nothing tries to read the folder and the
  // single line logged comes from the write.
  Ptr<TQ3XAnonymousRequestStorage> s =
      Make<TQ3XAnonymousRequestStorage>(File(), Ptr<IQ3XSecurePasswordStore>(FStore));
  s->AddMeetingConnectInfos("a", Request("a", "M1"));
  // The entry stays in memory although it could not be saved.
  EXPECT_EQ(Meetings(*s), (std::vector<std::string>{"M1"}));
  ASSERT_EQ(log->Lines().size(), 1u);
  EXPECT_EQ(log->Lines()[0].Level, lvWarning);
  // The one entry left is the folder itself.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(FDir.Path()), {}), 1);  // no temporary left
}

TEST_F(AnonymousRequestStorageTest, AssignCopiesIntoTheStorageOwnTokenKind) {
  // A token of another class than the storage's own; the arguments are refresh token, its delay,
  // session token, its delay and remember-me token.
  auto plain = MakeAs<IQ3XUserToken, TQ3XUserToken>("r", 1, "s", 2, "remember");
  Ptr<IQ3XMeetingConnectInfos> from = Request("a", "M1");
  from->SetUserToken(plain);
  Ptr<IQ3XMeetingConnectInfos> copy = TQ3XJsonMeetingConnectInfos::Create("x", "y");
  copy->Assign(from);
  ASSERT_TRUE(copy->GetUserToken());
  // The copy has a token object of its own, so a later change to one does not reach the other. The
  // remember-me token does not come along.
  EXPECT_NE(copy->GetUserToken().get(), plain.get());
  EXPECT_EQ(copy->GetUserToken()->GetSessionToken(), "s");
  EXPECT_EQ(copy->GetUserToken()->GetRememberMeToken(), "");
  // Writing the copy shows that its token is of a kind the storage can save, with the session
  // delay of 2 intact.
  Ptr<TQ3XAnonymousRequestStorage> s = Open();
  s->AddMeetingConnectInfos("a", copy);
  EXPECT_NE(FDir.Read(KAnonymousRequestStorageFileName).find(R"("sessionTokenExpiryDelay":2)"),
            std::string::npos);
}

TEST(AnonymousRequestStorageProviderTest, SilentRunsAndContextsWithoutParametersStoreNothing) {
  test::TTempDir dir;
  TQ3XAnonymousRequestStorageProvider provider = FileAnonymousRequestStorageProvider(dir.Path().string());
  // No launch parameters are registered on this context, and the provider answers with null.
  auto bare = MakeAs<IQ3XApplicationContext, TQ3XApplicationContext>();
  EXPECT_FALSE(provider(bare));

  auto silent = MakeAs<IQ3XApplicationContext, TQ3XApplicationContext>();
  TQ3XParameterList args{"/silent"};
  RegisterClientLaunchParameters(silent)->ParseParameters(&args);
  // Loading this text would move the file aside as unreadable. That it stays in place shows that a
  // silent run does not even open it.
  dir.Write(KAnonymousRequestStorageFileName, "not json");
  EXPECT_FALSE(provider(silent));
  EXPECT_EQ(dir.Read(KAnonymousRequestStorageFileName), "not json");
  EXPECT_FALSE(dir.Exists(std::string(KAnonymousRequestStorageFileName) + ".bad"));

  auto windowed = MakeAs<IQ3XApplicationContext, TQ3XApplicationContext>();
  RegisterClientLaunchParameters(windowed);
  // Removed so that the windowed context starts without a file; opening the storage must not
  // create one.
  std::filesystem::remove(dir.File(KAnonymousRequestStorageFileName));
  Ptr<IQ3XAnonymousRequestStorage> s = provider(windowed);
  ASSERT_TRUE(s);
  EXPECT_FALSE(dir.Exists(KAnonymousRequestStorageFileName));  // first written by the first change
  // A second call for the same context gives the same object, so there are not two lists
  // overwriting each other's file.
  EXPECT_EQ(provider(windowed).get(), s.get());
}

// The real keyring: gnome-keyring on a private bus.
class AnonymousRequestKeyringTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running without a keyring.
  void SetUp() override { ASSERT_TRUE(FKeyring.Ready()) << "gnome-keyring-daemon did not start"; }
  test::TTestKeyring FKeyring;
};

TEST_F(AnonymousRequestKeyringTest, TokensLiveInTheKeyringAndTheFileHoldsReferences) {
  test::TTempDir dir;
  const std::string file = dir.File(KAnonymousRequestStorageFileName);
  // The result leaves the lambda as text: "lost" when the reloaded request or its token is
  // missing, otherwise both tokens. An empty optional means there was no answer.
  const std::optional<std::string> answer = test::RunOnSessionBus(FKeyring.Address(), [&] {
    auto s = Make<TQ3XAnonymousRequestStorage>(file, CreateSecurePasswordStore());
    s->AddMeetingConnectInfos("https://a", Request("https://a", "M1"));
    // Opened with a password store of its own, so the tokens must come from the keyring and not
    // from the first store's memory.
    Ptr<TQ3XAnonymousRequestStorage> again =
        TQ3XAnonymousRequestStorage::Load(file, CreateSecurePasswordStore());
    if (again->Items().size() != 1 || !again->Items()[0]->GetUserToken()) return std::string("lost");
    // Read before the replacement below, which deletes these items.
    std::string read = again->Items()[0]->GetUserToken()->GetSessionToken() + "|" +
                       again->Items()[0]->GetUserToken()->GetRefreshToken();
    // Replaced by another request of the meeting: the first one's items go.
    Ptr<IQ3XMeetingConnectInfos> next = Request("https://a", "M1");
    next->SetRequestUID("R-next");
    next->SetUserToken(IQ3XUserTokenPtr(Make<TQ3XJsonUserToken>("ref-next", 60, "ses-next", 30)));
    again->AddMeetingConnectInfos("https://a", next);
    return read;
  });
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, "ses-M1|ref-M1");
  const std::string text = dir.Read(KAnonymousRequestStorageFileName);
  EXPECT_NE(text.find(R"("sessionToken":"wc:)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("refreshToken":"wc:)"), std::string::npos) << text;
  EXPECT_EQ(text.find("ses-M1"), std::string::npos) << text;
  // Rebuilds a request with the given identifier just to derive its account names; the look-ups
  // then ask the keyring directly, past the storage.
  auto infos = [](const std::string& ARequestUID) {
    Ptr<IQ3XMeetingConnectInfos> r = Request("https://a", "M1");
    r->SetRequestUID(ARequestUID);
    return r;
  };
  // No item is left under the replaced request's accounts, while those of its successor hold the
  // new tokens.
  EXPECT_EQ(FKeyring.Lookup(AnonymousRequestKeyringAccount(infos("R-M1"), "session")), std::nullopt);
  EXPECT_EQ(FKeyring.Lookup(AnonymousRequestKeyringAccount(infos("R-M1"), "refresh")), std::nullopt);
  EXPECT_EQ(FKeyring.Lookup(AnonymousRequestKeyringAccount(infos("R-next"), "session")), "ses-next");
  EXPECT_EQ(FKeyring.Lookup(AnonymousRequestKeyringAccount(infos("R-next"), "refresh")), "ref-next");
}

}  // namespace q3x::anonymous_request_storage_test
