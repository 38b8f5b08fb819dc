// Checking that a block of data carries a SHA-256 signature made with the
// private key of a given public key. The signature input may hold several
// raw signatures laid end to end: any one that matches makes the check true.
#pragma once

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XRawByteString.h"
#include "Packages/Utils/Q3XStream.h"

namespace q3x {

struct IQ3XDigestVerify : virtual IInterface {
  Q3X_INTERFACE(IQ3XDigestVerify, IInterface, "{57E27DAE-FA11-457E-ADFD-1CA2A4AD3476}")
  // APublicKey: PEM text of a public key; AData: the signed bytes;
  // ASignatures: one or more raw signatures (not Base64), each exactly as
  // long as the key's signature size.
  virtual bool Verify(const RawByteString& APublicKey, const RawByteString& AData,
                      const RawByteString& ASignatures) = 0;
  // The same over streams, each read from its start whatever its position;
  // the streams stay open. A signature stream that ends inside a signature
  // before one matched raises the stream read error.
  virtual bool Verify(TStream& APublicKey, TStream& AData, TStream& ASignatures) = 0;
};

}  // namespace q3x
