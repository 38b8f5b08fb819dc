#include "Packages/Network/Security/Q3XSecureSocket.h"

#include <arpa/inet.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <boost/asio.hpp>
#include <mutex>

#include "Packages/Logging/Q3XSysLogSecureChannel.h"
#include "Packages/Network/Security/Linux/Q3XPlatformSecureSocketImpl.h"
#include "Packages/Network/Security/Q3XPinnedCertsImpl.h"
#include "Packages/Network/Security/Q3XSecureSocketAsio.h"
#include "Packages/Network/Security/Q3XValidatedCertCache.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace secure_socket_detail {

namespace asio = boost::asio;
namespace ssl = boost::asio::ssl;

constexpr const char* kCipherList =
    "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-ECDSA-AES256-CCM:ECDHE-ECDSA-AES128-"
    "CCM:"
    "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-AES256-GCM-SHA384:ECDHE-RSA-AES128-GCM-SHA256:"
    "ECDHE-RSA-CHACHA20-POLY1305";
constexpr const char* kCipherSuites =
    "TLS_AES_256_GCM_SHA384:TLS_AES_128_GCM_SHA256:TLS_AES_128_CCM_SHA256:TLS_CHACHA20_POLY1305_SHA256";
constexpr const char* kGroups = "X25519:P-256:P-384:P-521:X448";
constexpr const char* kSignatureAlgorithms =
    "ecdsa_secp256r1_sha256:ecdsa_secp384r1_sha384:ecdsa_secp521r1_sha512:rsa_pss_rsae_sha256:"
    "rsa_pss_rsae_sha384:rsa_pss_rsae_sha512:ed25519:ed448:rsa_pss_pss_sha256:rsa_pss_pss_sha384:"
    "rsa_pss_pss_sha512";
constexpr const char* kPkcs1SignatureAlgorithms = "rsa_pkcs1_sha256:rsa_pkcs1_sha384:rsa_pkcs1_sha512";
constexpr int kVerifyDepth = 7;

std::mutex GStateLock;
Ptr<IQ3XValidatedCertCache> GValidatedCertCache;
Ptr<IQ3XPinnedCerts> GPinnedCerts;

Ptr<IQ3XPinnedCerts> PinnedCerts() {
  std::lock_guard g(GStateLock);
  return GPinnedCerts;
}

// The slot of an SSL_CTX that names its layer (Asio keeps the context's own
// application data for its verify callback).
int LayerIndex() {
  static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  return index;
}

bool IsAddressLiteral(const std::string& AHost) {
  unsigned char addr[16];
  return inet_pton(AF_INET, AHost.c_str(), addr) == 1 || inet_pton(AF_INET6, AHost.c_str(), addr) == 1;
}

// The host part of "scheme://user@host:port/path"; empty without one.
std::string UriHost(const std::string& AURI) {
  const size_t scheme = AURI.find("://");
  if (scheme == std::string::npos) return {};
  const size_t start = scheme + 3;
  const size_t end = AURI.find_first_of("/?#", start);
  std::string authority = AURI.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (const size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
  if (!authority.empty() && authority.front() == '[') {
    const size_t close = authority.find(']');
    return close == std::string::npos ? std::string() : authority.substr(1, close - 1);
  }
  return authority.substr(0, authority.find(':'));
}

std::string OneLine(const X509_NAME* AName) {
  char buf[512];
  return AName && X509_NAME_oneline(AName, buf, sizeof buf) ? std::string(buf) : std::string();
}

std::string TimeText(const ASN1_TIME* ATime) {
  tm t{};
  if (!ATime || ASN1_TIME_to_tm(ATime, &t) != 1) return {};
  return Format("%.4d-%.2d-%.2d %.2d:%.2d:%.2d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                t.tm_min, t.tm_sec);
}

std::string SerialText(X509* ACert) {
  BIGNUM* bn = ASN1_INTEGER_to_BN(X509_get_serialNumber(ACert), nullptr);
  if (!bn) return {};
  std::vector<uint8_t> bytes(static_cast<size_t>(BN_num_bytes(bn)));
  BN_bn2bin(bn, bytes.data());
  BN_free(bn);
  if (bytes.empty()) bytes.push_back(0);
  return HexPairs(bytes.data(), bytes.size());
}

std::string Md5Text(X509* ACert) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  const EVP_MD* md = EVP_md5();
  if (!md || X509_digest(ACert, md, digest, &n) != 1) return {};
  return HexPairs(digest, n);
}

// Handshake start: the intermediates of an earlier handshake are forgotten.
void InfoCallback(const SSL* ASsl, int AWhere, int) {
  if (!(AWhere & SSL_CB_HANDSHAKE_START)) return;
  if (auto* layer =
          static_cast<TQ3XClientSecureLayer*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ASsl), LayerIndex())))
    layer->PlatformSecureSocket().ClearIntermediateCerts();
}

}  // namespace secure_socket_detail

struct TQ3XClientSecureLayer::TImpl {
  secure_socket_detail::ssl::context Context{secure_socket_detail::ssl::context::tls_client};
};

TQ3XClientSecureLayer::TQ3XClientSecureLayer() : TQ3XClientSecureLayer(false) {}

TQ3XClientSecureLayer::TQ3XClientSecureLayer(bool ACompatibility)
    : FImpl(std::make_unique<TImpl>()),
      FPlatformSecureSocket(MakeAs<IQ3XPlatformSecureSocket, TQ3XLinuxSecureSocket>()) {
  using namespace secure_socket_detail;
  SSL_CTX* ctx = FImpl->Context.native_handle();
  SSL_CTX_set_ex_data(ctx, LayerIndex(), this);
  // The status messages of the TLS library are not logged.
  SSL_CTX_set_info_callback(ctx, InfoCallback);
  SSL_CTX_set_min_proto_version(ctx, TLS1_3_VERSION);
  SSL_CTX_set_max_proto_version(ctx, TLS1_3_VERSION);
  SSL_CTX_set_cipher_list(ctx, kCipherList);
  SSL_CTX_set_ciphersuites(ctx, kCipherSuites);
  FImpl->Context.set_verify_mode(ssl::verify_peer);
  SSL_CTX_set_verify_depth(ctx, kVerifyDepth);
  SSL_CTX_set1_groups_list(ctx, kGroups);
  FSignatureAlgorithms = kSignatureAlgorithms;
  if (ACompatibility) FSignatureAlgorithms += std::string(":") + kPkcs1SignatureAlgorithms;
  SSL_CTX_set1_sigalgs_list(ctx, FSignatureAlgorithms.c_str());
  // No certificate store: the verify handler's answer replaces OpenSSL's.
  FImpl->Context.set_verify_callback([this](bool AOk, ssl::verify_context& AContext) {
    X509_STORE_CTX* store = AContext.native_handle();
    const int depth = X509_STORE_CTX_get_error_depth(store);
    try {
      return VerifyPeer(X509_STORE_CTX_get_current_cert(store), AOk && depth <= kVerifyDepth, depth,
                        X509_STORE_CTX_get_error(store));
    } catch (...) {
      return false;
    }
  });
}

TQ3XClientSecureLayer::~TQ3XClientSecureLayer() = default;

TQ3XClientSecureLayerCompat::TQ3XClientSecureLayerCompat() : TQ3XClientSecureLayer(true) {}

void TQ3XClientSecureLayer::SetURIToCheck(const std::string& AURI) { FURIToCheck = AURI; }

void TQ3XClientSecureLayer::SetHost(const std::string& AHost) { FHost = AHost; }

std::string TQ3XClientSecureLayer::GetCheckedHostName() const {
  std::string host = FURIToCheck.empty() ? std::string() : secure_socket_detail::UriHost(FURIToCheck);
  return host.empty() ? FHost : host;
}

bool TQ3XClientSecureLayer::VerifyPeer(x509_st* ACertificate, bool AOk, int32_t ADepth, int32_t AError) {
  const std::string host = GetCheckedHostName();
  const bool own = ADepth == 0;
  std::vector<uint8_t> der;
  const int length = ACertificate ? i2d_X509(ACertificate, nullptr) : 0;
  if (length <= 0) {
    LogHook()->LogWarning(this, "GetCertContext: unable to convert X509 to DER");
  } else {
    der.resize(static_cast<size_t>(length));
    unsigned char* p = der.data();
    const int written = i2d_X509(ACertificate, &p);
    der.resize(written > 0 ? static_cast<size_t>(written) : 0);
  }
  const int32_t size = static_cast<int32_t>(der.size());
  const void* bytes = der.empty() ? nullptr : der.data();
  Ptr<IQ3XValidatedCertCache> cache = ValidatedCertCache();
  bool result = own && bytes && cache && cache->IsCertValid(host, bytes, size);
  if (!result) {
    result = FPlatformSecureSocket->VerifyPeerCert(ACertificate, host, bytes, size, ADepth);
    if (own && result) {
      if (Ptr<IQ3XPinnedCerts> pins = secure_socket_detail::PinnedCerts()) {
        switch (pins->CheckCert(host, CertFingerPrintSHA256(ACertificate))) {
          case certNotPinned:
            LogHook()->LogInfo(this, host + " has no corresponding pinned certificate");
            break;
          case certPinnedAndOk:
            LogHook()->LogInfo(this, "Pinned certificate for " + host + " ok");
            break;
          case certPinnedAndWrong:
            LogHook()->LogWarning(
                this, "Pinned certificate for " + host + " not corresponding to received certificate");
            result = false;
            break;
        }
      }
      if (result && cache) cache->StoreCertValidated(host, bytes, size);
    }
  }
  if (own && !result) RejectionReport(ACertificate, AOk, ADepth, AError);
  return result;
}

bool TQ3XClientSecureLayer::VerifyPeerCertificate(const void* ADer, int32_t ASize, int32_t ADepth) {
  if (!ADer || ASize <= 0) return VerifyPeer(nullptr, true, ADepth, 0);
  const unsigned char* p = static_cast<const unsigned char*>(ADer);
  X509* cert = d2i_X509(nullptr, &p, ASize);
  const bool result = VerifyPeer(cert, true, ADepth, 0);
  X509_free(cert);
  return result;
}

void TQ3XClientSecureLayer::RejectionReport(x509_st* ACertificate, bool AOk, int32_t ADepth, int32_t AError) {
  using namespace secure_socket_detail;
  X509* cert = ACertificate;
  const std::string subject = cert ? OneLine(X509_get_subject_name(cert)) : std::string();
  auto warn = [this](const std::string& ALine) { LogHook()->LogWarning(this, ALine); };
  warn("VerifyPeer has rejected certificate: " + subject);
  warn("VerifyPeer: server hostname: " + GetCheckedHostName());
  warn("VerifyPeer: Issuer: " + (cert ? OneLine(X509_get_issuer_name(cert)) : std::string()));
  warn("VerifyPeer: Subject: " + subject);
  warn("VerifyPeer: Subject hash: " +
       (cert ? Format("%.8X", static_cast<uint32_t>(X509_subject_name_hash(cert))) : std::string()));
  warn("VerifyPeer: certificate: " + (cert ? Md5Text(cert) : std::string()));
  warn("VerifyPeer: Depth: " + std::to_string(ADepth));
  warn("VerifyPeer: expiration: not before " + (cert ? TimeText(X509_get0_notBefore(cert)) : std::string()) +
       ", not after " + (cert ? TimeText(X509_get0_notAfter(cert)) : std::string()));
  warn("VerifyPeer: SN: " + (cert ? SerialText(cert) : std::string()));
  warn(std::string("VerifyPeer: OpenSSL Ok: ") + (AOk ? "-1" : "0"));
  warn(std::string("VerifyPeer: OpenSSL Error: ") + X509_verify_cert_error_string(AError));
}

boost::asio::ssl::context& SecureLayerContext(TQ3XClientSecureLayer& ALayer) { return ALayer.Impl().Context; }

void PrepareSecureHandshake(TQ3XClientSecureLayer& ALayer, SSL* ASsl) {
  const std::string host = ALayer.GetCheckedHostName();
  if (!host.empty() && !secure_socket_detail::IsAddressLiteral(host))
    SSL_set_tlsext_host_name(ASsl, host.c_str());
  ALayer.PlatformSecureSocket().ClearIntermediateCerts();
}

// ---------------------------------------------------------------------------
// The blocking connection
// ---------------------------------------------------------------------------

struct TQ3XSecureConnection::TImpl {
  explicit TImpl(Ptr<TQ3XClientSecureLayer> ALayer)
      : Layer(std::move(ALayer)), Stream(Io, SecureLayerContext(*Layer)) {}
  Ptr<TQ3XClientSecureLayer> Layer;
  secure_socket_detail::asio::io_context Io;
  secure_socket_detail::ssl::stream<secure_socket_detail::asio::ip::tcp::socket> Stream;
};

TQ3XSecureConnection::TQ3XSecureConnection(Ptr<TQ3XClientSecureLayer> ALayer)
    : FImpl(std::make_unique<TImpl>(std::move(ALayer))) {}

TQ3XSecureConnection::~TQ3XSecureConnection() { Close(); }

void TQ3XSecureConnection::Connect(const std::string& AHost, uint16_t APort,
                                   std::chrono::milliseconds ATimeout) {
  using namespace secure_socket_detail;
  using tcp = asio::ip::tcp;
  TImpl& c = *FImpl;
  c.Layer->SetHost(AHost);
  const auto deadline = std::chrono::steady_clock::now() + ATimeout;
  // Runs the queued operation until it ends or the time is up.
  auto runUntilDone = [&](boost::system::error_code& AResult, const char* AWhat) {
    c.Io.restart();
    c.Io.run_until(deadline);
    if (AResult == asio::error::would_block) {
      boost::system::error_code ignored;
      c.Stream.lowest_layer().close(ignored);
      c.Io.restart();
      c.Io.run();
      throw EQ3XSecureLayerError(std::string(AWhat) + " timed out");
    }
    if (AResult) throw EQ3XSecureLayerError(AResult.message());
  };
  boost::system::error_code result = asio::error::would_block;
  tcp::resolver resolver(c.Io);
  tcp::resolver::results_type endpoints;
  resolver.async_resolve(AHost, std::to_string(APort),
                         [&](const boost::system::error_code& ec, tcp::resolver::results_type r) {
                           result = ec;
                           endpoints = std::move(r);
                         });
  runUntilDone(result, "Resolving");
  result = asio::error::would_block;
  asio::async_connect(c.Stream.lowest_layer(), endpoints,
                      [&](const boost::system::error_code& ec, const tcp::endpoint&) { result = ec; });
  runUntilDone(result, "Connecting");
  c.Stream.lowest_layer().set_option(tcp::no_delay(true));
  PrepareSecureHandshake(*c.Layer, c.Stream.native_handle());
  result = asio::error::would_block;
  c.Stream.async_handshake(ssl::stream_base::client,
                           [&](const boost::system::error_code& ec) { result = ec; });
  runUntilDone(result, "The TLS handshake");
}

void TQ3XSecureConnection::Write(std::string_view AData) {
  secure_socket_detail::asio::write(FImpl->Stream,
                                    secure_socket_detail::asio::buffer(AData.data(), AData.size()));
}

void TQ3XSecureConnection::Close() noexcept {
  boost::system::error_code ignored;
  FImpl->Stream.lowest_layer().close(ignored);
}

Ptr<TQ3XClientSecureLayer> MakeDefaultSecureLayer() { return Make<TQ3XClientSecureLayer>(); }

// ---------------------------------------------------------------------------
// The unit's start-up and shutdown
// ---------------------------------------------------------------------------

namespace secure_socket_detail {

class TSysLogTlsChannel final : public TQ3XSysLogSecureChannel {
 public:
  TSysLogTlsChannel() : FConnection(MakeDefaultSecureLayer()) {}
  void Connect(const std::string& AHost, uint16_t APort, std::chrono::milliseconds ATimeout) {
    FConnection.Connect(AHost, APort, ATimeout);
  }
  void Write(std::string_view AData) override { FConnection.Write(AData); }

 private:
  TQ3XSecureConnection FConnection;
};

}  // namespace secure_socket_detail

void InitializeSecureSocket() {
  using namespace secure_socket_detail;
  {
    std::lock_guard g(GStateLock);
    GValidatedCertCache = MakeAs<IQ3XValidatedCertCache, TQ3XValidatedCertCache>();
  }
  SetSysLogSecureConnector([](const std::string& AHost, uint16_t APort, std::chrono::milliseconds ATimeout) {
    auto channel = std::make_unique<TSysLogTlsChannel>();
    channel->Connect(AHost, APort, ATimeout);
    return std::unique_ptr<TQ3XSysLogSecureChannel>(std::move(channel));
  });
}

void FinalizeSecureSocket() {
  using namespace secure_socket_detail;
  SetSysLogSecureConnector(nullptr);
  std::lock_guard g(GStateLock);
  GPinnedCerts = nullptr;
  GValidatedCertCache = nullptr;
}

void LoadPinnedCerts() {
  auto pins = MakeAs<IQ3XPinnedCerts, TQ3XPinnedCerts>();
  pins->LoadCerts();
  std::lock_guard g(secure_socket_detail::GStateLock);
  secure_socket_detail::GPinnedCerts = pins;
}

Ptr<IQ3XValidatedCertCache> ValidatedCertCache() {
  Ptr<IQ3XValidatedCertCache> cache;
  {
    std::lock_guard g(secure_socket_detail::GStateLock);
    cache = secure_socket_detail::GValidatedCertCache;
  }
  Q3X_ASSERT(cache, "ValidatedCertCache");
  return cache;
}

}  // namespace q3x
