/*
 * Remembers per host name the certificate last accepted, so that the same bytes can skip the full
 * check until they expire. StoreCertValidated copies the bytes and reads the end of validity once;
 * IsCertValid compares size, bytes and that time, and answers false on a mismatch. FLock keeps the
 * two from overlapping.
 */
#include "Packages/Network/Security/Q3XValidatedCertCache.h"

#include <openssl/asn1.h>
#include <openssl/x509.h>

#include <cstring>

#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

int64_t CertificateNotAfter(const void* ACertBuf, int32_t ACertSize) {
  if (!ACertBuf || ACertSize <= 0) return 0;
  const unsigned char* p = static_cast<const unsigned char*>(ACertBuf);
  X509* cert = d2i_X509(nullptr, &p, ACertSize);
  if (!cert) return 0;
  int64_t result = 0;
  // The fields are read as UTC by timegm, so the machine's time zone does not shift the result: 2
  // January 1970, 00:00:00 gives 86400.
  tm t{};
  if (const ASN1_TIME* notAfter = X509_get0_notAfter(cert); notAfter && ASN1_TIME_to_tm(notAfter, &t) == 1)
    result = static_cast<int64_t>(timegm(&t));
  X509_free(cert);
  return result;
}

TQ3XValidCertificate::TQ3XValidCertificate(const void* ABuf, int32_t ASize)
    : FCertBuf(static_cast<const uint8_t*>(ABuf),
               static_cast<const uint8_t*>(ABuf) + (ASize > 0 ? ASize : 0)),
      FNotAfter(CertificateNotAfter(ABuf, ASize)) {}

TQ3XValidatedCertCache::TQ3XValidatedCertCache()
    : FValidCertsList(Make<TQ3XThreadSafeDictionary<std::string, Ptr<IQ3XValidCertificate>>>()) {}

void TQ3XValidatedCertCache::StoreCertValidated(const std::string& AHostname, const void* ACertBuf,
                                                int32_t ACertSize) {
  if (!ACertBuf || ACertSize <= 0) return;
  std::lock_guard g(FLock);
  // Removing and adding happen under one lock, so IsCertValid never finds the host missing in
  // between.
  if (FValidCertsList->ContainsKey(AHostname)) FValidCertsList->Remove(AHostname);
  FValidCertsList->Add(AHostname, MakeAs<IQ3XValidCertificate, TQ3XValidCertificate>(ACertBuf, ACertSize));
}

bool TQ3XValidatedCertCache::IsCertValid(const std::string& AHostname, const void* ACertBuf,
                                         int32_t ACertSize) {
  std::lock_guard g(FLock);
  if (!ACertBuf || ACertSize == 0) return false;
  Ptr<IQ3XValidCertificate> cert;
  if (!FValidCertsList->TryGetValue(AHostname, cert) || !cert) return false;
  // Stored sizes are above 0, so a negative ACertSize also ends here, and the memcmp below stays
  // within both buffers.
  if (cert->GetSize() != ACertSize) {
    LogHook()->LogWarning(this, "IsCertValid: input certificate size: %d differs from valid cached one: %d.",
                          {ACertSize, cert->GetSize()});
    return false;
  }
  if (std::memcmp(cert->GetCertBuf(), ACertBuf, static_cast<size_t>(ACertSize)) != 0) {
    LogHook()->LogWarning(
        this, "IsCertValid: input certificate content differs from valid cached one: hostname : %s",
        {AHostname});
    return false;
  }
  // The same certificate, but its time may have run out since it was checked.
  if (cert->GetNotAfter() <= static_cast<int64_t>(std::time(nullptr))) {
    // The final second already counts as expired: an end of 1000 is refused at time 1000.
    LogHook()->LogWarning(this, "IsCertValid: cached certificate expired: hostname : %s", {AHostname});
    return false;
  }
  return true;
}

}  // namespace q3x
