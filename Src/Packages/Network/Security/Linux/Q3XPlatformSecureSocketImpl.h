/*
 * Declares the Linux certificate check, which keeps state between calls: VerifyPeerCert gathers
 * intermediates in FIntermediateCertArray and reads them back at depth 0. No lock protects that
 * array, so an object serves one handshake at a time.
 */
#pragma once

#include <vector>

#include "Packages/Network/Security/Q3XPlatformSecureSocket.h"
#include "Packages/Utils/Q3XLinuxVexloLibBase.h"

namespace q3x {

class TQ3XLinuxSecureSocket : public TInterfacedObject, public IQ3XPlatformSecureSocket {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XPlatformSecureSocket)
  TQ3XLinuxSecureSocket() = default;
  bool VerifyPeerCert(x509_st* AIdX509, const std::string& AHostname, const void* ACertBuf, int32_t ACertSize,
                      int32_t ADepth) override;
  void ClearIntermediateCerts() override;

 private:
  bool AddIntermediateCert(const void* ACertBuf, int32_t ACertSize, int32_t ADepth);
  // Index = depth: the server's certificate, then the intermediates kept;
  // empty entries where none was kept.
  std::vector<qzt_cert> GetCertChain(const void* ACertBuf, int32_t ACertSize);
  bool CheckHostName(x509_st* AIdX509, const std::string& AHostname);
  bool CheckCertChain(const std::string& AHostname, const void* ACertBuf, int32_t ACertSize);

  struct TIntermediate {
    std::vector<uint8_t> Bytes;
    int32_t Depth;
  };
  // Holds at most one entry per depth, in order of arrival; GetCertChain sorts them by depth.
  std::vector<TIntermediate> FIntermediateCertArray;
};

}  // namespace q3x
