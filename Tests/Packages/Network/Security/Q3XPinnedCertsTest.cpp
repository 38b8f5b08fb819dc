/*
 * Checks certificate pinning from the outside: certificate files go into a folder, LoadCerts reads
 * it, and CheckCert is asked about a host and a fingerprint. The expected fingerprints come from
 * the openssl command line, so the hash under test is never compared with itself. One test CA and
 * its two leaves serve the whole suite, while each fixture test fills a folder of its own. Log
 * texts are part of what is checked, so a log capture has to exist before the call whose lines it
 * is to show.
 */
#include "Packages/Network/Security/Q3XPinnedCertsImpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <tuple>

#include "Support/Q3XTestCA.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::pinned_certs_test {

namespace fs = std::filesystem;
using test::TTestCA;
using test::TTestCert;

// The fingerprint as the openssl command line prints it.
std::string OpensslFingerPrint(const std::string& APem) {
  const std::string cmd = "openssl x509 -noout -fingerprint -sha256 -in '" + APem + "'";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  const size_t eq = out.find('=');
  // A SHA-256 fingerprint is 32 bytes printed as 64 hex digits with 31 colons between them, 95
  // characters in all. Taking just those after the "=" drops the trailing newline. If openssl
  // fails to run or prints no "=", the result is empty, which the size check in the first test
  // catches.
  return eq == std::string::npos ? std::string() : out.substr(eq + 1, 95);
}

bool Logged(test::TRecordingLogHook* AHook, TQ3XLogLevel ALevel, const std::string& AText) {
  // The local copy gives begin and end the same container even if Lines() returns by value. Level
  // and text must both match in full; a partial text does not count.
  const auto lines = AHook->Lines();
  return std::any_of(lines.begin(), lines.end(),
                     [&](const test::TLoggedLine& l) { return l.Level == ALevel && l.Text == AText; });
}

class PinnedCerts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(Leaves.Make()); }
  static void TearDownTestSuite() { Leaves.CA.reset(); }

  // The test name keeps the folders apart, so the pins of one test are not seen by another. Dir
  // ends in a slash because the helpers and the expected log texts append file names to it
  // directly.
  void SetUp() override {
    Dir = CA->Folder() + "/pins-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    fs::create_directories(Dir);
  }
  // copy_file throws when the target exists, so a name can be used once per test.
  void Copy(const std::string& AFrom, const std::string& AName) { fs::copy_file(AFrom, Dir + AName); }
  // The temporary stream is closed at the end of the statement, so the text is on disk before a
  // following LoadCerts. Writing a std::string goes by its size, so DER with zero bytes arrives
  // whole.
  void Write(const std::string& AName, const std::string& AText) { std::ofstream(Dir + AName) << AText; }
  static std::string Read(const std::string& APath) {
    std::ifstream in(APath);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  static inline test::TTwoLeafCA Leaves;
  // Initialised for every test object, which gtest builds after SetUpTestSuite has run; before
  // that the pointer would be null.
  TTestCA* CA = Leaves.CA.get();
  const TTestCert& A = Leaves.A;
  const TTestCert& B = Leaves.B;
  std::string Dir;
};

TEST_F(PinnedCerts, FingerPrintIsTheUpperCaseSha256OfTheDer) {
  // The object is made while the folder is still empty: the pin has to come from LoadCerts, not
  // from the constructor.
  auto pins = Make<TQ3XPinnedCerts>(Dir);
  Copy(A.CertFile, "localhost.pem");
  pins->LoadCerts();
  const std::string fp = OpensslFingerPrint(A.CertFile);
  ASSERT_EQ(fp.size(), 95u);
  EXPECT_EQ(pins->CheckCert("localhost", fp), certPinnedAndOk);
  std::string lower = fp;
  std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
  EXPECT_EQ(pins->CheckCert("localhost", lower), certPinnedAndWrong) << "the comparison keeps letter case";
  EXPECT_EQ(pins->CheckCert("localhost", OpensslFingerPrint(B.CertFile)), certPinnedAndWrong);
  EXPECT_EQ(pins->CheckCert("other", fp), certNotPinned);
  // Without a pin even an empty fingerprint gives certNotPinned; for a pinned host the same input
  // gives certPinnedAndWrong.
  EXPECT_EQ(pins->CheckCert("other", ""), certNotPinned);
}

TEST_F(PinnedCerts, EveryCheckLogsItsResultAHostWithoutPinIncluded) {
  auto pins = Make<TQ3XPinnedCerts>(Dir);
  Copy(A.CertFile, "localhost.pem");
  pins->LoadCerts();
  const std::string fpA = OpensslFingerPrint(A.CertFile), fpB = OpensslFingerPrint(B.CertFile);
  for (const auto& [host, fp, line] :
       {std::tuple{"other", fpA, "Check pinned cert with FQDN other Result=0"},
        std::tuple{"localhost", fpA, "Check pinned cert with FQDN localhost Result=1"},
        std::tuple{"localhost", fpB, "Check pinned cert with FQDN localhost Result=2"}}) {
    // A fresh capture for each round, so a line logged by an earlier check can't satisfy this one.
    test::TLogCapture log;
    pins->CheckCert(host, fp);
    EXPECT_TRUE(Logged(log.operator->(), lvDebug, line)) << line;
  }
}

TEST_F(PinnedCerts, AnEmptyReceivedFingerPrintIsWrongForAPinnedHost) {
  test::TLogCapture log;
  auto pins = Make<TQ3XPinnedCerts>(Dir);
  Copy(A.CertFile, "localhost.pem");
  pins->LoadCerts();
  EXPECT_EQ(pins->CheckCert("localhost", ""), certPinnedAndWrong);
  EXPECT_TRUE(Logged(log.operator->(), lvWarning, "Given finger print empty"));
}

TEST_F(PinnedCerts, FolderRules) {
  // PEM with a chain pins its first certificate; DER under three extensions
  // in any letter case; capitals and inner dots of the name are kept; a
  // second file for a host, a private key and a text file pin nothing.
  Write("chain.pem", Read(A.CertFile) + Read(CA->Intermediate().CertFile));
  Copy(A.CertFile, "dup.pem");
  // The two "dup" files hold different certificates, so the fingerprint accepted later tells which
  // file was loaded.
  Write("dup.der", std::string(B.Der.begin(), B.Der.end()));
  Write("Capital.CRT", std::string(B.Der.begin(), B.Der.end()));
  Write("my.host.name.cer", std::string(A.Der.begin(), A.Der.end()));
  Copy(A.KeyFile, "keyonly.pem");
  Write("notes.txt", "hello");
  Write("broken.der", "not a certificate");
  test::TLogCapture log;
  auto pins = Make<TQ3XPinnedCerts>(Dir);
  pins->LoadCerts();
  const std::string fpA = OpensslFingerPrint(A.CertFile), fpB = OpensslFingerPrint(B.CertFile);
  auto* hook = log.operator->();

  EXPECT_TRUE(Logged(hook, lvInfo, "Load pinned certs from dir " + Dir));
  EXPECT_EQ(pins->CheckCert("chain", fpA), certPinnedAndOk);
  EXPECT_EQ(pins->CheckCert("Capital", fpB), certPinnedAndOk);
  EXPECT_EQ(pins->CheckCert("capital", fpB), certNotPinned);
  EXPECT_EQ(pins->CheckCert("my.host.name", fpA), certPinnedAndOk);
  // The log shortens the fingerprint to 32 characters: eleven bytes as 22 digits and 10 colons.
  EXPECT_TRUE(Logged(hook, lvInfo,
                     "Pin cert for FQDN my.host.name with SHA256 fingerprint " + fpA.substr(0, 32) + "..."));
  // One of the two "dup" files, and a warning naming the other.
  const bool firstPem = pins->CheckCert("dup", fpA) == certPinnedAndOk;
  // Folder iteration has no fixed order, so either file may win. If dup.pem came first, A is
  // accepted, B must be refused and the warning names dup.der; otherwise the roles swap.
  EXPECT_EQ(pins->CheckCert("dup", firstPem ? fpB : fpA), certPinnedAndWrong);
  EXPECT_TRUE(
      Logged(hook, lvWarning,
             "Skip loading file " + Dir + (firstPem ? "dup.der" : "dup.pem") + ": fqdn dup already pinned"));
  // An empty fingerprint is enough to prove that no pin exists, since a pinned host would answer
  // certPinnedAndWrong.
  EXPECT_EQ(pins->CheckCert("keyonly", ""), certNotPinned);
  EXPECT_TRUE(Logged(hook, lvWarning,
                     "TQ3XPinnedCerts.LoadCert failed to create X509 from filename " + Dir +
                         "keyonly.pem (trying PEM format)"));
  EXPECT_TRUE(Logged(
      hook, lvWarning,
      "Unable to load cert from file " + Dir + "keyonly.pem (allowed format: unencrypted PEM or DER)"));
  EXPECT_TRUE(Logged(hook, lvWarning,
                     "TQ3XPinnedCerts.LoadCert failed to create X509 from filename " + Dir +
                         "broken.der (trying DER format)"));
  EXPECT_TRUE(Logged(hook, lvWarning,
                     "Unable to load cert from file " + Dir +
                         "notes.txt: unknown type (allowed extension .pem or .der/.crt/.cer)"));
  EXPECT_EQ(pins->CheckCert("notes", ""), certNotPinned);
}

TEST_F(PinnedCerts, PrintsTheCertificateWithColouredDatesAndWarnsWhenExpired) {
  const TTestCert old = CA->IssueLeaf("old", "old.example", "DNS:old.example", true);
  Copy(old.CertFile, "old.pem");
  test::TLogCapture log;
  auto pins = Make<TQ3XPinnedCerts>(Dir);
  pins->LoadCerts();
  EXPECT_EQ(pins->CheckCert("old", OpensslFingerPrint(old.CertFile)), certPinnedAndOk)
      << "pinned all the same";
  EXPECT_TRUE(Logged(log.operator->(), lvWarning, "Pinned cert of /CN=old.example expired"));
  std::string printed;
  // rfind with position 0 matches at the very start only, so this picks the entry that begins with
  // the heading and this file's path.
  for (const auto& l : log->Lines())
    if (l.Text.rfind("[Pinned certificate]\nFile:        " + Dir + "old.pem\n", 0) == 0) printed = l.Text;
  ASSERT_FALSE(printed.empty());
  // The escape sequences choose from the terminal's 256-colour palette: 10 is bright green for the
  // start date, 9 bright red for the end date that has passed.
  EXPECT_NE(printed.find("Not Before: \x1b[38;5;10m"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Not After : \x1b[38;5;9m"), std::string::npos) << printed;
}

TEST(PinnedCertsFolder, AMissingFolderPinsNothing) {
  test::TLogCapture log;
  auto pins = Make<TQ3XPinnedCerts>("/nonexistent/vexlo/PinnedCerts");
  pins->LoadCerts();
  // Comparing the full list proves that this is the sole line logged. The folder is passed without
  // a final slash, yet the message shows one.
  EXPECT_EQ(log->Texts(), std::vector<std::string>{"Unable to load pinned certs, dir not existing: "
                                                   "/nonexistent/vexlo/PinnedCerts/"});
}

}  // namespace q3x::pinned_certs_test
