// Finite-field Diffie-Hellman in the 2048-bit MODP group of RFC 3526
// (group 14, generator 2) over OpenSSL big numbers. Public keys and shared
// secrets travel as BN_bn2hex text: big-endian bytes without leading zero
// bytes, two upper-case digits each (so an even count, a leading "0" when
// the top byte is below 0x10, at most 512 digits).
#pragma once

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XRawByteString.h"

namespace q3x {

// The most digits a public key text of the group can have; a longer text
// from a peer is refused before it is parsed.
inline constexpr size_t cDHMaxHexDigits = 512;

struct IQ3XDH : virtual IInterface {
  Q3X_INTERFACE(IQ3XDH, IInterface, "{B3E58A27-6D14-4C9F-A2B0-7E3D1F6C8A95}")
  // Draws a new private key in [1, p - 2] and returns the public key text.
  virtual RawByteString GeneratePubKey() = 0;
  // The shared secret text with the peer's public key text; the peer value
  // must lie in [2, p - 2]. Failures are assertions with the step's text.
  virtual RawByteString ComputeSharedSecret(const RawByteString& AReceivedPubKey) = 0;
};

// Not safe for concurrent use (one big-number context).
class TQ3XDH final : public TInterfacedObject, public IQ3XDH {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XDH)
  TQ3XDH();
  ~TQ3XDH() override;
  RawByteString GeneratePubKey() override;
  RawByteString ComputeSharedSecret(const RawByteString& AReceivedPubKey) override;

  // The group's prime as hexadecimal text (RFC 3526 group 14).
  static const char* PrimeHex();

 private:
  struct TNumbers;
  TNumbers* FNumbers;
};

}  // namespace q3x
