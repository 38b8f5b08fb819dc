// The validated-certificate cache: per host name, the DER certificate that
// last passed the full peer verification, with its end of validity.
#pragma once

#include <cstdint>
#include <ctime>
#include <mutex>
#include <vector>

#include "Packages/Network/Security/Q3XValidatedCertCacheIntf.h"
#include "Packages/Utils/Q3XGenericCollectionsIntf.h"

namespace q3x {

struct IQ3XValidCertificate : virtual IInterface {
  Q3X_INTERFACE(IQ3XValidCertificate, IInterface, "{8EE4BD58-4EE5-4273-96E4-C6E875023D25}")
  virtual const uint8_t* GetCertBuf() = 0;
  virtual int32_t GetSize() = 0;
  // The certificate's end of validity (seconds since 1970); 0 when it could
  // not be read, which makes the entry count as expired.
  virtual int64_t GetNotAfter() = 0;
};

// Its own copy of the certificate bytes.
class TQ3XValidCertificate : public TInterfacedObject, public IQ3XValidCertificate {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XValidCertificate)
  TQ3XValidCertificate(const void* ABuf, int32_t ASize);
  const uint8_t* GetCertBuf() override { return FCertBuf.data(); }
  int32_t GetSize() override { return static_cast<int32_t>(FCertBuf.size()); }
  int64_t GetNotAfter() override { return FNotAfter; }

 private:
  std::vector<uint8_t> FCertBuf;
  int64_t FNotAfter = 0;
};

class TQ3XValidatedCertCache : public TInterfacedObject, public IQ3XValidatedCertCache {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XValidatedCertCache)
  TQ3XValidatedCertCache();
  void StoreCertValidated(const std::string& AHostname, const void* ACertBuf, int32_t ACertSize) override;
  // A certificate whose end of validity has passed answers false with a
  // warning: a long run does not keep accepting an expired certificate.
  bool IsCertValid(const std::string& AHostname, const void* ACertBuf, int32_t ACertSize) override;

 private:
  std::mutex FLock;
  IQ3XDictionaryPtr<std::string, Ptr<IQ3XValidCertificate>> FValidCertsList;
};

// The end of validity of a DER certificate in seconds since 1970; 0 when the
// bytes do not decode.
int64_t CertificateNotAfter(const void* ACertBuf, int32_t ACertSize);

}  // namespace q3x
