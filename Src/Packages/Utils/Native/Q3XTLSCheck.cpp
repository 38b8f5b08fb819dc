// The server certificate check: Botan 2 path validation of the chain against
// the certificate authorities of the trust folder, for TLS server use, with
// the revocation and signature-strength rules of Botan's default TLS policy.
#include <arpa/inet.h>
#include <botan/certstor.h>
#include <botan/credentials_manager.h>
#include <botan/data_src.h>
#include <botan/tls_policy.h>
#include <botan/x509cert.h>
#include <botan/x509path.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Packages/Utils/Q3XLinuxVexloLibBase.h"

namespace q3x::tls_check_detail {

// Only the administrator's choice of authorities: /usr/share/ca-certificates
// also holds the authorities deselected in /etc/ca-certificates.conf.
constexpr const char* kDefaultTrustFolder = "/etc/ssl/certs";

std::mutex GTrustFolderLock;
std::string GTrustFolder = kDefaultTrustFolder;

std::string TrustFolder() {
  std::lock_guard g(GTrustFolderLock);
  return GTrustFolder;
}

// The trusted authorities, one in-memory store per folder, read anew for
// every check. Asked for "tls-server" it has none.
class Basic_Credentials_Manager : public Botan::Credentials_Manager {
 public:
  explicit Basic_Credentials_Manager(const std::vector<std::string>& AFolders) {
    try {
      for (const std::string& folder : AFolders)
        FStores.push_back(std::make_shared<Botan::Certificate_Store_In_Memory>(folder));
    } catch (const std::exception&) {
      // The stores loaded before the failure are kept.
    }
  }
  std::vector<Botan::Certificate_Store*> trusted_certificate_authorities(const std::string& type,
                                                                         const std::string&) override {
    std::vector<Botan::Certificate_Store*> r;
    if (type == "tls-server") return r;
    for (const auto& s : FStores) r.push_back(s.get());
    return r;
  }

 private:
  std::vector<std::shared_ptr<Botan::Certificate_Store>> FStores;
};

char* Message(const std::string& AText) { return strdup(AText.c_str()); }

bool IsAddressLiteral(const std::string& AHost) {
  unsigned char addr[16];
  return inet_pton(AF_INET, AHost.c_str(), addr) == 1 || inet_pton(AF_INET6, AHost.c_str(), addr) == 1;
}

// Whether the DER certificate names AAddress among its IP addresses.
bool LeafHasAddress(const qzt_cert& ALeaf, const std::string& AAddress) {
  const unsigned char* p = ALeaf.buf;
  X509* leaf = d2i_X509(nullptr, &p, ALeaf.size);
  const bool match = leaf && X509_check_ip_asc(leaf, AAddress.c_str(), 0) == 1;
  X509_free(leaf);
  return match;
}

char* Check(const char* hostname, const qzt_cert* certs, int32_t count) {
  if (!*hostname) return Message("hostname empty");
  if (!certs || count <= 0) return Message("certs is empty");
  // The end entity is exactly the server's own certificate: a missing or
  // undecodable one is refused, never replaced by another of the chain.
  if (!certs[0].buf || certs[0].size <= 0) {
    for (int32_t i = 1; i < count; ++i)
      if (certs[i].buf && certs[i].size > 0) return Message("end-entity certificate missing");
    return Message("certificate chain is empty");
  }
  // An intermediate that does not decode is left out; the server's own
  // certificate failing to decode is the check's answer.
  std::vector<Botan::X509_Certificate> chain;
  for (int32_t i = 0; i < count; ++i) {
    if (!certs[i].buf || certs[i].size <= 0) continue;
    try {
      Botan::DataSource_Memory source(certs[i].buf, static_cast<size_t>(certs[i].size));
      chain.emplace_back(source);
    } catch (const std::exception&) {
      if (i == 0) throw;
    }
  }
  Basic_Credentials_Manager credentials({TrustFolder()});
  const std::vector<Botan::Certificate_Store*> trusted =
      credentials.trusted_certificate_authorities("tls-client", "");
  const Botan::TLS::Policy policy;
  const Botan::Path_Validation_Restrictions restrictions(policy.require_cert_revocation_info(),
                                                         policy.minimum_signature_strength(), false,
                                                         std::chrono::seconds(0));
  // Botan matches host names against DNS names only and decodes IPv4
  // addresses alone: an address is matched against the certificate's IP
  // addresses by OpenSSL here, and the path is validated without a name.
  std::string name = hostname;
  if (IsAddressLiteral(name)) {
    if (!LeafHasAddress(certs[0], name))
      return Message(
          std::string("certificate validation failure: ") +
          Botan::Path_Validation_Result::status_string(Botan::Certificate_Status_Code::CERT_NAME_NOMATCH));
    name.clear();
  }
  // The time the chain is checked at is taken before the revocation answers
  // are fetched; a responder that signs on request stamps its answer with the
  // whole second it signed in, which can lie after that time ("OCSP is not
  // yet valid"). A small allowance covers that and a little clock skew.
  const auto checkTime = std::chrono::system_clock::now() + std::chrono::seconds(2);
  const Botan::Path_Validation_Result result =
      Botan::x509_path_validate(chain, restrictions, trusted, name, Botan::Usage_Type::TLS_SERVER_AUTH,
                                checkTime, std::chrono::milliseconds(1000), {});
  if (result.successful_validation()) return nullptr;
  return Message("certificate validation failure: " + result.result_string());
}

}  // namespace q3x::tls_check_detail

extern "C" char* QztTLSCheck(const char* AHost, const void* AData, int32_t ASize) {
  using namespace q3x::tls_check_detail;
  if (!AHost) return Message("hostname null");
  try {
    return Check(AHost, static_cast<const qzt_cert*>(AData), ASize);
  } catch (const Botan::Exception& e) {
    return Message(e.what());
  } catch (...) {
    return Message("unknown error");
  }
}

extern "C" void QztTLSSetTrustFolder(const char* AFolder) {
  using namespace q3x::tls_check_detail;
  std::lock_guard g(GTrustFolderLock);
  GTrustFolder = AFolder ? AFolder : kDefaultTrustFolder;
}
