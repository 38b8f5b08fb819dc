// A test CA with one leaf for localhost and 127.0.0.1, its chain file and an
// OCSP responder, trusted by the client secure layers while it lives: the
// suite-wide set-up of tests whose loopback fixtures serve over TLS.
#pragma once

#include <string>

#include "Packages/Utils/Q3XLinuxVexloLibBase.h"
#include "Support/Q3XTestCA.h"

namespace q3x::test {

struct TLoopbackTlsCA {
  TLoopbackTlsCA(const std::string& ACAName, const std::string& ALeafName)
      : TLoopbackTlsCA(ACAName, ALeafName, "localhost", "DNS:localhost,IP:127.0.0.1") {}
  // The leaf for AHost with the subject alternative names ASans.
  TLoopbackTlsCA(const std::string& ACAName, const std::string& ALeafName, const std::string& AHost,
                 const std::string& ASans)
      : CA(ACAName),
        Leaf(CA.IssueLeaf(ALeafName, AHost, ASans)),
        Chain(WriteChainFile(CA.Folder() + "/" + ALeafName + "-chain.pem", Leaf, CA.Intermediate())) {
    CA.StartOcsp();
    QztTLSSetTrustFolder(CA.TrustDir().c_str());
  }
  ~TLoopbackTlsCA() { QztTLSSetTrustFolder(nullptr); }
  TLoopbackTlsCA(const TLoopbackTlsCA&) = delete;
  TLoopbackTlsCA& operator=(const TLoopbackTlsCA&) = delete;

  TTestCA CA;
  TTestCert Leaf;
  std::string Chain;
};

}  // namespace q3x::test
