/*
 * Exercises the path of a password from clear text to a "wc:" reference and back, first with pure
 * text functions, then against a real keyring on a private bus, and last on a bus where no secret
 * service answers. Work that needs the bus runs in a callback given to RunOnSessionBus, which
 * returns one string; the callbacks therefore join their results with separators and the checks
 * follow outside. The config tests install the password store before they load an ini file, then
 * look at both the memory value and the text written to disk.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Common/Q3XIniConfig.h"
#include "Common/Q3XIniConfigProxy.h"
#include "Common/impl/Q3XIniConfigImpl.h"
#include "Packages/Network/Security/Q3XSecurePasswordStore.h"
#include "Packages/Utils/Q3XLinuxVexloLibBase.h"
#include "Support/Q3XTestKeyring.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::secure_password_store_test {

namespace fs = std::filesystem;

std::string Text(const TQ3XSecureString& AValue) { return static_cast<std::string>(AValue); }

std::string ReadFile(const std::string& APath) {
  std::ifstream in(APath, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(SecurePasswordStoreTest, CredentialPrefixes) {
  struct TCase {
    const char* Value;
    bool Encoded;
  } cases[] = {
      {"wc:x", true},
      {"sha1:x", true},
      {"tok:x", true},
      {"tok_unauthenticated:x", true},
      {"jwt:x", true},
      {"jwt_unauthenticated:x", true},
      {"scryptsha1:x", true},
      {"oauth:x", true},
      {"saml:x", true},
      {"enc:x", false},
      {"saml_remember_me:x", false},
      {"oauth_token:x", false},
      {"Wc:x", false},
      {"JWT:x", false},
      {"", false},
      {"password", false},
  };
  // The prefix is matched in exact case and with its colon: "oauth:x" counts as encoded, while
  // "oauth_token:x" and "JWT:x" are taken for plain passwords.
  for (const TCase& c : cases) EXPECT_EQ(IsEncodedPassword(TQ3XSecureString(c.Value)), c.Encoded) << c.Value;
  EXPECT_TRUE(IsKeyringReference(TQ3XSecureString("wc:abc")));
  EXPECT_FALSE(IsKeyringReference(TQ3XSecureString("tok:abc")));
}

TEST(SecurePasswordStoreTest, WalletLogin) {
  struct TCase {
    std::string Url;
    std::string Expected;
  } cases[] = {
      {"https://user@Srv.example:8443/meet/", "private-server_Srv.example_bob"},
      {"HTTP://srv.example/path", "private-server_srv.example_bob"},
      {"srv.example:443", "private-server_srv.example_bob"},
      {"https://[::2]:8443/meet/", "private-server_[::2]_bob"},
      {"http://[::1]/meet/", "private-server_[::1]_bob"},
      {"[fe80::1]:443", "private-server_[fe80::1]_bob"},
      {"", "bob"},
      {"https://", "bob"},
      {"http://", "bob"},
      {KPublicCloudHost, "bob"},
      {std::string("https://") + KPublicCloudHost + "/", "bob"},
  };
  for (const TCase& c : cases) EXPECT_EQ(GetWalletLogin("bob", c.Url), c.Expected) << c.Url;
  std::string upper = KPublicCloudHost;
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  // The public host is recognised in its exact spelling only; in capitals it is treated as a
  // private server.
  EXPECT_EQ(GetWalletLogin("bob", upper), "private-server_" + upper + "_bob");
}

TEST(SecurePasswordStoreTest, TransportFormAndPassThrough) {
  Ptr<IQ3XSecurePasswordStore> store = CreateSecurePasswordStore();
  EXPECT_EQ(Text(store->EncodeBase64(TQ3XSecureString("s3cret"))), "enc:czNjcmV0");
  // Encoding is idempotent: a value that already has the "enc:" prefix is not encoded a second
  // time.
  EXPECT_EQ(Text(store->EncodeBase64(TQ3XSecureString("enc:czNjcmV0"))), "enc:czNjcmV0");
  EXPECT_EQ(Text(store->EncodeBase64(TQ3XSecureString())), "enc:");
  // Credentials other than a reference, and a prefix in capitals, come back
  // unchanged without asking the keyring.
  for (const char* value : {"scryptsha1:abc", "jwt:abc", "WC:abc", "plain"})
    EXPECT_EQ(Text(store->DecodePassword("bob", TQ3XSecureString(value))), value);
  // A blank account name or an empty value: nothing is stored or read.
  EXPECT_TRUE(store->EncodePassword("  \t", TQ3XSecureString("pw")).IsEmpty());
  EXPECT_TRUE(store->EncodePassword("bob", TQ3XSecureString()).IsEmpty());
  // A name made of blanks alone is refused, but a leading blank before other characters is part of
  // the name, as the " lead" account below shows.
  EXPECT_TRUE(store->DecodePassword(" ", TQ3XSecureString("wc:abc")).IsEmpty());
}

TEST(SecurePasswordStoreTest, AccountNamesLowerCaseTheSameInEveryLocale) {
  EXPECT_EQ(LowerAccountName("QCL Proxy Password"), "qcl proxy password");
  EXPECT_EQ(LowerAccountName("ÄÖÜ-ÉLAN"), "äöü-élan");
  EXPECT_EQ(LowerAccountName(" Bob"), " bob");
  // A Turkish locale lower-cases "I" to a dotless i; account names keep the
  // same mapping in every locale, so a password stays findable.
  const std::string old = setlocale(LC_ALL, nullptr);
  if (!setlocale(LC_ALL, "tr_TR.UTF-8")) GTEST_SKIP() << "tr_TR.UTF-8 is not installed";
  const std::string lower = LowerAccountName("QCL PROXY PASSWORD");
  // The locale belongs to the whole process, so it is put back before the check. The old name had
  // to be copied into a string because a later setlocale may overwrite the buffer it returned.
  setlocale(LC_ALL, old.c_str());
  EXPECT_EQ(lower, "qcl proxy password");
}

// The keyring itself: gnome-keyring on a private bus.
class KeyringTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes gtest skip the test body, so no test talks to a keyring that
  // isn't running. The keyring is a member and thus new for each test.
  void SetUp() override { ASSERT_TRUE(FKeyring.Ready()) << "gnome-keyring-daemon did not start"; }
  test::TTestKeyring FKeyring;
};

TEST_F(KeyringTest, StoresUnderTheLowerCasedNameAndReplaces) {
  const std::optional<std::string> answer = test::RunOnSessionBus(FKeyring.Address(), [] {
    Ptr<IQ3XSecurePasswordStore> store = CreateSecurePasswordStore();
    const std::string first = Text(store->EncodePassword("Mixed.Case@Example", TQ3XSecureString("one")));
    const std::string second = Text(store->EncodePassword("mixed.case@example", TQ3XSecureString("two")));
    std::string out = first + "\n" + second + "\n";
    // Decodes the older reference under a third spelling of the name; all three lower-case to one
    // account.
    out += Text(store->DecodePassword("MIXED.case@example", TQ3XSecureString(first))) + "\n";
    // The bar makes an empty answer visible as "|" instead of a blank line.
    out += Text(store->DecodePassword("nobody", TQ3XSecureString(first))) + "|\n";
    out += Text(store->EncodePassword(" lead", TQ3XSecureString("blank"))).substr(0, 3) + "\n";
    return out;
  });
  // The optional must hold a value before it is dereferenced below.
  ASSERT_TRUE(answer);
  std::istringstream lines(*answer);
  std::string first, second, decoded, missing, lead;
  std::getline(lines, first);
  std::getline(lines, second);
  std::getline(lines, decoded);
  std::getline(lines, missing);
  std::getline(lines, lead);
  for (const std::string& ref : {first, second}) {
    // 3 characters of "wc:" and 104 after it make 107, so position 105 starts the last two.
    EXPECT_EQ(ref.size(), 107u) << ref;
    EXPECT_EQ(ref.substr(0, 3), "wc:");
    EXPECT_EQ(ref.substr(105), "==");
  }
  EXPECT_NE(first, second);
  // The second store replaced the secret every reference of the account
  // stands for.
  EXPECT_EQ(decoded, "two");
  EXPECT_EQ(missing, "|");
  // Lookup asks the keyring by account name without going through the store, which proves under
  // which name the secret was filed.
  EXPECT_EQ(FKeyring.Lookup("mixed.case@example"), "two");
  EXPECT_EQ(lead, "wc:");
  EXPECT_EQ(FKeyring.Lookup(" lead"), "blank");
}

TEST_F(KeyringTest, ProxyPasswordOfConfigIniLivesInTheKeyring) {
  // mkdtemp writes the final name over the X characters, so this has to be a writable array and
  // not a pointer to a literal.
  char tmpl[] = "/tmp/vexlo-keyring-ini-XXXXXX";
  ASSERT_TRUE(mkdtemp(tmpl));
  const std::string folder = tmpl;
  const std::string file = folder + "/config.ini";
  std::ofstream(file) << "[Proxy]\nEnabled=true\nHost=proxyhost\nPort=3128\nLogin=bob\nPassword=s3cret\n";
  const std::optional<std::string> answer = test::RunOnSessionBus(FKeyring.Address(), [&] {
    // Must come before the config is loaded and saved, as this store is what turns the proxy
    // password into a reference.
    SetIniConfigPasswordStore(CreateSecurePasswordStore());
    Ptr<TQ3XIniConfig> saved = Make<TQ3XIniConfig>(file, folder + "/master.ini");
    saved->Load();
    saved->Save();
    // A second object starts without the first one's memory, so the password it shows can only
    // come from the file and the keyring together.
    Ptr<TQ3XIniConfig> loaded = Make<TQ3XIniConfig>(file, folder + "/master.ini");
    loaded->Load();
    return Text(loaded->Proxy()->Password);
  });
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, "s3cret");
  const std::string text = ReadFile(file);
  // The text layer quotes the value, which holds "=".
  const size_t at = text.find("Password = \"wc:");
  ASSERT_NE(at, std::string::npos) << text;
  // The searched text up to and including the opening quote is 12 characters long, so at + 12 is
  // the "w" of "wc:"; the length runs from there to the closing quote.
  const std::string reference = text.substr(at + 12, text.find('"', at + 12) - at - 12);
  EXPECT_EQ(reference.size(), 107u);
  EXPECT_EQ(text.find("s3cret"), std::string::npos);
  EXPECT_EQ(FKeyring.Lookup("qcl proxy password"), "s3cret");
  std::error_code ec;
  // The error_code overload reports a failed removal without throwing, so cleanup can't fail the
  // test.
  fs::remove_all(folder, ec);
}

// Without a secret service on the bus the keyring refuses: the warning is
// logged, memory keeps the password and no file gets it.
TEST(KeyringRefusalTest, RefusedPasswordIsKeptInMemoryOnly) {
  test::TServiceFreeBus bus;
  ASSERT_FALSE(bus.Address().empty());
  const std::string file = bus.Folder() + "/config.ini";
  std::ofstream(file)
      << "[Proxy]\nHost=proxyhost\nPassword=s3cret\n[Server.Main]\nAddress=a\nPassword=clear\n";
  const std::optional<std::string> answer = test::RunOnSessionBus(bus.Address(), [&] {
    test::TLogCapture log;
    // A refused write returns the password itself, here "pw", not an empty value as for a blank
    // account name.
    std::string out = Text(CreateSecurePasswordStore()->EncodePassword("bob", TQ3XSecureString("pw"))) + "\n";
    out += Text(KeychainRead("bob")) + "|\n";
    SetIniConfigPasswordStore(CreateSecurePasswordStore());
    Ptr<TQ3XIniConfig> c = Make<TQ3XIniConfig>(file, bus.Folder() + "/master.ini");
    c->Load();
    c->Save();
    out += Text(c->Proxy()->Password) + "\n";
    // Two warnings are expected: one for "bob" above and one for the proxy password of the config.
    // The read that finds nothing adds none.
    for (const test::TLoggedLine& l : log->Lines())
      if (l.Level == lvWarning) out += l.Category + ": " + l.Text + "\n";
    return out;
  });
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer,
            "pw\n|\ns3cret\n"
            "TQ3XSecurePasswordStore: Unable to store password into linux store (gnomekeyring)\n"
            "TQ3XSecurePasswordStore: Unable to store password into linux store (gnomekeyring)\n");
  const std::string text = ReadFile(file);
  EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
  EXPECT_EQ(text.find("clear"), std::string::npos) << text;
  // The key itself must be gone from both sections, not merely its value.
  EXPECT_EQ(text.find("Password"), std::string::npos) << text;
}

// Without a secret service on the bus the write is refused, and its message
// on the standard error stream is a whole line.
TEST(KeychainTest, ARefusedWriteReportsOneWholeLine) {
  test::TServiceFreeBus bus;
  ASSERT_FALSE(bus.Address().empty());
  const std::optional<std::string> answer = test::RunOnSessionBus(bus.Address(), [] {
    // Capturing starts inside the callback, around the write itself, so that other output of the
    // bus setup stays out of the text.
    testing::internal::CaptureStderr();
    const int32_t rc = QztKeychainWrite("bob", "pw");
    const std::string err = testing::internal::GetCapturedStderr();
    return std::to_string(rc) + "|" + err;
  });
  ASSERT_TRUE(answer);
  const std::string head = "-1|QztKeychainWrite: can not store password for login bob: error: ";
  EXPECT_EQ(answer->substr(0, head.size()), head) << *answer;
  EXPECT_TRUE(answer->ends_with("\n")) << *answer;
  // The first newline is also the last character, so the message is neither split nor left open.
  EXPECT_EQ(answer->find('\n'), answer->size() - 1) << *answer;
}

}  // namespace q3x::secure_password_store_test
