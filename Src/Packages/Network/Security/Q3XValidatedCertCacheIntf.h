// The cache of server certificates that passed the full peer verification,
// one per host name.
#pragma once

#include <cstdint>
#include <string>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XValidatedCertCache : virtual IInterface {
  Q3X_INTERFACE(IQ3XValidatedCertCache, IInterface, "{B91EEDAE-9305-4028-A25F-9FEC0AA42F42}")
  // Keeps a copy of the DER certificate for the host, replacing an earlier
  // one.
  virtual void StoreCertValidated(const std::string& AHostname, const void* ACertBuf, int32_t ACertSize) = 0;
  // True when the DER certificate is byte for byte the one kept for the host
  // (host names compared exactly) and it has not expired since.
  virtual bool IsCertValid(const std::string& AHostname, const void* ACertBuf, int32_t ACertSize) = 0;
};

}  // namespace q3x
