/*
 * Decides whether a server certificate is accepted, one certificate per call. Calls with a
 * non-zero depth only collect intermediates; the call for depth 0 matches the host name, then
 * joins the certificate with the collected ones and has the whole chain checked. The intermediates
 * must therefore arrive before depth 0, and they stay stored until ClearIntermediateCerts is
 * called.
 */
#include "Packages/Network/Security/Linux/Q3XPlatformSecureSocketImpl.h"

#include <openssl/x509v3.h>

#include <exception>

#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

bool TQ3XLinuxSecureSocket::VerifyPeerCert(x509_st* AIdX509, const std::string& AHostname,
                                           const void* ACertBuf, int32_t ACertSize, int32_t ADepth) {
  try {
    // True here means only that the bytes are held for later; the certificate itself has not been
    // judged yet.
    if (ADepth != 0) return AddIntermediateCert(ACertBuf, ACertSize, ADepth);
    if (CheckHostName(AIdX509, AHostname)) return CheckCertChain(AHostname, ACertBuf, ACertSize);
    LogHook()->LogWarning(this, "VerifyPeerCert: ERROR: hostname check failed: %s", {AHostname});
    return false;
  } catch (const std::exception& e) {
    LogHook()->LogError(this, std::string("VerifyPeerCert: Exception: ") + e.what());
  } catch (...) {
    LogHook()->LogError(this, "VerifyPeerCert: Exception: unknown error");
  }
  // Reached after an exception, which thus counts as a refusal.
  return false;
}

void TQ3XLinuxSecureSocket::ClearIntermediateCerts() { FIntermediateCertArray.clear(); }

bool TQ3XLinuxSecureSocket::AddIntermediateCert(const void* ACertBuf, int32_t ACertSize, int32_t ADepth) {
  for (const TIntermediate& i : FIntermediateCertArray)
    if (i.Depth == ADepth) {
      LogHook()->LogDebug(this, "AddIntermediateCert: not storing duplicate cert, depth=%d", {ADepth});
      return true;
    }
  // Tested after the duplicate search, so a repeated depth answers true even without bytes.
  if (!ACertBuf || ACertSize <= 0) return false;
  const auto* p = static_cast<const uint8_t*>(ACertBuf);
  FIntermediateCertArray.push_back({std::vector<uint8_t>(p, p + ACertSize), ADepth});
  return true;
}

// The entries point into ACertBuf and the stored intermediates without copying, so neither may
// change while the result is in use. Depths 1 and 2 give three entries; depths 1 and 3 also give
// three, but depth 3 is left out with a warning and index 2 stays empty.
std::vector<qzt_cert> TQ3XLinuxSecureSocket::GetCertChain(const void* ACertBuf, int32_t ACertSize) {
  std::vector<qzt_cert> chain(FIntermediateCertArray.size() + 1, qzt_cert{nullptr, 0, -1});
  chain[0] = {static_cast<const uint8_t*>(ACertBuf), ACertSize, 0};
  for (const TIntermediate& i : FIntermediateCertArray) {
    if (i.Depth >= 1 && static_cast<size_t>(i.Depth) < chain.size())
      chain[i.Depth] = {i.Bytes.data(), static_cast<int32_t>(i.Bytes.size()), i.Depth};
    else
      LogHook()->LogWarning(this, "GetCertChain: bad depth %d", {i.Depth});
  }
  for (size_t i = 0; i < chain.size(); ++i)
    if (!chain[i].buf || chain[i].size < 1 || chain[i].depth < 0)
      LogHook()->LogWarning(this, "GetCertChain: cert num=%d empty", {static_cast<int32_t>(i)});
  LogHook()->LogDebug(this, "GetCertChain: nb_certs=%d", {static_cast<int32_t>(chain.size())});
  return chain;
}

// The OpenSSL checks return 1 for a match, 0 for none and a negative value on error, so comparing
// with 1 turns errors into a refusal.
bool TQ3XLinuxSecureSocket::CheckHostName(x509_st* AIdX509, const std::string& AHostname) {
  if (!AIdX509 || AHostname.empty()) return false;
  // A server reached by address is matched against the certificate's IP
  // addresses; a name with wildcards only as a whole left-most label.
  if (IsAddressLiteral(AHostname)) return X509_check_ip_asc(AIdX509, AHostname.c_str(), 0) == 1;
  return X509_check_host(AIdX509, AHostname.data(), AHostname.size(), X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS,
                         nullptr) == 1;
}

bool TQ3XLinuxSecureSocket::CheckCertChain(const std::string& AHostname, const void* ACertBuf,
                                           int32_t ACertSize) {
  const std::vector<qzt_cert> chain = GetCertChain(ACertBuf, ACertSize);
  std::string error = "cert chain empty";
  const bool ok = !chain.empty() &&
                  CheckTLSCertificates(AHostname, chain.data(), static_cast<int32_t>(chain.size()), error);
  if (!ok) LogHook()->LogWarning(this, "QztTLSCheck failed: %s", {error});
  return ok;
}

}  // namespace q3x
