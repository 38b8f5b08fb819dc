/*
 * Builds TLS contexts whose verify handler decides on the server, and opens blocking connections
 * over them. Connect stores the host in the layer, PrepareSecureHandshake takes the checked name
 * from it, and OpenSSL calls back into VerifyPeer during the handshake. For the server's own
 * certificate VerifyPeer consults the validated-certificate cache and the pins, two process-wide
 * objects whose pointers are guarded by GStateLock. InitializeSecureSocket must therefore run
 * before the first handshake, while LoadPinnedCerts may come later or run again.
 */
#include "Packages/Network/Security/Q3XSecureSocket.h"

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
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XUrlBase.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace secure_socket_detail {

namespace asio = boost::asio;
namespace ssl = boost::asio::ssl;

// SSL_CTX_set_cipher_list takes these names for TLS 1.2 and below; the TLS 1.3 suites are set
// apart from them through kCipherSuites. With both protocol bounds at TLS 1.3, a change to what
// the handshake offers belongs there.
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

// Guards the two pointers below, not the objects they lead to. Readers take the pointer under the
// lock and call the object after releasing it, so a slow check does not hold up other handshakes.
std::mutex GStateLock;
Ptr<IQ3XValidatedCertCache> GValidatedCertCache;
Ptr<IQ3XPinnedCerts> GPinnedCerts;

Ptr<IQ3XPinnedCerts> PinnedCerts() {
  std::lock_guard g(GStateLock);
  return GPinnedCerts;
}

// tm counts years from 1900 and months from 0, hence the additions: year 130, month 0, day 5 at
// 7:03:09 gives "2030-01-05 07:03:09 UTC". A missing or unreadable time gives an empty text.
std::string TimeText(const ASN1_TIME* ATime) {
  tm t{};
  if (!ATime || ASN1_TIME_to_tm(ATime, &t) != 1) return {};
  return Format("%.4d-%.2d-%.2d %.2d:%.2d:%.2d UTC", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                t.tm_min, t.tm_sec);
}

// The serial number's bytes (big-endian, without sign) as hexadecimal pairs.
std::string SerialText(const X509* ACert) {
  const ASN1_INTEGER* serial = X509_get0_serialNumber(ACert);
  const int length = serial ? ASN1_STRING_length(serial) : 0;
  if (length <= 0) {
    const uint8_t zero = 0;
    return HexPairs(&zero, 1);
  }
  return HexPairs(ASN1_STRING_get0_data(serial), static_cast<size_t>(length));
}

// The names of this machine itself: a pin alone is trusted only for them.
bool IsLoopbackName(const std::string& AHost) {
  const std::string host = AsciiLowerCopy(AHost);
  // Whole names are compared after lower-casing, so "LOCALHOST" counts but "localhost.lan" does
  // not. The IPv6 form is listed with and without the brackets that a host taken from a URL may
  // keep.
  return host == "localhost" || host == "127.0.0.1" || host == "::1" || host == "[::1]";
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
  // No status-information callback: the TLS library's status messages are
  // dropped, never logged.
  SSL_CTX_set_min_proto_version(ctx, TLS1_3_VERSION);
  SSL_CTX_set_max_proto_version(ctx, TLS1_3_VERSION);
  SSL_CTX_set_cipher_list(ctx, kCipherList);
  SSL_CTX_set_ciphersuites(ctx, kCipherSuites);
  // In client mode OpenSSL goes on after a failed verification unless peer verification is on, so
  // without this the handler's refusal would not stop the handshake.
  FImpl->Context.set_verify_mode(ssl::verify_peer);
  SSL_CTX_set_verify_depth(ctx, kVerifyDepth);
  SSL_CTX_set1_groups_list(ctx, kGroups);
  FSignatureAlgorithms = kSignatureAlgorithms;
  if (ACompatibility) FSignatureAlgorithms += std::string(":") + kPkcs1SignatureAlgorithms;
  SSL_CTX_set1_sigalgs_list(ctx, FSignatureAlgorithms.c_str());
  // No certificate store: the verify handler's answer replaces OpenSSL's.
  FImpl->Context.set_verify_callback([this](bool AOk, ssl::verify_context& AContext) {
    // The handler holds a plain pointer to the layer, so a stream built over this context must not
    // outlive the layer. TQ3XSecureConnection keeps the layer in its TImpl next to the stream.
    X509_STORE_CTX* store = AContext.native_handle();
    const int depth = X509_STORE_CTX_get_error_depth(store);
    try {
      return VerifyPeer(X509_STORE_CTX_get_current_cert(store), AOk && depth <= kVerifyDepth, depth,
                        X509_STORE_CTX_get_error(store));
    } catch (...) {
      // OpenSSL's C code calls this handler, and a C++ exception must not travel through it; an
      // exception becomes a refusal instead.
      return false;
    }
  });
}

TQ3XClientSecureLayer::~TQ3XClientSecureLayer() = default;

TQ3XClientSecureLayerCompat::TQ3XClientSecureLayerCompat() : TQ3XClientSecureLayer(true) {}

void TQ3XClientSecureLayer::SetURIToCheck(const std::string& AURI) { FURIToCheck = AURI; }

void TQ3XClientSecureLayer::SetHost(const std::string& AHost) { FHost = AHost; }

// This one name serves as the SNI name, as the host for the platform check and as the key for both
// the cache and the pins, so the URI or host has to be set before the handshake starts.
std::string TQ3XClientSecureLayer::GetCheckedHostName() const {
  std::string host = FURIToCheck.empty() ? std::string() : TIdURI(FURIToCheck).Host();
  return host.empty() ? FHost : host;
}

// At depth 0 the order is cache, platform check, pins, store; at other depths the platform check
// alone gives the answer. An entry reaches the cache only after the steps below accepted it, which
// is why a hit returns without repeating them.
bool TQ3XClientSecureLayer::VerifyPeer(x509_st* ACertificate, bool AOk, int32_t ADepth, int32_t AError) {
  const std::string host = GetCheckedHostName();
  const bool own = ADepth == 0;
  std::vector<uint8_t> der;
  const int length = ACertificate ? i2d_X509(ACertificate, nullptr) : 0;
  if (length <= 0) {
    LogHook()->LogWarning(this, "GetCertContext: unable to convert X509 to DER");
  } else {
    // The first i2d_X509 call only measured the length. This one writes through p and moves it
    // past the end, so the start is kept in der. A failure leaves der empty, and bytes is then
    // null with size 0.
    der.resize(static_cast<size_t>(length));
    unsigned char* p = der.data();
    const int written = i2d_X509(ACertificate, &p);
    der.resize(written > 0 ? static_cast<size_t>(written) : 0);
  }
  const int32_t size = static_cast<int32_t>(der.size());
  const void* bytes = der.empty() ? nullptr : der.data();
  Ptr<IQ3XValidatedCertCache> cache = own ? ValidatedCertCache() : nullptr;
  bool result = own && bytes && cache->IsCertValid(host, bytes, size);
  if (!result) {
    result = FPlatformSecureSocket->VerifyPeerCert(ACertificate, host, bytes, size, ADepth);
    // A leaf pinned for a loopback name stands on its own (a server on this
    // machine with its own self-signed certificate); a chain is still
    // required of any other host, pinned or not.
    if (!result && own && secure_socket_detail::IsLoopbackName(host))
      if (Ptr<IQ3XPinnedCerts> pins = secure_socket_detail::PinnedCerts())
        if (pins->CheckCert(host, CertFingerPrintSHA256(ACertificate)) == certPinnedAndOk) {
          LogHook()->LogInfo(this, "Pinned certificate for " + host + " ok");
          cache->StoreCertValidated(host, bytes, size);
          return true;
        }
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
            // A wrong pin overrides a chain that passed. The flag lets the caller tell this
            // refusal from others, and the false result both keeps the certificate out of the
            // cache and leads to the report.
            SetPinRefused(true);
            result = false;
            break;
        }
      }
      if (result) cache->StoreCertValidated(host, bytes, size);
    }
  }
  if (own && !result) RejectionReport(ACertificate, AOk, ADepth, AError);
  return result;
}

bool TQ3XClientSecureLayer::VerifyPeerCertificate(const void* ADer, int32_t ASize, int32_t ADepth) {
  // Stays null for absent or undecodable bytes. VerifyPeer is still called then and logs the
  // failed conversion, and X509_free does nothing with null.
  X509* cert = nullptr;
  if (ADer && ASize > 0) {
    const unsigned char* p = static_cast<const unsigned char*>(ADer);
    cert = d2i_X509(nullptr, &p, ASize);
  }
  const bool result = VerifyPeer(cert, true, ADepth, 0);
  X509_free(cert);
  // The server's own certificate comes last: its verdict ends the chain, and
  // the next chain starts without these intermediates.
  if (ADepth == 0) FPlatformSecureSocket->ClearIntermediateCerts();
  return result;
}

// Called for a refused certificate at depth 0 only. The certificate may be null, in which case
// names, dates and serial number are logged as empty texts.
void TQ3XClientSecureLayer::RejectionReport(x509_st* ACertificate, bool AOk, int32_t ADepth, int32_t AError) {
  using namespace secure_socket_detail;
  X509* cert = ACertificate;
  const std::string subject = cert ? OneLineName(X509_get_subject_name(cert)) : std::string();
  auto warn = [this](const std::string& ALine) { LogHook()->LogWarning(this, ALine); };
  warn("VerifyPeer has rejected certificate: " + subject);
  warn("VerifyPeer: server hostname: " + GetCheckedHostName());
  warn("VerifyPeer: Issuer: " + (cert ? OneLineName(X509_get_issuer_name(cert)) : std::string()));
  warn("VerifyPeer: Subject: " + subject);
  warn("VerifyPeer: Subject hash: " +
       (cert ? Format("%.8X", static_cast<uint32_t>(X509_subject_name_hash(cert))) : std::string()));
  warn("VerifyPeer: certificate: " + CertDigestText(cert, EVP_md5()));
  warn("VerifyPeer: Depth: " + std::to_string(ADepth));
  warn("VerifyPeer: expiration: not before " + (cert ? TimeText(X509_get0_notBefore(cert)) : std::string()) +
       ", not after " + (cert ? TimeText(X509_get0_notAfter(cert)) : std::string()));
  warn("VerifyPeer: SN: " + (cert ? SerialText(cert) : std::string()));
  warn(std::string("VerifyPeer: OpenSSL Ok: ") + (AOk ? "-1" : "0"));
  warn(std::string("VerifyPeer: OpenSSL Error: ") + X509_verify_cert_error_string(AError));
}

boost::asio::ssl::context& SecureLayerContext(TQ3XClientSecureLayer& ALayer) { return ALayer.Impl().Context; }

// Must run after the host or URI is set, because the name is read here for the coming handshake.
// Clearing the pin flag makes PinRefused() speak of this handshake and not of an earlier one
// through the same layer.
void PrepareSecureHandshake(TQ3XClientSecureLayer& ALayer, SSL* ASsl) {
  const std::string host = ALayer.GetCheckedHostName();
  if (!host.empty() && !IsAddressLiteral(host)) SSL_set_tlsext_host_name(ASsl, host.c_str());
  ALayer.PlatformSecureSocket().ClearIntermediateCerts();
  ALayer.SetPinRefused(false);
}

// ---------------------------------------------------------------------------
// The blocking connection
// ---------------------------------------------------------------------------

struct TQ3XSecureConnection::TImpl {
  explicit TImpl(Ptr<TQ3XClientSecureLayer> ALayer)
      : Layer(std::move(ALayer)), Stream(Io, SecureLayerContext(*Layer)) {}
  // Members are built in this order and destroyed in reverse. Stream uses both Io and the context
  // inside Layer, so it has to come last.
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
  // Resolved on this thread: an asynchronous resolve runs getaddrinfo on a
  // thread of Asio's own that no deadline can stop. The time-out bounds the
  // connection and the handshake.
  boost::system::error_code result;
  tcp::resolver resolver(c.Io);
  const tcp::resolver::results_type endpoints = resolver.resolve(AHost, std::to_string(APort), result);
  if (result) throw EQ3XSecureLayerError(result.message());
  // One deadline covers both steps: with 10 seconds allowed and 4 spent on connecting, the
  // handshake has 6 left. Name resolution is already over and does not count.
  const auto deadline = std::chrono::steady_clock::now() + ATimeout;
  // Runs the queued operation until it ends or the time is up.
  auto runUntilDone = [&](boost::system::error_code& AResult, const char* AWhat) {
    c.Io.restart();
    c.Io.run_until(deadline);
    // The result is set to would_block before each operation as a mark for "not finished", and the
    // completion handler overwrites it. Finding it still here means that the time ran out.
    if (AResult == asio::error::would_block) {
      boost::system::error_code ignored;
      // Closing the socket cancels the pending operation, and the second run lets its handler
      // finish. The handler writes to result in Connect's stack frame, so it must not stay queued
      // when the exception unwinds that frame.
      c.Stream.lowest_layer().close(ignored);
      c.Io.restart();
      c.Io.run();
      throw EQ3XSecureLayerError(std::string(AWhat) + " timed out");
    }
    if (AResult) throw EQ3XSecureLayerError(AResult.message());
  };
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

// Closes the TCP socket without a TLS shutdown exchange, so it does not wait for the server. The
// error is dropped, so the destructor can call this again after an explicit Close.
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
    // If Connect throws, the unique_ptr frees the channel and the exception goes on to whoever
    // called the connector, so only connected channels are handed out.
    channel->Connect(AHost, APort, ATimeout);
    return std::unique_ptr<TQ3XSysLogSecureChannel>(std::move(channel));
  });
}

void FinalizeSecureSocket() {
  using namespace secure_socket_detail;
  // Taken out first: a syslog connection opened after the cache is gone would reach the assertion
  // in ValidatedCertCache().
  SetSysLogSecureConnector(nullptr);
  std::lock_guard g(GStateLock);
  GPinnedCerts = nullptr;
  GValidatedCertCache = nullptr;
}

void LoadPinnedCerts() {
  auto pins = MakeAs<IQ3XPinnedCerts, TQ3XPinnedCerts>();
  // Loading happens before the lock is taken, so handshakes running meanwhile see either the
  // earlier store or the fully loaded one, and an exception from loading leaves the earlier one in
  // place.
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
