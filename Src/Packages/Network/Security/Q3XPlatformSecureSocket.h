// The platform check of a server certificate: the host name against the
// certificate, then the whole chain through the native certificate check.
#pragma once

#include <cstdint>
#include <string>

#include "Packages/Utils/Q3XBase.h"

struct x509_st;

namespace q3x {

struct IQ3XPlatformSecureSocket : virtual IInterface {
  Q3X_INTERFACE(IQ3XPlatformSecureSocket, IInterface, "{E1CC8F96-ECA7-416B-A7F7-8A34B6BFAAE6}")
  // Above depth 0 keeps a copy of the intermediate (the first one per
  // depth) and answers true unless there are no bytes; at depth 0 checks the
  // host name, then the chain of the certificate and the intermediates kept.
  virtual bool VerifyPeerCert(x509_st* AIdX509, const std::string& AHostname, const void* ACertBuf,
                              int32_t ACertSize, int32_t ADepth) = 0;
  // Forgets the intermediates of an earlier handshake.
  virtual void ClearIntermediateCerts() = 0;
};

}  // namespace q3x
