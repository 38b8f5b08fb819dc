// The server certificate check: Botan 2 path validation of the chain against
// the certificate authorities of the trust folder, for TLS server use, with
// the revocation, signature-strength and peer-key rules of Botan's default
// TLS policy. The trust folder is read once per process and again when it
// changes.
#include <arpa/inet.h>
#include <botan/certstor.h>
#include <botan/credentials_manager.h>
#include <botan/data_src.h>
#include <botan/ocsp.h>
#include <botan/tls_policy.h>
#include <botan/x509cert.h>
#include <botan/x509path.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <atomic>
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

// The authorities of the trust folder, read once and read again when the
// folder (or its modification time, which changes when certificates are
// added, removed or relinked) changes; shared by every check, on any
// thread. A load runs alone; checks that find the current store take it
// without waiting.
struct TTrustStore {
  std::string Folder;
  timespec MTime{};
  std::shared_ptr<const Botan::Certificate_Store_In_Memory> Store;
};

std::mutex GTrustStoreLock;  // guards GTrustStore
TTrustStore GTrustStore;
std::mutex GTrustLoadLock;  // one load at a time

std::shared_ptr<const Botan::Certificate_Store_In_Memory> TrustedAuthorities() {
  const std::string folder = TrustFolder();
  struct stat st {};
  const bool exists = stat(folder.c_str(), &st) == 0;
  const auto current = [&]() -> std::shared_ptr<const Botan::Certificate_Store_In_Memory> {
    std::lock_guard g(GTrustStoreLock);
    const TTrustStore& t = GTrustStore;
    if (exists && t.Store && t.Folder == folder && t.MTime.tv_sec == st.st_mtim.tv_sec &&
        t.MTime.tv_nsec == st.st_mtim.tv_nsec)
      return t.Store;
    return nullptr;
  };
  if (auto store = current()) return store;
  std::lock_guard load(GTrustLoadLock);
  if (auto store = current()) return store;
  std::shared_ptr<const Botan::Certificate_Store_In_Memory> store;
  try {
    store = std::make_shared<const Botan::Certificate_Store_In_Memory>(folder);
  } catch (const std::exception&) {
    // A folder that cannot be read trusts nobody.
    store = std::make_shared<const Botan::Certificate_Store_In_Memory>();
  }
  if (exists) {
    std::lock_guard g(GTrustStoreLock);
    GTrustStore = {folder, st.st_mtim, store};
  }
  return store;
}

// The trusted authorities for the chain check: the trust folder's store.
// Asked for "tls-server" it has none.
class Basic_Credentials_Manager : public Botan::Credentials_Manager {
 public:
  Basic_Credentials_Manager() : FStores{TrustedAuthorities()} {}
  std::vector<Botan::Certificate_Store*> trusted_certificate_authorities(const std::string& type,
                                                                         const std::string&) override {
    std::vector<Botan::Certificate_Store*> r;
    if (type == "tls-server") return r;
    // Botan's lookups are const; the store is never changed once loaded.
    for (const auto& s : FStores) r.push_back(const_cast<Botan::Certificate_Store_In_Memory*>(s.get()));
    return r;
  }

 private:
  std::vector<std::shared_ptr<const Botan::Certificate_Store_In_Memory>> FStores;
};

// The fetcher of the OCSP answers, installed by the program (the HTTP
// client's, with the proxy settings); none: every responder is unreachable.
std::atomic<q3x::TOcspFetcher> GOcspFetcher{nullptr};

// A responder that signs on request stamps its answer with the whole second
// it signed in, which lies after the time the check started ("OCSP is not
// yet valid") and can lie as late as the end of the fetch: the revocation
// answers are judged at the time the fetch starts plus its time-out plus this
// allowance, which also covers a little clock skew. The chain itself is
// judged at the current time.
constexpr std::chrono::seconds kOcspSkew{2};
constexpr std::chrono::milliseconds kOcspTimeout{1000};

// The OCSP answers for the path as Botan's online check asks them: for the
// end entity, or for every certificate below the root when AAllIntermediates;
// none for a path of one certificate. A certificate without a responder's
// address, or whose responder gives no answer within the time-out, gets the
// status Botan gives it then; an answer is parsed by Botan, and one that does
// not parse raises, as in Botan's own fetch.
std::vector<std::shared_ptr<const Botan::OCSP::Response>> FetchOcspAnswers(
    const std::vector<std::shared_ptr<const Botan::X509_Certificate>>& APath, bool AAllIntermediates) {
  using namespace Botan;
  std::vector<std::shared_ptr<const OCSP::Response>> answers;
  const size_t asked = APath.size() < 2 ? 0 : AAllIntermediates ? APath.size() - 1 : 1;
  const TOcspFetcher fetch = GOcspFetcher.load();
  for (size_t i = 0; i < asked; ++i) {
    const X509_Certificate& subject = *APath[i];
    const std::string url = subject.ocsp_responder();
    if (url.empty()) {
      answers.push_back(
          std::make_shared<const OCSP::Response>(Certificate_Status_Code::OCSP_NO_REVOCATION_URL));
      continue;
    }
    const OCSP::Request request(*APath[i + 1], subject);
    std::vector<uint8_t> body;
    if (!fetch || !fetch(url, request.BER_encode(), kOcspTimeout, body))
      answers.push_back(
          std::make_shared<const OCSP::Response>(Certificate_Status_Code::OCSP_SERVER_NOT_AVAILABLE));
    else
      answers.push_back(std::make_shared<const OCSP::Response>(body));
  }
  return answers;
}

// Botan's path validation (x509_path_validate) in its steps, so that the
// revocation answers get their allowance and the chain none. The OCSP
// answers are fetched on this thread by the installed fetcher and judged by
// Botan's offline check.
Botan::Path_Validation_Result ValidatePath(const std::vector<Botan::X509_Certificate>& AChain,
                                           const Botan::Path_Validation_Restrictions& ARestrictions,
                                           const std::vector<Botan::Certificate_Store*>& ATrusted,
                                           const std::string& AName,
                                           std::chrono::system_clock::time_point ANow) {
  using namespace Botan;
  const auto endEntity = std::make_shared<const X509_Certificate>(AChain.front());
  std::vector<std::shared_ptr<const X509_Certificate>> extra;
  for (size_t i = 1; i < AChain.size(); ++i)
    extra.push_back(std::make_shared<const X509_Certificate>(AChain[i]));
  std::vector<std::shared_ptr<const X509_Certificate>> path;
  const Certificate_Status_Code built = PKIX::build_certificate_path(path, ATrusted, endEntity, extra);
  if (built != Certificate_Status_Code::OK) return Path_Validation_Result(built);
  CertificatePathStatusCodes status =
      PKIX::check_chain(path, ANow, AName, Usage_Type::TLS_SERVER_AUTH, ARestrictions.minimum_key_strength(),
                        ARestrictions.trusted_hashes());
  const CertificatePathStatusCodes crl = PKIX::check_crl(path, ATrusted, ANow);
  const auto fetchStart = std::chrono::system_clock::now();
  const CertificatePathStatusCodes ocsp =
      PKIX::check_ocsp(path, FetchOcspAnswers(path, ARestrictions.ocsp_all_intermediates()), ATrusted,
                       fetchStart + kOcspTimeout + kOcspSkew, ARestrictions.max_ocsp_age());
  PKIX::merge_revocation_status(status, crl, ocsp, ARestrictions.require_revocation_information(),
                                ARestrictions.ocsp_all_intermediates());
  return Path_Validation_Result(status, std::move(path));
}

char* Message(const std::string& AText) { return strdup(AText.c_str()); }

// Whether the DER certificate names AAddress among its IP addresses.
bool LeafHasAddress(const qzt_cert& ALeaf, const std::string& AAddress) {
  const unsigned char* p = ALeaf.buf;
  X509* leaf = d2i_X509(nullptr, &p, ALeaf.size);
  const bool match = leaf && X509_check_ip_asc(leaf, AAddress.c_str(), 0) == 1;
  X509_free(leaf);
  return match;
}

// Botan makes its pool of locked memory when it is first used; it is made
// here once, so that checks starting on several threads at once all find
// it made.
std::once_flag GBotanPoolMade;

char* Check(const char* hostname, const qzt_cert* certs, int32_t count) {
  std::call_once(GBotanPoolMade, [] { Botan::secure_vector<uint8_t> first(1); });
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
  const Botan::TLS::Policy policy;
  // The server's own key as the TLS policy wants it (an RSA key of 2048 bits
  // at least, say): the path validation weighs only the keys that sign.
  policy.check_peer_key_acceptable(*chain.front().load_subject_public_key());
  Basic_Credentials_Manager credentials;
  const std::vector<Botan::Certificate_Store*> trusted =
      credentials.trusted_certificate_authorities("tls-client", "");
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
  const Botan::Path_Validation_Result result =
      ValidatePath(chain, restrictions, trusted, name, std::chrono::system_clock::now());
  if (result.successful_validation()) return nullptr;
  return Message("certificate validation failure: " + result.result_string());
}

}  // namespace q3x::tls_check_detail

namespace q3x {

void SetOcspFetcher(TOcspFetcher AFetcher) { tls_check_detail::GOcspFetcher = AFetcher; }

bool IsAddressLiteral(const std::string& AHost) {
  unsigned char addr[16];
  return inet_pton(AF_INET, AHost.c_str(), addr) == 1 || inet_pton(AF_INET6, AHost.c_str(), addr) == 1;
}

}  // namespace q3x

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
