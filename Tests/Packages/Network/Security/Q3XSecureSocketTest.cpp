/*
 * Runs real TLS handshakes between the client secure layers and local test servers, and hands DER
 * chains straight to the check, to fix which certificates are accepted and what is logged. The
 * fixture makes its certificate authorities once per suite, then gives each test its own pin
 * folder, a fresh cache of validated certificates and the trust folder of the good authority. A
 * typical test starts a server, calls Connect and compares the returned text and the captured log
 * lines. Trust folder, pin path, cache and loaded pins belong to the process, so TearDown resets
 * them, and a changed pin file counts only after LoadPinnedCerts has run again.
 */
#include "Packages/Network/Security/Q3XSecureSocket.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>

#include "Packages/Network/Security/Q3XSecureSocketAsio.h"
#include "Packages/Utils/Q3XLinuxVexloLibBase.h"
#include "Packages/Utils/Q3XPath.h"
#include "Support/Q3XTestCA.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::secure_socket_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::TTestCA;
using test::TTestCert;
using test::TTlsServer;

// An empty text gives no items and a separator at the very end adds none, since getline stops at
// the end of input: "a:b:" gives a and b, while "a::b" gives an empty item in the middle.
std::vector<std::string> Split(const std::string& AText, char ASep) {
  std::vector<std::string> r;
  std::stringstream in(AText);
  for (std::string item; std::getline(in, item, ASep);) r.push_back(item);
  return r;
}

// The names listed under an extension of the first ClientHello in an
// s_server -trace output.
std::vector<std::string> TracedExtension(const std::string& ATrace, const std::string& AExtension) {
  std::vector<std::string> names;
  const size_t hello = ATrace.find("ClientHello");
  // The search starts at the hello, so an extension printed before it is not taken. The "(" after
  // the name demands the full name: signature_algorithms does not match signature_algorithms_cert.
  const size_t at = ATrace.find("extension_type=" + AExtension + "(", hello == std::string::npos ? 0 : hello);
  if (at == std::string::npos) return names;
  std::stringstream lines(ATrace.substr(ATrace.find('\n', at) + 1));
  for (std::string line; std::getline(lines, line);) {
    // The list ends at the heading of the next extension or at a line that is empty or holds only
    // spaces.
    if (line.find("extension_type=") != std::string::npos || line.find_first_not_of(' ') == std::string::npos)
      break;
    std::stringstream words(line);
    std::string first;
    // Only the first word of a line is kept, which drops the numeric code printed after the name.
    // A name that itself has a space is cut, so "TLS 1.3" becomes "TLS".
    words >> first;
    names.push_back(first);
  }
  return names;
}

bool Has(const std::vector<std::string>& ALines, const std::string& AText) {
  return std::find(ALines.begin(), ALines.end(), AText) != ALines.end();
}

bool HasPrefix(const std::vector<std::string>& ALines, const std::string& APrefix) {
  // With position 0, rfind can match at the start of the line only, so a prefix found further
  // inside does not count.
  return std::any_of(ALines.begin(), ALines.end(),
                     [&](const std::string& l) { return l.rfind(APrefix, 0) == 0; });
}

class SecureSocket : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(Leaves.Make()); }
  static void TearDownTestSuite() { Leaves.Reset(); }

  void SetUp() override {
    QztTLSSetTrustFolder(CA->TrustDir().c_str());
    // Kept before the path is replaced, so that TearDown can put it back.
    FOldPins = TQ3XPathManager::PinnedCertsDir;
    // The test's name makes the folder its own: a pin copied in by one test is not loaded by the
    // next.
    Pins = CA->Folder() + "/pins-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(Pins);
    TQ3XPathManager::PinnedCertsDir = Pins;
    // A fresh cache and an empty pin store for every test.
    InitializeSecureSocket();
    // Has to follow the change of PinnedCertsDir, because the pins are read from the folder set at
    // that moment.
    LoadPinnedCerts();
  }
  void TearDown() override {
    TQ3XPathManager::PinnedCertsDir = FOldPins;
    QztTLSSetTrustFolder(nullptr);
    // Drops what this test has validated; a later test would otherwise get those certificates
    // accepted from the cache without a chain or pin check.
    InitializeSecureSocket();
    // The pins of the folder from before: the store this test loaded would
    // otherwise stay the process's and refuse later tests' loopback servers.
    LoadPinnedCerts();
  }

  // Connects through ALayer (a new standard layer when null); empty when the
  // connection was made, else the error.
  static std::string Connect(uint16_t APort, const std::string& AHost = "localhost",
                             Ptr<TQ3XClientSecureLayer> ALayer = nullptr) {
    // The connection object ends with this call, so what carries over between two calls is the
    // layer, when the caller passes the same one, and the state of the process.
    TQ3XSecureConnection c(ALayer ? ALayer : MakeDefaultSecureLayer());
    try {
      c.Connect(AHost, APort, 5000ms);
      return {};
    } catch (const std::exception& e) {
      // The prefix keeps the result non-empty even for an exception without text, so an empty
      // string means a made connection and nothing else.
      return std::string("failed: ") + e.what();
    }
  }

  static inline test::TCheckLeaves Leaves;
  // GoogleTest builds a new fixture object for each test after SetUpTestSuite has run, so these
  // pointers and the references below are bound to leaves that have been made.
  TTestCA* CA = Leaves.CA.get();
  TTestCA* Untrusted = Leaves.Untrusted.get();
  const TTestCert &Good = Leaves.Good, &OtherHost = Leaves.OtherHost, &Expired = Leaves.Expired,
                  &Revoked = Leaves.Revoked, &UntrustedLeaf = Leaves.UntrustedLeaf;
  std::string Pins, FOldPins;
};

TEST_F(SecureSocket, AGoodChainPassesAndASecondConnectionHitsTheCache) {
  TTlsServer server(CA->Folder(), Good, CA->Intermediate().CertFile);
  ASSERT_NE(server.Port(), 0);
  test::TLogCapture log;
  EXPECT_EQ(Connect(server.Port()), "");
  auto first = log->Texts();
  EXPECT_TRUE(Has(first, "localhost has no corresponding pinned certificate"));
  // The count covers depths 0 and 1, the leaf and the one intermediate the server sends along.
  EXPECT_TRUE(Has(first, "GetCertChain: nb_certs=2"));
  EXPECT_FALSE(HasPrefix(first, "VerifyPeer has rejected certificate"));
  // Empties the capture, so the absence checks below look at the second connection alone.
  log->Reset();
  // Another layer, the same process: the cache answers, no host, chain or
  // pin check runs.
  EXPECT_EQ(Connect(server.Port()), "");
  const auto second = log->Texts();
  EXPECT_FALSE(HasPrefix(second, "GetCertChain"));
  EXPECT_FALSE(HasPrefix(second, "QztTLSCheck"));
  EXPECT_FALSE(Has(second, "localhost has no corresponding pinned certificate"));
}

TEST_F(SecureSocket, AServerReachedByAddressIsCheckedAgainstItsIpAddress) {
  TTlsServer server(CA->Folder(), Good, CA->Intermediate().CertFile);
  // Server and leaf are those of the localhost tests; only the name given to Connect differs, and
  // with it what the leaf has to match.
  EXPECT_EQ(Connect(server.Port(), "127.0.0.1"), "");
}

TEST_F(SecureSocket, BadCertificatesAreRefusedWithTheRejectionReport) {
  struct TCase {
    const char* Name;
    const TTestCert* Leaf;
    // The authority whose intermediate the server sends beside the leaf. The untrusted leaf comes
    // with its own intermediate, so its chain breaks at the root, which is not in the trust
    // folder.
    const TTestCA* Issuer;
    std::string Expected;
  };
  const std::vector<TCase> cases{
      {"other host", &OtherHost, CA, "VerifyPeerCert: ERROR: hostname check failed: localhost"},
      {"expired", &Expired, CA,
       "QztTLSCheck failed: certificate validation failure: Certificate has expired"},
      {"untrusted root", &UntrustedLeaf, Untrusted,
       "QztTLSCheck failed: certificate validation failure: Certificate issuer not found"},
      {"revoked", &Revoked, CA,
       "QztTLSCheck failed: certificate validation failure: Certificate is revoked"}};
  for (const TCase& c : cases) {
    TTlsServer server(CA->Folder(), *c.Leaf, c.Issuer->Intermediate().CertFile);
    // A new capture for each case, so a report left by an earlier one cannot satisfy the checks.
    test::TLogCapture log;
    EXPECT_NE(Connect(server.Port()), "") << c.Name;
    const auto lines = log->Texts();
    EXPECT_TRUE(Has(lines, c.Expected)) << c.Name;
    // The report: eleven lines in their order.
    const auto first = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
      return l.rfind("VerifyPeer has rejected certificate: ", 0) == 0;
    });
    // Without a report, first equals end and the distance is 0, so the test stops here. It has to
    // be a fatal assertion: the reads of first[i] below would otherwise run past the end of the
    // log.
    ASSERT_TRUE(lines.end() - first >= 11) << c.Name;
    // These are prefixes, because names, hashes and dates vary. The position in the list is the
    // offset in the log, which is why first[4], first[5], first[7] and first[9] below pick out the
    // subject hash, the certificate hash, the expiration and the Ok value.
    const std::vector<std::string> labels{"VerifyPeer has rejected certificate: /CN=",
                                          "VerifyPeer: server hostname: localhost",
                                          "VerifyPeer: Issuer: /CN=",
                                          "VerifyPeer: Subject: /CN=",
                                          "VerifyPeer: Subject hash: ",
                                          "VerifyPeer: certificate: ",
                                          "VerifyPeer: Depth: 0",
                                          "VerifyPeer: expiration: not before ",
                                          "VerifyPeer: SN: ",
                                          "VerifyPeer: OpenSSL Ok: ",
                                          "VerifyPeer: OpenSSL Error: "};
    for (size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(first[i].rfind(labels[i], 0), 0u) << first[i];
    // The label check leaves the value open; here a refused certificate that reported 1 would
    // fail.
    EXPECT_TRUE(first[9] == "VerifyPeer: OpenSSL Ok: -1" || first[9] == "VerifyPeer: OpenSSL Ok: 0")
        << first[9];
    // Both dates are in UTC and say so.
    static const std::regex expiration(
        "VerifyPeer: expiration: not before \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d UTC, "
        "not after \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d UTC");
    EXPECT_TRUE(std::regex_match(first[7], expiration)) << first[7];
    // The hash takes eight characters, so leading zeros have to be printed.
    EXPECT_EQ(first[4].size(), std::string("VerifyPeer: Subject hash: ").size() + 8);
    // An MD5 has 16 bytes: 32 hex digits and 15 separators between the pairs make 47 characters.
    EXPECT_EQ(first[5].size(), std::string("VerifyPeer: certificate: ").size() + 47) << "MD5 in pairs";
  }
}

// The server's own key is held against the TLS policy too, whatever
// security level OpenSSL runs at (the system's, or 1 as a local
// configuration may set it).
TEST_F(SecureSocket, ALeafWithAnRsa1024KeyIsRefused) {
  // OpenSSL's higher security levels do not let a server use an RSA key this short. Level 0 lets
  // this one present it, so the refusal has to come from the client.
  TTlsServer server(CA->Folder(), Leaves.WeakKey, CA->Intermediate().CertFile, TTlsServer::TVersion::Tls13,
                    false, {"-cipher", "DEFAULT:@SECLEVEL=0"});
  ASSERT_NE(server.Port(), 0);
  // The value -1 leaves the context at the level it was made with. RSA with 1024 bits counts as 80
  // bits of strength, which OpenSSL still admits at level 1 and at 0, so in those rounds the
  // refusal rests on the policy check.
  for (const int level : {-1, 1, 0}) {
    // A new layer in each round keeps a level set in one from reaching the next.
    Ptr<TQ3XClientSecureLayer> layer = MakeDefaultSecureLayer();
    if (level >= 0) SSL_CTX_set_security_level(SecureLayerContext(*layer).native_handle(), level);
    test::TLogCapture log;
    EXPECT_NE(Connect(server.Port(), "localhost", layer), "") << level;
    // The line comes from QztTLSCheck, which shows that the check refused the key and not merely
    // that the handshake failed for some other reason.
    EXPECT_TRUE(HasPrefix(log->Texts(), "QztTLSCheck failed: Peer sent 1024 bit RSA key")) << level;
  }
}

// The chain is judged at the current time: a leaf valid from a second or
// two on is not valid yet.
TEST_F(SecureSocket, ALeafValidFromTheNextSecondIsRefused) {
  std::string answer;
  // A round counts only when its check ended before the leaf became valid. On a slow machine the
  // answer stays empty and another round starts with a new authority; after three such rounds the
  // final comparison fails on the empty text.
  for (int attempt = 0; attempt < 3 && answer.empty(); ++attempt) {
    TTestCA ca("Vexlo Soon");
    ASSERT_TRUE(ca.Ok());
    // Certificate times have whole seconds. Rounding down first makes notBefore exactly the moment
    // written into the leaf.
    const auto issued = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    const auto notBefore = issued + 3s;
    test::TLeafOptions options;
    const time_t start = std::chrono::system_clock::to_time_t(notBefore);
    tm utc{};
    // The text ends in Z, which means UTC, so the time is broken down in UTC; local time would
    // shift the start by the zone's offset.
    gmtime_r(&start, &utc);
    char text[32];
    strftime(text, sizeof text, "%Y%m%d%H%M%SZ", &utc);
    options.StartDate = text;
    const TTestCert leaf = ca.IssueLeaf("soon", "localhost", "DNS:localhost", options);
    ASSERT_FALSE(leaf.Der.empty());
    ASSERT_TRUE(ca.StartOcsp());
    QztTLSSetTrustFolder(ca.TrustDir().c_str());
    // Within two seconds of its start, where a check at "now + 2 s" took it.
    std::this_thread::sleep_until(issued + 1200ms);
    // The leaf comes first with 0, then its intermediate with 1. The entries are made from
    // pointers into the DER vectors, so leaf and ca have to outlive the check.
    const qzt_cert chain[2] = {
        {leaf.Der.data(), static_cast<int32_t>(leaf.Der.size()), 0},
        {ca.Intermediate().Der.data(), static_cast<int32_t>(ca.Intermediate().Der.size()), 1}};
    // Null means accepted; otherwise the result is a C string that the caller has to release with
    // free.
    char* error = QztTLSCheck("localhost", chain, 2);
    // Read after the check: if the start still lies ahead now, it lay ahead during the whole
    // check.
    const bool inTime = std::chrono::system_clock::now() < notBefore;
    if (inTime) answer = error ? error : "accepted";
    free(error);
  }
  EXPECT_EQ(answer, "certificate validation failure: Certificate is not yet valid");
}

// The trust folder is read once and again when it changes: a root added
// later is trusted from then on, one removed no longer.
TEST_F(SecureSocket, TheTrustFolderIsReadAgainWhenItChanges) {
  const std::string folder = CA->Folder() + "/changing-trust";
  // The first check below needs an empty folder, and copy_file without options fails when its
  // target exists, so nothing may be left over.
  fs::remove_all(folder);
  fs::create_directories(folder);
  QztTLSSetTrustFolder(folder.c_str());
  const qzt_cert chain[2] = {
      {Good.Der.data(), static_cast<int32_t>(Good.Der.size()), 0},
      {CA->Intermediate().Der.data(), static_cast<int32_t>(CA->Intermediate().Der.size()), 1}};
  // Calls the check directly, past the cache of validated certificates, which would go on
  // accepting this leaf after its root is gone. The text is copied before the C string is freed.
  const auto check = [&] {
    char* error = QztTLSCheck("localhost", chain, 2);
    const std::string r = error ? error : "accepted";
    free(error);
    return r;
  };
  EXPECT_EQ(check(), "certificate validation failure: Certificate issuer not found");
  fs::copy_file(CA->Root().CertFile, folder + "/root.pem");
  EXPECT_EQ(check(), "accepted");
  // Nothing changes between these two checks, so the second shows that the store already read goes
  // on answering.
  EXPECT_EQ(check(), "accepted");
  fs::remove(folder + "/root.pem");
  EXPECT_EQ(check(), "certificate validation failure: Certificate issuer not found");
}

// Checks on many threads at once, while the folder changes under them,
// share one store; each answer is one of the two the folder can give.
TEST_F(SecureSocket, ConcurrentChecksShareTheTrustStore) {
  const std::string folder = CA->Folder() + "/shared-trust";
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::copy_file(CA->Root().CertFile, folder + "/root.pem");
  QztTLSSetTrustFolder(folder.c_str());
  const qzt_cert chain[2] = {
      {Good.Der.data(), static_cast<int32_t>(Good.Der.size()), 0},
      {CA->Intermediate().Der.data(), static_cast<int32_t>(CA->Intermediate().Der.size()), 1}};
  std::atomic<int> accepted{0}, refused{0}, other{0};
  // Guards otherText, which several threads may write; the counters are atomic and need no lock.
  // After the joins the text is read without it.
  std::mutex otherLock;
  std::string otherText;
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 4; ++i) {
        char* error = QztTLSCheck("localhost", chain, 2);
        if (!error)
          ++accepted;
        else if (std::string(error) == "certificate validation failure: Certificate issuer not found")
          ++refused;
        else {
          ++other;
          std::lock_guard<std::mutex> hold(otherLock);
          otherText = error;
        }
        free(error);
      }
    });
  // Each copy changes the folder while checks are running, and root.pem stays in place all the
  // while. An error other than a missing issuer, for instance from a file caught half written,
  // lands in other and fails the test.
  for (int i = 0; i < 3; ++i) {
    fs::copy_file(CA->Intermediate().CertFile, folder + "/extra-" + std::to_string(i) + ".pem");
    std::this_thread::yield();
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(other.load(), 0) << otherText;
  // Six threads with four checks each make 24, so no answer is lost or counted twice.
  EXPECT_EQ(accepted.load() + refused.load(), 24);
  EXPECT_GT(accepted.load(), 0);
}

TEST_F(SecureSocket, APinNamingAnotherCertificateRefusesAndTheSameOneAccepts) {
  TTlsServer server(CA->Folder(), Good, CA->Intermediate().CertFile);
  // The file name without .pem is the host the pin applies to. The server's own chain is good, so
  // the pin alone causes the refusal.
  fs::copy_file(Revoked.CertFile, Pins + "/localhost.pem");
  LoadPinnedCerts();
  test::TLogCapture log;
  EXPECT_NE(Connect(server.Port()), "");
  EXPECT_TRUE(
      Has(log->Texts(), "Pinned certificate for localhost not corresponding to received certificate"));
  EXPECT_TRUE(HasPrefix(log->Texts(), "VerifyPeer has rejected certificate: "));

  // copy_file does not overwrite without being told to, so the old pin has to go first.
  fs::remove(Pins + "/localhost.pem");
  fs::copy_file(Good.CertFile, Pins + "/localhost.pem");
  LoadPinnedCerts();
  log->Reset();
  // The refusal before must have left nothing in the cache: the log line checked next appears only
  // when the pin is really asked.
  EXPECT_EQ(Connect(server.Port()), "");
  EXPECT_TRUE(Has(log->Texts(), "Pinned certificate for localhost ok"));
}

TEST_F(SecureSocket, ALeafWithoutTrustedChainIsAcceptedWhenPinnedForALoopbackNameOnly) {
  TTlsServer server(CA->Folder(), UntrustedLeaf, Untrusted->Intermediate().CertFile);
  ASSERT_NE(server.Port(), 0);
  EXPECT_NE(Connect(server.Port()), "") << "no pin: the chain is required";
  fs::copy_file(UntrustedLeaf.CertFile, Pins + "/localhost.pem");
  fs::copy_file(UntrustedLeaf.CertFile, Pins + "/pinned.example.pem");
  LoadPinnedCerts();
  test::TLogCapture log;
  EXPECT_EQ(Connect(server.Port()), "");
  EXPECT_TRUE(Has(log->Texts(), "Pinned certificate for localhost ok"));
  // The same pin for a name that is not this machine grants nothing.
  Ptr<TQ3XClientSecureLayer> layer = MakeDefaultSecureLayer();
  // The connection still goes to localhost; what changes is the name the certificate is judged
  // for, now pinned.example, which has a pin file of its own with the same leaf.
  layer->SetURIToCheck("https://pinned.example/meet/");
  EXPECT_NE(Connect(server.Port(), "localhost", layer), "");
  // Another leaf than the pinned one, on the loopback name: refused.
  TTlsServer other(CA->Folder(), Leaves.Untrusted->IssueLeaf("leaf2", "localhost", "DNS:localhost"),
                   Untrusted->Intermediate().CertFile);
  // The second leaf has the same issuer and host name as the pinned one, so neither the pin nor
  // the cache entry for localhost fits its bytes.
  EXPECT_NE(Connect(other.Port()), "");
}

TEST_F(SecureSocket, ACertificateInTheCacheIsAcceptedBeforeAnyPinIsAsked) {
  TTlsServer server(CA->Folder(), Good, CA->Intermediate().CertFile);
  EXPECT_EQ(Connect(server.Port()), "");
  // This pin names another certificate and would refuse a first connection; it is loaded only
  // after the cache holds the server's leaf.
  fs::copy_file(Revoked.CertFile, Pins + "/localhost.pem");
  LoadPinnedCerts();
  test::TLogCapture log;
  EXPECT_EQ(Connect(server.Port()), "");
  // Both answers of a pin, "ok" and "not corresponding", begin with this text, so neither may show
  // up.
  EXPECT_FALSE(HasPrefix(log->Texts(), "Pinned certificate for localhost"));
}

TEST_F(SecureSocket, ATls12OnlyServerIsRefusedByBothLayers) {
  TTlsServer server(CA->Folder(), Good, CA->Intermediate().CertFile, TTlsServer::TVersion::Tls12Only);
  // A server that had not started would make Connect fail as well, and the two checks below would
  // pass without testing the version.
  ASSERT_NE(server.Port(), 0);
  EXPECT_NE(Connect(server.Port(), "localhost", Make<TQ3XClientSecureLayer>()), "");
  EXPECT_NE(Connect(server.Port(), "localhost", Make<TQ3XClientSecureLayerCompat>()), "");
}

TEST_F(SecureSocket, TheClientHelloOffersTheLayersAlgorithmsAndGroups) {
  // The lists are compared as vectors, so the order counts too; in a ClientHello it states the
  // client's preference.
  const std::vector<std::string> standard{"ecdsa_secp256r1_sha256",
                                          "ecdsa_secp384r1_sha384",
                                          "ecdsa_secp521r1_sha512",
                                          "rsa_pss_rsae_sha256",
                                          "rsa_pss_rsae_sha384",
                                          "rsa_pss_rsae_sha512",
                                          "ed25519",
                                          "ed448",
                                          "rsa_pss_pss_sha256",
                                          "rsa_pss_pss_sha384",
                                          "rsa_pss_pss_sha512"};
  std::vector<std::string> compat = standard;
  // The PKCS #1 schemes go at the end, so the compat layer offers them as its last choice.
  compat.insert(compat.end(), {"rsa_pkcs1_sha256", "rsa_pkcs1_sha384", "rsa_pkcs1_sha512"});
  // The elements of a braced list must share one type, hence the conversion of the compat layer to
  // a pointer to its base.
  for (const auto& [layer, expected] :
       {std::pair{Make<TQ3XClientSecureLayer>(), standard},
        std::pair{Ptr<TQ3XClientSecureLayer>(Make<TQ3XClientSecureLayerCompat>()), compat}}) {
    // TracedExtension reads the first hello of a trace, so each layer gets a server of its own.
    TTlsServer server(CA->Folder(), Good, CA->Intermediate().CertFile, TTlsServer::TVersion::Tls13, true);
    EXPECT_EQ(Connect(server.Port(), "localhost", layer), "");
    // The server writes its trace in its own time; the pause lets it arrive before the output is
    // read.
    std::this_thread::sleep_for(200ms);
    const std::string trace = server.Output();
    EXPECT_EQ(TracedExtension(trace, "signature_algorithms"), expected);
    EXPECT_EQ(Split(layer->SignatureAlgorithms(), ':'), expected);
    EXPECT_EQ(TracedExtension(trace, "supported_groups"),
              (std::vector<std::string>{"ecdh_x25519", "secp256r1", "secp384r1", "secp521r1", "ecdh_x448"}));
    // Of each version line only the first word is kept, so the single entry "TLS" means one
    // version offered; a second version would add a second entry.
    EXPECT_EQ(TracedExtension(trace, "supported_versions"), std::vector<std::string>{"TLS"})
        << "TLS 1.3 alone";
    EXPECT_NE(trace.find("server_name"), std::string::npos) << "the host name goes out as SNI";
  }
}

TEST_F(SecureSocket, ALayerForgetsTheIntermediatesOfItsEarlierHandshake) {
  // Two servers for one host name whose chains have other intermediates at
  // depth 1, both trusted: one layer reaches both, one after the other.
  TTestCA second("Second");
  ASSERT_TRUE(second.Ok());
  const TTestCert leaf = second.IssueLeaf("leaf", "localhost", "DNS:localhost");
  ASSERT_TRUE(second.StartOcsp());
  fs::copy_file(second.Root().CertFile, CA->TrustDir() + "/second.pem");
  TTlsServer a(CA->Folder(), Good, CA->Intermediate().CertFile);
  TTlsServer b(CA->Folder(), leaf, second.Intermediate().CertFile);
  auto layer = Make<TQ3XClientSecureLayer>();
  EXPECT_EQ(Connect(a.Port(), "localhost", layer), "");
  // A repeated depth keeps its first certificate. If the layer still held the intermediate from
  // the first server, the new one would be dropped as a duplicate and this leaf would have no
  // issuer. The cache does not help, since it holds the other leaf for localhost.
  EXPECT_EQ(Connect(b.Port(), "localhost", layer), "");
  // The same for chains given as DER bytes: each ends at its depth 0.
  auto transport = Make<TQ3XClientSecureLayer>();
  transport->SetURIToCheck("https://localhost/");
  for (const auto& [inter, own] :
       {std::pair{&CA->Intermediate().Der, &Good.Der}, std::pair{&second.Intermediate().Der, &leaf.Der}}) {
    EXPECT_TRUE(transport->VerifyPeerCertificate(inter->data(), static_cast<int32_t>(inter->size()), 1));
    EXPECT_TRUE(transport->VerifyPeerCertificate(own->data(), static_cast<int32_t>(own->size()), 0));
  }
  // The authority and its trust folder are shared by the suite, so the second root would stay
  // trusted in later tests.
  fs::remove(CA->TrustDir() + "/second.pem");
}

TEST_F(SecureSocket, TheTimeOutBoundsAHandshakeThatNeverAnswers) {
  // A listener that never accepts: the connection is made by the kernel,
  // the server's hello never comes.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(fd, 4), 0);
  // The address was bound with port 0, which lets the kernel choose a free one; this reads back
  // which.
  ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  TQ3XSecureConnection c(MakeDefaultSecureLayer());
  try {
    c.Connect("localhost", ntohs(addr.sin_port), 300ms);
    // A non-fatal failure, so the test still reaches the close below.
    ADD_FAILURE() << "connected";
  } catch (const EQ3XSecureLayerError& e) {
    EXPECT_STREQ(e.what(), "The TLS handshake timed out");
  }
  close(fd);
}

TEST_F(SecureSocket, DerCertificatesOfATransportAreVerifiedInTheirOrder) {
  // Intermediates first, each at its depth, the server's own last at 0.
  auto layer = Make<TQ3XClientSecureLayer>();
  layer->SetURIToCheck("https://localhost/");
  const auto& inter = CA->Intermediate().Der;
  // An intermediate is only collected and answered with true; the verdict on the chain falls at
  // depth 0, as the wrong host below shows.
  EXPECT_TRUE(layer->VerifyPeerCertificate(inter.data(), static_cast<int32_t>(inter.size()), 1));
  EXPECT_TRUE(layer->VerifyPeerCertificate(Good.Der.data(), static_cast<int32_t>(Good.Der.size()), 0));
  auto wrong = Make<TQ3XClientSecureLayer>();
  wrong->SetURIToCheck("https://user@other.example:8443/path");
  // Only the host of the URI is kept: user, port and path are cut off.
  EXPECT_EQ(wrong->GetCheckedHostName(), "other.example");
  EXPECT_TRUE(wrong->VerifyPeerCertificate(inter.data(), static_cast<int32_t>(inter.size()), 1));
  EXPECT_FALSE(wrong->VerifyPeerCertificate(Good.Der.data(), static_cast<int32_t>(Good.Der.size()), 0));
}

TEST_F(SecureSocket, TheChainArrayIsIndexedByDepth) {
  // Intermediates at depths 2 and 3 and none at 1: an array of three, the
  // depth-3 one left out and entry 1 empty; a repeated depth keeps the first.
  auto layer = Make<TQ3XClientSecureLayer>();
  layer->SetHost("localhost");
  const auto& inter = CA->Intermediate().Der;
  test::TLogCapture log;
  EXPECT_TRUE(layer->VerifyPeerCertificate(inter.data(), static_cast<int32_t>(inter.size()), 2));
  // The second certificate for depth 2 is dropped, yet the answer is true: a duplicate is logged
  // and does not refuse the chain.
  EXPECT_TRUE(layer->VerifyPeerCertificate(Good.Der.data(), static_cast<int32_t>(Good.Der.size()), 2));
  EXPECT_TRUE(layer->VerifyPeerCertificate(inter.data(), static_cast<int32_t>(inter.size()), 3));
  // The leaf and the two stored intermediates make an array of three with indexes 0 to 2, so depth
  // 3 falls outside and entry 1 stays empty. The leaf still passes, through the intermediate at
  // depth 2.
  EXPECT_TRUE(layer->VerifyPeerCertificate(Good.Der.data(), static_cast<int32_t>(Good.Der.size()), 0));
  const auto lines = log->Texts();
  EXPECT_TRUE(Has(lines, "AddIntermediateCert: not storing duplicate cert, depth=2"));
  EXPECT_TRUE(Has(lines, "GetCertChain: bad depth 3"));
  EXPECT_TRUE(Has(lines, "GetCertChain: cert num=1 empty"));
  EXPECT_TRUE(Has(lines, "GetCertChain: nb_certs=3"));
}

}  // namespace q3x::secure_socket_test
