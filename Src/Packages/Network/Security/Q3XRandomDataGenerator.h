// Random bytes from OpenSSL's generator, for keys, nonces and identifiers.
// Published as "RandomDataGeneratorCtxObj" of the application context.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XRandomDataGenerator : virtual IInterface {
  Q3X_INTERFACE(IQ3XRandomDataGenerator, IInterface, "{39312818-FDAB-4D59-9138-D05B947D3559}")
  // Fills ACount bytes at ABuffer. Raises EQ3XException when the generator
  // cannot give them (the buffer is then zeroed, never left half-random).
  virtual void GetRandomBytes(uint8_t* ABuffer, size_t ACount) = 0;
  // ACount new random bytes, uniform (every bit random); ACount must not be
  // 0 (assertion "l").
  virtual std::vector<uint8_t> RandomBytes(size_t ACount) = 0;
};

class TQ3XRandomDataGenerator : public TInterfacedObject, public IQ3XRandomDataGenerator {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XRandomDataGenerator)
  void GetRandomBytes(uint8_t* ABuffer, size_t ACount) override;
  std::vector<uint8_t> RandomBytes(size_t ACount) override;
};

}  // namespace q3x
