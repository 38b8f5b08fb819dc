// A test certificate authority made at test time with the openssl command
// line in a private temporary folder: a root, an intermediate that issues
// the leaves (host names, IP addresses, expired, revoked), a trust folder
// holding the root alone, an OCSP responder on loopback for the leaves, and
// a TLS server (openssl s_server) on a free loopback port.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Support/Q3XChildProcess.h"

namespace q3x::test {

struct TTestCert {
  std::string CertFile;  // PEM
  std::string KeyFile;   // PEM, unencrypted
  std::vector<uint8_t> Der;
};

// Writes the leaf followed by AIssuer's certificate into AFile (a chain
// file for a server); returns AFile.
std::string WriteChainFile(const std::string& AFile, const TTestCert& ALeaf, const TTestCert& AIssuer);

// What a leaf is made with beyond its names.
struct TLeafOptions {
  bool Expired = false;   // valid in 2020 only
  bool Revoked = false;   // marked revoked for the OCSP responder
  int RsaBits = 0;        // an RSA key of that size; 0: a P-256 key
  std::string StartDate;  // notBefore as "YYYYMMDDHHMMSSZ"; empty: now
  std::string OcspUrl;    // the responder the leaf names; empty: the CA's
};

// A free TCP port on 127.0.0.1 (bound once, then released).
uint16_t FreeLoopbackPort();

class TTestCA {
 public:
  // AName distinguishes the subjects of two authorities. The leaves name an
  // OCSP responder on a loopback port chosen here.
  explicit TTestCA(const std::string& AName = "Vexlo Test");
  ~TTestCA();
  TTestCA(const TTestCA&) = delete;
  TTestCA& operator=(const TTestCA&) = delete;

  bool Ok() const { return FOk; }
  const std::string& Folder() const { return FFolder; }
  // Holds the root certificate alone.
  const std::string& TrustDir() const { return FTrustDir; }
  const TTestCert& Root() const { return FRoot; }
  const TTestCert& Intermediate() const { return FInter; }
  uint16_t OcspPort() const { return FOcspPort; }

  // A leaf issued by the intermediate. ASans: "DNS:localhost,IP:127.0.0.1".
  // AExpired: valid in 2020 only. ARevoked: marked revoked for the OCSP
  // responder (issue before starting it).
  TTestCert IssueLeaf(const std::string& AFileName, const std::string& ACommonName, const std::string& ASans,
                      bool AExpired = false, bool ARevoked = false);
  TTestCert IssueLeaf(const std::string& AFileName, const std::string& ACommonName, const std::string& ASans,
                      const TLeafOptions& AOptions);
  // Starts the OCSP responder for the leaves issued so far.
  bool StartOcsp();

 private:
  bool Run(const std::string& ACommand);
  TTestCert Load(const std::string& ABase);

  bool FOk = false;
  std::string FFolder, FTrustDir;
  TTestCert FRoot, FInter;
  uint16_t FOcspPort = 0;
  TChildProcess FOcsp;
};

// A test CA with two leaves A and B for "localhost", made once for a test
// suite.
struct TTwoLeafCA {
  std::unique_ptr<TTestCA> CA;
  TTestCert A, B;
  bool Make() {
    CA = std::make_unique<TTestCA>();
    A = CA->IssueLeaf("a", "localhost", "DNS:localhost");
    B = CA->IssueLeaf("b", "localhost", "DNS:localhost");
    return CA->Ok() && !A.Der.empty() && !B.Der.empty();
  }
};

// The leaves the certificate checks are tried with, made once for a test
// suite: good (localhost, 127.0.0.1 and ::1), another host, expired, revoked
// (the OCSP responder runs), one with an RSA-1024 key, and a leaf of an
// authority that is not trusted.
struct TCheckLeaves {
  std::unique_ptr<TTestCA> CA, Untrusted;
  TTestCert Good, OtherHost, Expired, Revoked, WeakKey, UntrustedLeaf;
  bool Make() {
    CA = std::make_unique<TTestCA>();
    Good = CA->IssueLeaf("good", "localhost", "DNS:localhost,IP:127.0.0.1,IP:::1");
    TLeafOptions weak;
    weak.RsaBits = 1024;
    WeakKey = CA->IssueLeaf("weakkey", "localhost", "DNS:localhost", weak);
    OtherHost = CA->IssueLeaf("otherhost", "other.example", "DNS:other.example");
    Expired = CA->IssueLeaf("expired", "localhost", "DNS:localhost", true);
    Revoked = CA->IssueLeaf("revoked", "localhost", "DNS:localhost", false, true);
    Untrusted = std::make_unique<TTestCA>("Untrusted");
    UntrustedLeaf = Untrusted->IssueLeaf("leaf", "localhost", "DNS:localhost");
    return CA->Ok() && Untrusted->Ok() && !Revoked.Der.empty() && !WeakKey.Der.empty() &&
           !UntrustedLeaf.Der.empty() && CA->StartOcsp();
  }
  void Reset() {
    CA.reset();
    Untrusted.reset();
  }
};

// openssl s_server (on 127.0.0.1 unless told) with a leaf and its chain file.
class TTlsServer {
 public:
  enum class TVersion { Tls13, Tls12Only };
  // ATrace: -trace, the output kept for Output(). AExtraArgs go to
  // s_server as they are ("-cipher", "DEFAULT:@SECLEVEL=0"). AAccept: the
  // address and port to listen on (port 0: a free one).
  TTlsServer(const std::string& AFolder, const TTestCert& ALeaf, const std::string& AChainFile,
             TVersion AVersion = TVersion::Tls13, bool ATrace = false,
             const std::vector<std::string>& AExtraArgs = {}, const std::string& AAccept = "127.0.0.1:0");
  ~TTlsServer();
  TTlsServer(const TTlsServer&) = delete;
  TTlsServer& operator=(const TTlsServer&) = delete;

  uint16_t Port() const { return FPort; }
  // What the server wrote so far (the trace, the received data).
  std::string Output() const;

 private:
  TChildProcess FServer;
  std::string FOutputFile;
  int FOutFd = -1;
  uint16_t FPort = 0;
};

}  // namespace q3x::test
