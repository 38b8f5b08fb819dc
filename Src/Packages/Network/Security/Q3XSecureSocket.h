// The client secure layers through which the client's TLS connections run:
// TLS 1.3 only, the program's cipher suites, key-exchange groups and
// signature algorithms, and every certificate of the server's chain handed
// to VerifyPeer, whose answer alone decides whether the handshake goes on.
//
// VerifyPeer accepts the server's certificate from the validated-certificate
// cache, or after the host check and the native chain check, and refuses it
// when a pinned certificate names another one. Network code that runs its
// own handshake on an Asio socket reaches the TLS context through
// Q3XSecureSocketAsio.h.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Packages/Network/Security/Q3XPinnedCerts.h"
#include "Packages/Network/Security/Q3XPlatformSecureSocket.h"
#include "Packages/Network/Security/Q3XValidatedCertCacheIntf.h"
#include "Packages/Utils/Q3XSysErrors.h"

struct x509_st;

namespace q3x {

// A TLS connection that failed: refused certificate, protocol, time-out.
Q3X_DECLARE_ERROR(EQ3XSecureLayerError, Exception)

class TQ3XClientSecureLayer : public TInterfacedObject {
 public:
  TQ3XClientSecureLayer();
  ~TQ3XClientSecureLayer() override;

  // The URI whose host the certificate must match ("https://host/").
  void SetURIToCheck(const std::string& AURI);
  const std::string& URIToCheck() const { return FURIToCheck; }
  // The host the layer connects to: the name checked when the URI has none.
  void SetHost(const std::string& AHost);
  // The host part of the URI to check, else the host connected to.
  std::string GetCheckedHostName() const;

  // The verify handler, called for each certificate of the peer's chain from
  // the highest depth down to the server's own at depth 0, whose answer is
  // the verdict. AOk and AError (OpenSSL's own view) only go to the report.
  bool VerifyPeer(x509_st* ACertificate, bool AOk, int32_t ADepth, int32_t AError);
  // The same for a certificate given as DER bytes, for transports without an
  // OpenSSL handshake: the intermediates first, each at its depth, then the
  // server's own at depth 0, after whose verdict the intermediates are
  // forgotten.
  bool VerifyPeerCertificate(const void* ADer, int32_t ASize, int32_t ADepth);

  // Whether the last handshake's server certificate was refused because a
  // pinned certificate names another one (cleared when a handshake starts).
  bool PinRefused() const noexcept { return FPinRefused.load(std::memory_order_acquire); }
  void SetPinRefused(bool AValue) noexcept { FPinRefused.store(AValue, std::memory_order_release); }

  // The signature algorithms this layer offers, joined by ":".
  const std::string& SignatureAlgorithms() const { return FSignatureAlgorithms; }

  struct TImpl;
  TImpl& Impl() { return *FImpl; }
  IQ3XPlatformSecureSocket& PlatformSecureSocket() { return *FPlatformSecureSocket; }

 protected:
  explicit TQ3XClientSecureLayer(bool ACompatibility);

 private:
  void RejectionReport(x509_st* ACertificate, bool AOk, int32_t ADepth, int32_t AError);

  std::unique_ptr<TImpl> FImpl;
  Ptr<IQ3XPlatformSecureSocket> FPlatformSecureSocket;
  std::string FURIToCheck, FHost, FSignatureAlgorithms;
  std::atomic<bool> FPinRefused{false};
};

// Also offers the RSASSA-PKCS1-v1_5 signature algorithms.
class TQ3XClientSecureLayerCompat : public TQ3XClientSecureLayer {
 public:
  TQ3XClientSecureLayerCompat();
};

// A blocking TLS connection to one server through a client secure layer.
class TQ3XSecureConnection {
 public:
  explicit TQ3XSecureConnection(Ptr<TQ3XClientSecureLayer> ALayer);
  ~TQ3XSecureConnection();
  TQ3XSecureConnection(const TQ3XSecureConnection&) = delete;
  TQ3XSecureConnection& operator=(const TQ3XSecureConnection&) = delete;

  // Resolves AHost, then connects (Nagle's algorithm off) and runs the
  // handshake within ATimeout; raises EQ3XSecureLayerError. The layer checks AHost unless a
  // URI to check was set on it.
  void Connect(const std::string& AHost, uint16_t APort, std::chrono::milliseconds ATimeout);
  void Write(std::string_view AData);
  void Close() noexcept;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

// The standard layer, for code that needs one of its own.
Ptr<TQ3XClientSecureLayer> MakeDefaultSecureLayer();

// Start-up of the secure socket unit: creates the validated-certificate
// cache and gives the syslog sink its TLS connector. Shutdown releases the
// cache and the pinned certificates.
void InitializeSecureSocket();
void FinalizeSecureSocket();
// Creates the pinned-certificate store (replacing an earlier one) and loads
// the PinnedCerts folder. Before it runs no pin is checked.
void LoadPinnedCerts();
// The process's cache; asserts that the unit is started.
Ptr<IQ3XValidatedCertCache> ValidatedCertCache();

}  // namespace q3x
