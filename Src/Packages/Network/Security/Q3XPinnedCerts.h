// Pinned certificates: every certificate file in the PinnedCerts folder of
// the configuration folder ties the host named by its file name to that
// certificate, compared by SHA-256 fingerprint.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Packages/Utils/Q3XBase.h"

struct x509_st;
struct X509_name_st;
struct evp_md_st;

namespace q3x {

enum TQ3XCheckCertResult : uint8_t { certNotPinned = 0, certPinnedAndOk = 1, certPinnedAndWrong = 2 };

struct IQ3XPinnedCerts : virtual IInterface {
  Q3X_INTERFACE(IQ3XPinnedCerts, IInterface, "{40934417-2620-4028-9E8C-82558A4C574D}")
  // Reads the folder and pins its certificates; problems are logged.
  virtual void LoadCerts() = 0;
  // AFQDN compared exactly; the fingerprint too, letter case included.
  virtual TQ3XCheckCertResult CheckCert(const std::string& AFQDN, const std::string& ACertFingerPrint) = 0;
};

// Upper-case hexadecimal pairs joined by ":".
std::string HexPairs(const uint8_t* ABytes, size_t ACount);
// The digest AMd of the certificate's DER encoding as hexadecimal pairs;
// empty when it cannot be computed.
std::string CertDigestText(const x509_st* ACert, const evp_md_st* AMd);
// The SHA-256 digest of the certificate's DER encoding as hexadecimal pairs
// (95 characters); empty when it cannot be computed.
std::string CertFingerPrintSHA256(const x509_st* ACert);
// A certificate name in OpenSSL's one-line form ("/CN=..."); empty for none.
std::string OneLineName(const X509_name_st* AName);

}  // namespace q3x
