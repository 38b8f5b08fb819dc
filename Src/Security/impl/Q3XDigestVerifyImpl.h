// The signature check over OpenSSL's libcrypto: the data is hashed once in
// chunks, then each candidate signature is tried on the same digest context.
// Keeps no state between calls, so one verifier serves any thread.
#pragma once

#include <cstddef>

#include "Security/Q3XDigestVerify.h"

namespace q3x {

class TQ3XDigestVerify : public TInterfacedObject, public IQ3XDigestVerify {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XDigestVerify)
  // The OpenSSL library must be usable (assertion "TQ3XDigestVerify: ssl not
  // loaded"). AChunkSize: the size of the data reads (benchmarks compare
  // sizes; the result never depends on it).
  explicit TQ3XDigestVerify(size_t AChunkSize = KChunkSize);
  std::string ClassName() const override { return "TQ3XDigestVerify"; }

  bool Verify(const RawByteString& APublicKey, const RawByteString& AData,
              const RawByteString& ASignatures) override;
  bool Verify(TStream& APublicKey, TStream& AData, TStream& ASignatures) override;

  // The chunk in which the data is read and hashed.
  static constexpr size_t KChunkSize = 4096;
  // A key text longer than this is refused (false), as is a key whose
  // signatures are longer than KMaxSignatureSize.
  static constexpr size_t KMaxKeySize = 64 * 1024;
  static constexpr size_t KMaxSignatureSize = 4096;

 private:
  size_t FChunkSize;
};

}  // namespace q3x
